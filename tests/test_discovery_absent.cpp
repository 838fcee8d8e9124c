// Discovery where DNS-SD cannot be had: on Windows a system without dnsapi's
// DnsService functions (Windows before 10, Wine), on Linux a machine with no
// system bus to reach avahi-daemon through. The game goes on without it, and
// nothing is announced, listed or said.
#include "net/Discovery.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#endif

TEST(DiscoveryAbsent, NothingIsAnnouncedOrListedAndNothingIsSaid) {
#ifdef Q_OS_WIN
    if (TDiscovery::SystemHasDnsSd())
        GTEST_SKIP() << "this Windows has DNS-SD (Windows 10 or later); the case runs where it has "
                        "none: under Wine (scripts/windows) and on the Linux build";
#else
    // The system bus is a socket of the test's own that hangs up on every
    // caller, as a machine with no bus daemon would: the test sees each time
    // discovery's thread asks for the bus.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QLocalServer bus;
    ASSERT_TRUE(bus.listen(dir.filePath(QStringLiteral("system_bus_socket"))));
    int asked = 0;
    QObject::connect(&bus, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* caller = bus.nextPendingConnection()) {
            ++asked;
            caller->abort();
            caller->deleteLater();
        }
    });
    const QByteArray address = "unix:path=" + QFile::encodeName(bus.fullServerName());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
#endif
    int reports = 0;
    {
        TDiscovery discovery;
        QObject::connect(&discovery, &TDiscovery::GameFound, [&] { ++reports; });
        QObject::connect(&discovery, &TDiscovery::GameLost, [&] { ++reports; });
        QObject::connect(&discovery, &TDiscovery::AnnouncementChanged, [&] { ++reports; });
        discovery.StartBrowsing();
        discovery.Announce(QStringLiteral("Alice"), 5002, {QStringLiteral("v=1")});
#ifdef Q_OS_WIN
        // Nothing here runs on a thread: whatever it would say is already queued.
        DeliverPosted();
        EXPECT_EQ(TDiscovery::LiveThreads(), 0);
#else
        // Browsing and the announcement ask for the bus at once, are refused,
        // and it is asked again a while later: by then whatever the refusals
        // made it say has come through the event loop.
        ASSERT_TRUE(WaitFor([&] { return asked >= 3; }, 30000)) << "asked for the bus " << asked << " times";
#endif
        EXPECT_EQ(reports, 0);
        EXPECT_TRUE(discovery.PublishedName().isEmpty());
        EXPECT_TRUE(discovery.Games().isEmpty());
        // Taking it all back is as quiet.
        discovery.Withdraw();
        discovery.StopBrowsing();
        discovery.StopBrowsing();
        EXPECT_EQ(reports, 0);
    }
    // And its thread, if it has one, ends.
    EXPECT_TRUE(WaitFor([] { return TDiscovery::LiveThreads() == 0; }));
}
