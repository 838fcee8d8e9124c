#pragma once

#include "base/GamePort.h"
#include "net/DiscoveryBackEnd.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <map>
#include <memory>

// A game that another copy announces on the local network.
struct TFoundGame {
    QString Name;    // the service name, unique on the network
    QString Host;    // the announcing machine's host name, e.g. "alice.local"
    QString Address; // its IPv4 address, dotted
    quint16 Port = 0;
    QStringList Txt; // "key=value" entries as announced
    // "name (host)" as one line of plain text (PlainLine), each part bounded.
    QString Label() const;
};

// Announces this copy's waiting game and lists the games of others on the
// local network (DNS-SD service type "_dramlet._tcp"), through the system's
// DNS-SD: the desktop's avahi-daemon, or Windows' own (dnsapi). Avahi's client
// library is spoken to from a thread of its own (its calls wait for answers,
// without end when the daemon hangs); dnsapi takes requests without waiting
// and calls back on threads of the system's. Either way what is found comes
// back through the event loop, and no call here waits. Without a daemon
// nothing is listed or announced and nothing is said, and the daemon is
// picked up whenever it appears. The copy's own service is never listed, nor
// is a game on another port than ListedPort, nor one whose address is
// loopback, unspecified, multicast or broadcast, nor one from the network
// that claims an address of this machine; at most MaxListed games are listed.
class TDiscovery : public QObject, public TDiscoveryReports {
    Q_OBJECT
public:
    static constexpr const char* ServiceType = "_dramlet._tcp";
    static constexpr int MaxListed = 200;

    explicit TDiscovery(QObject* Parent = nullptr);
    // For tests: a discovery that speaks to BackEnd instead of the system's DNS-SD.
    explicit TDiscovery(std::unique_ptr<TDiscoveryBackEnd> BackEnd, QObject* Parent = nullptr);
    // Withdraws the announcement and leaves the daemon; with Avahi on the
    // daemon's thread, which is not waited for.
    ~TDiscovery() override;

    // Only games on this port are listed (0: any); GamePort unless set.
    void SetListedPort(quint16 Port);
    // Avahi's daemon threads of every discovery that have not ended yet (none
    // on Windows, where the system calls back on threads of its own).
    static int LiveThreads();
    // Whether this system has the DNS-SD interface discovery works through
    // (Avahi's client library here; on Windows dnsapi's DnsService functions,
    // which Windows 10 has and older systems and Wine lack). Without it
    // discovery is quietly absent.
    static bool SystemHasDnsSd();
    // Why games on the local network can be neither announced nor listed:
    // the local network's module, which speaks to the system's DNS-SD, could
    // not be loaded. Empty while it can be, or has not been needed yet.
    QString Unavailable() const;

    // Publishes Name (renamed "Name #2" and so on while the network has it
    // already) on Port with the TXT entries, now or as soon as a daemon runs;
    // calling it again with the same values changes nothing.
    void Announce(const QString& Name, quint16 Port, const QStringList& Txt);
    // Takes the announcement off the network.
    void Withdraw();
    // The name the service is established under, empty while it is not.
    QString PublishedName() const { return FPublished; }

    // Lists games while at least one caller wants them; the list empties when
    // browsing stops or the daemon goes away.
    void StartBrowsing();
    void StopBrowsing();
    QList<TFoundGame> Games() const;

signals:
    void GameFound(const TFoundGame& Game);
    void GameLost(const QString& Name);
    // Established under a name, renamed, or withdrawn.
    void AnnouncementChanged();

private:
    // This system's back end, made on first use; null without DNS-SD or
    // without the module.
    TDiscoveryBackEnd* BackEnd();
    void OnPublished(const QString& Name, unsigned Generation) override;
    void OnFound(const TFoundGame& Game, unsigned Generation) override;
    void OnLost(const QString& Name, unsigned Generation) override;
    void OnLostAll(unsigned Generation) override;
    // Empties the list, telling of each game.
    void LoseAll();

    bool FAnnounce = false;
    QString FBaseName;
    quint16 FPort = 0;
    QStringList FTxt;
    // Raised by every Announce and Withdraw: a report of an older one is dropped.
    unsigned FAnnouncement = 0;
    QString FPublished;
    int FBrowsers = 0;
    // Raised whenever browsing stops: reports from before are dropped.
    unsigned FBrowsing = 0;
    quint16 FListedPort = GamePort;
    std::map<QString, TFoundGame> FGames;
    std::unique_ptr<TDiscoveryBackEnd> FBackEnd;
};
