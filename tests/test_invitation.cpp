/*
 * Drives an invitation from its code to a connected stream, and through failure, cancelling and
 * destruction, with a fake module and hand-moved timers in place of the network and the clock. A
 * test plays the outside world: it finishes the key derivation, describes the ways found, delivers
 * records, lets a path or handshake succeed or fail, and checks the state after each step. Two
 * copies meet through one shared board; a lone copy gets its friend's records by hand. The port
 * mapping tests add a fake router that is called from the mapper's own threads, so they wait for
 * its effects and must keep it alive until those threads end.
 */
#include "net/PortMapper.h"
#include "net/RouterCalls.h"
#include "session/Invitation.h"
#include "session/InviteCode.h"
#include "session/NetworkSettings.h"
#include "support/fake_reach.h"
#include "support/manual_timers.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QtEndian>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

using TState = TInvitation::TState;

// Runs what was queued: the parts an invitation let go of are destroyed.
void Settle() {
    // Delivers the posted events at once, since no event loop runs in these tests. Counts of live
    // parts are read after this, not before.
    QCoreApplication::sendPostedEvents();
}

// One copy's invitation on its own fake module and timers.
struct TSide {
    // Without an argument each side gets a board of its own, so nothing it publishes reaches
    // another copy. Two sides meet when both are given the same board.
    explicit TSide(std::shared_ptr<TFakeBoard> Board = std::make_shared<TFakeBoard>())
        : Module(std::move(Board)) {
        // The stream is moved out of the invitation, so it belongs to the test from here on and a
        // null Game means that no connection was handed over.
        Invitation.OnConnected = [this](std::unique_ptr<TStream> Stream, bool Host_) {
            Game = std::move(Stream);
            Host = Host_;
        };
    }
    // The invitation goes first, then whatever it let go of, then the module.
    ~TSide() {
        // Member destruction alone would leave no room for Settle() between the end of the
        // invitation and the end of the module. The Invitation reference dangles after this line.
        Owned.reset();
        Settle();
    }
    TFakeReach Module;
    TManualTimers Timers;
    // Holds a pointer to Module and is given Timers, so both are declared above it and are built
    // first.
    std::unique_ptr<TInvitation> Owned =
        std::make_unique<TInvitation>(&Module, QString(), TReachSettings{}, Timers);
    TInvitation& Invitation = *Owned;
    std::unique_ptr<TStream> Game;
    bool Host = false;
};

// The inviter's record, as the joining copy's meeting place finds it.
QByteArray InviterRecord(const QString& Code, const QByteArray& Plain) {
    // The fake's sealed form is the first 8 bytes of the code's record key, then the plain text.
    // The text opens with a 4-byte mark, "DI1:" for the inviter or "DG1:" for the guest, so this
    // also builds the guest's record when given that mark.
    return TFakeReach::KeysOf(Code).RecordKey.left(8) + Plain;
}

TEST(InvitationTest, TwoCopiesMeetFindAPathProveTheCodeAndHandTheStreamOn) {
    // The steps are the same for both kinds of path; the closing words are what differs.
    for (const TPathFinder::TPath path :
         {TPathFinder::TPath::Direct, TPathFinder::TPath::Relayed}) {
        // One board for both copies: what one publishes is found by the other without the test
        // carrying it over.
        auto board = std::make_shared<TFakeBoard>();
        TSide inviter(board), guest(board);
        inviter.Invitation.Invite();
        const QString code = inviter.Invitation.Code();
        ASSERT_TRUE(NormalInviteCode(code));
        guest.Invitation.JoinWith(code);
        EXPECT_EQ(inviter.Invitation.State(), TState::Deriving);
        EXPECT_EQ(inviter.Module.DerivedCode, code);
        EXPECT_EQ(guest.Module.DerivedCode, code);

        inviter.Module.FinishDeriving();
        guest.Module.FinishDeriving();
        ASSERT_EQ(inviter.Invitation.State(), TState::Gathering);
        ASSERT_TRUE(inviter.Module.Paths->Gathering);
        const TCodeKeys keys = TFakeReach::KeysOf(code);
        // The seeds are crossed: each side looks under the seed the other publishes under. Looking
        // under its own would find its own record.
        EXPECT_EQ(inviter.Module.Meeting->Looking, keys.GuestSeed);
        EXPECT_EQ(guest.Module.Meeting->Looking, keys.InviterSeed);

        // The inviter's record is out before the guest's ways are known: the
        // guest keeps it until its own record is out too.
        inviter.Module.Paths->Describe("inviter ways");
        EXPECT_EQ(inviter.Invitation.State(), TState::Meeting);
        EXPECT_TRUE(inviter.Module.Meeting->Published.contains(keys.InviterSeed));
        EXPECT_EQ(guest.Invitation.State(), TState::Gathering);
        guest.Module.Paths->Describe("guest ways");
        EXPECT_TRUE(guest.Module.Meeting->Published.contains(keys.GuestSeed));
        // Finding the guest's record is enough for the inviter, which has had no Stored() for its
        // own. The guest found the inviter's record earlier but is still held back.
        ASSERT_EQ(inviter.Invitation.State(), TState::Trying);
        // The guest's checks wait until its own record can be found.
        EXPECT_EQ(guest.Invitation.State(), TState::Meeting);
        EXPECT_TRUE(guest.Module.Paths->Peer.isEmpty());
        guest.Module.Meeting->Stored();
        ASSERT_EQ(guest.Invitation.State(), TState::Trying);
        EXPECT_EQ(inviter.Module.Paths->Peer, "guest ways");
        EXPECT_EQ(guest.Module.Paths->Peer, "inviter ways");
        // Exactly one end may control the choice of path, and it is the inviter.
        EXPECT_TRUE(inviter.Module.Paths->Controlling);
        EXPECT_FALSE(guest.Module.Paths->Controlling);

        // Succeed() hands the stream to the invitation; the pointer kept here serves to check that
        // the very same object is passed on to the handshake.
        const TFakeStream* inviterPath = inviter.Module.Paths->Succeed(path);
        const TFakeStream* guestPath = guest.Module.Paths->Succeed(path);
        ASSERT_EQ(inviter.Invitation.State(), TState::Securing);
        ASSERT_EQ(guest.Invitation.State(), TState::Securing);
        EXPECT_EQ(inviter.Module.Secure->Lower.get(), inviterPath);
        EXPECT_EQ(guest.Module.Secure->Lower.get(), guestPath);
        EXPECT_EQ(inviter.Module.Secure->Code, code);
        EXPECT_EQ(guest.Module.Secure->Code, code);
        // The inviter is the server of the handshake and the guest its client, matching the roles
        // of the path finding and the Host flag below.
        EXPECT_TRUE(inviter.Module.Secure->Server);
        EXPECT_FALSE(guest.Module.Secure->Server);

        const TFakeStream* inviterSecure = inviter.Module.Secure->Ready();
        const TFakeStream* guestSecure = guest.Module.Secure->Ready();
        EXPECT_EQ(inviter.Invitation.State(), TState::Connected);
        // The game gets the secured stream, not the bare path beneath it.
        EXPECT_EQ(inviter.Game.get(), inviterSecure);
        EXPECT_EQ(guest.Game.get(), guestSecure);
        EXPECT_TRUE(inviter.Host);
        EXPECT_FALSE(guest.Host);
        EXPECT_FALSE(inviter.Invitation.UnderWay());
        const QString words = path == TPathFinder::TPath::Direct ? "Connected directly."
                                                                 : "Connected through a relay.";
        EXPECT_EQ(inviter.Invitation.Words(), words);
        EXPECT_EQ(guest.Invitation.Words(), words);
        // The meeting place's work is done; no wait is left running.
        Settle();
        EXPECT_EQ(inviter.Module.Live.Meetings, 0);
        EXPECT_EQ(guest.Module.Live.Meetings, 0);
        EXPECT_EQ(inviter.Timers.Running(), 0);
        EXPECT_EQ(guest.Timers.Running(), 0);
    }
}

// Brings a lone copy to State, its friend played by hand.
void BringTo(TSide& Side, bool Inviter, TState State) {
    const QString code = QStringLiteral("7-crimson-harbor-tulip");
    Inviter ? Side.Invitation.Invite() : Side.Invitation.JoinWith(code);
    // Inviting makes up its own code and the fixed one above is then unused, so the code is read
    // back: a record made with another code would be looked past.
    const QString used = Side.Invitation.Code();
    if (State == TState::Deriving) return;
    Side.Module.FinishDeriving();
    if (State == TState::Gathering) return;
    Side.Module.Paths->Describe("own ways");
    if (State == TState::Meeting) return;
    // The friend's record carries the mark of the opposite role: an inviter must find "DG1:", a
    // guest "DI1:".
    Side.Module.Meeting->OnFound(InviterRecord(used, Inviter ? "DG1:friend" : "DI1:friend"));
    // Needed by the joining copy, which stays at Meeting until its own record is stored. The
    // inviting copy is already trying paths after the line above.
    Side.Module.Meeting->Stored();
    if (State == TState::Trying) return;
    Side.Module.Paths->Succeed(TPathFinder::TPath::Direct);
}

// Listed in the order an invitation passes through them. The end-of-invitation test also compares
// these values with >=, so the enum must keep this order.
const TState Steps[] = {TState::Deriving, TState::Gathering, TState::Meeting, TState::Trying,
                        TState::Securing};

TEST(InvitationTest, CancelAtEveryStepLeavesNothingRunning) {
    for (const bool inviter : {true, false}) {
        for (const TState step : Steps) {
            SCOPED_TRACE(testing::Message() << "inviter " << inviter << ", step " << int(step));
            TSide side;
            BringTo(side, inviter, step);
            ASSERT_EQ(side.Invitation.State(), step);
            ASSERT_TRUE(side.Invitation.UnderWay());
            side.Invitation.Cancel();
            // Cancelling is an end of its own, apart from Failed, and takes effect at once; the
            // parts let go of are counted only after Settle().
            EXPECT_EQ(side.Invitation.State(), TState::Cancelled);
            EXPECT_FALSE(side.Invitation.UnderWay());
            Settle();
            EXPECT_EQ(side.Module.Live.Total(), 0);
            EXPECT_EQ(side.Timers.Running(), 0);
            // The flag is reached through a pointer, so that is checked before it is read. It must
            // be set even where the derivation had already finished, as in all steps after
            // Deriving.
            ASSERT_TRUE(side.Module.DeriveCancelled);
            EXPECT_TRUE(*side.Module.DeriveCancelled);
            // A derivation that ends late starts nothing again.
            side.Module.FinishDeriving();
            // Runs past the inviter's wait, which is longer than the guest's, so a wait wrongly
            // left behind would show itself here.
            side.Timers.Advance(TInvitation::InviterWaitMs);
            EXPECT_EQ(side.Invitation.State(), TState::Cancelled);
            EXPECT_EQ(side.Module.Live.Total(), 0);
        }
    }
}

TEST(InvitationTest, TheInvitationsEndLeavesNothingRunning) {
    for (const TState step : Steps) {
        SCOPED_TRACE(int(step));
        TFakeReach module;
        TManualTimers timers;
        {
            // The invitation ends with this block without a Cancel(), while module and timers
            // outlive it and can still be examined.
            TInvitation invitation(&module, {}, {}, timers);
            invitation.Invite();
            // Each line adds one step when the wanted state lies at or beyond it. For Trying, the
            // first three conditions hold and Succeed() is skipped. No Stored() is needed, as this
            // copy invites.
            if (step != TState::Deriving) module.FinishDeriving();
            if (step >= TState::Meeting) module.Paths->Describe("own ways");
            if (step >= TState::Trying)
                module.Meeting->OnFound(InviterRecord(invitation.Code(), "DG1:friend"));
            if (step >= TState::Securing) module.Paths->Succeed(TPathFinder::TPath::Direct);
            ASSERT_EQ(invitation.State(), step);
        }
        Settle();
        EXPECT_EQ(module.Live.Total(), 0);
        // Destruction must tell the derivation to stop just as Cancel() does; the flag is read
        // here after the invitation is gone.
        EXPECT_TRUE(*module.DeriveCancelled);
    }
}

// One way to go wrong: a copy in the given role is brought to the state At, then Break is run on
// it.
struct FailureCase {
    const char* Name;
    bool Inviter;
    TState At;
    std::function<void(TSide&)> Break;
    // An empty list turns the case round: the invitation must still be under way after Break.
    QStringList Words; // each in what the player is told
};

TEST(InvitationTest, EachFailureSaysWhyAndWhatHelpsAndEndsTheInvitation) {
    // Makes a Break that only lets time pass. Ms is captured by value because the inner function
    // runs long after this call has returned.
    const auto wait = [](int Ms) { return [Ms](TSide& s) { s.Timers.Advance(Ms); }; };
    // The same event can call for different words by role: GuestWaitMs at Meeting ends a guest's
    // invitation but leaves an inviter's running, and a wrong code tells the inviter to make a new
    // one and the guest to ask for one.
    const FailureCase cases[] = {
        {"meeting place out of reach",
         true,
         TState::Gathering,
         [](TSide& s) { s.Module.Meeting->OnFailed("No node of the network answered."); },
         {"cannot be reached", "No node of the network answered."}},
        {"friend never comes",
         true,
         TState::Meeting,
         wait(TInvitation::InviterWaitMs),
         {"did not join in time", "new code"}},
        {"the inviter waits on until then",
         true,
         TState::Meeting,
         wait(TInvitation::GuestWaitMs),
         {}},
        {"no invitation under this code",
         false,
         TState::Meeting,
         wait(TInvitation::GuestWaitMs),
         {"No invitation with this code", "Check the code"}},
        {"the invitation is found but the answer is never stored",
         false,
         TState::Meeting,
         [](TSide& s) {
             // With the inviter's record found, the same timeout must not blame the code: what is
             // missing is the guest's own record, so the words speak of the connection instead.
             s.Module.Meeting->OnFound(InviterRecord(s.Invitation.Code(), "DI1:friend"));
             s.Timers.Advance(TInvitation::GuestWaitMs);
         },
         {"invitation was found", "could not be left on the network", "internet connection"}},
        {"no path",
         true,
         TState::Trying,
         [](TSide& s) { s.Module.Paths->OnFailed("Every check timed out."); },
         {"No path", "Every check timed out.", "IPv6", "port forwarded", "TURN server"}},
        {"paths take too long",
         false,
         TState::Trying,
         wait(TInvitation::TryingMs),
         {"No path", "IPv6", "TURN server"}},
        {"the handshake breaks",
         false,
         TState::Securing,
         [](TSide& s) { s.Module.Secure->OnFailed(false, "The stream ended."); },
         {"could not be checked", "The stream ended.", "Try again"}},
        {"the friend stops answering",
         true,
         TState::Securing,
         wait(TInvitation::SecuringMs),
         {"stopped answering", "new invitation"}},
        {"a wrong code, inviting",
         true,
         TState::Securing,
         [](TSide& s) { s.Module.Secure->OnFailed(true, "bad record mac"); },
         {"wrong code", "used up", "new code"}},
        {"a wrong code, joining",
         false,
         TState::Securing,
         [](TSide& s) { s.Module.Secure->OnFailed(true, "bad record mac"); },
         {"The code is wrong", "invite you again"}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSide side;
        // No time passes in here, so a wait run by Break starts from zero and its full length is
        // just enough to end the step.
        BringTo(side, c.Inviter, c.At);
        ASSERT_EQ(side.Invitation.State(), c.At);
        c.Break(side);
        if (c.Words.isEmpty()) {
            EXPECT_TRUE(side.Invitation.UnderWay());
            continue;
        }
        ASSERT_EQ(side.Invitation.State(), TState::Failed);
        EXPECT_EQ(side.Invitation.Words(), side.Invitation.Reason());
        for (const QString& word : c.Words)
            EXPECT_TRUE(side.Invitation.Reason().contains(word))
                << side.Invitation.Reason().toStdString();
        // For a wrong code the handshake's own error text is kept from the player. Other failures
        // do quote theirs, such as "The stream ended."
        EXPECT_FALSE(side.Invitation.Reason().contains("bad record mac"));
        // Over for good: nothing runs, nothing of it is started again.
        Settle();
        EXPECT_EQ(side.Module.Live.Total(), 0);
        EXPECT_EQ(side.Timers.Running(), 0);
        EXPECT_FALSE(side.Game);
    }
}

TEST(InvitationTest, WithoutItsPartsTheInvitationFailsAndSaysSo) {
    TManualTimers timers;
    // With no module there is nothing to derive keys with, so Invite() fails before it returns and
    // the reason carries the text given as second argument.
    TInvitation missing(nullptr, QStringLiteral("not built"), {}, timers);
    missing.Invite();
    EXPECT_EQ(missing.State(), TState::Failed);
    EXPECT_TRUE(missing.Reason().contains("do not work in this copy"));
    EXPECT_TRUE(missing.Reason().contains("not built"));

    TFakeReach module;
    // The derivation still works here; it is the parts needed after it that cannot be made, so the
    // failure comes from FinishDeriving() and not from JoinWith().
    module.MakesParts = false;
    TInvitation partless(&module, {}, {}, timers);
    partless.JoinWith(QStringLiteral("7-crimson-harbor-tulip"));
    module.FinishDeriving();
    EXPECT_EQ(partless.State(), TState::Failed);
    EXPECT_TRUE(partless.Reason().contains("could not be started"));
}

TEST(InvitationTest, RecordsThatDoNotOpenOrAreTheWrongSidesAreLookedPast) {
    const QString code = QStringLiteral("7-crimson-harbor-tulip");
    // In order: another code's tag, the reader's own mark, a mark with nothing after it, no mark,
    // a record over the size limit (MaxRecord bytes before tag and mark are counted), an empty
    // one, and 3 bytes, too short even for the 8-byte tag.
    const QByteArray bad[] = {
        InviterRecord(QStringLiteral("8-crimson-harbor-tulip"), "DI1:sealed with another code"),
        InviterRecord(code, "DG1:the guest's own record, reflected"),
        InviterRecord(code, "DI1:"),
        InviterRecord(code, "no mark at all"),
        InviterRecord(code, "DI1:" + QByteArray(TInvitation::MaxRecord, 'x')),
        QByteArray(),
        QByteArray(3, '\0'),
    };
    TSide side;
    BringTo(side, false, TState::Meeting);
    // All go to the same invitation, so each must leave it able to take the next one.
    for (const QByteArray& record : bad) {
        side.Module.Meeting->OnFound(record);
        EXPECT_EQ(side.Invitation.State(), TState::Meeting);
        EXPECT_TRUE(side.Module.Paths->Peer.isEmpty());
    }
    // A guest keeps a found record until its own is stored. Had a bad one been kept, the checks
    // would start with it now, and the last expectation would see its text in place of the good
    // one's.
    side.Module.Meeting->Stored();
    side.Module.Meeting->OnFound(InviterRecord(code, "DI1:the inviter's ways"));
    EXPECT_EQ(side.Invitation.State(), TState::Trying);
    EXPECT_EQ(side.Module.Paths->Peer, "the inviter's ways");
}

// The joining copy begins its checks only once both the inviter's record is
// found and its own is stored, whichever comes last: the inviting copy can
// begin its own only then, and each router lets in the other side's checks
// only while its own side's are going out.
TEST(InvitationTest, TheJoiningCopysChecksWaitForItsOwnRecordToBeStored) {
    for (const bool storedFirst : {true, false}) {
        SCOPED_TRACE(storedFirst ? "stored, then found" : "found, then stored");
        TSide side;
        std::vector<QString> told;
        side.Invitation.OnChanged = [&] { told.push_back(side.Invitation.Words()); };
        BringTo(side, false, TState::Meeting);
        const auto found = [&] {
            side.Module.Meeting->OnFound(InviterRecord(side.Invitation.Code(), "DI1:ways"));
        };
        // Either event alone must not start the checks, so the state and the empty peer are tested
        // between the two.
        storedFirst ? side.Module.Meeting->Stored() : found();
        EXPECT_EQ(side.Invitation.State(), TState::Meeting);
        EXPECT_TRUE(side.Module.Paths->Peer.isEmpty());
        // With the record found first the player is told what is still awaited; in the other order
        // there is no such news to give.
        if (!storedFirst) {
            EXPECT_EQ(told.back(), "Your friend's invitation is found. Leaving the answer on the network...");
        }
        storedFirst ? found() : side.Module.Meeting->Stored();
        EXPECT_EQ(side.Invitation.State(), TState::Trying);
        EXPECT_EQ(side.Module.Paths->Peer, "ways");
    }
}

TEST(InvitationTest, WordsFollowTheStepsAndThePartsProgress) {
    TSide side;
    std::vector<QString> told;
    side.Invitation.OnChanged = [&] { told.push_back(side.Invitation.Words()); };
    BringTo(side, true, TState::Meeting);
    // Progress changes the detail line, not the state, yet it is announced through OnChanged as
    // well.
    side.Module.Meeting->OnProgress("Reaching the network: 12 nodes");
    EXPECT_EQ(side.Invitation.Detail(), "Reaching the network: 12 nodes");
    side.Module.Meeting->OnFound(InviterRecord(side.Invitation.Code(), "DG1:friend"));
    side.Module.Paths->OnProgress("Trying 6 paths...");
    EXPECT_EQ(side.Invitation.Detail(), "Trying 6 paths...");
    // One entry for each announcement: Invite(), FinishDeriving(), Describe(), the meeting place's
    // progress, the found record, the paths' progress. The two progress reports repeat the words
    // before them, hence the pairs.
    const std::vector<QString> expected = {"Preparing the code...",
                                           "Finding the ways your computer can be reached...",
                                           "Looking for your friend...",
                                           "Looking for your friend...",
                                           "Trying paths to your friend's computer...",
                                           "Trying paths to your friend's computer..."};
    EXPECT_EQ(told, expected);
}

// A home router that speaks NAT-PMP to the port mapper's threads: it grants
// every mapping asked for, with External as its internet address, and keeps
// each request. It has no UPnP.
class TFakeRouter : public TRouterCalls {
public:
    // A request as it reached the router. Port is the internal port, which the tests compare with
    // the one the path finder uses.
    struct TRequest {
        TPortProtocol Protocol;
        quint16 Port;
        quint32 Lifetime; // 0: the mapping's removal
    };

    // External_: the router's address outside, as text; kept as NAT-PMP gives it (network order).
    explicit TFakeRouter(const char* External_)
        : External(qToBigEndian(QHostAddress(QLatin1String(External_)).toIPv4Address())) {}

    bool DefaultGateway(quint32& Gateway) override {
        // Given in network byte order, as External is.
        Gateway = qToBigEndian<quint32>(0xc0a80101);
        return true;
    }
    // The session keeps a reference to this router, so the router must outlive every session the
    // mapper has open.
    std::unique_ptr<TNatPmpSession> OpenNatPmp() override { return std::make_unique<TSession>(*this); }
    std::unique_ptr<TUpnpGateway> FindUpnpGateway(int, const std::function<bool(const char*)>&,
                                                  TUpnpSearch& Found) override {
        // A null gateway with NoAnswer stands for a network without UPnP, leaving NAT-PMP as the
        // way to a mapping.
        Found = TUpnpSearch::NoAnswer;
        return nullptr;
    }
    QString UpnpErrorText(int Error) override { return QString::number(Error); }

    std::vector<TRequest> Requests() {
        // The mapper's threads add requests while a test reads them, so the list is copied under
        // the lock and examined outside it.
        std::lock_guard lock(Lock);
        return Asked;
    }
    // Whether the mapping of Port was asked for, and then removed.
    bool Removed(quint16 Port) {
        // Looks for a request with lifetime 0 on this port, which is how NAT-PMP asks for a
        // mapping's removal.
        const std::vector<TRequest> asked = Requests();
        return std::any_of(asked.begin(), asked.end(),
                           [&](const TRequest& r) { return r.Port == Port && r.Lifetime == 0; });
    }

private:
    struct TSession : TNatPmpSession {
        explicit TSession(TFakeRouter& Router_) : Router(Router_) {}
        int PublicAddress(TNatPmpAnswer& Answer, TClock::time_point,
                          const std::function<bool()>&) override {
            Answer = TNatPmpAnswer();
            Answer.ExternalAddress = Router.External;
            return 0;
        }
        int Map(TPortProtocol Protocol, quint16 Internal, quint16 External, quint32 Lifetime,
                TNatPmpAnswer& Answer, TClock::time_point, const std::function<bool()>&) override {
            {
                // Held just for the append; the answer below is the caller's own and needs no
                // lock.
                std::lock_guard lock(Router.Lock);
                Router.Asked.push_back({Protocol, Internal, Lifetime});
            }
            Answer = TNatPmpAnswer();
            Answer.InternalPort = Internal;
            // The outside port is granted as asked, so a test can foretell the whole forwarded
            // address. A removal is answered with port 0.
            Answer.MappedPort = Lifetime == 0 ? 0 : External;
            Answer.Lifetime = Lifetime;
            return 0;
        }
        TFakeRouter& Router;
    };

    quint32 External = 0;
    // Guards Asked. External is set in the constructor and only read afterwards.
    std::mutex Lock;
    std::vector<TRequest> Asked;
};

// An inviting copy whose player lets it ask the router for ports, and its
// router; the router stays until every thread of the mapper has ended.
struct TMappedSide {
    // The setting and the router are in place before Invite(), and finishing the derivation brings
    // the copy to Gathering, where the mapping is asked for.
    explicit TMappedSide(const char* External = "198.51.100.7") : Router(External) {
        CurrentNetworkSettings().PortMapping = true;
        Side->Invitation.UseRouter(&Router);
        Side->Invitation.Invite();
        Side->Module.FinishDeriving();
    }
    ~TMappedSide() {
        // The invitation goes first so that its mapper winds down; the wait then keeps Router
        // alive until no thread can call it. The setting is shared by all tests, so it is switched
        // off again.
        Side.reset();
        CurrentNetworkSettings().PortMapping = false;
        EXPECT_TRUE(WaitFor([] { return TPortMapper::LiveThreads() == 0; }));
    }
    // Valid while Side exists; a test that resets Side must not use this or the two accessors
    // built on the module afterwards.
    TFakeReach::TPaths& Paths() { return *Side->Module.Paths; }
    quint16 Port() { return Paths().Port; }
    // The description the meeting place was given, empty when none.
    QByteArray Published() {
        const auto* meeting = Side->Module.Meeting;
        if (!meeting || meeting->Published.isEmpty()) return {};
        // Skips 12 bytes: a tag followed by "DI1:own ways" gives "own ways".
        return meeting->Published.first().mid(8 + 4); // the seal's tag, the side's mark
    }
    TInvitation& Invitation() { return Side->Invitation; }

    TFakeRouter Router;
    // Declared after Router, so the router is built before it and destroyed after it.
    std::unique_ptr<TSide> Side = std::make_unique<TSide>();
};

// How long the description waits for the router at most.
int MappingBoundMs() {
    // The mapper's own limit for one attempt plus a margin, so an answer that comes right at that
    // limit still counts.
    return TPortMapper::TSettings().AttemptMs + TInvitation::MappingMarginMs;
}

// The router forwards a UDP port of the dynamic range to the path's host
// addresses, and the description that goes out holds what it opened,
// whether the gathering or the router finished first.
TEST(InvitationMappingTest, TheRoutersForwardJoinsTheDescriptionWhicheverComesFirst) {
    for (const bool gatheredFirst : {true, false}) {
        SCOPED_TRACE(gatheredFirst ? "gathered first" : "mapped first");
        TMappedSide side;
        ASSERT_EQ(side.Invitation().State(), TState::Gathering);
        const quint16 port = side.Port();
        // The dynamic range begins at 49152, clear of the ports registered for services.
        EXPECT_GE(port, 49152);
        if (gatheredFirst) {
            side.Paths().Describe("ways without the forward");
            EXPECT_EQ(side.Invitation().State(), TState::Gathering);
            EXPECT_EQ(side.Published(), "");
        }
        // The answer comes from the mapper's thread in real time, so it is waited for; the manual
        // timers stand still, and the bound on the wait cannot run out meanwhile.
        ASSERT_TRUE(WaitFor([&] { return !side.Paths().Mapped.isEmpty(); }));
        EXPECT_EQ(side.Paths().Mapped, "198.51.100.7:" + QString::number(port));
        const std::vector<TFakeRouter::TRequest> asked = side.Router.Requests();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0].Protocol, TPortProtocol::Udp);
        EXPECT_EQ(asked[0].Port, port);
        // A lifetime above 0 shows that this is a request for the mapping, not for its removal.
        EXPECT_GT(asked[0].Lifetime, 0u);
        // What was described before the router answered does not go out.
        EXPECT_EQ(side.Published(), "");
        // Once the forward is known the ways are described afresh, and this second description is
        // the one to publish.
        side.Paths().Describe("ways with the forward");
        EXPECT_EQ(side.Invitation().State(), TState::Meeting);
        EXPECT_EQ(side.Published(), "ways with the forward");
    }
}

// The router is waited for a little past its own bound, then the description
// goes out without it; an answer after that is not used and the router is
// not asked on.
TEST(InvitationMappingTest, TheDescriptionWaitsForTheRouterOnlyAShortWhile) {
    TMappedSide side;
    side.Paths().Describe("own ways");
    // One millisecond short of the bound nothing is out yet; the next one releases the
    // description. Together they pin the wait to its exact length.
    side.Side->Timers.Advance(MappingBoundMs() - 1);
    EXPECT_EQ(side.Published(), "");
    side.Side->Timers.Advance(1);
    EXPECT_EQ(side.Invitation().State(), TState::Meeting);
    EXPECT_EQ(side.Published(), "own ways");
    // Gives an answer from the mapper's thread its chance to arrive late: it must neither reach
    // the path finder nor lead to a mapping.
    DeliverPosted();
    EXPECT_TRUE(side.Paths().Mapped.isEmpty());
    for (const TFakeRouter::TRequest& r : side.Router.Requests())
        EXPECT_EQ(r.Lifetime, 0u) << "a mapping was asked for after the wait";
}

// A router whose internet side is itself behind another NAT opens nothing
// the friend could reach: its forward is not offered, and not kept.
TEST(InvitationMappingTest, AForwardThatDoesNotReachTheInternetIsNotOffered) {
    // The first address is from the range shared behind carriers' NATs, the second from a private
    // range. Neither can be reached from the internet.
    for (const char* external : {"100.64.3.4", "10.1.2.3"}) {
        SCOPED_TRACE(external);
        TMappedSide side(external);
        side.Paths().Describe("own ways");
        // No timer is advanced here, so the description goes out because of the router's answer
        // and not because the wait ran out.
        ASSERT_TRUE(WaitFor([&] { return !side.Published().isEmpty(); }));
        EXPECT_EQ(side.Published(), "own ways");
        EXPECT_TRUE(side.Paths().Mapped.isEmpty());
        // The mapping may have been granted before its address was judged, so it has to be given
        // back.
        EXPECT_TRUE(WaitFor([&] { return side.Router.Removed(side.Port()); }));
    }
}

// Where the player does not let the program ask the router, it is not asked
// and nothing waits for it.
TEST(InvitationMappingTest, WithPortMappingOffTheRouterIsNotAsked) {
    // Stands outside the block so that its requests can be read after the invitation has ended.
    TFakeRouter router("198.51.100.7");
    {
        TSide side;
        side.Invitation.UseRouter(&router);
        side.Invitation.Invite();
        side.Module.FinishDeriving();
        // Port 0 means that no port was fixed for the path, as there is no forward that would have
        // to match it.
        EXPECT_EQ(side.Module.Paths->Port, 0);
        side.Module.Paths->Describe("own ways");
        // Reached with no time advanced: the description did not wait for a router.
        EXPECT_EQ(side.Invitation.State(), TState::Meeting);
        DeliverPosted();
    }
    EXPECT_TRUE(router.Requests().empty());
}

// The forward lasts as long as the path may run through it: whatever ends
// the invitation removes it, a game over the path keeps it until its end.
TEST(InvitationMappingTest, TheForwardEndsWithTheInvitationAndLastsThroughTheGame) {
    const std::pair<const char*, std::function<void(TMappedSide&)>> ends[] = {
        {"cancelled", [](TMappedSide& s) { s.Invitation().Cancel(); }},
        {"no path", [](TMappedSide& s) { s.Paths().OnFailed("none"); }},
        {"closed", [](TMappedSide& s) { s.Side.reset(); }},
        {"game over", [](TMappedSide& s) {
             s.Paths().Succeed(TPathFinder::TPath::Direct);
             s.Side->Module.Secure->Ready();
             ASSERT_EQ(s.Invitation().State(), TState::Connected);
             // Kept, it is renewed when half its lease has passed.
             s.Side->Timers.Advance(qint64(TPortMapper::TSettings().LeaseSeconds) * 500);
             // Two requests with a lifetime above 0 are the first mapping and its renewal.
             EXPECT_TRUE(WaitFor([&] {
                 const auto asked = s.Router.Requests();
                 return std::count_if(asked.begin(), asked.end(),
                                      [](const auto& r) { return r.Lifetime > 0; }) >= 2;
             })) << "not renewed while the game ran";
             EXPECT_FALSE(s.Router.Removed(s.Port())) << "removed while the game ran";
             s.Side.reset();
         }}};
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        TMappedSide side;
        // Taken now because two of the ends reset Side, after which Port() would go through a null
        // pointer.
        const quint16 port = side.Port();
        ASSERT_TRUE(WaitFor([&] { return !side.Paths().Mapped.isEmpty(); }));
        side.Paths().Describe("ways with the forward");
        // The guest's record takes this inviting copy to Trying, the earliest point at which the
        // path may run through the forward.
        side.Side->Module.Meeting->OnFound(
            InviterRecord(side.Invitation().Code(), "DG1:friend"));
        ASSERT_EQ(side.Invitation().State(), TState::Trying);
        EXPECT_FALSE(side.Router.Removed(port));
        end(side);
        // The removal is sent from the mapper's thread, so it may come a little after the
        // invitation's end.
        EXPECT_TRUE(WaitFor([&] { return side.Router.Removed(port); }));
    }
}

} // namespace
