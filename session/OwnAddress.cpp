#include "session/OwnAddress.h"

#include "protocol/Messages.h"

TOwnAddress DescribeOwnAddress(const QString& LanAddress, const TPortMapping& Mapping,
                               const QStringList& GlobalIPv6, bool MappingOn, bool Listening) {
    TOwnAddress own;
    const QString port = QString::number(GamePort);
    const bool mapped = Listening && Mapping.InPlace() && !Mapping.ExternalAddress.isEmpty();
    own.Shown = mapped ? Mapping.ExternalAddress : LanAddress;

    // Loopback or "0.0.0.0": this machine has no address another one can use.
    const bool lanUsable =
        !LanAddress.startsWith(QLatin1String("127.")) && LanAddress != QLatin1String("0.0.0.0");
    QStringList lines;
    if (lanUsable) lines << QStringLiteral("On the same home network: %1").arg(LanAddress);
    if (mapped) {
        lines << QStringLiteral("Over the internet, through the router (%1): %2")
                     .arg(MappingMethodName(Mapping.Method), Mapping.ExternalAddress);
        if (Mapping.LeaseTooShort)
            lines << QStringLiteral("The router grants port %1 only %2 seconds at a time: it is "
                                    "closed between renewals.")
                         .arg(port)
                         .arg(Mapping.Lifetime);
        else if (Mapping.MayBeUnreachable)
            lines << QStringLiteral("The router is itself behind another router or the provider's "
                                    "NAT: this address may not be reachable from outside.");
    } else if (Listening && MappingOn && Mapping.State == TPortMapping::Asking) {
        lines << QStringLiteral("Over the internet: asking the router to open port %1...").arg(port);
    } else if (Listening && lanUsable) {
        lines << QStringLiteral("Over the internet: the router did not open port %1; forward "
                                "TCP port %1 to %2 on the router by hand.")
                     .arg(port, LanAddress);
    }
    for (const QString& v6 : GlobalIPv6)
        lines << QStringLiteral("IPv6 (direct, if no firewall blocks port %1): %2").arg(port, v6);
    own.ToolTip = lines.join(QLatin1Char('\n'));

    if (!Listening) return own;
    if (!MappingOn) {
        own.Word = QStringLiteral("Off");
        own.WordTip = QStringLiteral("Port mapping is turned off: forward TCP port %1 by hand.").arg(port);
    } else if (Mapping.State == TPortMapping::Asking) {
        own.Word = QStringLiteral("Asking");
        own.WordTip = QStringLiteral("Asking the router to open port %1.").arg(port);
    } else if (mapped) {
        own.Word = Mapping.MayBeUnreachable ? QStringLiteral("Open?") : QStringLiteral("Open");
        own.WordTip = QStringLiteral("The router forwards port %1 here (%2)%3")
                          .arg(port, MappingMethodName(Mapping.Method),
                               Mapping.MayBeUnreachable
                                   ? QStringLiteral(", but may not be reachable from outside.")
                                   : QStringLiteral("."));
    } else {
        own.Word = QStringLiteral("Closed");
        own.WordTip = QStringLiteral("The router did not open port %1: %2.").arg(port, Mapping.Failure);
    }
    return own;
}
