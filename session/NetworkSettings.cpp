#include "session/NetworkSettings.h"

#include "session/SettingsStore.h"

#include <QRegularExpression>

namespace {

bool IsServer(const QString& Text) {
    static const QRegularExpression server(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9]([A-Za-z0-9.-]{0,252})):([0-9]{1,5})$"));
    const QRegularExpressionMatch match = server.match(Text);
    if (!match.hasMatch()) return false;
    const int port = match.captured(3).toInt();
    return port >= 1 && port <= 65535;
}

QStringList Servers(const QStringList& Items) {
    QStringList servers;
    for (const QString& item : Items)
        if (servers.size() < TNetworkSettings::MaxServers && IsServer(item)) servers << item;
    return servers;
}

} // namespace

TReachSettings TNetworkSettings::DefaultReach() {
    TReachSettings reach;
    reach.PublicRouters = true;
    reach.StunServers = {QStringLiteral("stun.l.google.com:19302"),
                         QStringLiteral("stun.cloudflare.com:3478"),
                         QStringLiteral("stun.nextcloud.com:3478")};
    return reach;
}

TNetworkSettings TNetworkSettings::Load(const QString& StoreLocation,
                                        const QStringList& Arguments) {
    TNetworkSettings settings;
    const TSettingsStore store(StoreLocation);
    const QString section = QStringLiteral("Network");
    settings.PortMapping = store.ReadSwitch(section, QStringLiteral("PortMapping"));
    settings.Announce = store.ReadSwitch(section, QStringLiteral("Announce"));
    if (Arguments.contains(QStringLiteral("--no-port-mapping"))) settings.PortMapping = false;
    if (Arguments.contains(QStringLiteral("--no-announce"))) settings.Announce = false;

    TReachSettings& reach = settings.Reach;
    reach.DhtNodes =
        Servers(store.ReadList(section, QStringLiteral("DhtNodes")).value_or(QStringList()));
    reach.PublicRouters = store.ReadSwitch(section, QStringLiteral("PublicDhtRouters"));
    // An empty list is no STUN server at all; only a missing one gives the defaults.
    if (const auto stun = store.ReadList(section, QStringLiteral("StunServers")))
        reach.StunServers = Servers(*stun);
    const QString turn = store.ReadText(section, QStringLiteral("TurnServer")).trimmed();
    reach.TurnServer = IsServer(turn) ? turn : QString();
    reach.TurnUser = store.ReadText(section, QStringLiteral("TurnUser"));
    reach.TurnPassword = store.ReadText(section, QStringLiteral("TurnPassword"));
    return settings;
}

TNetworkSettings& CurrentNetworkSettings() {
    static TNetworkSettings settings;
    return settings;
}
