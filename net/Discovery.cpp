#include "net/Discovery.h"

#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include <pwd.h>
#include <unistd.h>

namespace {

// How long to wait before asking again for a system bus that was not there.
constexpr int BusRetryMs = 5000;
// How long to wait before a new client after the daemon has gone: a client
// that keeps failing must not spin the event loop.
constexpr int ReconnectMs = 250;
// A service name is one DNS label: at most 63 bytes.
constexpr int MaxNameBytes = 63;
// The most services kept at once: a network that announces more is not
// allowed to grow the list (or the resolvers) without end.
constexpr std::size_t MaxEntries = 200;

QString FitLabel(const QString& name) {
    QString fitted = name.trimmed();
    while (fitted.toUtf8().size() > MaxNameBytes)
        fitted.chop(fitted.size() >= 2 && fitted.at(fitted.size() - 1).isLowSurrogate() ? 2 : 1);
    return fitted;
}

QString AlternativeName(const QString& name) {
    char* next = avahi_alternative_service_name(name.toUtf8().constData());
    const QString result = next ? QString::fromUtf8(next) : name + QStringLiteral(" #2");
    avahi_free(next);
    return result;
}

} // namespace

TDiscovery::TDiscovery(QObject* Parent) : QObject(Parent) {
    FRetry.setSingleShot(true);
    connect(&FRetry, &QTimer::timeout, this, &TDiscovery::Connect);
}

TDiscovery::~TDiscovery() {
    DropClient();
}

QString TDiscovery::PlayerName() {
    QString gecos, login;
    if (const passwd* account = getpwuid(geteuid())) {
        if (account->pw_gecos) gecos = QString::fromUtf8(account->pw_gecos);
        if (account->pw_name) login = QString::fromUtf8(account->pw_name);
    }
    if (login.isEmpty()) login = qEnvironmentVariable("USER");
    return NameFor(gecos, login);
}

QString TDiscovery::NameFor(const QString& Gecos, const QString& Login) {
    for (const QString& name : {Gecos.section(u',', 0, 0), Login}) {
        const QString fitted = FitLabel(name);
        if (!fitted.isEmpty()) return fitted;
    }
    return QStringLiteral("Dramlet");
}

void TDiscovery::Connect() {
    if (FClient || (!FAnnounce && FBrowsers == 0)) return;
    int error = 0;
    // With no daemon on the bus the client waits for one (it "connects");
    // only a missing bus fails here, and then we ask again later, quietly.
    AvahiClient* client =
        avahi_client_new(FPoll.Api(), AVAHI_CLIENT_NO_FAIL, &TDiscovery::ClientEvent, this, &error);
    if (!client) {
        FRetry.start(BusRetryMs);
        return;
    }
    FClient = client;
    if (FRunning) {
        Publish();
        Browse();
    }
}

void TDiscovery::DropClient() {
    DropBrowser();
    if (FGroup) avahi_entry_group_free(FGroup);
    FGroup = nullptr;
    const bool wasPublished = FPublished;
    FPublished = false;
    if (FClient) avahi_client_free(FClient);
    FClient = nullptr;
    FRunning = false;
    if (wasPublished) emit AnnouncementChanged();
}

void TDiscovery::ClientEvent(AvahiClient* Client, AvahiClientState State, void* Self) {
    auto* self = static_cast<TDiscovery*>(Self);
    switch (State) {
    case AVAHI_CLIENT_S_RUNNING:
        self->FRunning = true;
        // The first report comes from inside avahi_client_new, before Connect
        // has the client: Connect then publishes and browses itself.
        if (!self->FClient) return;
        self->Publish();
        self->Browse();
        break;
    case AVAHI_CLIENT_S_REGISTERING:
    case AVAHI_CLIENT_S_COLLISION:
        // The daemon is changing its host name: our records go and are
        // published again once it runs.
        self->FRunning = false;
        if (self->FGroup) avahi_entry_group_reset(self->FGroup);
        if (self->FPublished) {
            self->FPublished = false;
            emit self->AnnouncementChanged();
        }
        break;
    case AVAHI_CLIENT_CONNECTING:
        self->FRunning = false;
        break;
    case AVAHI_CLIENT_FAILURE:
        // The daemon went away (or the bus did): start over with a new client
        // that waits for it, once the library has left this callback.
        self->FRunning = false;
        QTimer::singleShot(0, self, [self, Client] {
            if (self->FClient != Client) return;
            self->DropClient();
            self->FRetry.start(ReconnectMs);
        });
        break;
    }
}

void TDiscovery::Announce(const QString& Name, quint16 Port, const QStringList& Txt) {
    const QString base = FitLabel(Name);
    if (FAnnounce && base == FBaseName && Port == FPort && Txt == FTxt) return;
    if (FAnnounce) Withdraw();
    FAnnounce = true;
    FBaseName = base;
    FName = base;
    FPort = Port;
    FTxt = Txt;
    if (FClient)
        Publish();
    else
        Connect();
}

void TDiscovery::Withdraw() {
    FAnnounce = false;
    if (FGroup) avahi_entry_group_reset(FGroup);
    if (FPublished) {
        FPublished = false;
        emit AnnouncementChanged();
    }
}

void TDiscovery::Publish() {
    if (!FAnnounce || !FClient || !FRunning) return;
    if (!FGroup) FGroup = avahi_entry_group_new(FClient, &TDiscovery::GroupEvent, this);
    if (!FGroup || !avahi_entry_group_is_empty(FGroup)) return;
    AvahiStringList* txt = nullptr;
    for (const QString& entry : FTxt)
        txt = avahi_string_list_add(txt, entry.toUtf8().constData());
    txt = avahi_string_list_reverse(txt);
    int result = AVAHI_ERR_COLLISION;
    // A name our own daemon already holds is refused at once; the network's
    // holders answer later, through GroupEvent.
    for (int attempt = 0; attempt < 100 && result == AVAHI_ERR_COLLISION; ++attempt) {
        result = avahi_entry_group_add_service_strlst(
            FGroup, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
            FName.toUtf8().constData(), ServiceType, nullptr, nullptr, FPort, txt);
        if (result == AVAHI_ERR_COLLISION) FName = AlternativeName(FName);
    }
    avahi_string_list_free(txt);
    if (result < 0 || avahi_entry_group_commit(FGroup) < 0) avahi_entry_group_reset(FGroup);
}

void TDiscovery::Rename() {
    FName = AlternativeName(FName);
    if (FGroup) avahi_entry_group_reset(FGroup);
    Publish();
}

void TDiscovery::GroupEvent(AvahiEntryGroup* Group, AvahiEntryGroupState State, void* Self) {
    auto* self = static_cast<TDiscovery*>(Self);
    // The first report may come before avahi_entry_group_new has returned.
    if (self->FGroup && Group != self->FGroup) return;
    switch (State) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        if (!self->FAnnounce) return;
        self->FPublished = true;
        emit self->AnnouncementChanged();
        break;
    case AVAHI_ENTRY_GROUP_COLLISION:
        // Another host has the name: take the next one, as avahi suggests.
        self->FGroup = Group;
        QTimer::singleShot(0, self, [self, Group] {
            if (self->FGroup == Group && self->FAnnounce) self->Rename();
        });
        break;
    case AVAHI_ENTRY_GROUP_FAILURE:
        if (self->FPublished) {
            self->FPublished = false;
            emit self->AnnouncementChanged();
        }
        break;
    case AVAHI_ENTRY_GROUP_UNCOMMITED:
    case AVAHI_ENTRY_GROUP_REGISTERING:
        break;
    }
}

void TDiscovery::StartBrowsing() {
    ++FBrowsers;
    if (FClient)
        Browse();
    else
        Connect();
}

void TDiscovery::StopBrowsing() {
    if (FBrowsers == 0) return;
    if (--FBrowsers == 0) DropBrowser();
}

QList<TFoundGame> TDiscovery::Games() const {
    QList<TFoundGame> games;
    for (const auto& [name, entry] : FEntries)
        if (entry.Listed) games.append(entry.Game);
    return games;
}

void TDiscovery::Browse() {
    if (FBrowsers == 0 || !FClient || !FRunning || FBrowser) return;
    FBrowser =
        avahi_service_browser_new(FClient, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, ServiceType, nullptr,
                                  AvahiLookupFlags(0), &TDiscovery::BrowserEvent, this);
}

void TDiscovery::DropBrowser() {
    for (const auto& [resolver, name] : FResolving)
        avahi_service_resolver_free(resolver);
    FResolving.clear();
    if (FBrowser) avahi_service_browser_free(FBrowser);
    FBrowser = nullptr;
    while (!FEntries.empty())
        Forget(FEntries.begin()->first);
}

void TDiscovery::Forget(QString Name) {
    const auto found = FEntries.find(Name);
    if (found == FEntries.end()) return;
    for (auto it = FResolving.begin(); it != FResolving.end();) {
        if (it->second == Name) {
            avahi_service_resolver_free(it->first);
            it = FResolving.erase(it);
        } else {
            ++it;
        }
    }
    const bool listed = found->second.Listed;
    FEntries.erase(found);
    if (listed) emit GameLost(Name);
}

void TDiscovery::BrowserEvent(AvahiServiceBrowser* Browser, AvahiIfIndex Interface,
                              AvahiProtocol Protocol, AvahiBrowserEvent Event, const char* Name,
                              const char* Type, const char* Domain, AvahiLookupResultFlags Flags,
                              void* Self) {
    auto* self = static_cast<TDiscovery*>(Self);
    if (self->FBrowser && Browser != self->FBrowser) return;
    const QString name = QString::fromUtf8(Name ? Name : "");
    switch (Event) {
    case AVAHI_BROWSER_NEW: {
        // Our own game is not one to join.
        if (Flags & AVAHI_LOOKUP_RESULT_OUR_OWN) return;
        if (!self->FEntries.count(name) && self->FEntries.size() >= MaxEntries) return;
        TEntry& entry = self->FEntries[name];
        entry.Instances.insert({Interface, Protocol});
        if (entry.Listed) return;
        if (AvahiServiceResolver* resolver = avahi_service_resolver_new(
                self->FClient, Interface, Protocol, Name, Type, Domain, AVAHI_PROTO_INET,
                AvahiLookupFlags(0), &TDiscovery::ResolverEvent, self))
            self->FResolving[resolver] = name;
        break;
    }
    case AVAHI_BROWSER_REMOVE: {
        const auto found = self->FEntries.find(name);
        if (found == self->FEntries.end()) return;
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

void TDiscovery::ResolverEvent(AvahiServiceResolver* Resolver, AvahiIfIndex, AvahiProtocol,
                               AvahiResolverEvent Event, const char* Name, const char*, const char*,
                               const char* Host, const AvahiAddress* Address, uint16_t Port,
                               AvahiStringList* Txt, AvahiLookupResultFlags, void* Self) {
    auto* self = static_cast<TDiscovery*>(Self);
    const auto pending = self->FResolving.find(Resolver);
    if (pending == self->FResolving.end()) return;
    const QString name = pending->second;
    self->FResolving.erase(pending);
    const auto found = self->FEntries.find(name);
    if (found != self->FEntries.end() && Event == AVAHI_RESOLVER_FOUND && Address &&
        !found->second.Listed) {
        TFoundGame& game = found->second.Game;
        char address[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(address, sizeof address, Address);
        game.Name = QString::fromUtf8(Name ? Name : "");
        game.Host = QString::fromUtf8(Host ? Host : "");
        game.Address = QString::fromLatin1(address);
        game.Port = Port;
        game.Txt.clear();
        for (AvahiStringList* item = Txt; item; item = avahi_string_list_get_next(item))
            game.Txt.append(
                QString::fromUtf8(reinterpret_cast<const char*>(avahi_string_list_get_text(item)),
                                  int(avahi_string_list_get_size(item))));
        found->second.Listed = true;
    }
    // The strings above belong to the resolver: it goes only now.
    avahi_service_resolver_free(Resolver);
    if (found != self->FEntries.end() && found->second.Listed &&
        found->second.Game.Address.size() && Event == AVAHI_RESOLVER_FOUND)
        emit self->GameFound(found->second.Game);
}
