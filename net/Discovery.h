#pragma once

#include "net/AvahiQtPoll.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>

#include <map>
#include <set>
#include <utility>

// A game that another copy announces on the local network.
struct TFoundGame {
    QString Name;    // the service name, unique on the network
    QString Host;    // the announcing machine's host name, e.g. "alice.local"
    QString Address; // its IPv4 address, dotted
    quint16 Port = 0;
    QStringList Txt; // "key=value" entries as announced
    QString Label() const { return Name + QStringLiteral(" (") + Host + u')'; }
};

// Announces this copy's waiting game and lists the games of others on the
// local network (DNS-SD service type "_dramlet._tcp"), through the desktop's
// avahi-daemon. Everything runs on the event loop; without a daemon nothing
// is listed or announced and nothing is said, and the daemon is picked up
// whenever it appears. The copy's own service is never listed.
class TDiscovery : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ServiceType = "_dramlet._tcp";

    explicit TDiscovery(QObject* Parent = nullptr);
    // Withdraws the announcement and leaves the daemon.
    ~TDiscovery() override;

    // Publishes Name (renamed "Name #2" and so on while the network has it
    // already) on Port with the TXT entries, now or as soon as a daemon runs;
    // calling it again with the same values changes nothing.
    void Announce(const QString& Name, quint16 Port, const QStringList& Txt);
    // Takes the announcement off the network.
    void Withdraw();
    // The name the service is established under, empty while it is not.
    QString PublishedName() const { return FPublished ? FName : QString(); }

    // Lists games while at least one caller wants them; the list empties when
    // browsing stops or the daemon goes away.
    void StartBrowsing();
    void StopBrowsing();
    QList<TFoundGame> Games() const;

    // The account's full name, else its login name: what a player's game is
    // called on the network (at most 63 bytes as UTF-8).
    static QString PlayerName();
    // The same from an account's GECOS field and login name: the full name is
    // the field's first comma-separated part.
    static QString NameFor(const QString& Gecos, const QString& Login);

signals:
    void GameFound(const TFoundGame& Game);
    void GameLost(const QString& Name);
    // Established under a name, renamed, or withdrawn.
    void AnnouncementChanged();

private:
    struct TEntry {
        std::set<std::pair<int, int>> Instances; // (interface, protocol) it was seen on
        bool Listed = false;
        TFoundGame Game;
    };

    static void ClientEvent(AvahiClient* Client, AvahiClientState State, void* Self);
    static void GroupEvent(AvahiEntryGroup* Group, AvahiEntryGroupState State, void* Self);
    static void BrowserEvent(AvahiServiceBrowser* Browser, AvahiIfIndex Interface,
                             AvahiProtocol Protocol, AvahiBrowserEvent Event, const char* Name,
                             const char* Type, const char* Domain, AvahiLookupResultFlags Flags,
                             void* Self);
    static void ResolverEvent(AvahiServiceResolver* Resolver, AvahiIfIndex Interface,
                              AvahiProtocol Protocol, AvahiResolverEvent Event, const char* Name,
                              const char* Type, const char* Domain, const char* Host,
                              const AvahiAddress* Address, uint16_t Port, AvahiStringList* Txt,
                              AvahiLookupResultFlags Flags, void* Self);

    void Connect();
    void DropClient();
    void Publish();
    void Rename();
    void Browse();
    void DropBrowser();
    // Takes its own copy: the name may be the key it erases.
    void Forget(QString Name);

    TAvahiQtPoll FPoll;
    AvahiClient* FClient = nullptr;
    bool FRunning = false;
    QTimer FRetry;

    bool FAnnounce = false;
    QString FBaseName, FName;
    quint16 FPort = 0;
    QStringList FTxt;
    AvahiEntryGroup* FGroup = nullptr;
    bool FPublished = false;

    int FBrowsers = 0;
    AvahiServiceBrowser* FBrowser = nullptr;
    std::map<AvahiServiceResolver*, QString> FResolving;
    std::map<QString, TEntry> FEntries;
};
