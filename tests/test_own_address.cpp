#include "session/OwnAddress.h"

#include <gtest/gtest.h>

namespace {

TPortMapping Mapping(TPortMapping::TState State, TMappingMethod Method = TMappingMethod::None,
                     const char* External = "", bool Doubtful = false) {
    TPortMapping m;
    m.State = State;
    m.Method = Method;
    m.ExternalAddress = QString::fromLatin1(External);
    m.MayBeUnreachable = Doubtful;
    m.Failure = QStringLiteral("NAT-PMP: no answer");
    return m;
}

struct TCase {
    const char* Name;
    TPortMapping Mapping;
    bool MappingOn;
    bool Listening;
    const char* Shown;
    const char* Word;
    std::vector<const char*> TipHas;
    std::vector<const char*> TipLacks;
};

} // namespace

// The address beside "You" is the one to give: the router's once it forwards
// the port while listening, the LAN address in every other case.
TEST(OwnAddressTest, ShowsTheAddressToGiveAndWhetherThePortIsForwarded) {
    const TCase cases[] = {
        {"before Start",
         Mapping(TPortMapping::Off),
         true,
         false,
         "192.168.77.2",
         "",
         {"On the same home network: 192.168.77.2"},
         {"router", "forward TCP"}},
        {"asking",
         Mapping(TPortMapping::Asking),
         true,
         true,
         "192.168.77.2",
         "Asking",
         {"asking the router"},
         {"203.0.113.1"}},
        {"NAT-PMP",
         Mapping(TPortMapping::Mapped, TMappingMethod::NatPmp, "203.0.113.1"),
         true,
         true,
         "203.0.113.1",
         "Open",
         {"On the same home network: 192.168.77.2", "through the router (NAT-PMP): 203.0.113.1"},
         {"may not be reachable"}},
        {"UPnP not connected",
         Mapping(TPortMapping::Mapped, TMappingMethod::Upnp, "203.0.113.1", true),
         true,
         true,
         "203.0.113.1",
         "Open?",
         {"through the router (UPnP): 203.0.113.1", "may not be reachable"},
         {}},
        {"a lease too short to stay open",
         [] {
             TPortMapping m = Mapping(TPortMapping::Mapped, TMappingMethod::NatPmp, "203.0.113.1",
                                      true);
             m.LeaseTooShort = true;
             m.Lifetime = 20;
             return m;
         }(),
         true,
         true,
         "203.0.113.1",
         "Open?",
         {"only 20 seconds at a time: it is closed between renewals"},
         {"behind another router"}},
        {"router silent",
         Mapping(TPortMapping::Failed),
         true,
         true,
         "192.168.77.2",
         "Closed",
         {"forward TCP port 5002 to 192.168.77.2"},
         {"through the router"}},
        {"turned off",
         Mapping(TPortMapping::Off),
         false,
         true,
         "192.168.77.2",
         "Off",
         {"forward TCP port 5002 to 192.168.77.2"},
         {"asking"}},
        // A mapping left over from listening says nothing once the copy no longer listens.
        {"stopped listening",
         Mapping(TPortMapping::Mapped, TMappingMethod::NatPmp, "203.0.113.1"),
         true,
         false,
         "192.168.77.2",
         "",
         {},
         {"203.0.113.1"}},
    };
    // Without a usable IPv4 address, nothing is offered for the home network
    // or for forwarding; the IPv6 address still is.
    for (const char* lan : {"127.0.0.1", "0.0.0.0"}) {
        SCOPED_TRACE(lan);
        const TOwnAddress own =
            DescribeOwnAddress(QString::fromLatin1(lan), Mapping(TPortMapping::Failed),
                               {QStringLiteral("2001:db8:1::2")}, true, true);
        EXPECT_EQ(own.Shown, QString::fromLatin1(lan));
        EXPECT_FALSE(own.ToolTip.contains(QString::fromLatin1(lan))) << own.ToolTip.toStdString();
        EXPECT_TRUE(own.ToolTip.contains("2001:db8:1::2"));
        EXPECT_EQ(own.Word, "Closed");
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TOwnAddress own =
            DescribeOwnAddress(QStringLiteral("192.168.77.2"), c.Mapping,
                               {QStringLiteral("2001:db8:1::2")}, c.MappingOn, c.Listening);
        EXPECT_EQ(own.Shown, QString::fromLatin1(c.Shown));
        EXPECT_EQ(own.Word, QString::fromLatin1(c.Word));
        EXPECT_TRUE(own.ToolTip.contains("IPv6 (direct, if no firewall blocks port 5002): "
                                         "2001:db8:1::2"));
        for (const char* has : c.TipHas)
            EXPECT_TRUE(own.ToolTip.contains(QString::fromLatin1(has))) << has;
        for (const char* lacks : c.TipLacks)
            EXPECT_FALSE(own.ToolTip.contains(QString::fromLatin1(lacks))) << lacks;
    }
}
