#include "net/HostAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

bool IsGlobalIPv6(const in6_addr& Address) {
    const unsigned char* b = Address.s6_addr;
    if (IN6_IS_ADDR_UNSPECIFIED(&Address) || IN6_IS_ADDR_LOOPBACK(&Address)) return false;
    if (IN6_IS_ADDR_V4MAPPED(&Address) || IN6_IS_ADDR_V4COMPAT(&Address)) return false;
    if (b[0] == 0xff) return false;                          // multicast
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) return false; // link-local fe80::/10
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0xc0) return false; // old site-local fec0::/10
    if ((b[0] & 0xfe) == 0xfc) return false;                 // unique-local fc00::/7
    return true;
}

QStringList GlobalIPv6Addresses() {
    QStringList found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET6 || !(i->ifa_flags & IFF_UP))
            continue;
        const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
        if (!IsGlobalIPv6(a->sin6_addr)) continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text)) continue;
        const QString address = QString::fromLatin1(text);
        if (!found.contains(address)) found << address;
    }
    freeifaddrs(list);
    return found;
}

std::vector<in_addr_t> OwnIPv4Addresses() {
    std::vector<in_addr_t> own;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return own;
    for (const ifaddrs* i = all; i; i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET)
            own.push_back(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    freeifaddrs(all);
    return own;
}
