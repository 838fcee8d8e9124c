// Finding games on the local network on Windows: the system's own DNS-SD
// (dnsapi's DnsService functions, Windows 10 and later). They are looked up
// when first needed; where the system lacks them the discovery is quietly
// absent: nothing is announced or listed and nothing is said.
#include "net/Discovery.h"

#include "net/DiscoveryBackEnd.h"
#include "net/DiscoveryNames.h"
#include "net/SocketApi.h"

#include <QMetaObject>

#include <windns.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The functions of dnsapi that discovery needs; all of them or none.
struct TDnsSdApi {
    decltype(&DnsServiceBrowse) Browse = nullptr;
    decltype(&DnsServiceBrowseCancel) BrowseCancel = nullptr;
    decltype(&DnsServiceResolve) Resolve = nullptr;
    decltype(&DnsServiceResolveCancel) ResolveCancel = nullptr;
    decltype(&DnsServiceRegister) Register = nullptr;
    decltype(&DnsServiceDeRegister) DeRegister = nullptr;
    decltype(&DnsServiceConstructInstance) ConstructInstance = nullptr;
    decltype(&DnsServiceFreeInstance) FreeInstance = nullptr;
    decltype(&DnsFree) Free = nullptr;

    bool Complete() const {
        return Browse && BrowseCancel && Resolve && ResolveCancel && Register && DeRegister &&
               ConstructInstance && FreeInstance && Free;
    }
};

template <class T> void Find(HMODULE Library, const char* Name, T& Function) {
    Function = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(Library, Name)));
}

// The system's DNS-SD, or null where it has none.
const TDnsSdApi* DnsSd() {
    static const TDnsSdApi api = [] {
        TDnsSdApi found;
        const HMODULE library =
            LoadLibraryExW(L"dnsapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!library) return found;
        Find(library, "DnsServiceBrowse", found.Browse);
        Find(library, "DnsServiceBrowseCancel", found.BrowseCancel);
        Find(library, "DnsServiceResolve", found.Resolve);
        Find(library, "DnsServiceResolveCancel", found.ResolveCancel);
        Find(library, "DnsServiceRegister", found.Register);
        Find(library, "DnsServiceDeRegister", found.DeRegister);
        Find(library, "DnsServiceConstructInstance", found.ConstructInstance);
        Find(library, "DnsServiceFreeInstance", found.FreeInstance);
        Find(library, "DnsFree", found.Free);
        return found;
    }();
    return api.Complete() ? &api : nullptr;
}

// What the DnsService calls give when they have begun (winerror.h).
#ifndef DNS_REQUEST_PENDING
#define DNS_REQUEST_PENDING 9506L
#endif

const std::wstring ServiceSuffix = L"._dramlet._tcp.local";

std::wstring Wide(const QString& Text) {
    return Text.toStdWString();
}

// The instance part of "Name._dramlet._tcp.local", or empty for another type.
QString InstanceName(const wchar_t* Full) {
    if (!Full) return {};
    std::wstring name(Full);
    if (name.size() <= ServiceSuffix.size() ||
        name.compare(name.size() - ServiceSuffix.size(), ServiceSuffix.size(), ServiceSuffix) != 0)
        return {};
    name.resize(name.size() - ServiceSuffix.size());
    return QString::fromStdWString(name);
}

// The most resolvers asked at once, and the most names kept waiting for one.
constexpr std::size_t MaxResolving = 8;
constexpr std::size_t MaxWaiting = 4096;

// The system's side: its requests and cancel handles, touched on the owner's
// thread only. The system calls back on threads of its own with the address
// of a context; a context names its core by number, so that a call that comes
// after the core has gone finds nothing.
class TDnsSdBackEnd final : public TDiscoveryBackEnd {
public:
    struct TResolving {
        std::wstring Query;
        DNS_SERVICE_RESOLVE_REQUEST Request{};
        DNS_SERVICE_CANCEL Cancel{};
        std::uintptr_t Context = 0;
    };

    const TDnsSdApi* Api = nullptr;
    TDiscovery* Owner = nullptr;
    quint16 ListedPort = 0;

    std::wstring BrowseQuery;
    DNS_SERVICE_BROWSE_REQUEST BrowseRequest{};
    DNS_SERVICE_CANCEL BrowseCancel{};
    bool Browsing = false;
    unsigned Browse = 0;
    std::map<QString, std::unique_ptr<TResolving>> Resolving;
    std::vector<QString> Waiting;

    DNS_SERVICE_REGISTER_REQUEST RegisterRequest{};
    PDNS_SERVICE_INSTANCE Registered = nullptr;
    std::vector<PDNS_SERVICE_INSTANCE> Withdrawn;
    unsigned Announcement = 0;

    std::uintptr_t Id = 0;

    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    // Live cores by number, under Lock().
    static std::map<std::uintptr_t, TDnsSdBackEnd*>& Live() {
        static std::map<std::uintptr_t, TDnsSdBackEnd*> live;
        return live;
    }
    // Runs Work on the owner's thread if the core Context names is still there.
    static void OnOwner(void* Context, std::function<void(TDnsSdBackEnd&)> Work) {
        const auto id = reinterpret_cast<std::uintptr_t>(Context);
        std::lock_guard guard(Lock());
        const auto it = Live().find(id);
        if (it == Live().end() || !it->second->Owner) return;
        TDiscovery* owner = it->second->Owner;
        QMetaObject::invokeMethod(
            owner,
            [id, Work = std::move(Work)] {
                TDnsSdBackEnd* core = nullptr;
                {
                    std::lock_guard guard(Lock());
                    const auto it = Live().find(id);
                    if (it != Live().end()) core = it->second;
                }
                if (core && core->Owner) Work(*core);
            },
            Qt::QueuedConnection);
    }

    TDnsSdBackEnd(const TDnsSdApi* A, TDiscovery& O, quint16 Port)
        : Api(A), Owner(&O), ListedPort(Port) {
        static std::uintptr_t next = 0;
        std::lock_guard guard(Lock());
        Id = ++next;
        Live()[Id] = this;
    }
    ~TDnsSdBackEnd() override {
        Owner = nullptr;
        {
            std::lock_guard guard(Lock());
            Live().erase(Id);
        }
        SetBrowsing(false, 0);
        SetAnnouncement(false, {}, 0, {}, 0);
        for (PDNS_SERVICE_INSTANCE instance : Withdrawn)
            Api->FreeInstance(instance);
    }
    void* Context() const { return reinterpret_cast<void*>(Id); }

    static VOID WINAPI Browsed(DWORD Status, PVOID Context, PDNS_RECORD Records) {
        std::vector<std::pair<QString, bool>> seen; // name, still there
        for (PDNS_RECORD r = Records; Status == ERROR_SUCCESS && r; r = r->pNext) {
            if (r->wType != DNS_TYPE_PTR) continue;
            const QString name = InstanceName(r->Data.PTR.pNameHost);
            if (!name.isEmpty()) seen.emplace_back(name, r->dwTtl != 0);
        }
        if (Records) {
            if (const TDnsSdApi* api = DnsSd()) api->Free(Records, DnsFreeRecordList);
        }
        if (seen.empty()) return;
        OnOwner(Context, [seen](TDnsSdBackEnd& core) {
            for (const auto& [name, present] : seen)
                present ? core.Found(name) : core.Lost(name);
        });
    }

    static VOID WINAPI Resolved(DWORD Status, PVOID Context, PDNS_SERVICE_INSTANCE Instance) {
        TFoundGame game;
        bool ok = Status == ERROR_SUCCESS && Instance;
        // The address is judged here, on the system's thread, so that the
        // owner's thread never looks up this machine's addresses.
        if (ok) {
            game.Name = InstanceName(Instance->pszInstanceName);
            game.Host =
                QString::fromWCharArray(Instance->pszHostName ? Instance->pszHostName : L"");
            game.Port = Instance->wPort;
            if (Instance->ip4Address) {
                in_addr a{};
                a.s_addr = *Instance->ip4Address;
                char text[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &a, text, sizeof text);
                game.Address = QString::fromLatin1(text);
                ok = ListableAddress(a.s_addr, false);
            } else {
                ok = false;
            }
            for (DWORD i = 0; i < Instance->dwPropertyCount && i < 64; ++i)
                game.Txt << QString::fromWCharArray(Instance->keys[i] ? Instance->keys[i] : L"") +
                                u'=' +
                                QString::fromWCharArray(Instance->values[i] ? Instance->values[i]
                                                                            : L"");
        }
        if (Instance) {
            if (const TDnsSdApi* api = DnsSd()) api->FreeInstance(Instance);
        }
        OnOwner(Context, [game, ok](TDnsSdBackEnd& core) { core.Settled(game, ok); });
    }

    static VOID WINAPI RegisterDone(DWORD Status, PVOID Context, PDNS_SERVICE_INSTANCE Instance) {
        QString name;
        if (Status == ERROR_SUCCESS && Instance) name = InstanceName(Instance->pszInstanceName);
        if (Instance) {
            if (const TDnsSdApi* api = DnsSd()) api->FreeInstance(Instance);
        }
        if (name.isEmpty()) return;
        OnOwner(Context,
                [name](TDnsSdBackEnd& core) { Published(*core.Owner, name, core.Announcement); });
    }

    void SetListedPort(quint16 Port) override { ListedPort = Port; }

    void SetBrowsing(bool On, unsigned Generation) override {
        if (On) Browse = Generation;
        if (On == Browsing) return;
        Browsing = On;
        if (On) {
            BrowseQuery = L"_dramlet._tcp.local";
            BrowseRequest = {};
            BrowseRequest.Version = DNS_QUERY_REQUEST_VERSION1;
            BrowseRequest.QueryName = BrowseQuery.c_str();
            BrowseRequest.pBrowseCallback = &Browsed;
            BrowseRequest.pQueryContext = Context();
            BrowseCancel = {};
            if (Api->Browse(&BrowseRequest, &BrowseCancel) != DNS_REQUEST_PENDING) Browsing = false;
            return;
        }
        Api->BrowseCancel(&BrowseCancel);
        for (auto& [name, r] : Resolving)
            Api->ResolveCancel(&r->Cancel);
        Resolving.clear();
        Waiting.clear();
    }

    void Found(const QString& Name) {
        if (Resolving.count(Name) ||
            std::find(Waiting.begin(), Waiting.end(), Name) != Waiting.end())
            return;
        if (Waiting.size() < MaxWaiting) Waiting.push_back(Name);
        ResolveNext();
    }

    void ResolveNext() {
        while (Browsing && Resolving.size() < MaxResolving && !Waiting.empty()) {
            const QString name = Waiting.front();
            Waiting.erase(Waiting.begin());
            auto r = std::make_unique<TResolving>();
            r->Query = Wide(name) + ServiceSuffix;
            r->Request.Version = DNS_QUERY_REQUEST_VERSION1;
            r->Request.QueryName = r->Query.data();
            r->Request.pResolveCompletionCallback = &Resolved;
            r->Request.pQueryContext = Context();
            if (Api->Resolve(&r->Request, &r->Cancel) == DNS_REQUEST_PENDING)
                Resolving[name] = std::move(r);
        }
    }

    void Settled(const TFoundGame& Game, bool Joinable) {
        Resolving.erase(Game.Name);
        ResolveNext();
        if (!Joinable || Game.Name.isEmpty()) return;
        if (ListedPort != 0 && Game.Port != ListedPort) return;
        TDiscoveryBackEnd::Found(*Owner, Game, Browse);
    }

    void Lost(const QString& Name) {
        std::erase(Waiting, Name);
        if (const auto it = Resolving.find(Name); it != Resolving.end()) {
            Api->ResolveCancel(&it->second->Cancel);
            Resolving.erase(it);
        }
        TDiscoveryBackEnd::Lost(*Owner, Name, Browse);
    }

    void SetAnnouncement(bool On, const QString& Name, quint16 Port, const QStringList& Txt,
                         unsigned Generation) override {
        if (Registered) {
            Api->DeRegister(&RegisterRequest, nullptr);
            // The system may still read the instance while it withdraws it.
            Withdrawn.push_back(Registered);
            Registered = nullptr;
        }
        Announcement = Generation;
        if (!On) return;
        std::vector<std::wstring> keys, values;
        for (const QString& entry : Txt) {
            keys.push_back(Wide(entry.section(u'=', 0, 0)));
            values.push_back(Wide(entry.section(u'=', 1)));
        }
        std::vector<PCWSTR> keyPointers, valuePointers;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            keyPointers.push_back(keys[i].c_str());
            valuePointers.push_back(values[i].c_str());
        }
        const std::wstring service = Wide(Name) + ServiceSuffix;
        const std::wstring host = Wide(QString::fromStdString(SocketApi::HostName())) + L".local";
        Registered =
            Api->ConstructInstance(service.c_str(), host.c_str(), nullptr, nullptr, Port, 0, 0,
                                   DWORD(keys.size()), keyPointers.data(), valuePointers.data());
        if (!Registered) return;
        RegisterRequest = {};
        RegisterRequest.Version = DNS_QUERY_REQUEST_VERSION1;
        RegisterRequest.pServiceInstance = Registered;
        RegisterRequest.pRegisterCompletionCallback = &RegisterDone;
        RegisterRequest.pQueryContext = Context();
        if (Api->Register(&RegisterRequest, nullptr) != DNS_REQUEST_PENDING) {
            Api->FreeInstance(Registered);
            Registered = nullptr;
        }
    }
};

} // namespace

// (The address check is part of the program here: ListableAddress is called
// as it is.)
std::unique_ptr<TDiscoveryBackEnd> MakeDiscoveryBackEnd(TDiscovery& Owner, quint16 ListedPort,
                                                        TListableCheck) {
    const TDnsSdApi* api = DnsSd();
    if (!api) return nullptr;
    return std::make_unique<TDnsSdBackEnd>(api, Owner, ListedPort);
}

bool DiscoveryBackEndAvailable() {
    return DnsSd() != nullptr;
}

int DiscoveryBackEndThreads() {
    return 0; // the system calls back on threads of its own
}
