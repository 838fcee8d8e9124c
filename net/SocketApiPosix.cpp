// BSD sockets: nothing to start, interfaces from getifaddrs().
#include "net/SocketApi.h"

#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>

namespace SocketApi {

int Startup() {
    return 0;
}

std::vector<TInterfaceEntry> InterfaceEntries() {
    std::vector<TInterfaceEntry> list;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return list;
    for (const ifaddrs* i = all; i; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        TInterfaceEntry entry;
        entry.Family = i->ifa_addr->sa_family;
        if (entry.Family == AF_INET)
            std::memcpy(entry.Bytes, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr,
                        4);
        else if (entry.Family == AF_INET6)
            std::memcpy(entry.Bytes,
                        &reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr, 16);
        else
            continue;
        entry.Up = (i->ifa_flags & IFF_UP) != 0;
        entry.Loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        list.push_back(entry);
    }
    freeifaddrs(all);
    return list;
}

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

} // namespace SocketApi
