#include "session/NetworkSettings.h"

#include "session/SettingsStore.h"

TNetworkSettings TNetworkSettings::Load(const QString& StoreLocation,
                                        const QStringList& Arguments) {
    TNetworkSettings settings;
    const TSettingsStore store(StoreLocation);
    settings.PortMapping = store.ReadSwitch(QStringLiteral("Network"), QStringLiteral("PortMapping"));
    settings.Announce = store.ReadSwitch(QStringLiteral("Network"), QStringLiteral("Announce"));
    if (Arguments.contains(QStringLiteral("--no-port-mapping"))) settings.PortMapping = false;
    if (Arguments.contains(QStringLiteral("--no-announce"))) settings.Announce = false;
    return settings;
}

TNetworkSettings& CurrentNetworkSettings() {
    static TNetworkSettings settings;
    return settings;
}
