#include "session/Invitation.h"

#include "net/PortMapper.h"
#include "net/Timers.h"
#include "session/InviteCode.h"
#include "session/NetworkSettings.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QRandomGenerator>

namespace {

// What each copy's record holds before it is sealed: a mark of the side that
// wrote it, so that a record never passes for the other side's, then the
// path finder's description.
const QByteArray InviterMark = QByteArrayLiteral("DI1:");
const QByteArray GuestMark = QByteArrayLiteral("DG1:");

// The largest record the meeting place keeps.
constexpr int MaxPublished = 900;

// The first of the dynamic ports (RFC 6335), one of which the path's port is.
constexpr int FirstDynamicPort = 49152;

QString WhatHelpsAPath() {
    return QCoreApplication::translate(
        "TInvitation",
        "What helps: IPv6 on either side, a port forwarded on either router, or a TURN "
        "server in the settings (TurnServer in [Network]).");
}

} // namespace

TInvitation::TInvitation(TReachModule* Module, const QString& Why, const TReachSettings& Settings,
                         TTimerSource& Timers, QObject* Parent)
    : QObject(Parent), FModule(Module), FWhy(Why), FSettings(Settings), FTimers(Timers),
      FCancelled(std::make_shared<bool>(false)) {
    FMappingWait = Timers.Make([this] { MappingAnswered(nullptr); });
    FWait = Timers.Make([this] {
        switch (FState) {
        case TState::Gathering:
        case TState::Meeting:
            if (!FInviter && !FPeerDescription.isEmpty()) {
                Fail(tr("Your friend's invitation was found, but the answer of this Dramlet "
                        "could not be left on the network in time. Check this computer's "
                        "internet connection and try again with a new invitation."));
                break;
            }
            Fail(FInviter ? tr("Your friend did not join in time. Invite again and give your "
                               "friend the new code.")
                          : tr("No invitation with this code was found. Check the code with your "
                               "friend: their Dramlet must show it and wait."));
            break;
        case TState::Trying:
            Fail(tr("No path to your friend's computer was found in time.") + u' ' +
                 WhatHelpsAPath());
            break;
        case TState::Securing:
            Fail(tr("Your friend's Dramlet stopped answering while the code was checked. Try "
                    "again with a new invitation."));
            break;
        default:
            break;
        }
    });
}

TInvitation::~TInvitation() {
    *FCancelled = true;
    LetGoOfParts(false);
}

void TInvitation::Invite() {
    Begin(NewInviteCode(), true);
}

void TInvitation::JoinWith(const QString& Code) {
    Begin(Code, false);
}

bool TInvitation::UnderWay() const {
    return FBegun && FState != TState::Connected && FState != TState::Failed &&
           FState != TState::Cancelled;
}

void TInvitation::Begin(const QString& Code, bool Inviter) {
    if (FBegun) return;
    FBegun = true;
    FCode = Code;
    FInviter = Inviter;
    if (!FModule) {
        Fail(tr("Invitations do not work in this copy of Dramlet (%1). Start or Join a game by "
                "address instead.")
                 .arg(FWhy));
        return;
    }
    Enter(TState::Deriving);
    QPointer<TInvitation> self(this);
    FModule->DeriveKeys(
        FCode,
        [self](const TCodeKeys& Keys) {
            if (self) self->KeysDerived(Keys);
        },
        FCancelled);
}

void TInvitation::KeysDerived(const TCodeKeys& Keys) {
    if (FState != TState::Deriving) return;
    FKeys = Keys;
    FMeeting = FModule->MakeMeetingPlace(FSettings);
    FPaths = FModule->MakePathFinder(FSettings);
    if (!FMeeting || !FPaths) {
        Fail(tr("The network parts of this copy of Dramlet could not be started. Start or Join a "
                "game by address instead."));
        return;
    }
    FMeeting->OnFound = [this](const QByteArray& Record) { RecordFound(Record); };
    FMeeting->OnPublished = [this] { RecordPublished(); };
    FMeeting->OnProgress = [this](const QString& Detail) { Progress(Detail); };
    FMeeting->OnFailed = [this](const QString& Reason) {
        Fail(tr("The place where the two Dramlets meet cannot be reached: %1").arg(Reason));
    };
    FPaths->OnDescription = [this](const QByteArray& Description) {
        DescriptionGathered(Description);
    };
    FPaths->OnProgress = [this](const QString& Detail) { Progress(Detail); };
    FPaths->OnConnected = [this](std::unique_ptr<TStream> Stream, TPathFinder::TPath Path) {
        PathFound(std::move(Stream), Path);
    };
    FPaths->OnFailed = [this](const QString& Reason) {
        Fail(tr("No path to your friend's computer was found: %1").arg(Reason) + u' ' +
             WhatHelpsAPath());
    };
    Enter(TState::Gathering);
    FMeeting->Look(FInviter ? FKeys.GuestSeed : FKeys.InviterSeed);
    if (FState != TState::Gathering) return;
    AskForMapping();
    if (FState == TState::Gathering) FPaths->Gather();
}

void TInvitation::AskForMapping() {
    if (!CurrentNetworkSettings().PortMapping) return;
    const auto port = quint16(QRandomGenerator::global()->bounded(FirstDynamicPort, 65536));
    TPortMapper::TSettings settings;
    settings.Protocol = TPortProtocol::Udp;
    settings.Calls = FRouter;
    // Its end is the invitation's, which does not wait for the router.
    settings.WaitForRemoval = false;
    FMapper = std::make_unique<TPortMapper>(settings, nullptr, FTimers);
    connect(FMapper.get(), &TPortMapper::MappingChanged, this,
            [this](const TPortMapping& Mapping) { MappingAnswered(&Mapping); });
    FPaths->UsePort(port);
    FAwaitingMapping = true;
    FMappingWait->Start(settings.AttemptMs + MappingMarginMs);
    FMapper->Start(port);
}

void TInvitation::MappingAnswered(const TPortMapping* Mapping) {
    if (!FAwaitingMapping) return;
    if (Mapping && (Mapping->State == TPortMapping::Asking || Mapping->State == TPortMapping::Off))
        return;
    FAwaitingMapping = false;
    FMappingWait->Stop();
    // Only a forward from the internet itself is a way in. One that failed or
    // came too late is given up, so that the router is not asked again.
    if (Mapping && Mapping->InPlace() &&
        ClassifyExternalAddress(Mapping->ExternalAddress) == TExternalKind::Public) {
        // The description gathered so far lacks it: the next one holds it.
        FOwnDescription.clear();
        FPaths->AddMapped(Mapping->ExternalAddress, quint16(Mapping->ExternalPort));
    } else {
        FMapper->Stop();
    }
    if (!FOwnDescription.isEmpty()) DescriptionGathered(FOwnDescription);
}

void TInvitation::DescriptionGathered(const QByteArray& Description) {
    if (FState != TState::Gathering || Description.isEmpty()) return;
    FOwnDescription = Description;
    // The router's answer on the path's port is waited for a little.
    if (FAwaitingMapping) return;
    const QByteArray sealed =
        FModule->Seal(FKeys.RecordKey, (FInviter ? InviterMark : GuestMark) + Description);
    if (sealed.size() > MaxPublished) {
        Fail(tr("This computer has too many network addresses to leave at the meeting place. "
                "Switch off the connections the game does not need and try again."));
        return;
    }
    FMeeting->Publish(FInviter ? FKeys.InviterSeed : FKeys.GuestSeed, sealed);
    if (FState != TState::Gathering) return;
    Enter(TState::Meeting);
    TryPaths();
}

void TInvitation::RecordFound(const QByteArray& Record) {
    // Anyone may write under a key; only a record sealed with the code's key,
    // by the other side, counts. Anything else is ignored and looked past.
    if (FState != TState::Gathering && FState != TState::Meeting) return;
    if (!FPeerDescription.isEmpty() || Record.size() > MaxRecord) return;
    const std::optional<QByteArray> plain = FModule->Open(FKeys.RecordKey, Record);
    const QByteArray& mark = FInviter ? GuestMark : InviterMark;
    if (!plain || !plain->startsWith(mark)) return;
    FPeerDescription = plain->mid(mark.size());
    TryPaths();
    // Still waiting for its own record to be stored: the words say the friend is found.
    if (FState == TState::Meeting && OnChanged) OnChanged();
}

void TInvitation::RecordPublished() {
    FPublished = true;
    TryPaths();
}

void TInvitation::TryPaths() {
    // The joining copy's checks wait until its record can be found: the
    // inviting copy begins its own only then, and a router lets the checks
    // of one side in only while the other's are going out.
    if (FState != TState::Meeting || FPeerDescription.isEmpty() || (!FInviter && !FPublished))
        return;
    // The record is left at the meeting place until the game begins: the
    // friend may not have read it yet.
    Enter(TState::Trying);
    FPaths->Connect(FPeerDescription, FInviter);
}

void TInvitation::PathFound(std::unique_ptr<TStream> Stream, TPathFinder::TPath Path) {
    if (FState != TState::Trying || !Stream) return;
    FPath = Path;
    FSecure = FModule->MakeSecureLayer();
    if (!FSecure) {
        Stream->Abort();
        Fail(tr("The network parts of this copy of Dramlet could not be started. Start or Join a "
                "game by address instead."));
        return;
    }
    FSecure->OnReady = [this](std::unique_ptr<TStream> Secure) { Secured(std::move(Secure)); };
    FSecure->OnFailed = [this](bool WrongCode, const QString& Reason) {
        if (!WrongCode) {
            Fail(tr("The code could not be checked with your friend's Dramlet: %1 Try again with "
                    "a new invitation.")
                     .arg(Reason));
        } else if (FInviter) {
            Fail(tr("Someone tried to join with a wrong code. The code is used up: invite again "
                    "and give your friend the new code."));
        } else {
            Fail(tr("The code is wrong: the Dramlet that answered does not know it. Ask your "
                    "friend to invite you again and type the new code."));
        }
    };
    Enter(TState::Securing);
    FSecure->Start(std::move(Stream), FCode, FInviter);
}

void TInvitation::Secured(std::unique_ptr<TStream> Secure) {
    if (FState != TState::Securing || !Secure) return;
    // The secure stream is carried by the path and the layer: they stay
    // while the invitation does; the meeting place has done its work.
    LetGoOfParts(true);
    Enter(TState::Connected);
    if (OnConnected) OnConnected(std::move(Secure), FInviter);
}

void TInvitation::Cancel() {
    if (!UnderWay()) return;
    *FCancelled = true;
    LetGoOfParts(false);
    FDetail.clear();
    Enter(TState::Cancelled);
}

void TInvitation::Fail(const QString& Reason) {
    if (FState == TState::Failed || FState == TState::Cancelled || FState == TState::Connected)
        return;
    *FCancelled = true;
    LetGoOfParts(false);
    FReason = Reason;
    FDetail.clear();
    Enter(TState::Failed);
}

void TInvitation::Enter(TState State) {
    FState = State;
    switch (State) {
    case TState::Gathering:
        FWait->Start(FInviter ? InviterWaitMs : GuestWaitMs);
        break;
    case TState::Trying:
        FWait->Start(TryingMs);
        break;
    case TState::Securing:
        FWait->Start(SecuringMs);
        break;
    case TState::Meeting: // the wait for the friend goes on
        break;
    default:
        FWait->Stop();
    }
    if (OnChanged) OnChanged();
}

void TInvitation::Progress(const QString& Detail) {
    if (!UnderWay() || Detail == FDetail) return;
    FDetail = Detail;
    if (OnChanged) OnChanged();
}

void TInvitation::LetGoOfParts(bool KeepPath) {
    struct TParts {
        std::unique_ptr<TMeetingPlace> Meeting;
        std::unique_ptr<TPathFinder> Paths;
        std::unique_ptr<TSecureLayer> Secure;
        std::unique_ptr<TPortMapper> Mapper;
    };
    auto parts = std::make_shared<TParts>();
    parts->Meeting = std::move(FMeeting);
    FAwaitingMapping = false;
    FMappingWait->Stop();
    if (!KeepPath) {
        parts->Paths = std::move(FPaths);
        parts->Secure = std::move(FSecure);
        // The path may run through the router's forward: it goes with the path.
        parts->Mapper = std::move(FMapper);
    }
    if (TPortMapper* mapper = parts->Mapper.get()) {
        disconnect(mapper, nullptr, this, nullptr);
        mapper->Stop();
    }
    if (TMeetingPlace* meeting = parts->Meeting.get()) {
        meeting->OnFound = {};
        meeting->OnPublished = {};
        meeting->OnProgress = {};
        meeting->OnFailed = {};
    }
    if (TPathFinder* paths = parts->Paths.get()) {
        paths->OnDescription = {};
        paths->OnProgress = {};
        paths->OnConnected = {};
        paths->OnFailed = {};
    }
    if (TSecureLayer* secure = parts->Secure.get()) {
        secure->OnReady = {};
        secure->OnFailed = {};
    }
    if (!parts->Meeting && !parts->Paths && !parts->Secure && !parts->Mapper) return;
    // A part may be the caller, inside its own handler: the parts go once
    // that handler has returned, even when the invitation goes first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [parts] {}, Qt::QueuedConnection);
}

QString TInvitation::Words() const {
    switch (FState) {
    case TState::Deriving:
        return FBegun ? tr("Preparing the code...") : QString();
    case TState::Gathering:
        return tr("Finding the ways your computer can be reached...");
    case TState::Meeting:
        return !FInviter && !FPeerDescription.isEmpty()
                   ? tr("Your friend's invitation is found. Leaving the answer on the network...")
                   : tr("Looking for your friend...");
    case TState::Trying:
        return tr("Trying paths to your friend's computer...");
    case TState::Securing:
        return tr("Checking the code with your friend's Dramlet...");
    case TState::Connected:
        return Relayed() ? tr("Connected through a relay.") : tr("Connected directly.");
    case TState::Failed:
        return FReason;
    case TState::Cancelled:
        return tr("The invitation was cancelled.");
    }
    return {};
}
