#include "net/ErrorText.h"
#include "net/Sockets.h"

#include <gtest/gtest.h>

#include <cerrno>
#ifndef _WIN32
#include <netdb.h>
#endif

struct TErrorTextCase {
    int Error;
    const char* Text;
};

// The texts a player reads in the status bar, transcribed from the WinSock 1.1 list.
const TErrorTextCase ErrorTexts[] = {
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Protocol not available"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10059, "Too many references: can't splice"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disc quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network sub-system is unusable"},
    {10092, "WinSock DLL cannot support this application"},
    {10093, "WinSock not initialized"},
    {11001, "Host not found"},
    {11002, "Non-authoritative host not found"},
    {11003, "Non-recoverable error"},
    {11004, "No Data"},
};

TEST(ErrorText, GivesTheTextOfEveryWinSockNumber) {
    EXPECT_EQ(std::size(ErrorTexts), 50u);
    for (const auto& c : ErrorTexts) {
        EXPECT_EQ(TSockets::ErrorText(c.Error), QString::fromLatin1(c.Text)) << c.Error;
    }
}

TEST(ErrorText, NumbersOutsideTheTableAreNotWinSockErrors) {
    for (const int error : {0, -1, -10004, 1, 4, 10000, 10001, 10003, 10005, 10008, 10072, 10090,
                            10094, 10101, 11000, 11005, 20005, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(TSockets::ErrorText(error), "Not a WinSock error") << error;
    }
}

#ifndef _WIN32
// (Windows gives the WinSock numbers itself.)
TEST(ErrorTranslation, PosixConditionsMapByMeaning) {
    const std::pair<int, int> cases[] = {
        {ECONNREFUSED, 10061},  {ENOTSOCK, 10038},     {EBADF, 10038},        {EINTR, 10004},
        {EAGAIN, 10035},        {EWOULDBLOCK, 10035},  {EINPROGRESS, 10035},  {EADDRINUSE, 10048},
        {ECONNRESET, 10054},    {EPIPE, 10054},        {ECONNABORTED, 10053}, {ETIMEDOUT, 10060},
        {ENETUNREACH, 10051},   {EHOSTUNREACH, 10065}, {EACCES, 10013},       {EINVAL, 10022},
        {EMFILE, 10024},        {ENOBUFS, 10055},      {ENOTCONN, 10057},     {EISCONN, 10056},
        {EADDRNOTAVAIL, 10049}, {EALREADY, 10037},     {EMSGSIZE, 10040},     {ENETDOWN, 10050},
    };
    for (const auto& [posix, winsock] : cases) {
        EXPECT_EQ(WinSockErrorFromErrno(posix), winsock) << posix;
        EXPECT_NE(TSockets::ErrorText(winsock), "Not a WinSock error") << posix;
    }
    // With no WinSock counterpart the number still reads as an error (above 10000).
    EXPECT_GT(WinSockErrorFromErrno(EIO), 10000);
    EXPECT_EQ(TSockets::ErrorText(WinSockErrorFromErrno(EIO)), "Not a WinSock error");
}

TEST(ErrorTranslation, HostLookupFailuresGiveTheNameServiceNumbers) {
    EXPECT_EQ(WinSockErrorFromLookup(EAI_NONAME), 11001);
    EXPECT_EQ(WinSockErrorFromLookup(EAI_AGAIN), 11002);
    EXPECT_EQ(WinSockErrorFromLookup(EAI_FAIL), 11003);
    EXPECT_EQ(WinSockErrorFromLookup(EAI_NODATA), 11004);
    EXPECT_EQ(WinSockErrorFromLookup(EAI_MEMORY), 10055);
}
#endif
