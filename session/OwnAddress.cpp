#include "session/OwnAddress.h"

#include "protocol/Messages.h"

#include <QCoreApplication>

namespace {

// The context the address texts are translated in.
struct TOwnAddressTexts {
    Q_DECLARE_TR_FUNCTIONS(OwnAddress)
};

} // namespace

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
    if (lanUsable) lines << TOwnAddressTexts::tr("On the same home network: %1").arg(LanAddress);
    if (mapped) {
        lines << TOwnAddressTexts::tr("Over the internet, through the router (%1): %2")
                     .arg(MappingMethodName(Mapping.Method), Mapping.ExternalAddress);
        if (Mapping.LeaseTooShort)
            lines << TOwnAddressTexts::tr("The router grants port %1 only %n seconds at a time: it is "
                                          "closed between renewals.",
                                          nullptr, Mapping.Lifetime)
                         .arg(port);
        else if (Mapping.MayBeUnreachable)
            lines << TOwnAddressTexts::tr("The router is itself behind another router or the provider's "
                                    "NAT: this address may not be reachable from outside.");
    } else if (Listening && MappingOn && Mapping.State == TPortMapping::Asking) {
        lines << TOwnAddressTexts::tr("Over the internet: asking the router to open port %1...").arg(port);
    } else if (Listening && lanUsable) {
        lines << TOwnAddressTexts::tr("Over the internet: the router did not open port %1; forward "
                                "TCP port %1 to %2 on the router by hand.")
                     .arg(port, LanAddress);
    }
    for (const QString& v6 : GlobalIPv6)
        lines << TOwnAddressTexts::tr("IPv6 (direct, if no firewall blocks port %1): %2").arg(port, v6);
    own.ToolTip = lines.join(QLatin1Char('\n'));

    if (!Listening) return own;
    if (!MappingOn) {
        own.Word = TOwnAddressTexts::tr("Off");
        own.WordTip = TOwnAddressTexts::tr("Port mapping is turned off: forward TCP port %1 by hand.").arg(port);
    } else if (Mapping.State == TPortMapping::Asking) {
        own.Word = TOwnAddressTexts::tr("Asking");
        own.WordTip = TOwnAddressTexts::tr("Asking the router to open port %1.").arg(port);
    } else if (mapped) {
        own.Word = Mapping.MayBeUnreachable ? TOwnAddressTexts::tr("Open?") : TOwnAddressTexts::tr("Open");
        own.WordTip = TOwnAddressTexts::tr("The router forwards port %1 here (%2)%3")
                          .arg(port, MappingMethodName(Mapping.Method),
                               Mapping.MayBeUnreachable
                                   ? TOwnAddressTexts::tr(", but may not be reachable from outside.")
                                   : QStringLiteral("."));
    } else {
        own.Word = TOwnAddressTexts::tr("Closed");
        own.WordTip = TOwnAddressTexts::tr("The router did not open port %1: %2.").arg(port, Mapping.Failure);
    }
    return own;
}
