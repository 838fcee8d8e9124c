#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Whether a game found at Address (network order) may be listed
// (ListableAddress): the front end hands it to the back end, which may call
// it on any thread.
using TListableCheck = bool (*)(quint32 Address, bool AnnouncedHere);

class TDiscovery;
class TDiscoveryBackEnd;
struct TFoundGame;

// What a back end tells its front end (TDiscovery), through TDiscoveryBackEnd's
// helpers. The calls are virtual, never by name: a back end in the local
// network's module has no link to the program's symbols.
class TDiscoveryReports {
protected:
    ~TDiscoveryReports() = default;

private:
    friend class TDiscoveryBackEnd;
    virtual void OnPublished(const QString& Name, unsigned Generation) = 0;
    virtual void OnFound(const TFoundGame& Game, unsigned Generation) = 0;
    virtual void OnLost(const QString& Name, unsigned Generation) = 0;
    virtual void OnLostAll(unsigned Generation) = 0;
};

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
    static void Published(TDiscoveryReports& Owner, const QString& Name, unsigned Generation) {
        Owner.OnPublished(Name, Generation);
    }
    // A joinable game on the listed port, or news of one already found.
    static void Found(TDiscoveryReports& Owner, const TFoundGame& Game, unsigned Generation) {
        Owner.OnFound(Game, Generation);
    }
    // A game found before has gone.
    static void Lost(TDiscoveryReports& Owner, const QString& Name, unsigned Generation) {
        Owner.OnLost(Name, Generation);
    }
    // Every game found has gone: the browsing ended without being asked to.
    static void LostAll(TDiscoveryReports& Owner, unsigned Generation) {
        Owner.OnLostAll(Generation);
    }
};

// The local network module's own (net/DiscoveryAvahi.cpp or
// net/DiscoveryWin.cpp), which it hands out through TLanModule:
// this system's back end for Owner, listing games on ListedPort whose
// address Listable lets through; null where the system has no DNS-SD or the
// back end cannot be started.
std::unique_ptr<TDiscoveryBackEnd> MakeDiscoveryBackEnd(TDiscovery& Owner, quint16 ListedPort,
                                                        TListableCheck Listable);
// Whether this system has the DNS-SD interface its back end speaks to.
bool DiscoveryBackEndAvailable();
// The back ends' threads that have not ended yet.
int DiscoveryBackEndThreads();
