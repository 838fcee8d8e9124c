#include "net/PortMapper.h"

#include "net/HostAddresses.h"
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

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
// NAT-PMP: libnatpmp where the system has it, the program's own client on Windows.
#ifdef _WIN32
#include "net/NatPmp.h"
#else
#define ENABLE_STRNATPMPERR
#include <natpmp.h>
#endif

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

// The IGD found and the address the router sees this machine at; freed by
// whoever holds it last (the worker or an abandoned call).
struct TIgd {
    UPNPUrls Urls{};
    IGDdatas Data{};
    char LanAddress[64] = {};
    bool HaveUrls = false;
    TIgd() = default;
    TIgd(const TIgd&) = delete;
    TIgd& operator=(const TIgd&) = delete;
    ~TIgd() {
        if (HaveUrls) FreeUPNPUrls(&Urls);
    }
};

// Adds (or renews) the UPnP mapping of Port on Igd; Lease gets what was asked.
int AddUpnp(const TIgd& Igd, quint16 Port, const QByteArray& Description, int Seconds,
            int& Lease) {
    const QByteArray port = QByteArray::number(Port);
    QByteArray lease = QByteArray::number(Seconds);
    int r = UPNP_AddPortMapping(Igd.Urls.controlURL, Igd.Data.first.servicetype, port.constData(),
                                port.constData(), Igd.LanAddress, Description.constData(), "TCP",
                                nullptr, lease.constData());
    if (r == 725) { // OnlyPermanentLeasesSupported: removed by hand when done
        lease = "0";
        r = UPNP_AddPortMapping(Igd.Urls.controlURL, Igd.Data.first.servicetype, port.constData(),
                                port.constData(), Igd.LanAddress, Description.constData(), "TCP",
                                nullptr, lease.constData());
    }
    Lease = lease.toInt();
    return r;
}

void DeleteUpnp(const TIgd& Igd, quint16 Port) {
    const QByteArray port = QByteArray::number(Port);
    UPNP_DeletePortMapping(Igd.Urls.controlURL, Igd.Data.first.servicetype, port.constData(), "TCP",
                           nullptr);
}

// One UPnP attempt from discovery to the added mapping, run as one bounded
// call: its inputs, then what it found.
struct TUpnpAttempt {
    quint16 Port = 0;
    int DelayMs = 1000;
    int LeaseSeconds = 3600;
    QByteArray Description;
    in_addr_t Gateway = 0;
    std::vector<in_addr_t> Own;

    std::shared_ptr<TIgd> Igd;
    int IgdState = 0;
    QString External;
    int Lease = 0;
    bool Added = false;
    QString Why;

    void Run() {
        int error = 0;
        // All gateway types in one search: upnpDiscover asks for them one
        // after the other, waiting a second or more each when none answers.
        static const char* const types[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                            "urn:schemas-upnp-org:device:InternetGatewayDevice:2",
                                            "urn:schemas-upnp-org:service:WANIPConnection:1",
                                            "urn:schemas-upnp-org:service:WANIPConnection:2",
                                            "urn:schemas-upnp-org:service:WANPPPConnection:1",
                                            nullptr};
        UPNPDev* devices = upnpDiscoverDevices(types, DelayMs, nullptr, nullptr,
                                               UPNP_LOCAL_PORT_ANY, 0, 2, &error, 1);
        if (!devices) {
            Why = TMappingTexts::tr("UPnP: no router answered");
            return;
        }
        // Only the default gateway is the router: any other device that
        // answers the search is passed over (and so is one that points at
        // this machine itself, whose fetch would reach the game port).
        UPNPDev* kept = nullptr;
        UPNPDev** tail = &kept;
        UPNPDev* dropped = nullptr;
        for (UPNPDev* d = devices; d;) {
            UPNPDev* next = d->pNext;
            if (MayAsk(d->descURL, Gateway, Own, Port)) {
                *tail = d;
                tail = &d->pNext;
            } else {
                d->pNext = dropped;
                dropped = d;
            }
            d = next;
        }
        *tail = nullptr;
        freeUPNPDevlist(dropped);
        if (!kept) {
            Why = TMappingTexts::tr("UPnP: no router answered at the default gateway");
            return;
        }
        Igd = std::make_shared<TIgd>();
        IgdState = UPNP_GetValidIGD(kept, &Igd->Urls, &Igd->Data, Igd->LanAddress,
                                    sizeof Igd->LanAddress);
        freeUPNPDevlist(kept);
        if (IgdState != 0) Igd->HaveUrls = true;
        // 1: a connected IGD; 2: an IGD that says it is not connected (also
        // what a reserved external address looks like); 3: not an IGD.
        if (IgdState != 1 && IgdState != 2) {
            Why = TMappingTexts::tr("UPnP: no internet gateway found");
            return;
        }
        if (!MayAsk(Igd->Urls.controlURL, Gateway, Own, Port)) {
            Why = TMappingTexts::tr("UPnP: the router's control address is not the router");
            return;
        }
        char external[64] = {};
        if (UPNP_GetExternalIPAddress(Igd->Urls.controlURL, Igd->Data.first.servicetype,
                                      external) != 0 ||
            !*external) {
            Why = TMappingTexts::tr("UPnP: the router has no external address");
            return;
        }
        External = QString::fromLatin1(external);
        if (ClassifyExternalAddress(External) == TExternalKind::Unusable) {
            Why = TMappingTexts::tr("UPnP: the router gave no usable external address");
            return;
        }
        const int r = AddUpnp(*Igd, Port, Description, LeaseSeconds, Lease);
        if (r != 0) {
            Why = TMappingTexts::tr("UPnP: refused (%1)").arg(QString::fromLatin1(strupnperror(r)));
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
    std::shared_ptr<TIgd> Igd;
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

#ifdef _WIN32
    static QString NatPmpWhy(int r) {
        return TMappingTexts::tr("NAT-PMP: %1").arg(TNatPmpClient::Why(r));
    }

    // Asks for Port over NAT-PMP; fills Result when the router grants it with
    // a usable external address and a lifetime.
    bool MapNatPmp(quint16 Port, TClock::time_point Deadline, unsigned Job, TPortMapping& Result,
                   QString& Why) {
        quint32 gateway = 0;
        if (!SocketApi::DefaultGateway(gateway)) {
            Why = TMappingTexts::tr("no default gateway");
            return false;
        }
        TNatPmpClient client(gateway);
        const auto stale = [this, Job] { return Stale(Job); };
        TNatPmpAnswer answer;
        int r = client.PublicAddress(answer, Deadline, stale);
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
        r = client.MapTcp(Port, Port, quint32(std::max(Settings.LeaseSeconds, 0)), answer, Deadline,
                          stale);
        if (r == 0 && answer.Lifetime == 0) {
            // A lease of no time is no mapping at all.
            Why = TMappingTexts::tr("NAT-PMP: the router granted no time");
            return false;
        }
        if (r == 0 && answer.MappedPort != Port) {
            // The joining copy always connects to the game port: another public
            // port is of no use, so it is handed back.
            client.MapTcp(Port, 0, 0, answer, TClock::now() + std::chrono::milliseconds(300),
                          stale);
            Why = TMappingTexts::tr("NAT-PMP: the router offered another port");
            return false;
        }
        if (r != 0) {
            Why = NatPmpWhy(r);
            return false;
        }
        return HoldNatPmp(Port, QString::fromLatin1(external), answer.Lifetime, kind, Result);
    }

    // Hands the NAT-PMP mapping held back to the router.
    void UnmapNatPmp(TClock::time_point Deadline) {
        quint32 gateway = 0;
        if (!SocketApi::DefaultGateway(gateway)) return;
        TNatPmpClient client(gateway);
        TNatPmpAnswer answer;
        const unsigned job = Generation.load();
        client.MapTcp(HeldPort, 0, 0, answer, Deadline, [this, job] { return Stale(job); });
    }

    static bool GatewayAddress(in_addr_t& Gateway) {
        quint32 gateway = 0;
        if (!SocketApi::DefaultGateway(gateway)) return false;
        Gateway = gateway;
        return true;
    }
#else
    // One NAT-PMP request already sent: waits for its answer, letting the
    // library resend on its schedule, until Deadline or a newer generation.
    int NatPmpAnswer(natpmp_t& Session, natpmpresp_t& Answer, TClock::time_point Deadline,
                     unsigned Job) const {
        for (;;) {
            timeval wait{};
            getnatpmprequesttimeout(&Session, &wait);
            int ms = int(wait.tv_sec * 1000 + wait.tv_usec / 1000) + 1;
            ms = std::min({ms, MsLeft(Deadline), 100});
            pollfd fd{Session.s, POLLIN, 0};
            poll(&fd, 1, ms);
            const int r = readnatpmpresponseorretry(&Session, &Answer);
            if (r != NATPMP_TRYAGAIN) return r;
            if (MsLeft(Deadline) == 0 || Stale(Job)) return NATPMP_TRYAGAIN;
        }
    }

    static QString NatPmpWhy(int r) {
        return r == NATPMP_TRYAGAIN
                   ? TMappingTexts::tr("NAT-PMP: no answer")
                   : TMappingTexts::tr("NAT-PMP: %1").arg(QString::fromLatin1(strnatpmperr(r)));
    }

    // Asks for Port over NAT-PMP; fills Result when the router grants it with
    // a usable external address and a lifetime.
    bool MapNatPmp(quint16 Port, TClock::time_point Deadline, unsigned Job, TPortMapping& Result,
                   QString& Why) {
        natpmp_t session;
        if (initnatpmp(&session, 0, 0) < 0) {
            Why = TMappingTexts::tr("no default gateway");
            return false;
        }
        natpmpresp_t answer{};
        int r = sendpublicaddressrequest(&session);
        if (r >= 0) r = NatPmpAnswer(session, answer, Deadline, Job);
        if (r < 0 || answer.type != NATPMP_RESPTYPE_PUBLICADDRESS) {
            closenatpmp(&session);
            Why = NatPmpWhy(r);
            return false;
        }
        char external[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &answer.pnu.publicaddress.addr, external, sizeof external);
        const TExternalKind kind = ClassifyExternalAddress(QString::fromLatin1(external));
        if (kind == TExternalKind::Unusable) {
            closenatpmp(&session);
            Why = TMappingTexts::tr("NAT-PMP: the router gave no usable external address (%1)")
                      .arg(QString::fromLatin1(external));
            return false;
        }
        r = sendnewportmappingrequest(&session, NATPMP_PROTOCOL_TCP, Port, Port,
                                      Settings.LeaseSeconds);
        if (r >= 0) r = NatPmpAnswer(session, answer, Deadline, Job);
        const bool granted = r >= 0 && answer.type == NATPMP_RESPTYPE_TCPPORTMAPPING;
        if (granted && answer.pnu.newportmapping.lifetime == 0) {
            // A lease of no time is no mapping at all.
            closenatpmp(&session);
            Why = TMappingTexts::tr("NAT-PMP: the router granted no time");
            return false;
        }
        if (granted && answer.pnu.newportmapping.mappedpublicport != Port) {
            // The joining copy always connects to the game port: another public
            // port is of no use, so it is handed back.
            sendnewportmappingrequest(&session, NATPMP_PROTOCOL_TCP, Port, 0, 0);
            NatPmpAnswer(session, answer, TClock::now() + std::chrono::milliseconds(300), Job);
            closenatpmp(&session);
            Why = TMappingTexts::tr("NAT-PMP: the router offered another port");
            return false;
        }
        closenatpmp(&session);
        if (!granted) {
            Why = NatPmpWhy(r);
            return false;
        }
        return HoldNatPmp(Port, QString::fromLatin1(external),
                          answer.pnu.newportmapping.lifetime, kind, Result);
    }

    void UnmapNatPmp(TClock::time_point Deadline) {
        natpmp_t session;
        if (initnatpmp(&session, 0, 0) >= 0) {
            natpmpresp_t answer{};
            if (sendnewportmappingrequest(&session, NATPMP_PROTOCOL_TCP, HeldPort, 0, 0) >= 0)
                NatPmpAnswer(session, answer, Deadline, Generation.load());
            closenatpmp(&session);
        }
    }

    static bool GatewayAddress(in_addr_t& Gateway) {
        natpmp_t session;
        if (initnatpmp(&session, 0, 0) < 0) return false;
        Gateway = session.gateway;
        closenatpmp(&session);
        return true;
    }
#endif

    bool MapUpnp(quint16 Port, TClock::time_point Deadline, unsigned Job, TPortMapping& Result,
                 QString& Why) {
        Igd.reset();
        auto attempt = std::make_shared<TUpnpAttempt>();
        attempt->Port = Port;
        attempt->DelayMs = std::max(100, std::min(Settings.UpnpDelayMs, MsLeft(Deadline)));
        attempt->LeaseSeconds = Settings.LeaseSeconds;
        attempt->Description = Settings.Description.toUtf8();
        attempt->Own = OwnIPv4Addresses();
        if (SocketApi::Startup() != 0 || !GatewayAddress(attempt->Gateway)) {
            Why = TMappingTexts::tr("UPnP: no default gateway");
            return false;
        }
        const bool finished = RunBounded(
            [attempt] { attempt->Run(); },
            // A mapping that came too late is not left behind on the router.
            [attempt] {
                if (attempt->Added && attempt->Igd) DeleteUpnp(*attempt->Igd, attempt->Port);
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
        Result.InternalAddress = QString::fromLatin1(Igd->LanAddress);
        Result.Lifetime = attempt->Lease;
        Result.MayBeUnreachable = attempt->IgdState == 2 ||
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
            const std::shared_ptr<TIgd> igd = Igd;
            const QByteArray description = Settings.Description.toUtf8();
            const int seconds = Settings.LeaseSeconds;
            if (RunBounded([call, igd, Port, description,
                            seconds] { call->first = AddUpnp(*igd, Port, description, seconds,
                                                             call->second); },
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
            const std::shared_ptr<TIgd> igd = Igd;
            const quint16 port = HeldPort;
            RunBounded([igd, port] { DeleteUpnp(*igd, port); }, nullptr, deadline, nullptr);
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
    if (Shared->Holding)
        Shared->Ended.wait_for(guard, std::chrono::milliseconds(ExitWaitMs),
                               [this] { return Shared->Finished; });
}

void TPortMapper::Start(quint16 Port) {
    RenewTimer->Stop();
    FRetryMs = 0;
    FPort = Port;
    const unsigned generation = Shared->Generation.fetch_add(1) + 1;
    {
        std::lock_guard guard(Shared->Lock);
        Shared->Jobs.clear();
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
