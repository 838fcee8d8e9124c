#pragma once

#include <QObject>
#include <QString>
#include "net/SocketApi.h"
#include "net/Timers.h"

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

// Where a Join goes: every address of Host (an IPv4 or IPv6 literal, with or
// without square brackets, or a name), in the order to try them, with Port in
// network order. Empty when the name does not resolve.
std::vector<sockaddr_storage> JoinAddresses(const QString& Host, quint16 Port);

// Whether Host is an IPv4 or IPv6 literal (brackets allowed): JoinAddresses
// then answers at once, without asking a name service.
bool IsAddressLiteral(const QString& Host);

// RFC 8305's order: the first IPv6 address, then the first IPv4 one, then the
// rest alternating by family, each family keeping the resolver's order.
std::vector<sockaddr_storage> InterleaveFamilies(const std::vector<sockaddr_storage>& Addresses);

socklen_t AddressLength(const sockaddr_storage& Address);

// Connects to the first of several addresses that answers: an attempt starts
// every StaggerMs (at once when the one before fails) until one opens; the
// others are then closed. Everything ends within TimeoutMs (<= 0: no bound).
// Done gets the open socket and 0, or, when all fail, the last attempt's socket
// still open (or -1) and its WinSock error (10060 when time ran out). The
// stagger and the bound are timers from Timers (the event loop's by default).
class TConnectRace : public QObject {
public:
    using TOpen = std::function<int(int Family)>; // a new non-blocking socket, or -1
    using TClose = std::function<void(int Socket)>;
    using TDone = std::function<void(int Socket, int Error)>;

    TConnectRace(std::vector<sockaddr_storage> Addresses, int StaggerMs, int TimeoutMs, TOpen Open,
                 TClose Close, TDone Done, QObject* Owner = nullptr,
                 TTimerSource& Timers = TTimerSource::Real());
    // Closes every socket still racing; Done is not called.
    ~TConnectRace() override;
    void Begin();

private:
    struct TAttempt {
        int Socket = -1;
        std::unique_ptr<QSocketNotifier> Notifier;
    };
    void StartNext();
    void Settle(size_t Index);
    void Finish(int Socket, int Error);
    void CloseAttempt(TAttempt& Attempt);

    std::vector<sockaddr_storage> Addresses;
    size_t Next = 0;
    std::vector<TAttempt> Attempts;
    int LastError = WSAECONNREFUSED;
    int LastSocket = -1;
    TOpen Open;
    TClose Close;
    TDone Done;
    int StaggerMs;
    int TimeoutMs;
    std::unique_ptr<TTimer> Stagger;
    std::unique_ptr<TTimer> Deadline;
    bool Finished = false;
};
