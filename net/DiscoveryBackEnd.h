#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TDiscovery;
struct TFoundGame;

// One system's DNS-SD behind TDiscovery: Avahi's client library
// (net/DiscoveryAvahi.cpp) or Windows' dnsapi (net/DiscoveryWin.cpp). It
// announces and browses as the front end asks, from the front end's thread,
// without waiting, and hands back what it learns through the reports below,
// which it calls on the front end's thread only.
class TDiscoveryBackEnd {
public:
    virtual ~TDiscoveryBackEnd() = default;

    // Only games on Port are reported found (0: any).
    virtual void SetListedPort(quint16 Port) = 0;
    // Publishes Name (or the next free name after it) on Port with the TXT
    // entries, or with On false takes the announcement down; Generation goes
    // with every Published report that follows.
    virtual void SetAnnouncement(bool On, const QString& Name, quint16 Port, const QStringList& Txt,
                                 unsigned Generation) = 0;
    // Starts or stops looking for games; Generation goes with every report of
    // what the browsing finds.
    virtual void SetBrowsing(bool On, unsigned Generation) = 0;

protected:
    // The announcement is established under Name, or is no longer (empty).
    static void Published(TDiscovery& Owner, const QString& Name, unsigned Generation);
    // A joinable game on the listed port, or news of one already found.
    static void Found(TDiscovery& Owner, const TFoundGame& Game, unsigned Generation);
    // A game found before has gone.
    static void Lost(TDiscovery& Owner, const QString& Name, unsigned Generation);
    // Every game found has gone: the browsing ended without being asked to.
    static void LostAll(TDiscovery& Owner, unsigned Generation);
};

// This system's back end for Owner, listing games on ListedPort; null where
// the system has no DNS-SD or the back end cannot be started.
std::unique_ptr<TDiscoveryBackEnd> MakeDiscoveryBackEnd(TDiscovery& Owner, quint16 ListedPort);
// Whether this system has the DNS-SD interface its back end speaks to.
bool DiscoveryBackEndAvailable();
// The back ends' threads that have not ended yet.
int DiscoveryBackEndThreads();
