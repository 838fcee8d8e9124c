// Finding games on the local network through Avahi: the desktop's
// avahi-daemon, spoken to from a thread of its own.
#include "net/Discovery.h"

#include "net/DiscoveryBackEnd.h"

#include <QMetaObject>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/simple-watch.h>
#include <avahi-common/strlst.h>
#include <avahi-common/timeval.h>

#include <arpa/inet.h>
#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// How long to wait before asking again for a system bus that was not there.
constexpr int BusRetryMs = 5000;
// How long to wait before a new client after the daemon has gone: a client
// that keeps failing must not spin.
constexpr int ReconnectMs = 250;
// The most service names kept at once, listable or not: a network that
// announces more is not allowed to grow the list without end.
constexpr std::size_t MaxKnown = 4096;
// The most resolvers asked at once; the others wait their turn.
constexpr std::size_t MaxResolving = 8;

std::atomic<int> LiveCoreThreads{0};

QString AlternativeName(const QString& name) {
    char* next = avahi_alternative_service_name(name.toUtf8().constData());
    const QString result = next ? QString::fromUtf8(next) : name + QStringLiteral(" #2");
    avahi_free(next);
    return result;
}

// The daemon's side: the avahi client and everything made from it, touched
// only on the core's own thread, which runs avahi's simple poll. Requests
// come in through a queue and a wake-up; reports go out to the owner's
// thread, as long as there is an owner.
class TAvahiBackEnd final : public TDiscoveryBackEnd {
public:
    struct TCore {
        enum class TState { Waiting, Resolving, Listed, Passed };
        struct TEntry {
            std::set<std::pair<int, int>> Instances; // (interface, protocol) it was seen on
            TState State = TState::Waiting;
            bool Local = false; // announced through this machine's own daemon
            AvahiServiceResolver* Resolver = nullptr;
            AvahiIfIndex Interface = AVAHI_IF_UNSPEC;
            AvahiProtocol Protocol = AVAHI_PROTO_UNSPEC;
            QByteArray Type, Domain;
        };

        // Shared with the owner's thread, under Lock.
        std::mutex Lock;
        std::deque<std::function<void(TCore&)>> Requests;
        TDiscovery* Owner = nullptr;
        bool Quit = false;
        AvahiSimplePoll* Poll = nullptr;
        // Wakes the core for new requests: an eventfd, closed under Lock once the
        // thread ends. (It stays readable until read, unlike avahi's own wake-up,
        // which a wake-up that comes just before the poll sleeps would lose.)
        int WakeFd = -1;
        AvahiWatch* WakeWatch = nullptr;
        bool Stopping = false;

        // The core thread's own.
        AvahiClient* Client = nullptr;
        bool Running = false;
        AvahiTimeout* Retry = nullptr;
        bool Announce = false;
        QString Name;
        quint16 Port = 0;
        QStringList Txt;
        unsigned Announcement = 0;
        AvahiEntryGroup* Group = nullptr;
        bool Published = false;
        bool Browsing = false;
        unsigned Browse = 0;
        quint16 ListedPort = 0;
        TListableCheck ListableAt = nullptr;
        AvahiServiceBrowser* Browser = nullptr;
        std::map<QByteArray, TEntry> Entries; // by the name as announced
        std::deque<QByteArray> Queue;         // names waiting for a resolver
        std::size_t Resolving = 0;
        int Listed = 0;

        const AvahiPoll* Api() const { return avahi_simple_poll_get(Poll); }

        // Runs Report on the owner's thread, if the owner is still there then.
        void Tell(std::function<void(TDiscovery&)> Report) {
            std::lock_guard guard(Lock);
            if (!Owner) return;
            TDiscovery* owner = Owner;
            QMetaObject::invokeMethod(
                owner, [owner, Report = std::move(Report)] { Report(*owner); },
                Qt::QueuedConnection);
        }

        void TellPublished() {
            const QString name = Published ? Name : QString();
            const unsigned announcement = Announcement;
            Tell([name, announcement](TDiscovery& d) {
                TDiscoveryBackEnd::Published(d, name, announcement);
            });
        }

        void Run() {
            WakeWatch = Api()->watch_new(Api(), WakeFd, AVAHI_WATCH_IN, &TCore::WakeEvent, this);
            if (WakeWatch) {
                ServeRequests();
                while (!Stopping && avahi_simple_poll_iterate(Poll, -1) == 0) {
                }
            }
            // Leaving the daemon may wait on it: nobody waits for this thread.
            DropClient();
            if (Retry) Api()->timeout_free(Retry);
            Retry = nullptr;
            if (WakeWatch) Api()->watch_free(WakeWatch);
            WakeWatch = nullptr;
            std::lock_guard guard(Lock);
            avahi_simple_poll_free(Poll);
            Poll = nullptr;
            close(WakeFd);
            WakeFd = -1;
        }

        static void WakeEvent(AvahiWatch*, int Fd, AvahiWatchEvent, void* Self) {
            eventfd_t count = 0;
            eventfd_read(Fd, &count);
            static_cast<TCore*>(Self)->ServeRequests();
        }

        // Runs the requests that came in, or ends the loop once asked to quit.
        void ServeRequests() {
            for (;;) {
                std::deque<std::function<void(TCore&)>> requests;
                {
                    std::lock_guard guard(Lock);
                    // Once the owner has gone, what it asked for before is moot:
                    // a game it announced is not published after it closed.
                    if (Quit) {
                        Requests.clear();
                        if (!Stopping) {
                            Stopping = true;
                            avahi_simple_poll_quit(Poll);
                        }
                        return;
                    }
                    requests.swap(Requests);
                    if (requests.empty()) return;
                }
                for (auto& request : requests)
                    request(*this);
            }
        }

        // Wakes the core's thread; called under Lock.
        void Wake() {
            if (WakeFd >= 0) eventfd_write(WakeFd, 1);
        }

        void RetryIn(int Ms) {
            timeval at{};
            avahi_elapse_time(&at, unsigned(Ms), 0);
            if (Retry)
                Api()->timeout_update(Retry, &at);
            else
                Retry = Api()->timeout_new(Api(), &at, &TCore::RetryEvent, this);
        }

        static void RetryEvent(AvahiTimeout* Timeout, void* Self) {
            auto* self = static_cast<TCore*>(Self);
            self->Api()->timeout_update(Timeout, nullptr);
            self->Connect();
        }

        void Connect() {
            if (Client || (!Announce && !Browsing)) return;
            int error = 0;
            // With no daemon on the bus the client waits for one (it "connects");
            // only a missing bus fails here, and then we ask again later, quietly.
            AvahiClient* client =
                avahi_client_new(Api(), AVAHI_CLIENT_NO_FAIL, &TCore::ClientEvent, this, &error);
            if (!client) {
                RetryIn(BusRetryMs);
                return;
            }
            Client = client;
            if (Running) {
                Publish();
                StartBrowser();
            }
        }

        void DropClient() {
            DropBrowser();
            if (Group) avahi_entry_group_free(Group);
            Group = nullptr;
            const bool wasPublished = Published;
            Published = false;
            if (Client) avahi_client_free(Client);
            Client = nullptr;
            Running = false;
            if (wasPublished) TellPublished();
        }

        static void ClientEvent(AvahiClient* Client, AvahiClientState State, void* Self) {
            auto* self = static_cast<TCore*>(Self);
            switch (State) {
            case AVAHI_CLIENT_S_RUNNING:
                self->Running = true;
                // The first report comes from inside avahi_client_new, before
                // Connect has the client: Connect then publishes and browses.
                if (!self->Client) return;
                self->Publish();
                self->StartBrowser();
                break;
            case AVAHI_CLIENT_S_REGISTERING:
            case AVAHI_CLIENT_S_COLLISION:
                // The daemon is changing its host name: our records go and are
                // published again once it runs.
                self->Running = false;
                if (self->Group) avahi_entry_group_reset(self->Group);
                if (self->Published) {
                    self->Published = false;
                    self->TellPublished();
                }
                break;
            case AVAHI_CLIENT_CONNECTING:
                self->Running = false;
                break;
            case AVAHI_CLIENT_FAILURE:
                // The daemon went away (or the bus did): start over with a new
                // client that waits for it, once the library has left this call.
                self->Running = false;
                if (self->Client == Client)
                    self->Later([Client](TCore& core) {
                        if (core.Client != Client) return;
                        core.DropClient();
                        core.RetryIn(ReconnectMs);
                    });
                break;
            }
        }

        // Runs Request on this thread after the current callback has returned.
        void Later(std::function<void(TCore&)> Request) {
            std::lock_guard guard(Lock);
            Requests.push_back(std::move(Request));
            Wake();
        }

        void SetAnnouncement(bool On, const QString& NewName, quint16 NewPort,
                             const QStringList& NewTxt, unsigned Generation) {
            if (Group) avahi_entry_group_reset(Group);
            Published = false;
            Announce = On;
            Name = NewName;
            Port = NewPort;
            Txt = NewTxt;
            Announcement = Generation;
            if (!On) return;
            if (Client)
                Publish();
            else
                Connect();
        }

        void Publish() {
            if (!Announce || !Client || !Running) return;
            if (!Group) Group = avahi_entry_group_new(Client, &TCore::GroupEvent, this);
            if (!Group || !avahi_entry_group_is_empty(Group)) return;
            AvahiStringList* txt = nullptr;
            for (const QString& entry : Txt)
                txt = avahi_string_list_add(txt, entry.toUtf8().constData());
            txt = avahi_string_list_reverse(txt);
            int result = AVAHI_ERR_COLLISION;
            // A name our own daemon already holds is refused at once; the
            // network's holders answer later, through GroupEvent.
            for (int attempt = 0; attempt < 100 && result == AVAHI_ERR_COLLISION; ++attempt) {
                result = avahi_entry_group_add_service_strlst(
                    Group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                    Name.toUtf8().constData(), TDiscovery::ServiceType, nullptr, nullptr, Port,
                    txt);
                if (result == AVAHI_ERR_COLLISION) Name = AlternativeName(Name);
            }
            avahi_string_list_free(txt);
            if (result < 0 || avahi_entry_group_commit(Group) < 0) avahi_entry_group_reset(Group);
        }

        static void GroupEvent(AvahiEntryGroup* Group, AvahiEntryGroupState State, void* Self) {
            auto* self = static_cast<TCore*>(Self);
            // The first report may come before avahi_entry_group_new has returned.
            if (self->Group && Group != self->Group) return;
            switch (State) {
            case AVAHI_ENTRY_GROUP_ESTABLISHED:
                if (!self->Announce) return;
                self->Published = true;
                self->TellPublished();
                break;
            case AVAHI_ENTRY_GROUP_COLLISION:
                // Another host has the name: take the next one, as avahi suggests.
                self->Group = Group;
                self->Later([Group](TCore& core) {
                    if (core.Group != Group || !core.Announce) return;
                    core.Name = AlternativeName(core.Name);
                    avahi_entry_group_reset(core.Group);
                    core.Publish();
                });
                break;
            case AVAHI_ENTRY_GROUP_FAILURE:
                if (self->Published) {
                    self->Published = false;
                    self->TellPublished();
                }
                break;
            case AVAHI_ENTRY_GROUP_UNCOMMITED:
            case AVAHI_ENTRY_GROUP_REGISTERING:
                break;
            }
        }

        void SetBrowsing(bool On, unsigned Generation) {
            if (!On) {
                DropBrowser();
                Browsing = false;
                return;
            }
            Browsing = true;
            Browse = Generation;
            if (Client)
                StartBrowser();
            else
                Connect();
        }

        void StartBrowser() {
            if (!Browsing || !Client || !Running || Browser) return;
            Browser = avahi_service_browser_new(Client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                                                TDiscovery::ServiceType, nullptr,
                                                AvahiLookupFlags(0), &TCore::BrowserEvent, this);
        }

        void DropBrowser() {
            for (auto& [name, entry] : Entries)
                if (entry.Resolver) avahi_service_resolver_free(entry.Resolver);
            Entries.clear();
            Queue.clear();
            Resolving = 0;
            Listed = 0;
            if (Browser) avahi_service_browser_free(Browser);
            Browser = nullptr;
            const unsigned browse = Browse;
            Tell([browse](TDiscovery& d) { TDiscoveryBackEnd::LostAll(d, browse); });
        }

        void Forget(const QByteArray& Name) {
            const auto found = Entries.find(Name);
            if (found == Entries.end()) return;
            if (found->second.Resolver) {
                avahi_service_resolver_free(found->second.Resolver);
                --Resolving;
            }
            const bool listed = found->second.State == TState::Listed;
            Entries.erase(found);
            if (listed) {
                --Listed;
                const QString name = QString::fromUtf8(Name);
                const unsigned browse = Browse;
                Tell([name, browse](TDiscovery& d) { TDiscoveryBackEnd::Lost(d, name, browse); });
            }
            ResolveMore();
        }

        // Starts resolvers for waiting names while fewer than MaxResolving run
        // and the list has room for every game they may find.
        void ResolveMore() {
            while (Resolving < MaxResolving && !Queue.empty() &&
                   Listed + int(Resolving) < TDiscovery::MaxListed) {
                const QByteArray name = Queue.front();
                Queue.pop_front();
                const auto found = Entries.find(name);
                if (found == Entries.end() || found->second.State != TState::Waiting) continue;
                TEntry& entry = found->second;
                entry.Resolver = avahi_service_resolver_new(
                    Client, entry.Interface, entry.Protocol, name.constData(),
                    entry.Type.constData(), entry.Domain.constData(), AVAHI_PROTO_INET,
                    AvahiLookupFlags(0), &TCore::ResolverEvent, this);
                if (!entry.Resolver) {
                    entry.State = TState::Passed;
                    continue;
                }
                entry.State = TState::Resolving;
                ++Resolving;
            }
        }

        static void BrowserEvent(AvahiServiceBrowser* Browser, AvahiIfIndex Interface,
                                 AvahiProtocol Protocol, AvahiBrowserEvent Event, const char* Name,
                                 const char* Type, const char* Domain, AvahiLookupResultFlags Flags,
                                 void* Self) {
            auto* self = static_cast<TCore*>(Self);
            if (self->Browser && Browser != self->Browser) return;
            const QByteArray name(Name ? Name : "");
            switch (Event) {
            case AVAHI_BROWSER_NEW: {
                // Our own game is not one to join.
                if (Flags & AVAHI_LOOKUP_RESULT_OUR_OWN) return;
                if (!self->Entries.count(name) && self->Entries.size() >= MaxKnown) return;
                TEntry& entry = self->Entries[name];
                entry.Instances.insert({Interface, Protocol});
                if (Flags & AVAHI_LOOKUP_RESULT_LOCAL) entry.Local = true;
                if (entry.State != TState::Waiting || entry.Resolver) return;
                if (entry.Type.isEmpty()) {
                    entry.Interface = Interface;
                    entry.Protocol = Protocol;
                    entry.Type = QByteArray(Type ? Type : TDiscovery::ServiceType);
                    entry.Domain = QByteArray(Domain ? Domain : "local");
                    self->Queue.push_back(name);
                }
                self->ResolveMore();
                break;
            }
            case AVAHI_BROWSER_REMOVE: {
                const auto found = self->Entries.find(name);
                if (found == self->Entries.end()) return;
                found->second.Instances.erase({Interface, Protocol});
                if (found->second.Instances.empty()) self->Forget(name);
                break;
            }
            case AVAHI_BROWSER_CACHE_EXHAUSTED:
            case AVAHI_BROWSER_ALL_FOR_NOW:
            case AVAHI_BROWSER_FAILURE:
                break;
            }
        }

        static void ResolverEvent(AvahiServiceResolver* Resolver, AvahiIfIndex, AvahiProtocol,
                                  AvahiResolverEvent Event, const char* Name, const char*,
                                  const char*, const char* Host, const AvahiAddress* Address,
                                  uint16_t Port, AvahiStringList* Txt, AvahiLookupResultFlags,
                                  void* Self) {
            auto* self = static_cast<TCore*>(Self);
            TEntry* entry = nullptr;
            QByteArray key;
            for (auto& [name, e] : self->Entries)
                if (e.Resolver == Resolver) {
                    entry = &e;
                    key = name;
                    break;
                }
            if (!entry) return;
            entry->Resolver = nullptr;
            --self->Resolving;
            entry->State = TState::Passed;
            if (Event == AVAHI_RESOLVER_FOUND && Address && Address->proto == AVAHI_PROTO_INET &&
                self->Listable(*entry, Address->data.ipv4.address, Port)) {
                TFoundGame game;
                char address[AVAHI_ADDRESS_STR_MAX] = {};
                avahi_address_snprint(address, sizeof address, Address);
                game.Name = QString::fromUtf8(Name ? Name : key.constData());
                game.Host = QString::fromUtf8(Host ? Host : "");
                game.Address = QString::fromLatin1(address);
                game.Port = Port;
                for (AvahiStringList* item = Txt; item; item = avahi_string_list_get_next(item))
                    game.Txt.append(QString::fromUtf8(
                        reinterpret_cast<const char*>(avahi_string_list_get_text(item)),
                        int(avahi_string_list_get_size(item))));
                entry->State = TState::Listed;
                ++self->Listed;
                const unsigned browse = self->Browse;
                self->Tell(
                    [game, browse](TDiscovery& d) { TDiscoveryBackEnd::Found(d, game, browse); });
            }
            // The strings above belong to the resolver: it goes only now.
            avahi_service_resolver_free(Resolver);
            self->ResolveMore();
        }

        // Whether a resolved game can be joined from here: on the listed port, at
        // an address that reaches a host, and not claiming one of this machine's
        // addresses unless this machine's own daemon announced it.
        bool Listable(const TEntry& Entry, in_addr_t Address, quint16 Port) const {
            if (ListedPort != 0 && Port != ListedPort) return false;
            return ListableAt(Address, Entry.Local);
        }
    };

    explicit TAvahiBackEnd(std::shared_ptr<TCore> Core) : FCore(std::move(Core)) {}

    // Lets the core's thread end on its own: it may still wait on the daemon.
    ~TAvahiBackEnd() override {
        std::lock_guard guard(FCore->Lock);
        FCore->Owner = nullptr;
        FCore->Quit = true;
        FCore->Wake();
    }

    void SetListedPort(quint16 Port) override {
        Post([Port](TCore& core) { core.ListedPort = Port; });
    }

    void SetAnnouncement(bool On, const QString& Name, quint16 Port, const QStringList& Txt,
                         unsigned Generation) override {
        Post([On, Name, Port, Txt, Generation](TCore& core) {
            core.SetAnnouncement(On, Name, Port, Txt, Generation);
        });
    }

    void SetBrowsing(bool On, unsigned Generation) override {
        Post([On, Generation](TCore& core) { core.SetBrowsing(On, Generation); });
    }

private:
    // Hands Request to the core's thread.
    void Post(std::function<void(TCore&)> Request) {
        std::lock_guard guard(FCore->Lock);
        FCore->Requests.push_back(std::move(Request));
        FCore->Wake();
    }

    std::shared_ptr<TCore> FCore;
};

} // namespace

// Starts the core's thread; without a poll, a wake-up or a thread there is
// no back end.
std::unique_ptr<TDiscoveryBackEnd> MakeDiscoveryBackEnd(TDiscovery& Owner, quint16 ListedPort,
                                                        TListableCheck Listable) {
    auto core = std::make_shared<TAvahiBackEnd::TCore>();
    core->Poll = avahi_simple_poll_new();
    if (!core->Poll) return nullptr;
    core->WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (core->WakeFd < 0) {
        avahi_simple_poll_free(core->Poll);
        return nullptr;
    }
    core->Owner = &Owner;
    core->ListedPort = ListedPort;
    core->ListableAt = Listable;
    try {
        ++LiveCoreThreads;
        std::thread([core] {
            core->Run();
            --LiveCoreThreads;
        }).detach();
    } catch (const std::system_error&) {
        --LiveCoreThreads;
        avahi_simple_poll_free(core->Poll);
        close(core->WakeFd);
        return nullptr;
    }
    return std::make_unique<TAvahiBackEnd>(core);
}

bool DiscoveryBackEndAvailable() {
    return true; // the module links it; whether a daemon runs is found at run time
}

int DiscoveryBackEndThreads() {
    return LiveCoreThreads.load();
}
