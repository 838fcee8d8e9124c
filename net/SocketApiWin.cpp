// Windows Sockets: started once for the process, interfaces from the IP
// helper library.
#include "net/SocketApi.h"

#include <iphlpapi.h>

#include <cstring>
#include <memory>

namespace SocketApi {

int Startup() {
    // Never cleaned up: the library stays usable until the process ends, for
    // every component and lookup thread that may still use it.
    static const int Result = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    return Result;
}

std::vector<TInterfaceEntry> InterfaceEntries() {
    std::vector<TInterfaceEntry> list;
    ULONG size = 16 << 10;
    std::unique_ptr<unsigned char[]> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer = std::make_unique<unsigned char[]>(size);
        result = GetAdaptersAddresses(AF_UNSPEC,
                                      GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                                          GAA_FLAG_SKIP_DNS_SERVER,
                                      nullptr,
                                      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.get()), &size);
    }
    if (result != NO_ERROR) return list;
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.get()); adapter;
         adapter = adapter->Next) {
        for (const IP_ADAPTER_UNICAST_ADDRESS* u = adapter->FirstUnicastAddress; u; u = u->Next) {
            const sockaddr* a = u->Address.lpSockaddr;
            if (!a) continue;
            TInterfaceEntry entry;
            entry.Family = a->sa_family;
            if (entry.Family == AF_INET)
                std::memcpy(entry.Bytes, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, 4);
            else if (entry.Family == AF_INET6)
                std::memcpy(entry.Bytes, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, 16);
            else
                continue;
            entry.Up = adapter->OperStatus == IfOperStatusUp;
            entry.Loopback = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
            list.push_back(entry);
        }
    }
    return list;
}

std::string HostName() {
    if (Startup() != 0) return {};
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

bool DefaultGateway(quint32& Gateway) {
    // The route the system would take to an internet address is the default one.
    MIB_IPFORWARDROW route{};
    in_addr probe{};
    inet_pton(AF_INET, "192.0.2.1", &probe);
    if (GetBestRoute(probe.s_addr, 0, &route) != NO_ERROR) return false;
    if (route.dwForwardNextHop == 0) return false; // on-link: no router between
    Gateway = route.dwForwardNextHop;
    return true;
}

} // namespace SocketApi
