#include "session/NetworkSettings.h"

#include "session/ScoreStore.h"

#include <QSettings>

namespace {

bool StoredSwitch(const QSettings& Store, const QString& Key) {
    return Store.value(Key).toString().trimmed().compare(QStringLiteral("false"),
                                                         Qt::CaseInsensitive) != 0;
}

} // namespace

TNetworkSettings TNetworkSettings::Load(const QString& StoreLocation,
                                        const QStringList& Arguments) {
    TNetworkSettings settings;
    const QSettings store(StoreLocation, TScoreStore::Format());
    settings.PortMapping = StoredSwitch(store, QStringLiteral("Network/PortMapping"));
    settings.Announce = StoredSwitch(store, QStringLiteral("Network/Announce"));
    if (Arguments.contains(QStringLiteral("--no-port-mapping"))) settings.PortMapping = false;
    if (Arguments.contains(QStringLiteral("--no-announce"))) settings.Announce = false;
    return settings;
}

TNetworkSettings& CurrentNetworkSettings() {
    static TNetworkSettings settings;
    return settings;
}
