#include "net/PortMapper.h"

#include "net/HostAddresses.h"
#include "net/LanModule.h"
#include "net/NatPmp.h"
#include "net/RouterCalls.h"
#include "net/SocketApi.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The context the reasons a mapping failed are translated in: the player
// reads them in the port word's tool tip.
struct TMappingTexts {
    Q_DECLARE_TR_FUNCTIONS(PortMapper)
};

using TClock = std::chrono::steady_clock;

int MsLeft(TClock::time_point Deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
    return left > 0 ? int(left) : 0;
}

std::atomic<int> LiveThreadCount{0};

// Counts a thread of the mapper for as long as it runs.
struct TThreadMark {
    TThreadMark() { ++LiveThreadCount; }
    ~TThreadMark() { --LiveThreadCount; }
    TThreadMark(const TThreadMark&) = delete;
    TThreadMark& operator=(const TThreadMark&) = delete;
};

// Runs Call on a thread of its own and waits for it until Deadline or until
// Cancelled() holds; gives whether it finished. A call that did not is
// abandoned: it runs on with what it captured, and Abandoned runs after it on
// its thread. Whatever the two capture must be owned by them.
bool RunBounded(std::function<void()> Call, std::function<void()> Abandoned,
                TClock::time_point Deadline, const std::function<bool()>& Cancelled) {
    struct TState {
        std::mutex Lock;
        std::condition_variable Done;
        bool Finished = false;
        bool Given = false;
    };
    auto state = std::make_shared<TState>();
    try {
        std::thread([state, Call = std::move(Call), Abandoned = std::move(Abandoned)] {
            const TThreadMark mark;
            Call();
            bool given;
            {
                std::lock_guard guard(state->Lock);
                given = state->Given;
                state->Finished = true;
            }
            state->Done.notify_all();
            if (given && Abandoned) Abandoned();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    std::unique_lock guard(state->Lock);
    while (!state->Finished) {
        if (MsLeft(Deadline) == 0 || (Cancelled && Cancelled())) {
            state->Given = true;
            return false;
        }
        state->Done.wait_for(guard, std::chrono::milliseconds(std::min(20, MsLeft(Deadline) + 1)));
    }
    return true;
}

bool ParseV4(const QString& Address, in_addr& Parsed) {
    if (Address.isEmpty() || Address.size() > 15) return false;
    return inet_pton(AF_INET, Address.toLatin1().constData(), &Parsed) == 1;
}

// The host and port of an http:// URL with an IPv4 host; false otherwise.
bool UrlHost(const char* Url, in_addr_t& Host, int& Port) {
    if (!Url) return false;
    const QByteArray url(Url);
    if (!url.startsWith("http://")) return false;
    QByteArray authority = url.mid(7);
    const int slash = authority.indexOf('/');
    if (slash >= 0) authority.truncate(slash);
    Port = 80;
    const int colon = authority.indexOf(':');
    if (colon >= 0) {
        bool ok = false;
        Port = authority.mid(colon + 1).toInt(&ok);
        if (!ok || Port <= 0 || Port > 65535) return false;
        authority.truncate(colon);
    }
    in_addr a{};
    if (authority.size() > 15 || inet_pton(AF_INET, authority.constData(), &a) != 1) return false;
    Host = a.s_addr;
    return true;
}

// Whether a UPnP URL may be asked: at the default gateway, not at one of this
// machine's own addresses and not at the port being mapped (ours).
bool MayAsk(const char* Url, in_addr_t Gateway, const std::vector<in_addr_t>& Own, quint16 Port) {
    in_addr_t host = 0;
    int port = 0;
    if (!UrlHost(Url, host, port)) return false;
    if (host != Gateway || port == Port) return false;
    return std::find(Own.begin(), Own.end(), host) == Own.end();
}

// Adds (or renews) the UPnP mapping of Protocol's Port on Igd; Lease gets what was asked.
int AddUpnp(TUpnpGateway& Igd, TPortProtocol Protocol, quint16 Port, const QByteArray& Description,
            int Seconds, int& Lease) {
    QByteArray lease = QByteArray::number(Seconds);
    int r = Igd.AddMapping(Protocol, Port, Description, lease);
    if (r == 725) { // OnlyPermanentLeasesSupported: removed by hand when done
        lease = "0";
        r = Igd.AddMapping(Protocol, Port, Description, lease);
    }
    Lease = lease.toInt();
    return r;
}

// One UPnP attempt from discovery to the added mapping, run as one bounded
// call: its inputs, then what it found.
struct TUpnpAttempt {
    TPortProtocol Protocol = TPortProtocol::Tcp;
    quint16 Port = 0;
    int DelayMs = 1000;
    int LeaseSeconds = 3600;
    QByteArray Description;
    in_addr_t Gateway = 0;
    std::vector<in_addr_t> Own;

    TRouterCalls* Calls = nullptr;

    std::shared_ptr<TUpnpGateway> Igd;
    bool NotConnected = false;
    QString External;
    int Lease = 0;
    bool Added = false;
    QString Why;

    void Run() {
        // Only the default gateway is the router: any other device that
        // answers the search is passed over (and so is one that points at
        // this machine itself, whose fetch would reach the game port).
        TUpnpSearch found = TUpnpSearch::NoAnswer;
        Igd = Calls->FindUpnpGateway(
            DelayMs, [this](const char* Url) { return MayAsk(Url, Gateway, Own, Port); }, found);
        switch (found) {
        case TUpnpSearch::NoAnswer:
            Why = TMappingTexts::tr("UPnP: no router answered");
            return;
        case TUpnpSearch::NoneAsked:
            Why = TMappingTexts::tr("UPnP: no router answered at the default gateway");
            return;
        case TUpnpSearch::NoGateway:
            Why = TMappingTexts::tr("UPnP: no internet gateway found");
            return;
        case TUpnpSearch::Connected:
        case TUpnpSearch::NotConnected:
            break;
        }
        if (!Igd) {
            Why = TMappingTexts::tr("UPnP: no internet gateway found");
            return;
        }
        NotConnected = found == TUpnpSearch::NotConnected;
        if (!MayAsk(Igd->ControlUrl().constData(), Gateway, Own, Port)) {
            Why = TMappingTexts::tr("UPnP: the router's control address is not the router");
            return;
        }
        QByteArray external;
        if (Igd->ExternalAddress(external) != 0 || external.isEmpty()) {
            Why = TMappingTexts::tr("UPnP: the router has no external address");
            return;
        }
        External = QString::fromLatin1(external);
        if (ClassifyExternalAddress(External) == TExternalKind::Unusable) {
            Why = TMappingTexts::tr("UPnP: the router gave no usable external address");
            return;
        }
        const int r = AddUpnp(*Igd, Protocol, Port, Description, LeaseSeconds, Lease);
        if (r != 0) {
            Why = TMappingTexts::tr("UPnP: refused (%1)").arg(Calls->UpnpErrorText(r));
            return;
        }
        Added = true;
    }
};

} // namespace

TExternalKind ClassifyExternalAddress(const QString& Address) {
    in_addr a{};
    if (!ParseV4(Address, a)) return TExternalKind::Unusable;
    const quint32 h = ntohl(a.s_addr);
    const quint32 top = h >> 24;
    if (top == 0 || top == 127 || (h >> 16) == 0xA9FE || top >= 224) return TExternalKind::Unusable;
    if (top == 10 || (h >> 20) == 0xAC1 || (h >> 16) == 0xC0A8 || (h >> 22) == (0x6440 >> 6))
        return TExternalKind::Private;
    return TExternalKind::Public;
}

QString MappingMethodName(TMappingMethod Method) {
    switch (Method) {
    case TMappingMethod::NatPmp:
        return QStringLiteral("NAT-PMP");
    case TMappingMethod::Upnp:
        return QStringLiteral("UPnP");
    case TMappingMethod::None:
        break;
    }
    return QString();
}

// What the worker thread and its owner share: the job queue, the settings and
// the one mapping the worker holds. The owner may go first; Owner is then null
// and results are dropped.
struct TPortMapper::TShared {
    struct TJob {
        TJobKind Kind;
        quint16 Port;
        unsigned Generation;
    };
    // The router's calls, from the local network's module: set by the owner
    // (under Lock) before the first job that needs them.
    TRouterCalls* Calls = nullptr;

    explicit TShared(const TSettings& S) : Settings(S) {}

    const TSettings Settings;
    std::mutex Lock;
    std::condition_variable Wake;
    std::condition_variable Ended;
    std::deque<TJob> Jobs;
    bool Finished = false;
    TPortMapper* Owner = nullptr; // under Lock
    // Raised by Start and Stop: a job of an older generation gives up early.
    std::atomic<unsigned> Generation{0};

    // Whether the router holds a mapping of ours: only then is there a
    // removal for the owner's end to wait for.
    std::atomic<bool> Holding{false};

    // The worker thread's own state.
    TMappingMethod Held = TMappingMethod::None;
    quint16 HeldPort = 0;
    std::shared_ptr<TUpnpGateway> Igd;
    // What the owner was last told about the mapping held.
    TPortMapping Last;

    bool Stale(unsigned Job) const { return Generation.load() != Job; }

    // Keeps the mapping the router granted over NAT-PMP and tells it in Result.
    bool HoldNatPmp(quint16 Port, const QString& External, quint32 Lifetime, TExternalKind Kind,
                    TPortMapping& Result) {
        Held = TMappingMethod::NatPmp;
        HeldPort = Port;
        Holding = true;
        Result.Method = TMappingMethod::NatPmp;
        Result.ExternalAddress = External;
        Result.Lifetime = int(std::min<quint32>(Lifetime, INT_MAX));
        Result.MayBeUnreachable = Kind == TExternalKind::Private;
        return true;
    }

    static QString NatPmpWhy(int r) {
        return TMappingTexts::tr("NAT-PMP: %1").arg(TNatPmpClient::Why(r));
    }

    // Asks for Port over NAT-PMP; fills Result when the router grants it with
    // a usable external address and a lifetime.
    bool MapNatPmp(quint16 Port, TClock::time_point Deadline, unsigned Job, TPortMapping& Result,
                   QString& Why) {
        const std::unique_ptr<TNatPmpSession> client = Calls->OpenNatPmp();
        if (!client) {
            Why = TMappingTexts::tr("no default gateway");
            return false;
        }
        const auto stale = [this, Job] { return Stale(Job); };
        TNatPmpAnswer answer;
        int r = client->PublicAddress(answer, Deadline, stale);
        if (r != 0) {
            Why = NatPmpWhy(r);
            return false;
        }
        in_addr address{};
        address.s_addr = answer.ExternalAddress;
        char external[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, external, sizeof external);
        const TExternalKind kind = ClassifyExternalAddress(QString::fromLatin1(external));
        if (kind == TExternalKind::Unusable) {
            Why = TMappingTexts::tr("NAT-PMP: the router gave no usable external address (%1)")
                      .arg(QString::fromLatin1(external));
            return false;
        }
        r = client->Map(Settings.Protocol, Port, Port, quint32(std::max(Settings.LeaseSeconds, 0)),
                        answer, Deadline, stale);
        if (r == 0 && answer.Lifetime == 0) {
            // A lease of no time is no mapping at all.
            Why = TMappingTexts::tr("NAT-PMP: the router granted no time");
            return false;
        }
        if (r == 0 && answer.MappedPort != Port && Settings.Protocol == TPortProtocol::Tcp) {
            // The joining copy always connects to the game port: another public
            // port is of no use, so it is handed back.
            client->Map(Settings.Protocol, Port, 0, 0, answer,
                        TClock::now() + std::chrono::milliseconds(300), stale);
            Why = TMappingTexts::tr("NAT-PMP: the router offered another port");
            return false;
        }
        if (r != 0) {
            Why = NatPmpWhy(r);
            return false;
        }
        Result.ExternalPort = answer.MappedPort;
        return HoldNatPmp(Port, QString::fromLatin1(external), answer.Lifetime, kind, Result);
    }

    // Hands the NAT-PMP mapping held back to the router.
    void UnmapNatPmp(TClock::time_point Deadline) {
        const std::unique_ptr<TNatPmpSession> client = Calls->OpenNatPmp();
        if (!client) return;
        TNatPmpAnswer answer;
        const unsigned job = Generation.load();
        client->Map(Settings.Protocol, HeldPort, 0, 0, answer, Deadline,
                    [this, job] { return Stale(job); });
    }

    bool MapUpnp(quint16 Port, TClock::time_point Deadline, unsigned Job, TPortMapping& Result,
                 QString& Why) {
        Igd.reset();
        auto attempt = std::make_shared<TUpnpAttempt>();
        attempt->Protocol = Settings.Protocol;
        attempt->Port = Port;
        attempt->DelayMs = std::max(100, std::min(Settings.UpnpDelayMs, MsLeft(Deadline)));
        attempt->LeaseSeconds = Settings.LeaseSeconds;
        attempt->Description = Settings.Description.toUtf8();
        attempt->Own = OwnIPv4Addresses();
        attempt->Calls = Calls;
        quint32 gateway = 0;
        if (SocketApi::Startup() != 0 || !Calls->DefaultGateway(gateway)) {
            Why = TMappingTexts::tr("UPnP: no default gateway");
            return false;
        }
        attempt->Gateway = gateway;
        const bool finished = RunBounded(
            [attempt] { attempt->Run(); },
            // A mapping that came too late is not left behind on the router.
            [attempt] {
                if (attempt->Added && attempt->Igd)
                    attempt->Igd->DeleteMapping(attempt->Protocol, attempt->Port);
            },
            Deadline, [this, Job] { return Stale(Job); });
        if (!finished) {
            Why = TMappingTexts::tr("UPnP: the router did not answer in time");
            return false;
        }
        if (!attempt->Added) {
            Why = attempt->Why;
            return false;
        }
        Igd = attempt->Igd;
        Held = TMappingMethod::Upnp;
        HeldPort = Port;
        Holding = true;
        Result.Method = TMappingMethod::Upnp;
        Result.ExternalAddress = attempt->External;
        Result.ExternalPort = Port;
        Result.InternalAddress = QString::fromLatin1(Igd->LanAddress());
        Result.Lifetime = attempt->Lease;
        Result.MayBeUnreachable = attempt->NotConnected ||
                                  ClassifyExternalAddress(attempt->External) ==
                                      TExternalKind::Private;
        return true;
    }

    // A lease that lapses before its renewal (half its lifetime) can be due:
    // the port is closed part of the time.
    void MarkShortLease(TPortMapping& Result) const {
        Result.LeaseTooShort =
            Result.Lifetime > 0 && qint64(Result.Lifetime) * 500 < Settings.MinRenewMs;
        if (Result.LeaseTooShort) Result.MayBeUnreachable = true;
    }

    TPortMapping Map(quint16 Port, unsigned Job) {
        Unmap();
        TPortMapping result;
        result.Port = Port;
        const auto start = TClock::now();
        const auto deadline = start + std::chrono::milliseconds(Settings.AttemptMs);
        QStringList why;
        QString reason;
        bool mapped = false;
        if (Settings.UseNatPmp) {
            const auto natDeadline =
                std::min(deadline, start + std::chrono::milliseconds(Settings.NatPmpMs));
            mapped = MapNatPmp(Port, natDeadline, Job, result, reason);
            if (!mapped) why << reason;
        }
        if (!mapped && Settings.UseUpnp && !Stale(Job) && MsLeft(deadline) > 0) {
            mapped = MapUpnp(Port, deadline, Job, result, reason);
            if (!mapped) why << reason;
        }
        result.State = mapped ? TPortMapping::Mapped : TPortMapping::Failed;
        if (mapped) {
            MarkShortLease(result);
            Last = result;
        } else {
            result.Failure = why.isEmpty() ? TMappingTexts::tr("not asked") : why.join("; ");
        }
        return result;
    }

    // Asks again for the mapping held, by the same method; on failure (or
    // with none held) a whole new attempt.
    TPortMapping Renew(quint16 Port, unsigned Job) {
        if (Held == TMappingMethod::Upnp && HeldPort == Port && Igd) {
            auto call = std::make_shared<std::pair<int, int>>(-1, 0); // result, lease
            const std::shared_ptr<TUpnpGateway> igd = Igd;
            const QByteArray description = Settings.Description.toUtf8();
            const int seconds = Settings.LeaseSeconds;
            const TPortProtocol protocol = Settings.Protocol;
            if (RunBounded([call, igd, protocol, Port, description, seconds] {
                               call->first =
                                   AddUpnp(*igd, protocol, Port, description, seconds, call->second);
                           },
                           nullptr,
                           TClock::now() + std::chrono::milliseconds(Settings.AttemptMs),
                           [this, Job] { return Stale(Job); }) &&
                call->first == 0) {
                Last.Lifetime = call->second;
                return Last;
            }
        } else if (Held == TMappingMethod::NatPmp && HeldPort == Port) {
            TPortMapping result = Last;
            QString why;
            Held = TMappingMethod::None;
            const auto deadline = TClock::now() + std::chrono::milliseconds(Settings.NatPmpMs);
            if (MapNatPmp(Port, deadline, Job, result, why)) {
                MarkShortLease(result);
                Last = result;
                return result;
            }
        }
        return Map(Port, Job);
    }

    // Removes the mapping held, if any, waiting at most RemoveMs for the router.
    void Unmap() {
        const auto deadline = TClock::now() + std::chrono::milliseconds(Settings.RemoveMs);
        if (Held == TMappingMethod::NatPmp) {
            UnmapNatPmp(deadline);
        } else if (Held == TMappingMethod::Upnp && Igd) {
            const std::shared_ptr<TUpnpGateway> igd = Igd;
            const quint16 port = HeldPort;
            const TPortProtocol protocol = Settings.Protocol;
            RunBounded([igd, protocol, port] { igd->DeleteMapping(protocol, port); }, nullptr,
                       deadline, nullptr);
        }
        Held = TMappingMethod::None;
        HeldPort = 0;
        Igd.reset();
        Holding = false;
    }

    // Hands a result to the owner's thread, if the owner is still there.
    void Deliver(const TPortMapping& Result, unsigned Job) {
        std::lock_guard guard(Lock);
        if (!Owner) return;
        TPortMapper* owner = Owner;
        QMetaObject::invokeMethod(
            owner, [owner, Result, Job] { owner->Deliver(Result, Job); }, Qt::QueuedConnection);
    }

    void Run() {
        for (;;) {
            TJob job;
            {
                std::unique_lock guard(Lock);
                Wake.wait(guard, [this] { return !Jobs.empty(); });
                job = Jobs.front();
                Jobs.pop_front();
            }
            switch (job.Kind) {
            case TJobKind::Quit:
                Unmap();
                {
                    std::lock_guard guard(Lock);
                    Finished = true;
                }
                Ended.notify_all();
                return;
            case TJobKind::Unmap:
                Unmap();
                break;
            case TJobKind::Map:
                Deliver(Map(job.Port, job.Generation), job.Generation);
                break;
            case TJobKind::Renew:
                Deliver(Renew(job.Port, job.Generation), job.Generation);
                break;
            }
        }
    }
};

int TPortMapper::LiveThreads() {
    return LiveThreadCount.load();
}

TPortMapper::TPortMapper(QObject* Owner) : TPortMapper(TSettings(), Owner) {}

TPortMapper::TPortMapper(const TSettings& Settings, QObject* Owner, TTimerSource& Timers)
    : QObject(Owner), FSettings(Settings),
      RenewTimer(Timers.Make([this] { Post(TJobKind::Renew, FPort); })),
      Shared(std::make_shared<TShared>(FSettings)) {
    Shared->Owner = this;
    std::thread([shared = Shared] {
        const TThreadMark mark;
        shared->Run();
    }).detach();
}

TPortMapper::~TPortMapper() {
    Stop();
    Post(TJobKind::Quit, 0);
    std::unique_lock guard(Shared->Lock);
    Shared->Owner = nullptr;
    // An attempt still running has nothing to remove yet (a mapping it gets
    // too late is removed by the call that got it): only a held mapping's
    // removal is worth a wait.
    if (Shared->Holding && FSettings.WaitForRemoval)
        Shared->Ended.wait_for(guard, std::chrono::milliseconds(ExitWaitMs),
                               [this] { return Shared->Finished; });
}

void TPortMapper::Start(quint16 Port) {
    RenewTimer->Stop();
    FRetryMs = 0;
    FPort = Port;
    const unsigned generation = Shared->Generation.fetch_add(1) + 1;
    // The router's libraries come with the local network's module, loaded now
    // if it was not yet; without it the router is not asked, and the reason
    // is what the mapping says.
    const bool asking = FSettings.UseNatPmp || FSettings.UseUpnp;
    TLanModule* lan = asking && !FSettings.Calls ? LanModule() : nullptr;
    TRouterCalls* calls = FSettings.Calls ? FSettings.Calls : lan ? &lan->Router() : nullptr;
    {
        std::lock_guard guard(Shared->Lock);
        Shared->Jobs.clear();
        if (calls) Shared->Calls = calls;
    }
    if (asking && !calls) {
        FMapping = TPortMapping();
        FMapping.State = TPortMapping::Failed;
        FMapping.Port = Port;
        FMapping.Failure = TMappingTexts::tr("the router was not asked: %1").arg(LanModuleFailure());
        emit MappingChanged(FMapping);
        return;
    }
    // The worker is woken from the event loop, once the caller's handler (the
    // one that started listening) has finished.
    QMetaObject::invokeMethod(
        this,
        [this, Port, generation] {
            if (Shared->Generation.load() == generation) Post(TJobKind::Map, Port);
        },
        Qt::QueuedConnection);
    FMapping = TPortMapping();
    FMapping.State = TPortMapping::Asking;
    FMapping.Port = Port;
    emit MappingChanged(FMapping);
}

void TPortMapper::Stop() {
    RenewTimer->Stop();
    FRetryMs = 0;
    Shared->Generation.fetch_add(1);
    {
        std::lock_guard guard(Shared->Lock);
        Shared->Jobs.clear();
    }
    Post(TJobKind::Unmap, FPort);
    if (FMapping.State != TPortMapping::Off) {
        FMapping = TPortMapping();
        emit MappingChanged(FMapping);
    }
}

void TPortMapper::Post(TJobKind Kind, quint16 Port) {
    {
        std::lock_guard guard(Shared->Lock);
        Shared->Jobs.push_back({Kind, Port, Shared->Generation.load()});
    }
    Shared->Wake.notify_one();
}

// Takes a worker's result on the owner's thread; a result of an older
// generation (Start or Stop came since) is dropped. A mapping in place is
// renewed at half its lifetime (never sooner than MinRenewMs); a failure is
// tried again after the back-off.
void TPortMapper::Deliver(const TPortMapping& Result, unsigned JobGeneration) {
    if (JobGeneration != Shared->Generation.load()) return;
    FMapping = Result;
    if (FMapping.InPlace()) {
        FRetryMs = 0;
        int life = FMapping.Lifetime > 0 ? FMapping.Lifetime : FSettings.LeaseSeconds;
        life = std::min(life, 86400);
        RenewTimer->Start(std::max(life * 500, std::max(FSettings.MinRenewMs, 1)));
    } else if (FMapping.State == TPortMapping::Failed) {
        FRetryMs = FRetryMs == 0 ? std::max(FSettings.RetryMs, 1)
                                 : int(std::min<qint64>(qint64(FRetryMs) * 2,
                                                        std::max(FSettings.RetryMaxMs, 1)));
        RenewTimer->Start(FRetryMs);
    }
    emit MappingChanged(FMapping);
}
