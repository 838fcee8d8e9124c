#pragma once

// The system's sockets interface, for the code in net/ only: Windows Sockets 2
// on Windows, BSD sockets elsewhere. The calls that differ between the two get
// one name here, and every failure is told as a WinSock error number, the
// numbers the component reports (on Windows they are the system's own). No
// header that a folder above net/ includes brings it in.

#include "net/ErrorText.h"

#include <QtGlobal>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
#include "net/WinSockNames.h"
using in_addr_t = quint32;
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace SocketApi {

#ifdef _WIN32
constexpr int ShutBoth = SD_BOTH;
constexpr int ShutSend = SD_SEND;
#else
constexpr int ShutBoth = SHUT_RDWR;
constexpr int ShutSend = SHUT_WR;
#endif

// Starts the system's sockets library for the whole process, once (version
// 2.2 on Windows; nothing to do elsewhere). Gives 0 or the WinSock error of
// the start-up.
int Startup();

// The WinSock number of the last socket call that failed on this thread.
inline int LastError() {
#ifdef _WIN32
    return WSAGetLastError();
#else
    return WinSockErrorFromErrno(errno);
#endif
}

// A system error code from SO_ERROR (or a connect's outcome) as a WinSock
// number; 0 stays 0.
inline int FromSystem(int Code) {
#ifdef _WIN32
    return Code;
#else
    return Code == 0 ? 0 : WinSockErrorFromErrno(Code);
#endif
}

// What a socket number names for the system (-1: none).
#ifdef _WIN32
inline SOCKET Native(int Socket) {
    return Socket < 0 ? INVALID_SOCKET : SOCKET(unsigned(Socket));
}
// Sockets are kernel handles whose values fit in 32 bits; the component keeps
// them as the signed 32-bit numbers it reports, -1 for none.
inline int Number(SOCKET Socket) {
    return Socket == INVALID_SOCKET ? -1 : int(Socket);
}
#else
inline int Native(int Socket) {
    return Socket;
}
inline int Number(int Socket) {
    return Socket < 0 ? -1 : Socket;
}
#endif

// Switches a socket between non-blocking and blocking mode; 0 or a WinSock error.
inline int SetNonBlocking(int Socket, bool On) {
#ifdef _WIN32
    u_long mode = On ? 1 : 0;
    return ioctlsocket(Native(Socket), FIONBIO, &mode) == 0 ? 0 : LastError();
#else
    const int flags = fcntl(Socket, F_GETFL);
    if (flags < 0) return LastError();
    return fcntl(Socket, F_SETFL, On ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0 ? 0
                                                                                     : LastError();
#endif
}

// A new non-blocking socket that no child process inherits, or -1 (LastError()
// tells why). Type is SOCK_STREAM or SOCK_DGRAM.
inline int Open(int Family, int Type, int Protocol) {
#ifdef _WIN32
    const SOCKET s = WSASocketW(Family, Type, Protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return -1;
    if (SetNonBlocking(Number(s), true) != 0) {
        const int error = WSAGetLastError();
        closesocket(s);
        WSASetLastError(error);
        return -1;
    }
    return Number(s);
#else
    return socket(Family, Type | SOCK_NONBLOCK | SOCK_CLOEXEC, Protocol);
#endif
}

inline int Close(int Socket) {
#ifdef _WIN32
    return closesocket(Native(Socket));
#else
    return close(Socket);
#endif
}

// Accepts a waiting connection as a non-blocking socket, or gives -1.
inline int Accept(int Listener, sockaddr_storage* Peer) {
    socklen_t length = sizeof(sockaddr_storage);
    auto* peer = reinterpret_cast<sockaddr*>(Peer);
#ifdef _WIN32
    const SOCKET s = accept(Native(Listener), peer, Peer ? &length : nullptr);
    if (s == INVALID_SOCKET) return -1;
    SetNonBlocking(Number(s), true);
    return Number(s);
#else
    return accept4(Listener, peer, Peer ? &length : nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
#endif
}

// Sends without waiting and without a signal for a connection the peer has
// ended; the count sent, or -1.
inline qint64 Send(int Socket, const char* Data, qint64 Length) {
#ifdef _WIN32
    return send(Native(Socket), Data, int(qMin<qint64>(Length, INT_MAX)), 0);
#else
    return send(Socket, Data, size_t(Length), MSG_NOSIGNAL | MSG_DONTWAIT);
#endif
}

// Receives without waiting; the count (0 at end of stream), or -1.
inline qint64 Receive(int Socket, char* Buffer, qint64 Max) {
#ifdef _WIN32
    return recv(Native(Socket), Buffer, int(qMin<qint64>(Max, INT_MAX)), 0);
#else
    return recv(Socket, Buffer, size_t(Max), MSG_DONTWAIT);
#endif
}

inline int SetOption(int Socket, int Level, int Name, int Value) {
    return setsockopt(Native(Socket), Level, Name, reinterpret_cast<const char*>(&Value),
                      sizeof Value);
}

inline int GetOption(int Socket, int Level, int Name, int& Value) {
    socklen_t length = sizeof Value;
    Value = 0;
    return getsockopt(Native(Socket), Level, Name, reinterpret_cast<char*>(&Value), &length);
}

// The outcome of a connect that was waited for: 0, or its WinSock error.
inline int PendingError(int Socket) {
    int error = 0;
    if (GetOption(Socket, SOL_SOCKET, SO_ERROR, error) != 0) return LastError();
    return FromSystem(error);
}

// Windows tells a connect's outcome (FD_CONNECT) once, when it comes, and
// Wine not at all to a notifier registered after it (Qt registers notifiers
// when the event loop next runs; a refusal on loopback comes sooner). There
// a waiting connect is also looked at every ConnectPollMs.
#ifdef _WIN32
constexpr int ConnectPollMs = 50;
#else
constexpr int ConnectPollMs = 0;
#endif

// The same holds for a connection's end (FD_CLOSE): one that comes before a
// connected socket's notifier is registered, or while Qt has switched its
// notifications off for an activation, goes untold. There a connected socket
// is looked at once more EndCheckMs after it connects and after each
// activation.
#ifdef _WIN32
constexpr int EndCheckMs = 50;
#else
constexpr int EndCheckMs = 0;
#endif

// Looks at what waits to be read without taking it: the count (0 when the
// peer has ended the connection), or -1 (LastError() tells why).
inline qint64 Peek(int Socket) {
    char byte;
#ifdef _WIN32
    return recv(Native(Socket), &byte, 1, MSG_PEEK);
#else
    return recv(Socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
#endif
}

// Whether a connect that was waited for has its outcome: made or failed.
inline bool ConnectSettled(int Socket) {
#ifdef _WIN32
    fd_set written, failed;
    FD_ZERO(&written);
    FD_ZERO(&failed);
    FD_SET(Native(Socket), &written);
    FD_SET(Native(Socket), &failed);
    timeval now{0, 0};
    return select(0, nullptr, &written, &failed, &now) > 0;
#else
    pollfd fd{Socket, POLLOUT, 0};
    return poll(&fd, 1, 0) > 0;
#endif
}

// Makes the next close drop unsent data and reset the connection at once.
inline void SetAbortiveClose(int Socket) {
    linger abort{};
    abort.l_onoff = 1;
    abort.l_linger = 0;
    setsockopt(Native(Socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
               sizeof abort);
}

// Lets the system find a connection dead that carries nothing: after Idle
// seconds without traffic it probes the peer every Interval seconds and gives
// up after Probes unanswered probes, and data the peer does not acknowledge
// within the same time ends the connection too. The peer's system answers
// the probes however long its program is silent, and nothing of this is seen
// by the peer's program. The connection's next call then fails as timed out.
inline void SetKeepAlive(int Socket, int Idle, int Interval, int Probes) {
    const int giveUpMs = (Idle + Interval * Probes) * 1000;
#ifdef _WIN32
    tcp_keepalive values{};
    values.onoff = 1;
    values.keepalivetime = ULONG(Idle) * 1000;
    values.keepaliveinterval = ULONG(Interval) * 1000;
    DWORD returned = 0;
    WSAIoctl(Native(Socket), SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned,
             nullptr, nullptr);
    // Windows 10 counts the probes as told, and ends a connection whose data
    // is not acknowledged within TCP_MAXRT seconds.
    constexpr int KeepCount = 16, MaxRetransmitSeconds = 5;
    SetOption(Socket, IPPROTO_TCP, KeepCount, Probes);
    SetOption(Socket, IPPROTO_TCP, MaxRetransmitSeconds, giveUpMs / 1000);
#else
    SetOption(Socket, SOL_SOCKET, SO_KEEPALIVE, 1);
    SetOption(Socket, IPPROTO_TCP, TCP_KEEPIDLE, Idle);
    SetOption(Socket, IPPROTO_TCP, TCP_KEEPINTVL, Interval);
    SetOption(Socket, IPPROTO_TCP, TCP_KEEPCNT, Probes);
    SetOption(Socket, IPPROTO_TCP, TCP_USER_TIMEOUT, giveUpMs);
#endif
}

// Lets a new listener take the game port while connections of an earlier game
// linger in TIME_WAIT, but never while another socket listens on it. Linux
// needs SO_REUSEADDR for that; Windows allows it by itself, and there
// SO_REUSEADDR would let a second socket take a port in use, so the port is
// claimed exclusively instead.
inline void AllowRebind(int Socket) {
#ifdef _WIN32
    SetOption(Socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, 1);
#else
    SetOption(Socket, SOL_SOCKET, SO_REUSEADDR, 1);
#endif
}

// Binds Socket to Address: 0, or the WinSock error. A port another socket
// holds is "address in use" on every system; Windows refuses a port held
// exclusively (AllowRebind), or reserved by the system, as WSAEACCES.
inline int Bind(int Socket, const sockaddr* Address, socklen_t Length) {
    if (bind(Native(Socket), Address, Length) == 0) return 0;
    const int error = LastError();
#ifdef _WIN32
    if (error == WSAEACCES) return WSAEADDRINUSE;
#endif
    return error;
}

inline bool LocalName(int Socket, sockaddr_storage& Address) {
    socklen_t length = sizeof Address;
    return getsockname(Native(Socket), reinterpret_cast<sockaddr*>(&Address), &length) == 0;
}

inline bool PeerName(int Socket, sockaddr_storage& Address) {
    socklen_t length = sizeof Address;
    return getpeername(Native(Socket), reinterpret_cast<sockaddr*>(&Address), &length) == 0;
}

// Waits at most Ms milliseconds for Socket to have something to read: 1 when
// it has, 0 when the time ran out, -1 on failure.
inline int WaitReadable(int Socket, int Ms) {
#ifdef _WIN32
    WSAPOLLFD fd{Native(Socket), POLLRDNORM, 0};
    const int r = WSAPoll(&fd, 1, Ms);
#else
    pollfd fd{Socket, POLLIN, 0};
    const int r = poll(&fd, 1, Ms);
#endif
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// One address of a network interface: its family (AF_INET or AF_INET6), its
// bytes in network order (4 or 16) and the interface's state.
struct TInterfaceEntry {
    int Family = 0;
    unsigned char Bytes[16] = {};
    bool Up = false;
    bool Loopback = false;
};

// Every IPv4 and IPv6 address of this machine's interfaces, in interface order.
std::vector<TInterfaceEntry> InterfaceEntries();

// This machine's host name, or empty.
std::string HostName();

#ifdef _WIN32
// The IPv4 address of the default gateway, in network order, when there is one.
bool DefaultGateway(quint32& Gateway);
#endif

} // namespace SocketApi
