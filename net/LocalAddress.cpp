#include "net/LocalAddress.h"

#include <QMetaObject>
#include <QTimer>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netdb.h>
#include <thread>
#include <unistd.h>

namespace {

QString Dotted(in_addr Address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &Address, text, sizeof text);
    return QString::fromLatin1(text);
}

bool IsLoopback(in_addr Address) {
    return (ntohl(Address.s_addr) >> 24) == 127;
}

std::optional<std::string> SystemHostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::nullopt;
    return std::string(name);
}

std::optional<std::vector<in_addr>> SystemResolve(const std::string& Name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(Name.c_str(), nullptr, &hints, &found) != 0) return std::nullopt;
    std::vector<in_addr> addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next)
        if (entry->ai_family == AF_INET && entry->ai_addr)
            addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr);
    freeaddrinfo(found);
    return addresses;
}

std::vector<TInterfaceAddress> SystemInterfaces() {
    std::vector<TInterfaceAddress> list;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return list;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        TInterfaceAddress a;
        a.Address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        a.Up = (entry->ifa_flags & IFF_UP) != 0;
        a.Loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        list.push_back(a);
    }
    freeifaddrs(interfaces);
    return list;
}

// The first interface address an opponent can reach, or an empty text.
QString FromInterfaces(const TAddressSources& Sources) {
    if (!Sources.Interfaces) return {};
    for (const TInterfaceAddress& a : Sources.Interfaces())
        if (a.Up && !a.Loopback && !IsLoopback(a.Address)) return Dotted(a.Address);
    return {};
}

} // namespace

TAddressSources SystemAddressSources() {
    return {SystemHostName, SystemResolve, SystemInterfaces};
}

QString ChooseLocalAddress(const TAddressSources& Sources) {
    QString firstOfName;
    const std::optional<std::string> name =
        Sources.HostName ? Sources.HostName() : std::optional<std::string>();
    if (name && Sources.Resolve) {
        if (const auto addresses = Sources.Resolve(*name)) {
            for (const in_addr& a : *addresses) {
                if (firstOfName.isEmpty()) firstOfName = Dotted(a);
                if (!IsLoopback(a)) return Dotted(a);
            }
        }
    }
    const QString fromInterfaces = FromInterfaces(Sources);
    if (!fromInterfaces.isEmpty()) return fromInterfaces;
    return firstOfName.isEmpty() ? QStringLiteral("0.0.0.0") : firstOfName;
}

// What the lookup thread and the object share; the thread may outlive the
// object, so it holds its own reference and posts its answer only while the
// object still waits for it.
struct TLocalAddressLookup::TShared {
    std::mutex Lock;
    TLocalAddressLookup* Owner = nullptr;
};

TLocalAddressLookup::TLocalAddressLookup(TAddressSources Sources, QObject* Parent)
    : QObject(Parent), FSources(std::move(Sources)), FInterfaces(FSources.Interfaces),
      FShared(std::make_shared<TShared>()) {
    FShared->Owner = this;
}

TLocalAddressLookup::~TLocalAddressLookup() {
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    FShared->Owner = nullptr;
}

void TLocalAddressLookup::Start(int BoundMs) {
    if (FStarted) return;
    FStarted = true;
    if (BoundMs <= 0) {
        const TAddressSources sources = std::move(FSources);
        Answer(ChooseLocalAddress(sources));
        return;
    }
    // A timer of the object's own, stopped by the answer: an early answer
    // leaves nothing to wake the program once the bound is up.
    FBound.setSingleShot(true);
    connect(&FBound, &QTimer::timeout, this, &TLocalAddressLookup::FinishNow);
    FBound.start(BoundMs);
    std::thread([shared = FShared, sources = std::move(FSources)] {
        const QString address = ChooseLocalAddress(sources);
        const std::lock_guard<std::mutex> guard(shared->Lock);
        if (TLocalAddressLookup* owner = shared->Owner)
            QMetaObject::invokeMethod(
                owner, [owner, address] { owner->Answer(address); }, Qt::QueuedConnection);
    }).detach();
}

void TLocalAddressLookup::FinishNow() {
    if (FFinished) return;
    TAddressSources interfacesOnly;
    interfacesOnly.Interfaces = FInterfaces;
    Answer(ChooseLocalAddress(interfacesOnly));
}

void TLocalAddressLookup::Answer(const QString& Address) {
    if (FFinished) return;
    FFinished = true;
    FBound.stop();
    emit Found(Address);
}
