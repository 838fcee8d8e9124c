#include "net/PortMapper.h"

#include <QMetaObject>

#include <QStringList>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <poll.h>

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#define ENABLE_STRNATPMPERR
#include <natpmp.h>

namespace {

using TClock = std::chrono::steady_clock;

int MsLeft(TClock::time_point Deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
    return left > 0 ? int(left) : 0;
}

// An IPv4 address that is itself behind another NAT: RFC 1918 or the shared
// carrier-grade range 100.64.0.0/10.
bool IsPrivateV4(quint32 HostOrder) {
    return (HostOrder >> 24) == 10 || (HostOrder >> 20) == 0xAC1 || (HostOrder >> 16) == 0xC0A8 ||
           (HostOrder >> 22) == (0x6440 >> 6);
}

bool IsPrivateV4(const QString& Address) {
    in_addr a{};
    return inet_pton(AF_INET, Address.toLatin1().constData(), &a) == 1 &&
           IsPrivateV4(ntohl(a.s_addr));
}

} // namespace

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

// The worker thread's side: the one mapping it holds and the library calls.
// Only the worker thread touches it.
struct TPortMapper::TWorker {
    const TSettings& Settings;
    const std::atomic<unsigned>& Generation;

    TMappingMethod Held = TMappingMethod::None;
    quint16 HeldPort = 0;
    bool HaveUrls = false;
    UPNPUrls Urls{};
    IGDdatas Data{};
    char LanAddress[64] = {};
    // What the window was last told about the mapping held.
    TPortMapping Last;

    TWorker(const TSettings& S, const std::atomic<unsigned>& G) : Settings(S), Generation(G) {}
    ~TWorker() { DropUrls(); }

    void DropUrls() {
        if (HaveUrls) FreeUPNPUrls(&Urls);
        HaveUrls = false;
    }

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
            if (MsLeft(Deadline) == 0 || Generation.load() != Job) return NATPMP_TRYAGAIN;
        }
    }

    // Asks for Port over NAT-PMP; fills Result when the router grants it.
    bool MapNatPmp(quint16 Port, TClock::time_point Deadline, unsigned Job, TPortMapping& Result,
                   QString& Why) {
        natpmp_t session;
        if (initnatpmp(&session, 0, 0) < 0) {
            Why = QStringLiteral("no default gateway");
            return false;
        }
        natpmpresp_t answer{};
        int r = sendpublicaddressrequest(&session);
        if (r >= 0) r = NatPmpAnswer(session, answer, Deadline, Job);
        if (r < 0 || answer.type != NATPMP_RESPTYPE_PUBLICADDRESS) {
            closenatpmp(&session);
            Why = r == NATPMP_TRYAGAIN
                      ? QStringLiteral("NAT-PMP: no answer")
                      : QStringLiteral("NAT-PMP: %1").arg(QString::fromLatin1(strnatpmperr(r)));
            return false;
        }
        char external[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &answer.pnu.publicaddress.addr, external, sizeof external);
        r = sendnewportmappingrequest(&session, NATPMP_PROTOCOL_TCP, Port, Port,
                                      Settings.LeaseSeconds);
        if (r >= 0) r = NatPmpAnswer(session, answer, Deadline, Job);
        const bool granted = r >= 0 && answer.type == NATPMP_RESPTYPE_TCPPORTMAPPING;
        if (granted && answer.pnu.newportmapping.mappedpublicport != Port) {
            // The joining copy always connects to the game port: another public
            // port is of no use, so it is handed back.
            sendnewportmappingrequest(&session, NATPMP_PROTOCOL_TCP, Port, 0, 0);
            NatPmpAnswer(session, answer, TClock::now() + std::chrono::milliseconds(300), Job);
            closenatpmp(&session);
            Why = QStringLiteral("NAT-PMP: the router offered another port");
            return false;
        }
        closenatpmp(&session);
        if (!granted) {
            Why = r == NATPMP_TRYAGAIN
                      ? QStringLiteral("NAT-PMP: no answer")
                      : QStringLiteral("NAT-PMP: %1").arg(QString::fromLatin1(strnatpmperr(r)));
            return false;
        }
        Held = TMappingMethod::NatPmp;
        HeldPort = Port;
        Result.Method = TMappingMethod::NatPmp;
        Result.ExternalAddress = QString::fromLatin1(external);
        Result.Lifetime = int(answer.pnu.newportmapping.lifetime);
        Result.MayBeUnreachable = IsPrivateV4(Result.ExternalAddress);
        return true;
    }

    // Adds (or renews) the UPnP mapping on the IGD found before.
    int AddUpnp(quint16 Port, int& Lease) {
        const QByteArray port = QByteArray::number(Port);
        const QByteArray description = Settings.Description.toUtf8();
        QByteArray lease = QByteArray::number(Settings.LeaseSeconds);
        int r = UPNP_AddPortMapping(Urls.controlURL, Data.first.servicetype, port.constData(),
                                    port.constData(), LanAddress, description.constData(), "TCP",
                                    nullptr, lease.constData());
        if (r == 725) { // OnlyPermanentLeasesSupported: removed by hand when done
            lease = "0";
            r = UPNP_AddPortMapping(Urls.controlURL, Data.first.servicetype, port.constData(),
                                    port.constData(), LanAddress, description.constData(), "TCP",
                                    nullptr, lease.constData());
        }
        Lease = lease.toInt();
        return r;
    }

    bool MapUpnp(quint16 Port, TClock::time_point Deadline, unsigned Job, TPortMapping& Result,
                 QString& Why) {
        DropUrls();
        int error = 0;
        // All gateway types in one search: upnpDiscover asks for them one
        // after the other, waiting a second or more each when none answers.
        static const char* const types[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                            "urn:schemas-upnp-org:device:InternetGatewayDevice:2",
                                            "urn:schemas-upnp-org:service:WANIPConnection:1",
                                            "urn:schemas-upnp-org:service:WANIPConnection:2",
                                            "urn:schemas-upnp-org:service:WANPPPConnection:1",
                                            nullptr};
        const int delay = std::max(100, std::min(Settings.UpnpDelayMs, MsLeft(Deadline)));
        UPNPDev* devices = upnpDiscoverDevices(types, delay, nullptr, nullptr, UPNP_LOCAL_PORT_ANY,
                                               0, 2, &error, 1);
        if (!devices) {
            Why = QStringLiteral("UPnP: no router answered");
            return false;
        }
        if (Generation.load() != Job || MsLeft(Deadline) == 0) {
            freeUPNPDevlist(devices);
            Why = QStringLiteral("UPnP: out of time");
            return false;
        }
#if MINIUPNPC_API_VERSION >= 18
        char wanAddress[64] = {};
        const int igd = UPNP_GetValidIGD(devices, &Urls, &Data, LanAddress, sizeof LanAddress,
                                         wanAddress, sizeof wanAddress);
#else
        const int igd = UPNP_GetValidIGD(devices, &Urls, &Data, LanAddress, sizeof LanAddress);
#endif
        freeUPNPDevlist(devices);
        if (igd != 0) HaveUrls = true;
        // 1: a connected IGD; 2: an IGD that says it is not connected (also
        // what a reserved external address looks like); 3: not an IGD.
        if (igd != 1 && igd != 2) {
            DropUrls();
            Why = QStringLiteral("UPnP: no internet gateway found");
            return false;
        }
        char external[64] = {};
        if (UPNP_GetExternalIPAddress(Urls.controlURL, Data.first.servicetype, external) != 0 ||
            !*external) {
            DropUrls();
            Why = QStringLiteral("UPnP: the router has no external address");
            return false;
        }
        int lease = 0;
        const int r = AddUpnp(Port, lease);
        if (r != 0) {
            DropUrls();
            Why = QStringLiteral("UPnP: refused (%1)").arg(QString::fromLatin1(strupnperror(r)));
            return false;
        }
        Held = TMappingMethod::Upnp;
        HeldPort = Port;
        Result.Method = TMappingMethod::Upnp;
        Result.ExternalAddress = QString::fromLatin1(external);
        Result.InternalAddress = QString::fromLatin1(LanAddress);
        Result.Lifetime = lease;
        Result.MayBeUnreachable = igd == 2 || IsPrivateV4(Result.ExternalAddress);
        return true;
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
        if (!mapped && Settings.UseUpnp && Generation.load() == Job && MsLeft(deadline) > 0) {
            mapped = MapUpnp(Port, deadline, Job, result, reason);
            if (!mapped) why << reason;
        }
        result.State = mapped ? TPortMapping::Mapped : TPortMapping::Failed;
        if (mapped) Last = result;
        if (!mapped) result.Failure = why.isEmpty() ? QStringLiteral("not asked") : why.join("; ");
        return result;
    }

    // Asks again for the mapping held, by the same method; on failure a whole
    // new attempt.
    TPortMapping Renew(quint16 Port, unsigned Job) {
        if (Held == TMappingMethod::Upnp && HeldPort == Port && HaveUrls) {
            int lease = 0;
            if (AddUpnp(Port, lease) == 0) {
                Last.Lifetime = lease;
                return Last;
            }
        } else if (Held == TMappingMethod::NatPmp && HeldPort == Port) {
            TPortMapping result = Last;
            QString why;
            Held = TMappingMethod::None;
            const auto deadline = TClock::now() + std::chrono::milliseconds(Settings.NatPmpMs);
            if (MapNatPmp(Port, deadline, Job, result, why)) {
                Last = result;
                return result;
            }
        }
        return Map(Port, Job);
    }

    // Removes the mapping held, if any, waiting at most RemoveMs for the router.
    void Unmap() {
        if (Held == TMappingMethod::NatPmp) {
            natpmp_t session;
            if (initnatpmp(&session, 0, 0) >= 0) {
                natpmpresp_t answer{};
                if (sendnewportmappingrequest(&session, NATPMP_PROTOCOL_TCP, HeldPort, 0, 0) >= 0)
                    NatPmpAnswer(session, answer,
                                 TClock::now() + std::chrono::milliseconds(Settings.RemoveMs),
                                 Generation.load());
                closenatpmp(&session);
            }
        } else if (Held == TMappingMethod::Upnp && HaveUrls) {
            const QByteArray port = QByteArray::number(HeldPort);
            UPNP_DeletePortMapping(Urls.controlURL, Data.first.servicetype, port.constData(), "TCP",
                                   nullptr);
        }
        Held = TMappingMethod::None;
        HeldPort = 0;
        DropUrls();
    }
};

TPortMapper::TPortMapper(QObject* Owner) : TPortMapper(TSettings(), Owner) {}

TPortMapper::TPortMapper(const TSettings& Settings, QObject* Owner)
    : QObject(Owner), FSettings(Settings),
      Worker(std::make_unique<TWorker>(FSettings, Generation)) {
    RenewTimer.setSingleShot(true);
    connect(&RenewTimer, &QTimer::timeout, this, [this] { Post(TJobKind::Renew, FPort); });
    Thread = std::thread([this] { Run(); });
}

TPortMapper::~TPortMapper() {
    Stop();
    Post(TJobKind::Quit, 0);
    Thread.join();
}

void TPortMapper::Start(quint16 Port) {
    RenewTimer.stop();
    FPort = Port;
    const unsigned generation = Generation.fetch_add(1) + 1;
    {
        std::lock_guard guard(Lock);
        Jobs.clear();
    }
    // The worker is woken from the event loop, once the caller's handler (the
    // one that started listening) has finished.
    QMetaObject::invokeMethod(
        this,
        [this, Port, generation] {
            if (Generation.load() == generation) Post(TJobKind::Map, Port);
        },
        Qt::QueuedConnection);
    FMapping = TPortMapping();
    FMapping.State = TPortMapping::Asking;
    FMapping.Port = Port;
    emit MappingChanged(FMapping);
}

void TPortMapper::Stop() {
    RenewTimer.stop();
    Generation.fetch_add(1);
    {
        std::lock_guard guard(Lock);
        Jobs.clear();
    }
    Post(TJobKind::Unmap, FPort);
    if (FMapping.State != TPortMapping::Off) {
        FMapping = TPortMapping();
        emit MappingChanged(FMapping);
    }
}

void TPortMapper::Post(TJobKind Kind, quint16 Port) {
    {
        std::lock_guard guard(Lock);
        Jobs.push_back({Kind, Port, Generation.load()});
    }
    Wake.notify_one();
}

void TPortMapper::Run() {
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
            Worker->Unmap();
            return;
        case TJobKind::Unmap:
            Worker->Unmap();
            break;
        case TJobKind::Map:
            Deliver(Worker->Map(job.Port, job.Generation), job.Generation);
            break;
        case TJobKind::Renew:
            Deliver(Worker->Renew(job.Port, job.Generation), job.Generation);
            break;
        }
    }
}

// Hands a worker's result to the owner's thread; a result of an older
// generation (Start or Stop came since) is dropped there.
void TPortMapper::Deliver(const TPortMapping& Result, unsigned JobGeneration) {
    QMetaObject::invokeMethod(
        this,
        [this, Result, JobGeneration] {
            if (JobGeneration != Generation.load()) return;
            FMapping = Result;
            if (FMapping.InPlace()) {
                int life = FMapping.Lifetime > 0 ? FMapping.Lifetime : FSettings.LeaseSeconds;
                life = std::min(life, 86400);
                RenewTimer.start(std::max(1, life / 2) * 1000);
            }
            emit MappingChanged(FMapping);
        },
        Qt::QueuedConnection);
}
