#pragma once

#include "net/LocalAddress.h"
#include "net/PortMapper.h"

#include <QObject>
#include <QString>

class TDiscovery;
class TMatchView;

// This machine as an opponent finds it: its address, looked up once at the
// first activation; the router's forwarding of the game port from the first
// Start on (when the settings allow it); and the game's announcement on the
// local network while this copy waits for an opponent. It shows the view the
// address to give out, again whenever the forwarding changes.
class TPresence : public QObject {
    Q_OBJECT
public:
    TPresence(TMatchView& View, QObject* Parent);
    // Removes the router's mapping.
    ~TPresence() override;

    // Starts the lookup of this machine's address: Found comes once, within
    // BoundMs, with whatever the interfaces give if the name service is slow.
    void Look(const TAddressSources& Sources, int BoundMs);
    // Answers the lookup under way now, from the interfaces.
    void FinishNow();
    // This machine's address as found; never the one typed to join.
    QString LocalAddress() const { return FLocalAddress; }

    // Asks the router to forward Port, and keeps it forwarded.
    void Map(quint16 Port);
    // Removes the router's mapping; nothing is asked of the router after it.
    void Unmap();
    TPortMapper* PortMapper() const { return FPortMapper; }
    // Shows the address the opponent should type, every address with its
    // use, and whether the router forwards the game port; Listening: this copy
    // listens now.
    void Show(bool Listening);

    // Announces the game under Name on Port while Waiting (and the settings
    // allow it), and withdraws it otherwise.
    void Announce(bool Waiting, const QString& Name, quint16 Port);
    // Games on the local network: this copy's announcement and the Join
    // dialog's list. Made on first use.
    TDiscovery& LanGames();

signals:
    void Found(const QString& Address);

private:
    TMatchView& FView;
    TLocalAddressLookup* FLookup = nullptr;
    TPortMapper* FPortMapper = nullptr;
    TDiscovery* FLanGames = nullptr;
    QString FLocalAddress;
    bool FListening = false;
    bool FUnmapped = false;
};
