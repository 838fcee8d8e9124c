// TDiscovery against real avahi-daemons and an independent DNS-SD stack
// (python3-zeroconf) on a bed of network namespaces; run by run_with_bed.sh.
#include "net/Discovery.h"

#include "lan/lan_bed.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <unistd.h>

using namespace lanbed;

namespace {

TFoundGame Listed(const TDiscovery& d, const QString& name) {
    for (const TFoundGame& game : d.Games())
        if (game.Name == name) return game;
    return {};
}

bool Lists(const TDiscovery& d, const QString& name) {
    return !Listed(d, name).Name.isEmpty();
}

// Sends this process's standard error to a file while it lives, so a test can
// show that nothing was said on the terminal.
class StderrCapture {
public:
    StderrCapture() {
        file.open();
        fflush(stderr);
        saved = dup(2);
        dup2(file.handle(), 2);
    }
    ~StderrCapture() { Restore(); }
    QByteArray Restore() {
        if (saved >= 0) {
            fflush(stderr);
            dup2(saved, 2);
            close(saved);
            saved = -1;
        }
        file.seek(0);
        return file.readAll();
    }
    QTemporaryFile file;
    int saved = -1;
};

// The unique names of this process's connections to the system bus (the
// namespace's own), asked of the bus itself.
QSet<QString> OwnBusConnections() {
    const auto ask = [](const QStringList& Call) {
        QProcess p;
        p.start(QStringLiteral("dbus-send"),
                QStringList{QStringLiteral("--system"), QStringLiteral("--print-reply"),
                            QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus")} +
                    Call);
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    static const QRegularExpression uniqueName(QStringLiteral(R"re(string "(:[0-9.]+)")re"));
    static const QRegularExpression pid(QStringLiteral(R"(uint32 ([0-9]+))"));
    QSet<QString> own;
    const QString names = ask({QStringLiteral("org.freedesktop.DBus.ListNames")});
    for (auto m = uniqueName.globalMatch(names); m.hasNext();) {
        const QString name = m.next().captured(1);
        const auto answer = pid.match(ask({QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                                            QStringLiteral("string:") + name}));
        if (answer.hasMatch() && answer.captured(1).toLongLong() == getpid()) own.insert(name);
    }
    return own;
}

class DiscoveryTest : public ::testing::Test {
protected:
    // Whatever a test did to host a's daemon, the next finds it running.
    void TearDown() override {
        if (stoppedDaemon) {
            EXPECT_TRUE(Bed({QStringLiteral("avahi-start"), QStringLiteral("a")}));
        }
    }
    void StopDaemon() {
        stoppedDaemon = true;
        ASSERT_TRUE(Bed({QStringLiteral("avahi-stop"), QStringLiteral("a")}));
    }
    void StartDaemon() { ASSERT_TRUE(Bed({QStringLiteral("avahi-start"), QStringLiteral("a")})); }

    bool stoppedDaemon = false;
};

} // namespace

TEST_F(DiscoveryTest, AnnouncementReachesAnIndependentStackWithPortAndTxtAndIsWithdrawn) {
    auto browser = ZeroconfBrowser();
    TDiscovery d;
    d.Announce(QStringLiteral("Lan Tester"), 5002,
               {QStringLiteral("version=1.20"), QStringLiteral("proto=1")});
    EXPECT_TRUE(WaitFor([&] { return d.PublishedName() == "Lan Tester"; }, 10000));
    EXPECT_EQ(BrowserSaw(*browser, QStringLiteral("add"), QStringLiteral("Lan Tester")),
              "add Lan Tester._dramlet._tcp.local.|192.168.77.11|5002|proto=1,version=1.20")
        << browser->output.toStdString();

    d.Withdraw();
    EXPECT_EQ(d.PublishedName(), "");
    EXPECT_FALSE(
        BrowserSaw(*browser, QStringLiteral("remove"), QStringLiteral("Lan Tester")).isEmpty())
        << browser->output.toStdString();
}

TEST_F(DiscoveryTest, NameTakenGetsTheNextNumberWhetherHeldNearOrFar) {
    // Held by another host's daemon (found by probing the network), or by
    // another program on our own daemon (refused at once).
    for (const char* holder : {"b", "a"}) {
        SCOPED_TRACE(holder);
        const QString name = QStringLiteral("Clash Player %1").arg(QLatin1String(holder));
        auto other = AvahiGame(QLatin1String(holder), name);
        auto browser = ZeroconfBrowser();
        TDiscovery d;
        // (Records identical to the holder's would be one service to mDNS.)
        d.Announce(name, 5002, {QStringLiteral("version=1.20"), QStringLiteral("proto=1")});
        EXPECT_TRUE(WaitFor([&] { return d.PublishedName() == name + " #2"; }, 15000))
            << d.PublishedName().toStdString();
        EXPECT_TRUE(BrowserSaw(*browser, QStringLiteral("add"), name + " #2")
                        .contains("|192.168.77.11|5002|"))
            << browser->output.toStdString();
    }
}

TEST_F(DiscoveryTest, ListsAnIndependentStacksGameLiveAndDropsItWhenWithdrawn) {
    QStringList lost;
    TDiscovery d;
    QObject::connect(&d, &TDiscovery::GameLost, [&](const QString& name) { lost << name; });
    d.StartBrowsing();
    auto game = ZeroconfGame(QStringLiteral("Zc Game"), 5002,
                             {QStringLiteral("proto=1"), QStringLiteral("version=9")});
    ASSERT_TRUE(WaitFor([&] { return Lists(d, "Zc Game"); }, 10000));
    const TFoundGame found = Listed(d, "Zc Game");
    EXPECT_EQ(found.Address, "192.168.77.13");
    EXPECT_EQ(found.Port, 5002);
    EXPECT_EQ(found.Host, "zc-192-168-77-13.local");
    EXPECT_EQ(found.Label(), "Zc Game (zc-192-168-77-13.local)");
    EXPECT_TRUE(found.Txt.contains("proto=1") && found.Txt.contains("version=9"))
        << found.Txt.join(u' ').toStdString();

    game->Finish();
    EXPECT_TRUE(WaitFor([&] { return !Lists(d, "Zc Game"); }, 10000));
    EXPECT_EQ(lost.count("Zc Game"), 1);

    // Stopping the browsing empties the list at once.
    auto again = ZeroconfGame(QStringLiteral("Zc Again"));
    ASSERT_TRUE(WaitFor([&] { return Lists(d, "Zc Again"); }, 10000));
    d.StopBrowsing();
    EXPECT_TRUE(d.Games().isEmpty());
}

TEST_F(DiscoveryTest, OwnGameIsNeverListedButOthersOnTheSameDaemonAre) {
    TDiscovery own;
    own.Announce(QStringLiteral("Own Game"), 5002, {QStringLiteral("proto=1")});
    ASSERT_TRUE(WaitFor([&] { return own.PublishedName() == "Own Game"; }, 10000));
    own.StartBrowsing();
    TDiscovery other; // another copy on this machine does see it
    other.StartBrowsing();
    auto neighbour = AvahiGame(QStringLiteral("a"), QStringLiteral("Neighbour Game"));
    ASSERT_TRUE(WaitFor([&] { return Lists(own, "Neighbour Game"); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return Lists(other, "Own Game"); }, 10000));
    // A game the same daemon publishes only now: once own lists it, own has
    // long been told of its own game.
    auto later = AvahiGame(QStringLiteral("a"), QStringLiteral("Later Game"));
    ASSERT_TRUE(WaitFor([&] { return Lists(own, "Later Game"); }, 10000));
    EXPECT_FALSE(Lists(own, "Own Game"));
}

TEST_F(DiscoveryTest, WithoutADaemonSaysNothingAndPicksItUpWhenItComesAndReturns) {
    StopDaemon();
    StderrCapture quiet;
    const QSet<QString> before = OwnBusConnections();
    TDiscovery d;
    // Whatever is reported before the daemon is back is said without one.
    bool daemonDown = true;
    QStringList saidWithoutDaemon;
    QObject::connect(&d, &TDiscovery::AnnouncementChanged, [&] {
        if (daemonDown) saidWithoutDaemon << "announced as " + d.PublishedName();
    });
    QObject::connect(&d, &TDiscovery::GameFound, [&](const TFoundGame& game) {
        if (daemonDown) saidWithoutDaemon << "found " + game.Name;
    });
    QElapsedTimer clock;
    clock.start();
    d.Announce(QStringLiteral("Comeback Game"), 5002, {QStringLiteral("proto=1")});
    d.StartBrowsing();
    // Both hand their work to the back end's thread: one that waited here for
    // a daemon would wait until the test starts it again.
    EXPECT_LT(clock.elapsed(), 5000);
    // The back end has gone to the bus to look for the daemon, and what it
    // made of finding none has been delivered.
    EXPECT_TRUE(WaitFor([&] { return !(OwnBusConnections() - before).isEmpty(); }, 10000))
        << "the back end never went to the bus";
    DeliverPosted();
    EXPECT_EQ(d.PublishedName(), "");
    EXPECT_TRUE(d.Games().isEmpty());

    StartDaemon();
    daemonDown = false;
    EXPECT_TRUE(saidWithoutDaemon.isEmpty()) << saidWithoutDaemon.join(u", ").toStdString();
    EXPECT_TRUE(WaitFor([&] { return d.PublishedName() == "Comeback Game"; }, 15000));
    auto other = AvahiGame(QStringLiteral("b"), QStringLiteral("Other Side"));
    EXPECT_TRUE(WaitFor([&] { return Lists(d, "Other Side"); }, 10000));

    StopDaemon();
    EXPECT_TRUE(WaitFor([&] { return d.Games().isEmpty() && d.PublishedName().isEmpty(); }, 10000));

    StartDaemon();
    EXPECT_TRUE(WaitFor([&] { return d.PublishedName() == "Comeback Game"; }, 15000));
    EXPECT_TRUE(WaitFor([&] { return Lists(d, "Other Side"); }, 10000));
    EXPECT_EQ(quiet.Restore(), QByteArray());
}
