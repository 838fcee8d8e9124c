// The texts of discovery that both systems share: names fitted to a DNS
// label and peer text made fit for one line.
#include "net/DiscoveryNames.h"

#include "net/Discovery.h"
#include "base/PeerText.h"

QString FitLabel(const QString& name) {
    return CutToUtf8Bytes(name.trimmed(), MaxNameBytes);
}

QString TFoundGame::Label() const {
    return PlainLine(Name) + QStringLiteral(" (") + PlainLine(Host) + u')';
}

QString TDiscovery::NameFor(const QString& Gecos, const QString& Login) {
    for (const QString& name : {Gecos.section(u',', 0, 0), Login}) {
        const QString fitted = FitLabel(name);
        if (!fitted.isEmpty()) return fitted;
    }
    return QStringLiteral("Dramlet");
}

