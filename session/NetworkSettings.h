#pragma once

#include <QString>
#include <QStringList>

// Which of the optional network helpers this run may use: asking the router to
// forward the game port, and announcing a waiting game on the local network.
// Both are on unless the command line or section "Network" of the per-user
// store (the file that keeps the scores) turns them off.
struct TNetworkSettings {
    bool PortMapping = true;
    bool Announce = true;

    // Reads the store at StoreLocation, then lets the command line's
    // "--no-port-mapping" and "--no-announce" turn a helper off; a value other
    // than "false" (any case) leaves it on.
    static TNetworkSettings Load(const QString& StoreLocation, const QStringList& Arguments);
};

// The settings of this run, as main loaded them (all on until then).
TNetworkSettings& CurrentNetworkSettings();
