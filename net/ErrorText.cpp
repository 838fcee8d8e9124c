/*
 * Turns socket and name-lookup failures into one set of WinSock numbers, and those numbers into
 * text for the user. Off Windows, an errno value goes through WinSockErrorFromErrno and a
 * getaddrinfo() result through WinSockErrorFromLookup, which hands EAI_SYSTEM on to the errno
 * mapping. The number that comes out is what WinSockErrorText takes, so a failure can be compared
 * and shown in the same terms on either kind of system. Nothing is stored between calls, but the
 * lookup mapping may read errno, so it has to run before another call changes it.
 */
#include "net/ErrorText.h"

#include <QCoreApplication>

#ifndef _WIN32
#include <cerrno>
#include <netdb.h>
#endif

namespace {

// The context the error texts are translated in.
struct TErrorTexts {
    // The translation context is the string "WinSockError", not the name of the struct.
    // Translation files are keyed by it, so changing it would drop every text below back to
    // English.
    Q_DECLARE_TR_FUNCTIONS(WinSockError)
};

} // namespace

// Each text stands as a literal inside its own tr() call because Qt's lupdate collects strings
// from the source; a table of plain strings passed to tr() later would not be picked up without
// extra marking. Where no translation is loaded, tr() returns the English text itself.
QString WinSockErrorText(int error) {
    switch (error) {
    case WSAEINTR:
        return TErrorTexts::tr("Interrupted system call");
    case WSAEBADF:
        return TErrorTexts::tr("Bad file number");
    case WSAEACCES:
        return TErrorTexts::tr("Permission denied");
    case WSAEFAULT:
        return TErrorTexts::tr("Bad address");
    case WSAEINVAL:
        return TErrorTexts::tr("Invalid argument");
    case WSAEMFILE:
        return TErrorTexts::tr("Too many open files");
    case WSAEWOULDBLOCK:
        return TErrorTexts::tr("Operation would block");
    case WSAEINPROGRESS:
        return TErrorTexts::tr("Operation now in progress");
    case WSAEALREADY:
        return TErrorTexts::tr("Operation already in progress");
    case WSAENOTSOCK:
        return TErrorTexts::tr("Socket operation on non-socket");
    case WSAEDESTADDRREQ:
        return TErrorTexts::tr("Destination address required");
    case WSAEMSGSIZE:
        return TErrorTexts::tr("Message too long");
    case WSAEPROTOTYPE:
        return TErrorTexts::tr("Protocol wrong type for socket");
    case WSAENOPROTOOPT:
        return TErrorTexts::tr("Protocol not available");
    case WSAEPROTONOSUPPORT:
        return TErrorTexts::tr("Protocol not supported");
    case WSAESOCKTNOSUPPORT:
        return TErrorTexts::tr("Socket type not supported");
    case WSAEOPNOTSUPP:
        return TErrorTexts::tr("Operation not supported on socket");
    case WSAEPFNOSUPPORT:
        return TErrorTexts::tr("Protocol family not supported");
    case WSAEAFNOSUPPORT:
        return TErrorTexts::tr("Address family not supported by protocol family");
    case WSAEADDRINUSE:
        return TErrorTexts::tr("Address already in use");
    case WSAEADDRNOTAVAIL:
        return TErrorTexts::tr("Can't assign requested address");
    case WSAENETDOWN:
        return TErrorTexts::tr("Network is down");
    case WSAENETUNREACH:
        return TErrorTexts::tr("Network is unreachable");
    case WSAENETRESET:
        return TErrorTexts::tr("Network dropped connection on reset");
    case WSAECONNABORTED:
        return TErrorTexts::tr("Software caused connection abort");
    case WSAECONNRESET:
        return TErrorTexts::tr("Connection reset by peer");
    case WSAENOBUFS:
        return TErrorTexts::tr("No buffer space available");
    case WSAEISCONN:
        return TErrorTexts::tr("Socket is already connected");
    case WSAENOTCONN:
        return TErrorTexts::tr("Socket is not connected");
    case WSAESHUTDOWN:
        return TErrorTexts::tr("Can't send after socket shutdown");
    case WSAETOOMANYREFS:
        return TErrorTexts::tr("Too many references: can't splice");
    case WSAETIMEDOUT:
        return TErrorTexts::tr("Connection timed out");
    case WSAECONNREFUSED:
        return TErrorTexts::tr("Connection refused");
    case WSAELOOP:
        return TErrorTexts::tr("Too many levels of symbolic links");
    case WSAENAMETOOLONG:
        return TErrorTexts::tr("File name too long");
    case WSAEHOSTDOWN:
        return TErrorTexts::tr("Host is down");
    case WSAEHOSTUNREACH:
        return TErrorTexts::tr("No route to host");
    case WSAENOTEMPTY:
        return TErrorTexts::tr("Directory not empty");
    case WSAEPROCLIM:
        return TErrorTexts::tr("Too many processes");
    case WSAEUSERS:
        return TErrorTexts::tr("Too many users");
    case WSAEDQUOT:
        return TErrorTexts::tr("Disc quota exceeded");
    case WSAESTALE:
        return TErrorTexts::tr("Stale NFS file handle");
    case WSAEREMOTE:
        return TErrorTexts::tr("Too many levels of remote in path");
    case WSASYSNOTREADY:
        return TErrorTexts::tr("Network sub-system is unusable");
    case WSAVERNOTSUPPORTED:
        return TErrorTexts::tr("WinSock DLL cannot support this application");
    case WSANOTINITIALISED:
        return TErrorTexts::tr("WinSock not initialized");
    case WSAHOST_NOT_FOUND:
        return TErrorTexts::tr("Host not found");
    case WSATRY_AGAIN:
        return TErrorTexts::tr("Non-authoritative host not found");
    case WSANO_RECOVERY:
        return TErrorTexts::tr("Non-recoverable error");
    case WSANO_DATA:
        return TErrorTexts::tr("No Data");
    // This also takes 0 and the numbers from 20000 up that WinSockErrorFromErrno makes for an
    // errno without a counterpart.
    default:
        return TErrorTexts::tr("Not a WinSock error");
    }
}

#ifndef _WIN32
// Several errno values can share one WinSock number, so the mapping cannot be turned back. Two
// labels with the same value do not compile: on Linux EWOULDBLOCK equals EAGAIN, which is why only
// EAGAIN is listed. Check a new label for such twins on each platform.
int WinSockErrorFromErrno(int posixError) {
    switch (posixError) {
    case EINTR:
        return WSAEINTR;
    // An invalid descriptor is, to the socket library, not a socket at all.
    case EBADF:
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EACCES:
    // Linux can report EPERM, and not only EACCES, when a local firewall rule forbids a
    // connection, so both read as "Permission denied".
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
    // EMFILE is the limit of the process and ENFILE that of the whole system; the WinSock table
    // has one number for both.
    case ENFILE:
        return WSAEMFILE;
    // A non-blocking connect that has begun is told as "would block", as the
    // socket library does.
    case EAGAIN:
    // One comparison with WSAEWOULDBLOCK therefore covers both a busy socket and a connect under
    // way; this function never returns WSAEINPROGRESS.
    case EINPROGRESS:
        return WSAEWOULDBLOCK;
    case EALREADY:
        return WSAEALREADY;
    case EDESTADDRREQ:
        return WSAEDESTADDRREQ;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EPROTOTYPE:
        return WSAEPROTOTYPE;
    case ENOPROTOOPT:
        return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
        return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
        return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP:
        return WSAEOPNOTSUPP;
    case EPFNOSUPPORT:
        return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ENETRESET:
        return WSAENETRESET;
    case ECONNABORTED:
        return WSAECONNABORTED;
    // Linux answers a send on a connection the peer has torn down with EPIPE
    // (our sockets never shut down their own sending side while in use).
    case ECONNRESET:
    case EPIPE:
        return WSAECONNRESET;
    case ENOBUFS:
    // The table has no number for a plain lack of memory, so it shares the one for missing buffer
    // space.
    case ENOMEM:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETOOMANYREFS:
        return WSAETOOMANYREFS;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case ELOOP:
        return WSAELOOP;
    case ENAMETOOLONG:
        return WSAENAMETOOLONG;
    case EHOSTDOWN:
        return WSAEHOSTDOWN;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    case ENOTEMPTY:
        return WSAENOTEMPTY;
    case EUSERS:
        return WSAEUSERS;
    case EDQUOT:
        return WSAEDQUOT;
    case ESTALE:
        return WSAESTALE;
    case EREMOTE:
        return WSAEREMOTE;
    default:
        // For example ENOENT, which is 2 on Linux, gives 20002. An errno of 0 would give 20000 and
        // look like a failure, so call this only after a call has failed.
        return 20000 + posixError;
    }
}

// Takes the return value of getaddrinfo(), not errno; the two number ranges have nothing to do
// with each other. Success stays 0, so the result can be tested without looking at the original
// code.
int WinSockErrorFromLookup(int lookupError) {
    switch (lookupError) {
    case 0:
        return 0;
    case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
    case EAI_AGAIN:
        return WSATRY_AGAIN;
    case EAI_FAIL:
        return WSANO_RECOVERY;
#ifdef EAI_NODATA
    // These two codes are extensions that not every system's netdb.h defines, so each label is
    // compiled only where its macro exists. Both fall to the shared return: the name is known but
    // has no address of the wanted kind.
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
        return WSANO_DATA;
    // The same number that ENOMEM gets above, so a lack of memory reads alike from either path.
    case EAI_MEMORY:
        return WSAENOBUFS;
    case EAI_FAMILY:
        return WSAEAFNOSUPPORT;
    case EAI_SOCKTYPE:
        return WSAESOCKTNOSUPPORT;
    case EAI_SERVICE:
        return WSAHOST_NOT_FOUND;
    // The real reason is in errno here, so nothing that may change errno can run between
    // getaddrinfo() and this call. The result can then lie outside the 11001 to 11004 range:
    // EMFILE comes out as 10024.
    case EAI_SYSTEM:
        return WinSockErrorFromErrno(errno);
    // Codes not listed, such as EAI_BADFLAGS, count as failures that trying again will not cure.
    default:
        return WSANO_RECOVERY;
    }
}
#endif
