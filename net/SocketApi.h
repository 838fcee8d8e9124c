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

// Makes the next close drop unsent data and reset the connection at once.
inline void SetAbortiveClose(int Socket) {
    linger abort{};
    abort.l_onoff = 1;
    abort.l_linger = 0;
    setsockopt(Native(Socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
               sizeof abort);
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
