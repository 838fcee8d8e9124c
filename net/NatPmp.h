#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

// Which of a port's two kinds the router is asked to forward.
enum class TPortProtocol { Tcp, Udp };

// What a NAT-PMP gateway answered: its external address (the four bytes in
// network order, held in one number) for the address request, the ports and
// the lifetime it granted for a mapping request.
struct TNatPmpAnswer {
    quint32 ExternalAddress = 0;
    quint16 InternalPort = 0;
    quint16 MappedPort = 0;
    quint32 Lifetime = 0;
    quint32 Epoch = 0;
};

// What a NAT-PMP client talks through, and its time. The program's is a UDP
// socket connected to the gateway and the steady clock; a test can put in a
// gateway of its own whose time moves only as the client waits on it.
class TNatPmpLink {
public:
    using TClock = std::chrono::steady_clock;

    virtual ~TNatPmpLink() = default;
    virtual TClock::time_point Now() = 0;
    // Sends one datagram: 0, or the system's error (WSAEWOULDBLOCK: no room
    // now, the resend tries again).
    virtual int Send(const unsigned char* Data, int Length) = 0;
    // Waits up to Ms for a datagram to read: > 0 when one is there.
    virtual int WaitReadable(int Ms) = 0;
    // Reads one datagram without waiting: its length, or -1 with Error set
    // (WSAECONNREFUSED: nothing listens on the gateway's port).
    virtual qint64 Receive(unsigned char* Data, int Size, int& Error) = 0;
};

// The two NAT-PMP requests, as the port mapper makes them. Each waits on the
// calling thread until its answer comes, Deadline passes or Cancel() holds,
// and gives 0 (Answer filled), the gateway's result code (1 to 5) or one of
// TNatPmpClient's outcomes (NoAnswer and the others), which
// TNatPmpClient::Why puts in words.
class TNatPmpSession {
public:
    using TClock = std::chrono::steady_clock;

    virtual ~TNatPmpSession() = default;
    // Asks for the gateway's external address.
    virtual int PublicAddress(TNatPmpAnswer& Answer, TClock::time_point Deadline,
                              const std::function<bool()>& Cancel = nullptr) = 0;
    // Asks the gateway to forward Protocol's ExternalPort (a suggestion) to
    // InternalPort here for Lifetime seconds; ExternalPort 0 with Lifetime 0
    // removes the mapping of InternalPort.
    virtual int Map(TPortProtocol Protocol, quint16 InternalPort, quint16 ExternalPort,
                    quint32 Lifetime, TNatPmpAnswer& Answer, TClock::time_point Deadline,
                    const std::function<bool()>& Cancel = nullptr) = 0;
};

// A NAT-PMP client (RFC 6886) for one gateway: the external address request
// and TCP and UDP mapping requests over UDP, each request resent on the RFC's
// schedule (250 ms, doubling) until its answer comes, the deadline passes or
// Cancelled() holds. Only an answer from the gateway's address and port, of
// the right version and opcode (and, for a mapping, for the port asked for)
// counts; anything else is read away. Every call waits on the calling thread.
class TNatPmpClient final : public TNatPmpSession {
public:

    // Outcomes other than the gateway's own result codes (0 success, 1 to 5
    // its refusals).
    enum : int { NoAnswer = -1, SocketFailed = -2, Cancelled = -3, NotSpoken = -4 };

    // Gateway: its IPv4 address in network order; Port: where it listens
    // (5351, the protocol's port).
    explicit TNatPmpClient(quint32 Gateway, quint16 Port = 5351);
    // Talks through Link (kept by the caller) in place of a socket of its own.
    explicit TNatPmpClient(TNatPmpLink& Link);
    ~TNatPmpClient() override;
    TNatPmpClient(const TNatPmpClient&) = delete;
    TNatPmpClient& operator=(const TNatPmpClient&) = delete;

    // Asks for the gateway's external address; gives 0 (Answer filled), the
    // gateway's result code, or one of the outcomes above.
    int PublicAddress(TNatPmpAnswer& Answer, TClock::time_point Deadline,
                      const std::function<bool()>& Cancel = nullptr) override;
    // Asks the gateway to forward Protocol's ExternalPort (a suggestion) to
    // InternalPort here for Lifetime seconds; ExternalPort 0 with Lifetime 0
    // removes the mapping of InternalPort. Gives what PublicAddress gives.
    int Map(TPortProtocol Protocol, quint16 InternalPort, quint16 ExternalPort, quint32 Lifetime,
            TNatPmpAnswer& Answer, TClock::time_point Deadline,
            const std::function<bool()>& Cancel = nullptr) override;

    // The outcome in words, for the user ("NAT-PMP: ..." is put before it).
    static QString Why(int Outcome);

private:
    int Exchange(const unsigned char* Request, int Length, int AnswerLength, quint16 Internal,
                 TNatPmpAnswer& Answer, TClock::time_point Deadline,
                 const std::function<bool()>& Cancel);

    std::unique_ptr<TNatPmpLink> FOwnLink;
    TNatPmpLink* FLink = nullptr;
};
