// What other machines on the local network announce is not to be believed
// blindly, and a daemon that hangs must never hold the window: hostile
// names and addresses, a flood of services, and a stopped avahi-daemon, on
// the bed of network namespaces (run by run_with_bed.sh).
#include "base/PeerText.h"
#include "dialogs/JoinDialog.h"
#include "net/Discovery.h"

#include "lan/lan_bed.h"
#include "support/heartbeat.h"

#include <QComboBox>
#include <QElapsedTimer>

#include <optional>

using namespace lanbed;

namespace {

bool Lists(const TDiscovery& d, const QString& name) {
    for (const TFoundGame& game : d.Games())
        if (game.Name == name) return true;
    return false;
}

int ListedWithPrefix(const TDiscovery& d, const QString& prefix) {
    int n = 0;
    for (const TFoundGame& game : d.Games())
        n += game.Name.startsWith(prefix);
    return n;
}

// Counts the paint events a widget gets.
struct TPainted : QObject {
    explicit TPainted(QWidget& Widget) { Widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++Count;
        return false;
    }
    int Count = 0;
};

// How many services called Prefix... host's daemon has established: those it
// browses among its own.
int Established(const QString& host, const QString& prefix) {
    Peer browse(host, {QStringLiteral("avahi-browse"), QStringLiteral("-tpk"),
                       QStringLiteral("_dramlet._tcp")});
    if (!browse.process.waitForFinished(30000)) return -1;
    int n = 0;
    for (const QByteArray& line : browse.process.readAll().split('\n'))
        n += line.startsWith("+;") && line.contains((";" + prefix).toUtf8());
    return n;
}

class EdgesTest : public ::testing::Test {
protected:
    // The process's first dialog sets up fonts, style and backing store once,
    // which takes long on a loaded machine; that is not the daemon holding
    // the window, so the heartbeats start after it.
    void SetUp() override {
        static bool warm = false;
        if (warm) return;
        warm = true;
        TJoinDialog first(nullptr, nullptr);
        TPainted painted(first);
        first.show();
        ASSERT_TRUE(WaitFor([&] { return painted.Count > 0; }, 30000));
    }
    void TearDown() override {
        if (paused) {
            EXPECT_TRUE(Bed({QStringLiteral("avahi-resume"), QStringLiteral("a")}));
        }
        if (services) Bed({QStringLiteral("services-clear"), QStringLiteral("b")});
        // The daemon's threads of the discoveries made here end once it answers again.
        EXPECT_TRUE(WaitFor([] { return TDiscovery::LiveThreads() == 0; }, 60000))
            << TDiscovery::LiveThreads() << " daemon threads left";
    }
    void Pause() {
        ASSERT_TRUE(Bed({QStringLiteral("avahi-pause"), QStringLiteral("a")}));
        paused = true;
    }
    void Services(int Count, int Port, const QString& Prefix) {
        services = true;
        ASSERT_TRUE(Bed({QStringLiteral("services"), QStringLiteral("b"), QString::number(Count),
                         QString::number(Port), Prefix}));
    }
    bool paused = false;
    bool services = false;
};

} // namespace

// Names are data from strangers: each is listed as one line of plain text.
TEST(PlainLineTest, ControlAndBidiCharactersNeverReachTheList) {
    const struct {
        QString Raw, Shown;
    } cases[] = {
        {QStringLiteral("Alice"), QStringLiteral("Alice")},
        {QStringLiteral("two\nlines\r"), QStringLiteral("two lines ")},
        {QStringLiteral("bell\x07tab\t"), QStringLiteral("bell tab ")},
        {QString::fromUtf8("\u202Eevil\u202C \u2066x\u2069 \u200Fy"), QStringLiteral("evil x y")},
        {QString::fromUtf8("c1\u0085sep\u2028"), QStringLiteral("c1 sep ")},
        {QString(100, u'n'), QString(63, u'n') + QChar(0x2026)},
        {QString::fromUtf8("\xF0\x9F\x98\x80").repeated(70),
         QString::fromUtf8("\xF0\x9F\x98\x80").repeated(63) + QChar(0x2026)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Raw.toStdString());
        EXPECT_EQ(PlainLine(c.Raw), c.Shown);
    }
    TFoundGame game;
    game.Name = QStringLiteral("a\nb");
    game.Host = QString::fromUtf8("\u202Eh.local");
    EXPECT_EQ(game.Label(), QStringLiteral("a b (h.local)"));
}

// Games whose address leads nowhere, or back to this machine although they
// come from the network, are not listed; a hostile name is listed as one
// plain line.
TEST_F(EdgesTest, HostileNamesAndAddressesFromTheNetwork) {
    TDiscovery d;
    TJoinDialog dialog(nullptr, &d);
    const struct {
        const char* Name;
        const char* Address;
    } hidden[] = {{"At Loopback", "127.0.0.1"},
                  {"At Nowhere", "0.0.0.0"},
                  {"At Multicast", "224.0.0.1"},
                  {"At Broadcast", "255.255.255.255"},
                  {"At This Machine", "192.168.77.11"}};
    std::vector<std::unique_ptr<Peer>> peers;
    for (const auto& h : hidden)
        peers.push_back(std::make_unique<Peer>(
            QStringLiteral("c"),
            QStringList{Env("LANBED_PYTHON"), Env("LANBED_ZC"), QStringLiteral("publish"),
                        QString::fromLatin1(h.Name), QStringLiteral("_dramlet._tcp.local."),
                        QStringLiteral("5002"), QString::fromLatin1(h.Address),
                        QStringLiteral("60"), QStringLiteral("proto=1")}));
    // (python3-zeroconf refuses such a name; another host's daemon sends it.)
    const QString hostile = QString::fromUtf8("Evil\nLine\x01\u202Egnp.exe");
    auto evil = AvahiGame(QStringLiteral("b"), hostile);
    ASSERT_TRUE(WaitFor([&] { return Lists(d, hostile); }, 15000));
    for (auto& p : peers)
        EXPECT_FALSE(p->WaitLine(QStringLiteral("^registered")).isEmpty()) << p->output.toStdString();
    // A game from the same machine at its own address, announced only once
    // every hidden one was: the daemon tells of it after them, so once it is
    // listed each of them has had its turn.
    auto after = ZeroconfGame(QStringLiteral("Announced After"));
    ASSERT_TRUE(WaitFor([&] { return Lists(d, QStringLiteral("Announced After")); }, 15000));
    for (const auto& h : hidden)
        EXPECT_FALSE(Lists(d, QString::fromLatin1(h.Name))) << h.Name << " is listed";
    QStringList items, addresses;
    for (int i = 0; i < dialog.AddressBox->count(); ++i)
        if (!dialog.AddressBox->itemText(i).startsWith(QStringLiteral("Announced After"))) {
            items << dialog.AddressBox->itemText(i);
            addresses << dialog.AddressBox->itemData(i).toString();
        }
    ASSERT_EQ(items.size(), 1) << items.join(u'|').toStdString();
    EXPECT_EQ(items[0], QStringLiteral("Evil Line gnp.exe (lanbed-b.local)"));
    EXPECT_EQ(addresses[0], "192.168.77.12");
}

// Services on other ports are never listed, so they never take the list's
// places: a game behind 250 of them is still found.
TEST_F(EdgesTest, OtherPortsDoNotCountAgainstTheCap) {
    Services(250, 6000, QStringLiteral("Other Port"));
    TDiscovery d;
    d.StartBrowsing();
    // The 250 are seen first: a discovery of every port, browsing the same
    // daemon after d began, has them listed (as many as its cap holds).
    TDiscovery everyPort;
    everyPort.SetListedPort(0);
    everyPort.StartBrowsing();
    ASSERT_TRUE(WaitFor([&] { return everyPort.Games().size() >= TDiscovery::MaxListed; }, 60000))
        << ListedWithPrefix(everyPort, QStringLiteral("Other Port")) << " seen";
    auto game = ZeroconfGame(QStringLiteral("Real Game"));
    EXPECT_TRUE(WaitFor([&] { return Lists(d, "Real Game"); }, 20000))
        << d.Games().size() << " listed";
    for (const TFoundGame& g : d.Games())
        EXPECT_EQ(g.Port, 5002) << g.Name.toStdString();
}

// A flood of services never holds the event loop: browsing as the Join
// dialog does, with 2,000 of them on the network.
TEST_F(EdgesTest, TwoThousandServicesNeverHoldTheWindow) {
    Services(2000, 5002, QStringLiteral("Flood"));
    // The other daemon publishes them: enough for a full list are out.
    int established = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            established = Established(QStringLiteral("b"), QStringLiteral("Flood"));
            return established >= TDiscovery::MaxListed;
        },
        120000))
        << established << " established";
    THeartbeat beat;
    QElapsedTimer clock;
    clock.start();
    {
        TDiscovery d;
        TJoinDialog dialog(nullptr, &d);
        dialog.show();
        EXPECT_TRUE(WaitFor([&] { return d.Games().size() >= TDiscovery::MaxListed; }, 30000))
            << d.Games().size() << " listed";
        EXPECT_EQ(d.Games().size(), TDiscovery::MaxListed);
        EXPECT_EQ(dialog.AddressBox->count(), TDiscovery::MaxListed);
        clock.restart();
    }
    // A close that waited on the daemon for each listed game would take
    // seconds a game.
    EXPECT_LT(clock.elapsed(), 5000) << "closing took long";
    ::testing::Test::RecordProperty("LongestGapMs", int(beat.Longest()));
    EXPECT_LT(beat.Longest(), 100) << "the event loop was held";
}

// A daemon that hangs (stopped by a signal) while a copy connects, announces,
// browses as the Join dialog does and goes: none of it waits for the daemon.
TEST_F(EdgesTest, StoppedDaemonNeverHoldsTheWindow) {
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "stopped before the copy connects" : "stopped while connected");
        if (before) Pause();
        std::optional<THeartbeat> beat(std::in_place);
        QElapsedTimer clock;
        auto d = std::make_unique<TDiscovery>();
        d->Announce(QStringLiteral("Hung Game"), 5002, {QStringLiteral("proto=1")});
        if (!before) {
            ASSERT_TRUE(WaitFor([&] { return d->PublishedName() == "Hung Game"; }, 10000));
            Pause();
            // Pausing ran the bed's script on this thread: the count starts
            // again from here.
            beat.emplace();
            d->Withdraw();
            d->Announce(QStringLiteral("Hung Again"), 5002, {QStringLiteral("proto=1")});
        }
        for (int i = 0; i < 2; ++i) {
            auto dialog = std::make_unique<TJoinDialog>(nullptr, d.get());
            dialog->show();
            // Nothing on this thread waits on a timer: what the dialog set
            // going has run once what it posted has been delivered.
            DeliverPosted();
            dialog.reset();
        }
        DeliverPosted();
        clock.start();
        d.reset();
        // A close that waited for the stopped daemon would wait for the bus's
        // time-out (25 s) or without end.
        EXPECT_LT(clock.elapsed(), 5000) << "closing took long";
        DeliverPosted();
        ::testing::Test::RecordProperty("LongestGapMs", int(beat->Longest()));
        EXPECT_LT(beat->Longest(), THeartbeat::HeldMs) << "the event loop was held";
        ASSERT_TRUE(Bed({QStringLiteral("avahi-resume"), QStringLiteral("a")}));
        paused = false;
        EXPECT_TRUE(WaitFor([] { return TDiscovery::LiveThreads() == 0; }, 60000));
    }
}
