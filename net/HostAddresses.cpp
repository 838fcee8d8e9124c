/*
 * Sorts through the interface entries that SocketApi lists. One path keeps the global IPv6
 * addresses as text, the other the IPv4 addresses as raw numbers; both read the interfaces anew at
 * each call.
 */
#include "net/HostAddresses.h"

#include "net/SocketApi.h"

#include <algorithm>
#include <cstring>

// Works by exclusion: what no test rejects counts as global. Each test only rejects, so their
// order does not change the result.
bool IsGlobalIPv6(const unsigned char (&b)[16]) {
    const auto zeros = [&](int From, int To) {
        return std::all_of(b + From, b + To, [](unsigned char c) { return c == 0; });
    };
    if (zeros(0, 16)) return false;                            // unspecified
    if (zeros(0, 15) && b[15] == 1) return false;              // loopback ::1
    if (zeros(0, 10) && b[10] == 0xff && b[11] == 0xff) return false; // IPv4-mapped
    if (zeros(0, 12)) return false;                            // IPv4-compatible
    if (b[0] == 0xff) return false;                            // multicast
    // The mask keeps the top two bits of the second byte: fe80 to febf match here, fec0 to feff on
    // the next line.
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) return false;   // link-local fe80::/10
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0xc0) return false;   // old site-local fec0::/10
    if ((b[0] & 0xfe) == 0xfc) return false;                   // unique-local fc00::/7
    return true;
}

QStringList GlobalIPv6Addresses() {
    QStringList found;
    for (const SocketApi::TInterfaceEntry& entry : SocketApi::InterfaceEntries()) {
        if (entry.Family != AF_INET6 || !entry.Up || !IsGlobalIPv6(entry.Bytes)) continue;
        in6_addr a{};
        std::memcpy(&a, entry.Bytes, sizeof entry.Bytes);
        char text[INET6_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET6, &a, text, sizeof text)) continue;
        const QString address = QString::fromLatin1(text);
        if (!found.contains(address)) found << address;
    }
    return found;
}

// Interfaces that are down are included too. The bytes are copied unswapped, so compare them only
// with other network-order values.
std::vector<quint32> OwnIPv4Addresses() {
    std::vector<quint32> own;
    for (const SocketApi::TInterfaceEntry& entry : SocketApi::InterfaceEntries()) {
        if (entry.Family != AF_INET) continue;
        quint32 a = 0;
        std::memcpy(&a, entry.Bytes, sizeof a);
        own.push_back(a);
    }
    return own;
}
