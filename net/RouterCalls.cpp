// The router's calls through its libraries: libminiupnpc for UPnP, and for
// NAT-PMP libnatpmp, or on Windows the program's own client.
#include "net/RouterCalls.h"

#include <algorithm>
#include <chrono>

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#ifdef _WIN32
#include "net/SocketApi.h"
#else
#include <natpmp.h>
#include <poll.h>
#endif

namespace {

// Each call passes on the control URL and service type that FindUpnpGateway had the library write
// straight into these members, so the object is of use only after that search has filled them.
class TMiniUpnpGateway final : public TUpnpGateway {
public:
    UPNPUrls Urls{};
    IGDdatas Data{};
    char Lan[64] = {};
    // Tells the destructor that the library has filled Urls. FindUpnpGateway sets it as soon as
    // UPNP_GetValidIGD gives a state other than 0.
    bool HaveUrls = false;

    ~TMiniUpnpGateway() override {
        if (HaveUrls) FreeUPNPUrls(&Urls);
    }
    QByteArray ControlUrl() const override { return QByteArray(Urls.controlURL ? Urls.controlURL : ""); }
    QByteArray LanAddress() const override { return QByteArray(Lan); }
    int ExternalAddress(QByteArray& External) override {
        char external[64] = {};
        const int r = UPNP_GetExternalIPAddress(Urls.controlURL, Data.first.servicetype, external);
        // Overwritten on failure too: the buffer starts zeroed, so External comes out empty if the
        // library wrote nothing. Callers go by the result, not by the text.
        External = QByteArray(external);
        return r;
    }
    int AddMapping(TPortProtocol Protocol, quint16 Port, const QByteArray& Description,
                   const QByteArray& LeaseSeconds) override {
        const QByteArray port = QByteArray::number(Port);
        // The same decimal text serves as outer and inner port: 6112 outside leads to 6112 at Lan.
        // The null remote host admits senders from any address.
        return UPNP_AddPortMapping(Urls.controlURL, Data.first.servicetype, port.constData(),
                                   port.constData(), Lan, Description.constData(),
                                   Name(Protocol), nullptr, LeaseSeconds.constData());
    }
    void DeleteMapping(TPortProtocol Protocol, quint16 Port) override {
        const QByteArray port = QByteArray::number(Port);
        UPNP_DeletePortMapping(Urls.controlURL, Data.first.servicetype, port.constData(),
                               Name(Protocol), nullptr);
    }

private:
    static const char* Name(TPortProtocol Protocol) {
        return Protocol == TPortProtocol::Udp ? "UDP" : "TCP";
    }
};

#ifndef _WIN32
// libnatpmp's session with the default gateway, its errors given as the
// program's NAT-PMP outcomes.
class TLibNatPmp final : public TNatPmpSession {
public:
    natpmp_t Session{};

    ~TLibNatPmp() override { closenatpmp(&Session); }

    int PublicAddress(TNatPmpAnswer& Answer, TClock::time_point Deadline,
                      const std::function<bool()>& Cancel) override {
        natpmpresp_t answer{};
        int r = sendpublicaddressrequest(&Session);
        // A successful send gives the number of bytes sent, not 0, so only a negative value counts
        // as failure here; Wait then replaces it with the outcome of the answer.
        if (r >= 0) r = Wait(answer, Deadline, Cancel);
        if (r < 0) return Outcome(r, Cancel);
        // The answer's payload is a union, so the type must be checked before a member is read. An
        // answer of another kind counts as none.
        if (answer.type != NATPMP_RESPTYPE_PUBLICADDRESS) return TNatPmpClient::NoAnswer;
        Answer = TNatPmpAnswer();
        Answer.ExternalAddress = answer.pnu.publicaddress.addr.s_addr;
        Answer.Epoch = answer.epoch;
        return 0;
    }

    int Map(TPortProtocol Protocol, quint16 InternalPort, quint16 ExternalPort, quint32 Lifetime,
            TNatPmpAnswer& Answer, TClock::time_point Deadline,
            const std::function<bool()>& Cancel) override {
        // Decides both the protocol asked for and the answer type accepted below; the two must
        // agree.
        const bool udp = Protocol == TPortProtocol::Udp;
        natpmpresp_t answer{};
        int r = sendnewportmappingrequest(&Session, udp ? NATPMP_PROTOCOL_UDP : NATPMP_PROTOCOL_TCP,
                                          InternalPort, ExternalPort, Lifetime);
        if (r >= 0) r = Wait(answer, Deadline, Cancel);
        if (r < 0) return Outcome(r, Cancel);
        if (answer.type != (udp ? NATPMP_RESPTYPE_UDPPORTMAPPING : NATPMP_RESPTYPE_TCPPORTMAPPING))
            return TNatPmpClient::NoAnswer;
        Answer = TNatPmpAnswer();
        Answer.InternalPort = answer.pnu.newportmapping.privateport;
        // Taken from the answer, since a router may grant another public port than the one asked
        // for.
        Answer.MappedPort = answer.pnu.newportmapping.mappedpublicport;
        Answer.Lifetime = answer.pnu.newportmapping.lifetime;
        Answer.Epoch = answer.epoch;
        return 0;
    }

private:
    // Rounds down to whole milliseconds and stops at 0: with 0.4 ms left, or a deadline already
    // past, it gives 0, which Wait takes as time run out.
    static int MsLeft(TClock::time_point Deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline -
                                                                                TClock::now())
                              .count();
        return left > 0 ? int(left) : 0;
    }

    // Waits for the answer to the request sent, letting the library resend on
    // its schedule, until Deadline or Cancel.
    int Wait(natpmpresp_t& Answer, TClock::time_point Deadline,
             const std::function<bool()>& Cancel) {
        for (;;) {
            timeval wait{};
            getnatpmprequesttimeout(&Session, &wait);
            // The added millisecond makes up for the division rounding down, so that poll does not
            // wake just before the resend is due: 250000 microseconds become 251 ms.
            int ms = int(wait.tv_sec * 1000 + wait.tv_usec / 1000) + 1;
            // The 100 ms cap bounds how long a cancel goes unnoticed. With 251 ms to the resend
            // and 5000 ms to the deadline it waits 100; with 40 ms to the deadline, 40.
            ms = std::min({ms, MsLeft(Deadline), 100});
            pollfd fd{Session.s, POLLIN, 0};
            poll(&fd, 1, ms);
            // Called whether or not poll saw anything, because this call also does the resending
            // when it is due.
            const int r = readnatpmpresponseorretry(&Session, &Answer);
            if (r != NATPMP_TRYAGAIN) return r;
            // Tested after the read, so even a deadline already past gets one look for an answer.
            // Timeout and cancel share this result; Outcome tells them apart.
            if (MsLeft(Deadline) == 0 || (Cancel && Cancel())) return NATPMP_TRYAGAIN;
        }
    }

    // Results 1 to 5 are the NAT-PMP protocol's own result codes, for refusals the router sent;
    // the other cases become TNatPmpClient's outcomes.
    static int Outcome(int Error, const std::function<bool()>& Cancel) {
        switch (Error) {
        case NATPMP_TRYAGAIN:
            // Cancel is asked a second time here, so it has to keep answering true once it has
            // done so.
            return Cancel && Cancel() ? TNatPmpClient::Cancelled : TNatPmpClient::NoAnswer;
        case NATPMP_ERR_UNSUPPORTEDVERSION:
            return 1;
        case NATPMP_ERR_NOTAUTHORIZED:
            return 2;
        case NATPMP_ERR_NETWORKFAILURE:
            return 3;
        case NATPMP_ERR_OUTOFRESOURCES:
            return 4;
        case NATPMP_ERR_UNSUPPORTEDOPCODE:
            return 5;
        case NATPMP_ERR_NOGATEWAYSUPPORT:
            return TNatPmpClient::NotSpoken;
        case NATPMP_ERR_SOCKETERROR:
        case NATPMP_ERR_CONNECTERR:
        case NATPMP_ERR_SENDERR:
        case NATPMP_ERR_RECVFROM:
        case NATPMP_ERR_FCNTLERROR:
            return TNatPmpClient::SocketFailed;
        default:
            return TNatPmpClient::NoAnswer;
        }
    }
};
#endif

// Holds no state of its own: each call opens its own session or search, which is what lets threads
// share the single object.
class TLibraryRouterCalls final : public TRouterCalls {
public:
    bool DefaultGateway(quint32& Gateway) override {
#ifdef _WIN32
        return SocketApi::DefaultGateway(Gateway);
#else
        natpmp_t session{};
        // The zeros force no gateway, so the library looks up the default one itself. Gateway is
        // left untouched when that fails.
        const bool found = initnatpmp(&session, 0, 0) >= 0;
        if (found) Gateway = session.gateway;
        closenatpmp(&session);
        return found;
#endif
    }

    std::unique_ptr<TNatPmpSession> OpenNatPmp() override {
#ifdef _WIN32
        quint32 gateway = 0;
        if (!SocketApi::DefaultGateway(gateway)) return nullptr;
        return std::make_unique<TNatPmpClient>(gateway);
#else
        // A session that fails here may have its socket open already: the
        // session's end closes it.
        auto session = std::make_unique<TLibNatPmp>();
        if (initnatpmp(&session->Session, 0, 0) < 0) return nullptr;
        return session;
#endif
    }

    std::unique_ptr<TUpnpGateway> FindUpnpGateway(int DelayMs,
                                                  const std::function<bool(const char*)>& MayAsk,
                                                  TUpnpSearch& Found) override {
        int error = 0;
        // All gateway types in one search: upnpDiscover asks for them one
        // after the other, waiting a second or more each when none answers.
        static const char* const types[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                            "urn:schemas-upnp-org:device:InternetGatewayDevice:2",
                                            "urn:schemas-upnp-org:service:WANIPConnection:1",
                                            "urn:schemas-upnp-org:service:WANIPConnection:2",
                                            "urn:schemas-upnp-org:service:WANPPPConnection:1",
                                            nullptr};
        // The last argument, 1, makes the library search for all the listed types together; the 0
        // selects IPv4 and the 2 is the search's time to live.
        UPNPDev* devices = upnpDiscoverDevices(types, DelayMs, nullptr, nullptr,
                                               UPNP_LOCAL_PORT_ANY, 0, 2, &error, 1);
        if (!devices) {
            Found = TUpnpSearch::NoAnswer;
            return nullptr;
        }
        // Splits the devices into two lists by relinking them, without copying: A, B, C with B
        // refused gives kept A, C and dropped B. Each device ends up in exactly one list and is
        // freed once. tail points at the link the next kept device goes into, which keeps their
        // order.
        UPNPDev* kept = nullptr;
        UPNPDev** tail = &kept;
        UPNPDev* dropped = nullptr;
        for (UPNPDev* d = devices; d;) {
            // Read first, because a refused device has its link overwritten below.
            UPNPDev* next = d->pNext;
            if (MayAsk(d->descURL)) {
                *tail = d;
                tail = &d->pNext;
            } else {
                d->pNext = dropped;
                dropped = d;
            }
            d = next;
        }
        *tail = nullptr;
        // The kept list must be ended before this, or its last device could still link to one
        // freed here. UPNP_GetValidIGD fetches descriptions from the devices it is given, so the
        // refused ones must be out of the list by then.
        freeUPNPDevlist(dropped);
        if (!kept) {
            Found = TUpnpSearch::NoneAsked;
            return nullptr;
        }
        auto gateway = std::make_unique<TMiniUpnpGateway>();
        const int state = UPNP_GetValidIGD(kept, &gateway->Urls, &gateway->Data, gateway->Lan,
                                           sizeof gateway->Lan);
        freeUPNPDevlist(kept);
        // Set before the state is judged, so that the return for state 3 also frees the URLs,
        // through the gateway's destructor.
        if (state != 0) gateway->HaveUrls = true;
        // 1: a connected IGD; 2: an IGD that says it is not connected (also
        // what a reserved external address looks like); 3: not an IGD.
        if (state == 1) {
            Found = TUpnpSearch::Connected;
        } else if (state == 2) {
            Found = TUpnpSearch::NotConnected;
        } else {
            // State 0, where no gateway was found, and failures end here as well as state 3.
            Found = TUpnpSearch::NoGateway;
            return nullptr;
        }
        return gateway;
    }

    QString UpnpErrorText(int Error) override {
        const char* text = strupnperror(Error);
        // The library gives null for codes it has no words for; the caller then gets the bare
        // number as text.
        return text ? QString::fromLatin1(text) : QString::number(Error);
    }
};

} // namespace

TRouterCalls& LibraryRouterCalls() {
    // Made on the first call, which the language keeps to one thread at a time, and valid until
    // the process exits; callers never own it.
    static TLibraryRouterCalls calls;
    return calls;
}
