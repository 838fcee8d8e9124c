#pragma once

#include "net/Reach.h"

#include <QString>
#include <QStringList>

// Which of the optional network helpers this run may use: asking the router to
// forward the game port (and an invitation's UDP port), and announcing a
// waiting game on the local network.
// Both are on unless the command line or section "Network" of the per-user
// store (the file that keeps the scores) turns them off. The same section
// gives the servers an invitation uses to reach a friend anywhere.
struct TNetworkSettings {
    bool PortMapping = true;
    bool Announce = true;
    TReachSettings Reach = DefaultReach();

    // Reads the store at StoreLocation, then lets the command line's
    // "--no-port-mapping" and "--no-announce" turn a helper off; a value other
    // than "false" (any case) leaves it on. Servers not written "host:port"
    // (a name, an IPv4 address or an IPv6 one in brackets, a port from 1 to
    // 65535) are left out, and at most MaxServers of each list are kept.
    static TNetworkSettings Load(const QString& StoreLocation, const QStringList& Arguments);
    // The public routers on, and a few well-known public STUN servers.
    static TReachSettings DefaultReach();
    static constexpr int MaxServers = 16;
};

// The settings of this run, as main loaded them (all on until then).
TNetworkSettings& CurrentNetworkSettings();
