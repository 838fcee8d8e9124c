/*
 * Speaks NAT-PMP to one gateway over UDP. PublicAddress and Map only build their request and say
 * how long its answer must be; Exchange sends, resends, filters and decodes for both. Datagrams
 * and time go through a TNatPmpLink, either the client's own connected socket or one the caller
 * keeps. If the socket cannot be opened, FLink stays null and requests give SocketFailed. Results
 * are 0, the gateway's positive codes or negative local outcomes, and Why puts them in words.
 */
#include "net/NatPmp.h"

#include "net/SocketApi.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// The context the reasons are translated in.
struct TNatPmpTexts {
    Q_DECLARE_TR_FUNCTIONS(NatPmp)
};

constexpr unsigned char Version = 0;
constexpr unsigned char OpPublicAddress = 0;
constexpr unsigned char OpMapUdp = 1;
constexpr unsigned char OpMapTcp = 2;
// The first wait for an answer; each resend doubles it (RFC 6886, 3.1).
constexpr int FirstWaitMs = 250;
// How often a wait looks whether it was cancelled.
constexpr int CancelCheckMs = 50;

// Rounds down, so 0.6 ms left counts as 0 and the time as reached. The cap keeps a very distant
// deadline within an int.
int MsUntil(TNatPmpClient::TClock::time_point When, TNatPmpClient::TClock::time_point Now) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(When - Now).count();
    return left > 0 ? int(std::min<long long>(left, 1 << 30)) : 0;
}

// A UDP socket connected to the gateway, and the steady clock.
class TUdpLink : public TNatPmpLink {
public:
    TUdpLink(quint32 Gateway, quint16 Port) {
        // A failure at any step leaves FSocket at -1, which IsOpen reports and the destructor
        // skips.
        if (SocketApi::Startup() != 0) return;
        FSocket = SocketApi::Open(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (FSocket < 0) return;
        // A connected socket takes datagrams from the gateway's address and port only.
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(Port);
        to.sin_addr.s_addr = Gateway;
        // Connecting a UDP socket sends nothing, but it lets the system report a closed port at
        // the gateway as a refused connection, which Exchange turns into NotSpoken.
        if (::connect(SocketApi::Native(FSocket), reinterpret_cast<const sockaddr*>(&to),
                      sizeof to) != 0) {
            SocketApi::Close(FSocket);
            FSocket = -1;
        }
    }
    ~TUdpLink() override {
        if (FSocket >= 0) SocketApi::Close(FSocket);
    }
    bool IsOpen() const { return FSocket >= 0; }
    TClock::time_point Now() override { return TClock::now(); }
    int Send(const unsigned char* Data, int Length) override {
        if (SocketApi::Send(FSocket, reinterpret_cast<const char*>(Data), Length) == Length)
            return 0;
        return SocketApi::LastError();
    }
    int WaitReadable(int Ms) override { return SocketApi::WaitReadable(FSocket, Ms); }
    qint64 Receive(unsigned char* Data, int Size, int& Error) override {
        const qint64 n = SocketApi::Receive(FSocket, reinterpret_cast<char*>(Data), Size);
        // Read straight after the failed call, before another socket call can replace the error.
        Error = n < 0 ? SocketApi::LastError() : 0;
        return n;
    }

private:
    int FSocket = -1;
};

} // namespace

TNatPmpClient::TNatPmpClient(quint32 Gateway, quint16 Port) {
    auto link = std::make_unique<TUdpLink>(Gateway, Port);
    if (!link->IsOpen()) return;
    FOwnLink = std::move(link);
    FLink = FOwnLink.get();
}

TNatPmpClient::TNatPmpClient(TNatPmpLink& Link) : FLink(&Link) {}

TNatPmpClient::~TNatPmpClient() = default;

int TNatPmpClient::PublicAddress(TNatPmpAnswer& Answer, TClock::time_point Deadline,
                                 const std::function<bool()>& Cancel) {
    // The answer's 12 bytes are version, opcode, a two-byte result, a four-byte epoch and the
    // four-byte address. The 0 passed for the internal port is not compared for this opcode.
    const unsigned char request[2] = {Version, OpPublicAddress};
    return Exchange(request, sizeof request, 12, 0, Answer, Deadline, Cancel);
}

int TNatPmpClient::Map(TPortProtocol Protocol, quint16 InternalPort, quint16 ExternalPort,
                       quint32 Lifetime, TNatPmpAnswer& Answer, TClock::time_point Deadline,
                       const std::function<bool()>& Cancel) {
    unsigned char request[12] = {Version,
                                 Protocol == TPortProtocol::Udp ? OpMapUdp : OpMapTcp, 0, 0};
    // Bytes 2 and 3 stay zero, and the numbers go out in network order: port 5000 (0x1388) becomes
    // 13 88, and a lifetime of 3600 becomes 00 00 0E 10.
    qToBigEndian(InternalPort, request + 4);
    qToBigEndian(ExternalPort, request + 6);
    qToBigEndian(Lifetime, request + 8);
    return Exchange(request, sizeof request, 16, InternalPort, Answer, Deadline, Cancel);
}

int TNatPmpClient::Exchange(const unsigned char* Request, int Length, int AnswerLength,
                            quint16 Internal, TNatPmpAnswer& Answer, TClock::time_point Deadline,
                            const std::function<bool()>& Cancel) {
    // Cleared first, so a caller that reuses the struct sees no values of an earlier exchange
    // after a failure. A refusal fills in only Epoch.
    Answer = TNatPmpAnswer();
    if (!FLink) return SocketFailed;
    const unsigned char opcode = Request[1];
    // What an earlier exchange left unread is not this one's answer.
    unsigned char packet[64];
    int error = 0;
    // Reads until the link reports an error or nothing to read; an empty datagram (length 0) does
    // not end the loop. A refusal left pending by an earlier request is used up here as well.
    while (FLink->Receive(packet, sizeof packet, error) >= 0) {
    }
    int waitMs = FirstWaitMs;
    for (;;) {
        // No route to the gateway at all.
        if (const int e = FLink->Send(Request, Length); e != 0 && e != WSAEWOULDBLOCK)
            return SocketFailed;
        // Each wait runs from its own send: with waits of 250, 500 and 1000 ms, requests go out at
        // about 0, 250, 750 and 1750 ms.
        const auto resend = FLink->Now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            if (Cancel && Cancel()) return Cancelled;
            const auto now = FLink->Now();
            const int left = std::min(MsUntil(resend, now), MsUntil(Deadline, now));
            // Tested before the resend, because left is 0 in both cases and a passed deadline must
            // end the exchange, not send once more.
            if (MsUntil(Deadline, now) == 0) return NoAnswer;
            if (left == 0) break; // time to send again
            // Waits in slices: with 180 ms left it waits at most 50 ms, then checks Cancel and
            // both times again.
            if (FLink->WaitReadable(std::min(left, CancelCheckMs)) <= 0) continue;
            const qint64 n = FLink->Receive(packet, sizeof packet, error);
            if (n < 0) {
                // The gateway's system answers that nothing listens on the port.
                if (error == WSAECONNREFUSED) return NotSpoken;
                continue;
            }
            // The length is checked first because the reads below rely on it, up to byte 15 for a
            // mapping. An answer carries the request's opcode plus 128, so a TCP mapping (2) is
            // answered by 130. A datagram passed over does not move the resend time.
            if (n < AnswerLength || packet[0] != Version || packet[1] != 128 + opcode) continue;
            const quint16 result = qFromBigEndian<quint16>(packet + 2);
            // Tells a late answer about another port's mapping from the one asked for now.
            if (opcode != OpPublicAddress && qFromBigEndian<quint16>(packet + 8) != Internal) continue;
            Answer.Epoch = qFromBigEndian<quint32>(packet + 4);
            if (result != 0) return std::clamp<int>(result, 1, 0xffff);
            if (opcode == OpPublicAddress) {
                // Copied without conversion, so the address stays in network order, unlike the
                // ports and the lifetime.
                std::memcpy(&Answer.ExternalAddress, packet + 8, 4);
            } else {
                Answer.InternalPort = qFromBigEndian<quint16>(packet + 8);
                Answer.MappedPort = qFromBigEndian<quint16>(packet + 10);
                Answer.Lifetime = qFromBigEndian<quint32>(packet + 12);
            }
            return 0;
        }
        waitMs *= 2;
    }
}

QString TNatPmpClient::Why(int Outcome) {
    switch (Outcome) {
    case 0:
        return TNatPmpTexts::tr("success");
    case NoAnswer:
        return TNatPmpTexts::tr("no answer");
    case SocketFailed:
        return TNatPmpTexts::tr("the gateway cannot be reached");
    case Cancelled:
        return TNatPmpTexts::tr("given up");
    case NotSpoken:
        return TNatPmpTexts::tr("the gateway does not support it");
    case 1:
        return TNatPmpTexts::tr("unsupported version");
    case 2:
        return TNatPmpTexts::tr("not authorized or refused");
    case 3:
        return TNatPmpTexts::tr("the router's network is down");
    case 4:
        return TNatPmpTexts::tr("the router is out of resources");
    case 5:
        return TNatPmpTexts::tr("unsupported request");
    // Codes without words of their own are shown as numbers, so 9 gives "result code 9".
    default:
        return TNatPmpTexts::tr("result code %1").arg(Outcome);
    }
}
