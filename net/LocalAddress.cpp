/*
 * Picks the IPv4 address of this machine that an opponent can use, without holding up an event
 * loop. ChooseLocalAddress ranks what three replaceable sources give: the host name, its
 * resolution and the interface list. TLocalAddressLookup runs that choice on a detached thread
 * while a timer bounds the wait; both ways end in Answer, where the first to arrive wins. The
 * thread reaches the object only through a locked back pointer, so either may end first.
 */
#include "net/LocalAddress.h"

#include "net/SocketApi.h"

#include <QMetaObject>

#include <cstring>
#include <mutex>
#include <thread>

namespace {

QString Dotted(TIPv4Address Address) {
    in_addr a{};
    a.s_addr = Address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return QString::fromLatin1(text);
}

bool IsLoopback(TIPv4Address Address) {
    return (ntohl(Address) >> 24) == 127;
}

std::optional<std::string> SystemHostName() {
    std::string name = SocketApi::HostName();
    if (name.empty()) return std::nullopt;
    return name;
}

std::optional<std::vector<TIPv4Address>> SystemResolve(const std::string& Name) {
    SocketApi::Startup();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(Name.c_str(), nullptr, &hints, &found) != 0) return std::nullopt;
    std::vector<TIPv4Address> addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next)
        if (entry->ai_family == AF_INET && entry->ai_addr)
            addresses.push_back(
                reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return addresses;
}

std::vector<TInterfaceAddress> SystemInterfaces() {
    std::vector<TInterfaceAddress> list;
    for (const SocketApi::TInterfaceEntry& entry : SocketApi::InterfaceEntries()) {
        if (entry.Family != AF_INET) continue;
        TInterfaceAddress a;
        std::memcpy(&a.Address, entry.Bytes, sizeof a.Address);
        a.Up = entry.Up;
        a.Loopback = entry.Loopback;
        list.push_back(a);
    }
    return list;
}

// The first interface address an opponent can reach, or an empty text.
QString FromInterfaces(const TAddressSources& Sources) {
    if (!Sources.Interfaces) return {};
    // The address is tested besides the flag, so a 127.x address on an interface not marked as
    // loopback is passed over too.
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
            for (const TIPv4Address a : *addresses) {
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

// FInterfaces is copied from FSources, as the parameter has been moved from by then; this relies
// on FSources being declared first. FinishNow needs the copy because Start moves FSources away.
TLocalAddressLookup::TLocalAddressLookup(TAddressSources Sources, QObject* Parent,
                                         TTimerSource& Timers)
    : QObject(Parent), FSources(std::move(Sources)), FInterfaces(FSources.Interfaces),
      FShared(std::make_shared<TShared>()), FBound(Timers.Make([this] { FinishNow(); })) {
    FShared->Owner = this;
}

// Waits for a thread that is just posting its answer; a later one finds Owner null. Qt drops a
// call already queued for a destroyed object.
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
    FBound->Start(BoundMs);
    std::thread([shared = FShared, sources = std::move(FSources)] {
        const QString address = ChooseLocalAddress(sources);
        // Taken only after the slow lookup, so the destructor never waits for a name service, and
        // held while posting, so the owner cannot vanish between the check and the call.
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
    // The thread's answer may still arrive after the bound's and is dropped here. The flag is set
    // before Found is emitted, so a slot that calls FinishNow causes no second signal.
    if (FFinished) return;
    FFinished = true;
    FBound->Stop();
    emit Found(Address);
}
