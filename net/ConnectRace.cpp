#include "net/ConnectRace.h"

#include <QSocketNotifier>

#include <cstring>

namespace {

sockaddr_storage V4(in_addr_t Address, quint16 Port) {
    sockaddr_storage s{};
    auto* a = reinterpret_cast<sockaddr_in*>(&s);
    a->sin_family = AF_INET;
    a->sin_port = Port;
    a->sin_addr.s_addr = Address;
    return s;
}

sockaddr_storage V6(const in6_addr& Address, quint16 Port) {
    sockaddr_storage s{};
    auto* a = reinterpret_cast<sockaddr_in6*>(&s);
    a->sin6_family = AF_INET6;
    a->sin6_port = Port;
    a->sin6_addr = Address;
    return s;
}

} // namespace

socklen_t AddressLength(const sockaddr_storage& Address) {
    return Address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

std::vector<sockaddr_storage> InterleaveFamilies(const std::vector<sockaddr_storage>& Addresses) {
    std::vector<sockaddr_storage> v6, v4, ordered;
    for (const sockaddr_storage& a : Addresses)
        (a.ss_family == AF_INET6 ? v6 : v4).push_back(a);
    for (size_t i = 0; i < std::max(v6.size(), v4.size()); ++i) {
        if (i < v6.size()) ordered.push_back(v6[i]);
        if (i < v4.size()) ordered.push_back(v4[i]);
    }
    return ordered;
}

bool IsAddressLiteral(const QString& Host) {
    QByteArray host = Host.toLocal8Bit();
    if (host.size() > 2 && host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    in6_addr v6{};
    return inet_addr(host.constData()) != INADDR_NONE ||
           inet_pton(AF_INET6, host.constData(), &v6) == 1;
}

std::vector<sockaddr_storage> JoinAddresses(const QString& Host, quint16 Port) {
    SocketApi::Startup(); // the name service of Windows Sockets needs it
    QByteArray host = Host.toLocal8Bit();
    if (host.size() > 2 && host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    const in_addr_t v4 = inet_addr(host.constData());
    if (v4 != INADDR_NONE) return {V4(v4, Port)};
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.constData(), &v6) == 1) return {V6(v6, Port)};

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<sockaddr_storage> all;
    if (getaddrinfo(host.constData(), nullptr, &hints, &found) != 0) return all;
    for (const addrinfo* i = found; i; i = i->ai_next) {
        if (i->ai_family == AF_INET)
            all.push_back(
                V4(reinterpret_cast<const sockaddr_in*>(i->ai_addr)->sin_addr.s_addr, Port));
        else if (i->ai_family == AF_INET6)
            all.push_back(V6(reinterpret_cast<const sockaddr_in6*>(i->ai_addr)->sin6_addr, Port));
    }
    freeaddrinfo(found);
    return InterleaveFamilies(all);
}

TConnectRace::TConnectRace(std::vector<sockaddr_storage> Addresses_, int StaggerMs_,
                           int TimeoutMs_, TOpen Open_, TClose Close_, TDone Done_, QObject* Owner,
                           TTimerSource& Timers)
    : QObject(Owner), Addresses(std::move(Addresses_)), Open(std::move(Open_)),
      Close(std::move(Close_)), Done(std::move(Done_)), StaggerMs(StaggerMs_),
      TimeoutMs(TimeoutMs_), Stagger(Timers.Make([this] { StartNext(); })),
      Deadline(Timers.Make([this] { Finish(-1, WSAETIMEDOUT); })) {
    Attempts.reserve(Addresses.size());
}

TConnectRace::~TConnectRace() {
    Finished = true;
    for (TAttempt& a : Attempts)
        CloseAttempt(a);
}

void TConnectRace::Begin() {
    if (TimeoutMs > 0) Deadline->Start(TimeoutMs);
    StartNext();
}

void TConnectRace::CloseAttempt(TAttempt& Attempt) {
    Attempt.Notifier.reset();
    if (Attempt.Socket >= 0) Close(Attempt.Socket);
    Attempt.Socket = -1;
}

void TConnectRace::StartNext() {
    while (!Finished && Next < Addresses.size()) {
        const sockaddr_storage& to = Addresses[Next++];
        TAttempt attempt;
        attempt.Socket = Open(to.ss_family);
        if (attempt.Socket < 0) {
            LastError = SocketApi::LastError();
            continue;
        }
        if (::connect(SocketApi::Native(attempt.Socket), reinterpret_cast<const sockaddr*>(&to),
                      AddressLength(to)) == 0) {
            Attempts.push_back(std::move(attempt));
            Finish(Attempts.back().Socket, 0);
            return;
        }
        if (const int error = SocketApi::LastError(); error != WSAEWOULDBLOCK) {
            LastError = error;
            if (LastSocket >= 0) Close(LastSocket);
            LastSocket = attempt.Socket;
            continue;
        }
        const size_t index = Attempts.size();
        attempt.Notifier =
            std::make_unique<QSocketNotifier>(attempt.Socket, QSocketNotifier::Write);
        connect(attempt.Notifier.get(), &QSocketNotifier::activated, this,
                [this, index] { Settle(index); });
        Attempts.push_back(std::move(attempt));
        Stagger->Start(StaggerMs);
        return;
    }
    Stagger->Stop();
    // Nothing left to start: when nothing is still trying either, all failed.
    for (const TAttempt& a : Attempts)
        if (a.Socket >= 0) return;
    if (!Finished) Finish(-1, LastError);
}

void TConnectRace::Settle(size_t Index) {
    TAttempt& attempt = Attempts[Index];
    const int error = SocketApi::PendingError(attempt.Socket);
    if (error == 0) {
        Finish(attempt.Socket, 0);
        return;
    }
    LastError = error;
    attempt.Notifier.reset();
    if (LastSocket >= 0) Close(LastSocket);
    LastSocket = attempt.Socket;
    attempt.Socket = -1;
    StartNext(); // the next address at once
}

void TConnectRace::Finish(int Socket, int Error) {
    if (Finished) return;
    Finished = true;
    Stagger->Stop();
    Deadline->Stop();
    for (TAttempt& a : Attempts) {
        if (a.Socket == Socket) {
            a.Notifier.reset();
            a.Socket = -1; // handed to Done
        } else {
            CloseAttempt(a);
        }
    }
    int last = -1;
    if (Error == 0) {
        if (LastSocket >= 0) Close(LastSocket);
    } else {
        last = LastSocket;
    }
    LastSocket = -1;
    if (Done) Done(Error == 0 ? Socket : last, Error);
}
