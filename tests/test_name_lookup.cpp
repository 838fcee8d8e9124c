// Joining by name while the name service stays silent: the lookup must never
// hold the event loop, must end within the component's Timeout with the
// report a failed lookup always gave, and must be given up at once by
// Disconnect or by the component's end. The child process runs in a network
// namespace made by the test, whose only name server (a documentation
// address of the namespace's own) drops every query.
#include "net/Sockets.h"
#include "session/Match.h"
#include "support/address_sources.h"
#include "support/fake_view.h"
#include "support/heartbeat.h"
#include "support/manual_timers.h"
#include "support/namespace_child.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/wait.h>

namespace {

const char* ChildSwitch = "DRAMLET_SILENT_DNS_CHILD";

bool Shell(const std::string& Script) {
    const int status = std::system(("set -e\n" + Script).c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes Text to the file at Path; says whether it worked.
bool WriteFile(const QString& Path, const char* Text) {
    QFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write(Text) == qint64(std::strlen(Text));
}

// A joining component whose reports and boxes are kept.
class SilentNameServer : public ::testing::Test {
protected:
    void SetUp() override {
        SocketMessageBoxHook = [this](const QString& Caption, const QString& Text) {
            Boxes << Caption + u':' + Text;
        };
        SocketExitHook = [](int) {};
    }
    void TearDown() override {
        SocketMessageBoxHook = nullptr;
        SocketExitHook = nullptr;
    }
    std::unique_ptr<TSockets> Joiner(const char* Name, int Timeout) {
        auto s = std::make_unique<TSockets>();
        s->Port = QStringLiteral("5002");
        s->IPAddr = QString::fromLatin1(Name);
        s->Timeout = Timeout;
        s->OnErrorOccurred = [this](TSockets*, int, int Error, const QString&) {
            Errors.push_back(Error);
        };
        s->OnSessionConnected = [this](TSockets*, int) { Connected = true; };
        return s;
    }
    QStringList Boxes;
    std::vector<int> Errors;
    bool Connected = false;
};

class LookupRunsOutWithinTimeoutWithTheUsualReport : public SilentNameServer {
    void TestBody() override;
};
class DisconnectOrTheComponentsEndGivesTheLookupUpQuietly : public SilentNameServer {
    void TestBody() override;
};
class NameTheHostsFileKnowsStillConnects : public SilentNameServer {
    void TestBody() override;
};
class MatchJoinsANameWithTwoAddressesAndClosesDuringALookup : public SilentNameServer {
    void TestBody() override;
};

// Registered only in the child, so that the ordinary run lists them nowhere.
template <class T> void Register(const char* Name) {
    ::testing::RegisterTest("SilentNameServer", Name, nullptr, nullptr, __FILE__, __LINE__,
                            []() -> SilentNameServer* { return new T; });
}
const bool ChildTestsRegistered = [] {
    if (!std::getenv(ChildSwitch)) return false;
    Register<LookupRunsOutWithinTimeoutWithTheUsualReport>(
        "LookupRunsOutWithinTimeoutWithTheUsualReport");
    Register<DisconnectOrTheComponentsEndGivesTheLookupUpQuietly>(
        "DisconnectOrTheComponentsEndGivesTheLookupUpQuietly");
    Register<NameTheHostsFileKnowsStillConnects>("NameTheHostsFileKnowsStillConnects");
    Register<MatchJoinsANameWithTwoAddressesAndClosesDuringALookup>(
        "MatchJoinsANameWithTwoAddressesAndClosesDuringALookup");
    return true;
}();

} // namespace

// The name server never answers (its resolver gives up only after ten
// seconds); the lookup's time is moved by hand from inside the wait.
void LookupRunsOutWithinTimeoutWithTheUsualReport::TestBody() {
    THeartbeat beat;
    TManualTimers timers;
    auto s = Joiner("game.example", 1);
    s->Timers = &timers;
    bool waitingBefore = false, moved = false, stuck = false;
    QStringList boxesBefore;
    QTimer::singleShot(0, [&] {
        timers.Advance(999);
        DeliverPosted();
        waitingBefore = s->IsLookingUp();
        boxesBefore = Boxes;
        timers.Advance(1);
        moved = true;
    });
    // Only a lookup the bound does not end is still waiting then.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { stuck = moved; });
    watchdog.start(4000);
    s->SConnect();
    watchdog.stop();
    EXPECT_TRUE(moved);
    EXPECT_TRUE(waitingBefore) << "the lookup ended before Timeout";
    EXPECT_TRUE(boxesBefore.isEmpty()) << boxesBefore.join(u' ').toStdString();
    EXPECT_FALSE(stuck) << "the lookup outlived Timeout";
    EXPECT_EQ(Boxes, QStringList{"WINSOCK ERROR:Cannot convert host address"});
    EXPECT_EQ(s->StoppedBy(), "Cannot convert host address");
    EXPECT_TRUE(Errors.empty());
    EXPECT_LT(s->DataSocket(), 0);
    ::testing::Test::RecordProperty("LongestGapMs", int(beat.Longest()));
    EXPECT_LT(beat.Longest(), THeartbeat::HeldMs) << "the event loop was held";
}

void DisconnectOrTheComponentsEndGivesTheLookupUpQuietly::TestBody() {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disconnected");
        THeartbeat beat;
        auto s = Joiner("game.example", 30);
        QElapsedTimer clock;
        QTimer::singleShot(300, [&] {
            clock.start();
            if (destroy)
                s.reset();
            else
                s->Disconnect();
        });
        s->SConnect();
        // Waiting for the lookup would take the resolver's ten seconds.
        EXPECT_LT(clock.elapsed(), 3000) << "giving up took long";
        EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(u' ').toStdString();
        EXPECT_TRUE(Errors.empty());
        if (s) {
            EXPECT_FALSE(s->IsLookingUp());
            EXPECT_LT(s->DataSocket(), 0);
        }
        DeliverPosted();
        ::testing::Test::RecordProperty("LongestGapMs", int(beat.Longest()));
        EXPECT_LT(beat.Longest(), THeartbeat::HeldMs) << "the event loop was held";
    }
}

// A name the hosts file knows goes through the same lookup and connects, as
// a Join by name always did.
void NameTheHostsFileKnowsStillConnects::TestBody() {
    TSockets server;
    server.Port = QStringLiteral("5002");
    server.OnSessionAvailable = [](TSockets* Sender, int) { Sender->AcceptSession(); };
    server.StartListen();
    ASSERT_GE(server.ListenSocket(), 0);
    auto s = Joiner("listed.example", 30);
    s->SConnect();
    EXPECT_TRUE(WaitFor([&] { return Connected; }));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(u' ').toStdString();
    EXPECT_TRUE(Errors.empty());
}

// The match's Join: a name with an IPv6 and an IPv4 address is raced, and
// the join waits for the race instead of failing at once; a window that
// closes while a name is looked up ends the match at once, and nothing is
// touched after that.
void MatchJoinsANameWithTwoAddressesAndClosesDuringALookup::TestBody() {
    TSockets server;
    server.Port = QStringLiteral("5002");
    server.OnSessionAvailable = [](TSockets* Sender, int) { Sender->AcceptSession(); };
    server.StartListen();
    ASSERT_GE(server.ListenSocket(), 0);
    const auto make = [](TFakeView& view) {
        auto match = std::make_unique<TMatch>(view);
        match->AddressSources = {[] { return std::optional<std::string>("dramlet-test"); },
                                 [](const std::string&) {
                                     return std::optional<std::vector<TIPv4Address>>(
                                         std::vector{Ip("127.0.0.1")});
                                 },
                                 [] { return std::vector<TInterfaceAddress>(); }};
        match->AddressLookupBoundMs = 0;
        match->Activate();
        return match;
    };
    {
        TFakeView view;
        auto match = make(view);
        view.Ask = [](QString& address) {
            address = QStringLiteral("both.example");
            return true;
        };
        match->Join();
        // Still racing: the join has not failed, its buttons stay greyed.
        EXPECT_TRUE(match->Socket()->IsRacing());
        EXPECT_FALSE(view.Controls.Start || view.Controls.Join);
        EXPECT_EQ(view.Status, "Looking for game.");
        EXPECT_TRUE(WaitFor([&] { return match->OpponentOnLine(); })) << view.Status.toStdString();
        EXPECT_EQ(view.Status, "Connected to opponent.");
    }
    TFakeView view;
    auto match = make(view);
    view.Ask = [](QString& address) {
        address = QStringLiteral("game.example");
        return true;
    };
    QElapsedTimer clock;
    QTimer::singleShot(300, [&] {
        clock.start();
        match->Close();
    });
    match->Join();
    // Waiting for the lookup would take the resolver's ten seconds.
    EXPECT_LT(clock.elapsed(), 3000) << "the close waited for the lookup";
    EXPECT_EQ(match->Socket(), nullptr);
    EXPECT_EQ(view.Status, "Looking for game.");
    DeliverPosted();
}

// The parent's side: the namespace, its hosts file and resolver settings,
// and the child that runs the tests above inside it.
TEST(NameLookupTest, SilentNameServerNeverHoldsAJoin) {
    for (const QString& unavailable : {NamespacesUnavailable(), NotInstalled({{"nft", "nftables"}})})
        if (!unavailable.isEmpty()) GTEST_SKIP() << unavailable.toStdString();
    const std::string ns = "dnsdrop" + std::to_string(getpid());
    QTemporaryDir files;
    const QString resolver = files.filePath(QStringLiteral("resolv.conf"));
    const QString hosts = files.filePath(QStringLiteral("hosts"));
    // The name server's address is the namespace's own, and its firewall
    // drops every query to it without a word.
    const bool built =
        WriteFile(resolver, "nameserver 192.0.2.53\noptions timeout:5 attempts:2\n") &&
        WriteFile(hosts, "127.0.0.1 localhost\n127.0.0.1 listed.example\n"
                         "::1 both.example\n127.0.0.1 both.example\n") &&
        Shell("ip netns add " + ns + "\n" + "ip -n " + ns + " link set lo up\n" + "ip -n " + ns +
              " addr add 192.0.2.53/32 dev lo\n" + "ip netns exec " + ns +
              " nft -f - <<'EOF'\n"
              "table inet dnsdrop {\n chain input {\n"
              "  type filter hook input priority 0; policy accept;\n"
              "  udp dport 53 drop\n  tcp dport 53 drop\n }\n}\nEOF\n");
    int child = -1;
    QString output;
    if (built)
        output = RunTestsInNamespace(ns, QStringLiteral("SilentNameServer.*"),
                                     QStringLiteral("%1=1").arg(QLatin1String(ChildSwitch)), child,
                                     {{resolver, QStringLiteral("/etc/resolv.conf")},
                                      {hosts, QStringLiteral("/etc/hosts")}});
    Shell("ip netns del " + ns + " 2>/dev/null || true");
    ASSERT_TRUE(built) << "the namespace could not be set up";
    EXPECT_EQ(child, 0) << output.toStdString();
    // Every case ran in the child and passed there.
    for (const char* name :
         {"LookupRunsOutWithinTimeoutWithTheUsualReport",
          "DisconnectOrTheComponentsEndGivesTheLookupUpQuietly",
          "NameTheHostsFileKnowsStillConnects",
          "MatchJoinsANameWithTwoAddressesAndClosesDuringALookup"})
        EXPECT_TRUE(output.contains(QStringLiteral("[       OK ] SilentNameServer.") +
                                    QLatin1String(name)))
            << name << "\n"
            << output.toStdString();
}
