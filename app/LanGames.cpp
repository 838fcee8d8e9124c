#include "app/boardclass.h"

#include "app/NetworkSettings.h"
#include "net/Discovery.h"
#include "net/Sockets.h"

#include <QCoreApplication>

TDiscovery& TDramlet::LanGames() {
    if (!FLanGames) FLanGames = new TDiscovery(this);
    return *FLanGames;
}

void TDramlet::UpdateAnnouncement() {
    const bool waiting =
        IsHost && PeerSocket && PeerSocket->ListenSocket() >= 0 && !PeerOpen && !FDestroyed;
    if (!waiting || !CurrentNetworkSettings().Announce) {
        if (FLanGames) FLanGames->Withdraw();
        return;
    }
    LanGames().Announce(TDiscovery::PlayerName(), quint16(PeerSocket->ListeningPort()),
                        {QStringLiteral("version=") + QCoreApplication::applicationVersion(),
                         QStringLiteral("proto=1")});
}
