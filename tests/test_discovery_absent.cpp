// Discovery on a system without DNS-SD (Windows before 10, Wine): the game
// goes on without it, and nothing is announced, listed or said.
#include "net/Discovery.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(DiscoveryAbsent, NothingIsAnnouncedOrListedAndNothingIsSaid) {
    if (TDiscovery::SystemHasDnsSd())
        GTEST_SKIP() << "this system has DNS-SD; tests/lan plays discovery with real daemons";
    TDiscovery discovery;
    int reports = 0;
    QObject::connect(&discovery, &TDiscovery::GameFound, [&] { ++reports; });
    QObject::connect(&discovery, &TDiscovery::GameLost, [&] { ++reports; });
    QObject::connect(&discovery, &TDiscovery::AnnouncementChanged, [&] { ++reports; });
    discovery.StartBrowsing();
    discovery.Announce(QStringLiteral("Alice"), 5002, {QStringLiteral("v=1")});
    DeliverPosted();
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(discovery.PublishedName().isEmpty());
    EXPECT_TRUE(discovery.Games().isEmpty());
    EXPECT_EQ(TDiscovery::LiveThreads(), 0);
    // Taking it all back is as quiet.
    discovery.Withdraw();
    discovery.StopBrowsing();
    discovery.StopBrowsing();
    EXPECT_EQ(reports, 0);
}
