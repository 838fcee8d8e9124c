// Joining by IPv6 and by names with several addresses, against the starting
// copy's one dual-stack listener: over loopback here, and between two network
// namespaces made by the test (a child process of this program runs in one of
// them with a hosts file of its own).
#include "net/ConnectRace.h"
#include "net/Sockets.h"
#include "support/manual_timers.h"
#include "support/namespace_child.h"
#include "support/test_support.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Text(const sockaddr_storage& A) {
    char text[INET6_ADDRSTRLEN] = {};
    if (A.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&A)->sin6_addr, text,
                  sizeof text);
    else
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&A)->sin_addr, text, sizeof text);
    return text;
}

std::vector<std::string> Texts(const std::vector<sockaddr_storage>& All) {
    std::vector<std::string> texts;
    for (const auto& a : All)
        texts.push_back(Text(a));
    return texts;
}

sockaddr_storage Parse(const char* Address) {
    return JoinAddresses(QString::fromLatin1(Address), htons(5002)).front();
}

int Family(int Socket) {
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    getsockname(Socket, reinterpret_cast<sockaddr*>(&a), &length);
    return a.ss_family;
}

int OpenDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::Files).size());
}

struct TReport {
    int Error;
    QString Msg;
};

// A listening component and joining components; every report is kept.
class JoinFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SocketMessageBoxHook = [](const QString& Caption, const QString& Text) {
            ADD_FAILURE() << Caption.toStdString() << ": " << Text.toStdString();
        };
        SocketExitHook = [](int) {};
    }
    void TearDown() override {
        SocketMessageBoxHook = nullptr;
        SocketExitHook = nullptr;
    }
    void Listen(TSockets& Server) {
        Server.Port = "0";
        Server.OnErrorOccurred = [this](TSockets*, int, int Error, const QString& Msg) {
            Reports.push_back({Error, Msg});
        };
        Server.OnSessionAvailable = [this](TSockets* Sender, int) {
            if (Sender->DataSocket() >= 0)
                Sender->RefuseSession();
            else
                Accepted.push_back(Sender->AcceptSession());
        };
        Server.StartListen();
        ASSERT_GE(Server.ListenSocket(), 0);
    }
    // Joins Address on Server's port; whether it opened within Ms.
    bool Join(TSockets& Client, const TSockets& Server, const QString& Address, int Ms = 3000) {
        bool connected = false;
        Client.Port = QString::number(Server.ListeningPort());
        Client.IPAddr = Address;
        Client.OnErrorOccurred = [this](TSockets*, int, int Error, const QString& Msg) {
            Reports.push_back({Error, Msg});
        };
        Client.OnSessionConnected = [&](TSockets*, int) { connected = true; };
        Client.OnDataAvailable = [this](TSockets* Sender, int) { Got += Sender->GetText(); };
        Client.SConnect();
        const size_t reported = Reports.size();
        WaitFor([&] { return connected || Reports.size() > reported; }, Ms);
        const bool ok = connected;
        Client.OnSessionConnected = nullptr;
        return ok;
    }
    std::vector<TReport> Reports;
    std::vector<int> Accepted;
    QByteArray Got;
};

} // namespace

TEST(JoinAddressesTest, LiteralsOfBothFamiliesWithOrWithoutBrackets) {
    const struct {
        const char* Typed;
        int Family;
        const char* Address;
    } cases[] = {
        {"127.0.0.1", AF_INET, "127.0.0.1"},
        {"192.0.2.7", AF_INET, "192.0.2.7"},
        {"::1", AF_INET6, "::1"},
        {"[::1]", AF_INET6, "::1"},
        {"2001:db8:6::2", AF_INET6, "2001:db8:6::2"},
        {"[2001:db8:6::2]", AF_INET6, "2001:db8:6::2"},
    };
    for (const auto& c : cases) {
        const auto found = JoinAddresses(QString::fromLatin1(c.Typed), htons(5002));
        ASSERT_EQ(found.size(), 1u) << c.Typed;
        EXPECT_EQ(found[0].ss_family, c.Family) << c.Typed;
        EXPECT_EQ(Text(found[0]), c.Address) << c.Typed;
        EXPECT_EQ(reinterpret_cast<const sockaddr_in*>(&found[0])->sin_port, htons(5002));
    }
    EXPECT_TRUE(JoinAddresses("[]", htons(5002)).empty());
    EXPECT_TRUE(JoinAddresses("[2001:db8::1", htons(5002)).empty());
}

TEST(JoinAddressesTest, FamiliesAlternateIPv6First) {
    const std::vector<sockaddr_storage> resolved = {Parse("192.0.2.1"), Parse("192.0.2.2"),
                                                    Parse("2001:db8::1"), Parse("2001:db8::2"),
                                                    Parse("2001:db8::3")};
    EXPECT_EQ(Texts(InterleaveFamilies(resolved)),
              (std::vector<std::string>{"2001:db8::1", "192.0.2.1", "2001:db8::2", "192.0.2.2",
                                        "2001:db8::3"}));
    EXPECT_EQ(Texts(InterleaveFamilies({Parse("192.0.2.1"), Parse("192.0.2.2")})),
              (std::vector<std::string>{"192.0.2.1", "192.0.2.2"}));
}

using DualStackTest = JoinFixture;

// One listener takes both families, and the one-opponent rule holds across
// them: a second joiner by the other family is turned away.
TEST_F(DualStackTest, ListenerTakesIPv6AndIPv4AndTurnsAwayASecondJoinerOfEitherFamily) {
    const struct {
        const char* First;
        int FirstFamily;
        const char* Second;
    } cases[] = {{"::1", AF_INET6, "127.0.0.1"},
                 {"[::1]", AF_INET6, "127.0.0.1"},
                 {"127.0.0.1", AF_INET, "::1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.First);
        Accepted.clear();
        Got.clear();
        TSockets server, first, second;
        Listen(server);
        ASSERT_TRUE(Join(first, server, c.First));
        ASSERT_TRUE(WaitFor([&] { return Accepted.size() == 1; }));
        EXPECT_EQ(Family(first.DataSocket()), c.FirstFamily);
        bool turnedAway = false;
        second.OnSessionClosed = [&](TSockets*, int) { turnedAway = true; };
        Join(second, server, c.Second);
        EXPECT_TRUE(WaitFor([&] { return turnedAway; }));
        server.SetText("still yours");
        EXPECT_TRUE(WaitFor([&] { return Got == "still yours"; }));
        EXPECT_EQ(Accepted.size(), 1u);
    }
    EXPECT_TRUE(Reports.empty()) << Reports.front().Msg.toStdString();
}

// ----- between namespaces ------------------------------------------------

namespace {

const char* ChildSwitch = "DRAMLET_RACE_PEER_NS";

// Runs a shell script, true when it succeeded.
bool Shell(const std::string& Script) {
    const int status = std::system(("set -e\n" + Script).c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// The child's side: this process runs in the joining namespace, whose hosts
// file names dual.test (a silent IPv6 address and a listening IPv4 one) and
// silent.test (both silent); the listener is made in the peer namespace.
class RaceInNamespaces : public JoinFixture {
protected:
    void SetUp() override {
        JoinFixture::SetUp();
        const char* peer = std::getenv(ChildSwitch);
        ASSERT_TRUE(peer);
        own = open("/proc/thread-self/ns/net", O_RDONLY);
        other = open(peer, O_RDONLY);
        ASSERT_GE(other, 0);
    }
    void TearDown() override {
        if (own >= 0) close(own);
        if (other >= 0) close(other);
        JoinFixture::TearDown();
    }
    void ListenInPeer(TSockets& Server) {
        ASSERT_EQ(setns(other, CLONE_NEWNET), 0);
        Listen(Server);
        ASSERT_EQ(setns(own, CLONE_NEWNET), 0);
    }
    int own = -1, other = -1;
};

class JoinsByDocumentationAddressesWithoutWaiting : public RaceInNamespaces {
    void TestBody() override;
};

class NameWithASilentFirstAddressTriesTheNextAfterTheStagger : public RaceInNamespaces {
    void TestBody() override;
};

class NameWhoseAddressesAllStaySilentTimesOutWithinTimeout : public RaceInNamespaces {
    void TestBody() override;
};

// Registered only in the child, so that the ordinary run lists them nowhere.
const bool ChildTestsRegistered = [] {
    if (!std::getenv(ChildSwitch)) return false;
    ::testing::RegisterTest(
        "RaceInNamespaces", "JoinsByDocumentationAddressesWithoutWaiting", nullptr, nullptr,
        __FILE__, __LINE__,
        []() -> JoinFixture* { return new JoinsByDocumentationAddressesWithoutWaiting; });
    ::testing::RegisterTest(
        "RaceInNamespaces", "NameWithASilentFirstAddressTriesTheNextAfterTheStagger", nullptr,
        nullptr, __FILE__, __LINE__,
        []() -> JoinFixture* { return new NameWithASilentFirstAddressTriesTheNextAfterTheStagger; });
    ::testing::RegisterTest(
        "RaceInNamespaces", "NameWhoseAddressesAllStaySilentTimesOutWithinTimeout", nullptr,
        nullptr, __FILE__, __LINE__,
        []() -> JoinFixture* { return new NameWhoseAddressesAllStaySilentTimesOutWithinTimeout; });
    return true;
}();

void JoinsByDocumentationAddressesWithoutWaiting::TestBody() {
    // The race's time stands still: a join that waited for it would not open.
    TManualTimers frozen;
    const struct {
        const char* Address;
        int Family;
    } cases[] = {
        {"[2001:db8:6::2]", AF_INET6},
        {"2001:db8:6::2", AF_INET6},
        {"192.0.2.2", AF_INET},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Address);
        Accepted.clear();
        Got.clear();
        TSockets server, client;
        client.Timeout = 30;
        client.Timers = &frozen;
        ListenInPeer(server);
        const int before = OpenDescriptors();
        ASSERT_TRUE(Join(client, server, c.Address, 5000));
        EXPECT_EQ(Family(client.DataSocket()), c.Family);
        ASSERT_TRUE(WaitFor([&] { return Accepted.size() == 1; }));
        server.SetText("hello");
        EXPECT_TRUE(WaitFor([&] { return Got == "hello"; }));
        // The joining connection and the listener's accepted end.
        EXPECT_EQ(OpenDescriptors(), before + 2);
    }
    EXPECT_TRUE(Reports.empty()) << Reports.front().Msg.toStdString();
}

// dual.test: IPv6 first, whose SYN goes unanswered; IPv4 starts 250 ms later
// (not at once, and not never) and wins, and the IPv6 attempt is closed.
void NameWithASilentFirstAddressTriesTheNextAfterTheStagger::TestBody() {
    TManualTimers timers;
    TSockets server, client;
    client.Timeout = 30;
    client.Timers = &timers;
    ListenInPeer(server);
    const int before = OpenDescriptors();
    bool connected = false;
    client.Port = QString::number(server.ListeningPort());
    client.IPAddr = QStringLiteral("dual.test");
    client.OnErrorOccurred = [this](TSockets*, int, int Error, const QString& Msg) {
        Reports.push_back({Error, Msg});
    };
    client.OnSessionConnected = [&](TSockets*, int) { connected = true; };
    client.OnDataAvailable = [this](TSockets* Sender, int) { Got += Sender->GetText(); };
    client.SConnect();
    // The lookup ends on its own thread; the race then begins with one attempt.
    ASSERT_TRUE(WaitFor([&] { return client.IsRacing(); }, 5000));
    EXPECT_EQ(OpenDescriptors(), before + 1) << "only the IPv6 attempt has begun";
    timers.Advance(249);
    DeliverPosted();
    EXPECT_EQ(OpenDescriptors(), before + 1) << "the IPv4 attempt began before its time";
    EXPECT_FALSE(connected);
    EXPECT_TRUE(Accepted.empty());
    timers.Advance(1);
    ASSERT_TRUE(WaitFor([&] { return connected; }, 5000)) << "the IPv4 address was never tried";
    EXPECT_EQ(Family(client.DataSocket()), AF_INET);
    ASSERT_TRUE(WaitFor([&] { return Accepted.size() == 1; }));
    server.SetText("hello");
    EXPECT_TRUE(WaitFor([&] { return Got == "hello"; }));
    // Only the winning connection is left open on the joining side (the
    // other new descriptor is the listener's accepted end).
    EXPECT_EQ(OpenDescriptors(), before + 2);
    EXPECT_TRUE(Reports.empty()) << Reports.front().Msg.toStdString();
}

void NameWhoseAddressesAllStaySilentTimesOutWithinTimeout::TestBody() {
    TManualTimers timers;
    TSockets server, client;
    ListenInPeer(server);
    client.Timeout = 1;
    client.Timers = &timers;
    const int before = OpenDescriptors();
    client.Port = QString::number(server.ListeningPort());
    client.IPAddr = QStringLiteral("silent.test");
    client.OnErrorOccurred = [this](TSockets*, int, int Error, const QString& Msg) {
        Reports.push_back({Error, Msg});
    };
    bool connected = false;
    client.OnSessionConnected = [&](TSockets*, int) { connected = true; };
    client.SConnect();
    ASSERT_TRUE(WaitFor([&] { return client.IsRacing(); }, 5000));
    timers.Advance(999);
    DeliverPosted();
    EXPECT_TRUE(Reports.empty()) << "given up before Timeout";
    timers.Advance(1);
    ASSERT_TRUE(WaitFor([&] { return !Reports.empty(); }, 3000));
    EXPECT_FALSE(connected);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Error, 10060);
    EXPECT_EQ(Reports[0].Msg, client.ErrorText(10060));
    client.Disconnect();
    EXPECT_EQ(OpenDescriptors(), before);

    // Given up while both attempts still wait: every socket of the race is
    // closed, nothing is reported later (not even once its bound has passed),
    // and the next Join works.
    Reports.clear();
    client.Timeout = 30;
    client.SConnect();
    ASSERT_TRUE(WaitFor([&] { return client.IsRacing(); }, 5000));
    timers.Advance(250);
    EXPECT_EQ(OpenDescriptors(), before + 2);
    client.Disconnect();
    EXPECT_EQ(OpenDescriptors(), before);
    timers.Advance(60000);
    DeliverPosted();
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(Reports.empty()) << Reports.front().Msg.toStdString();
    client.Timers = nullptr;
    EXPECT_TRUE(Join(client, server, "dual.test"));
    EXPECT_TRUE(Reports.empty()) << Reports.front().Msg.toStdString();
}

// The parent's side: builds the two namespaces and runs the tests above in a
// child inside the joining one.
TEST(NamespacesTest, JoinRacesBetweenNamespaces) {
    for (const QString& unavailable : {NamespacesUnavailable(), NotInstalled({{"nft", "nftables"}})})
        if (!unavailable.isEmpty()) GTEST_SKIP() << unavailable.toStdString();
    const std::string tag = "race" + std::to_string(getpid());
    const std::string a = tag + "a", b = tag + "b";
    QTemporaryDir files;
    const QString hosts = files.filePath(QStringLiteral("hosts"));
    {
        std::ofstream out(hosts.toStdString());
        out << "2001:db8:6::3 dual.test\n192.0.2.2 dual.test\n"
               "2001:db8:6::3 silent.test\n192.0.2.3 silent.test\n";
    }
    const bool built = Shell(
        "ip netns add " + a + "\n" + "ip netns add " + b + "\n" + "ip link add " + tag +
        "x netns " + a + " type veth peer name " + tag + "y netns " + b + "\n" + "ip -n " + a +
        " link set lo up; ip -n " + b + " link set lo up\n" + "ip -n " + a + " link set " + tag +
        "x up; ip -n " + b + " link set " + tag + "y up\n" + "ip -n " + a +
        " addr add 2001:db8:6::1/64 dev " + tag + "x nodad\n" + "ip -n " + a +
        " addr add 192.0.2.1/24 dev " + tag + "x\n" + "ip -n " + b +
        " addr add 2001:db8:6::2/64 dev " + tag + "y nodad\n" + "ip -n " + b +
        " addr add 2001:db8:6::3/64 dev " + tag + "y nodad\n" + "ip -n " + b +
        " addr add 192.0.2.2/24 dev " + tag + "y\n" + "ip -n " + b + " addr add 192.0.2.3/24 dev " +
        tag + "y\n" + "ip netns exec " + b +
        " nft -f - <<'EOF'\n"
        "table inet silent {\n chain input {\n  type filter hook input priority 0; policy accept;\n"
        "  ip6 daddr 2001:db8:6::3 drop\n  ip daddr 192.0.2.3 drop\n }\n}\nEOF\n");
    int child = -1;
    QString output;
    if (built)
        output = RunTestsInNamespace(
            a, QStringLiteral("RaceInNamespaces.*"),
            QStringLiteral("%1=/run/netns/%2").arg(ChildSwitch, QString::fromStdString(b)), child,
            {{hosts, QStringLiteral("/etc/hosts")}});
    Shell("ip netns del " + a + " 2>/dev/null; ip netns del " + b + " 2>/dev/null || true");
    ASSERT_TRUE(built) << "the namespaces could not be set up";
    EXPECT_EQ(child, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 3 tests")) << output.toStdString();
}

// The one listening socket covers both families, so a port already held by a
// listener of either family is refused with the same report, and nothing is
// left listening half.
TEST_F(DualStackTest, PortHeldInEitherFamilyIsRefusedInBind) {
    for (const int family : {AF_INET, AF_INET6}) {
        SCOPED_TRACE(family == AF_INET ? "IPv4 holder" : "IPv6 holder");
        Reports.clear();
        const int holder = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(holder, 0);
        sockaddr_storage at{};
        if (family == AF_INET6) {
            const int only = 1;
            setsockopt(holder, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
            reinterpret_cast<sockaddr_in6*>(&at)->sin6_family = AF_INET6;
        } else {
            reinterpret_cast<sockaddr_in*>(&at)->sin_family = AF_INET;
        }
        ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&at), AddressLength(at)), 0);
        ASSERT_EQ(listen(holder, 1), 0);
        socklen_t length = sizeof at;
        getsockname(holder, reinterpret_cast<sockaddr*>(&at), &length);
        const quint16 port = ntohs(reinterpret_cast<sockaddr_in*>(&at)->sin_port);

        TSockets server;
        server.Port = QString::number(port);
        server.OnErrorOccurred = [this](TSockets*, int, int Error, const QString& Msg) {
            Reports.push_back({Error, Msg});
        };
        server.StartListen();
        EXPECT_LT(server.ListenSocket(), 0);
        ASSERT_EQ(Reports.size(), 1u);
        EXPECT_EQ(Reports[0].Error, 10048);
        EXPECT_EQ(Reports[0].Msg, server.ErrorText(10048));
        close(holder);
    }
}

// ----- the stagger --------------------------------------------------------

namespace {

// A loopback listener whose accept queue is full: a SYN sent to it goes
// unanswered, so a connect to it stays pending, as to a silent host.
struct TSilentListener {
    TSilentListener() {
        Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(Listener, reinterpret_cast<sockaddr*>(&at), sizeof at);
        listen(Listener, 0);
        socklen_t length = sizeof at;
        getsockname(Listener, reinterpret_cast<sockaddr*>(&at), &length);
        std::memcpy(&Address, &at, sizeof at);
        // Fill the queue until a connect no longer completes.
        for (int i = 0; i < 8; ++i) {
            const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            Fillers.push_back(s);
            ::connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
            pollfd fd{s, POLLOUT, 0};
            if (poll(&fd, 1, 100) == 0) break;
        }
    }
    ~TSilentListener() {
        for (int s : Fillers)
            close(s);
        close(Listener);
    }
    int Listener = -1;
    std::vector<int> Fillers;
    sockaddr_storage Address{};
};

sockaddr_storage RefusedAddress() {
    // A port just released: nothing listens there, so the connect is refused.
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t length = sizeof at;
    getsockname(s, reinterpret_cast<sockaddr*>(&at), &length);
    close(s);
    sockaddr_storage a{};
    std::memcpy(&a, &at, sizeof at);
    return a;
}

} // namespace

// The next address is tried only once the one before has had its 250 ms
// (at once when it fails), one at a time, until the bound: the race's time is
// moved by hand, so a race that starts the next one together with the first,
// waits longer or never tries it fails here, however slow the machine.
TEST(ConnectRaceTest, NextAttemptStartsAfterTheStaggerOrAtOnceWhenOneFails) {
    const TSilentListener silent;
    const sockaddr_storage refused = RefusedAddress();
    const struct {
        const char* Name;
        std::vector<sockaddr_storage> Addresses;
        std::vector<long long> StartsMs; // when each attempt begins
    } cases[] = {
        {"three silent", {silent.Address, silent.Address, silent.Address}, {0, 250, 500}},
        {"refused, then silent", {refused, silent.Address, silent.Address}, {0, 0, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TManualTimers timers;
        std::vector<long long> opened;
        int doneError = -1;
        TConnectRace race(
            c.Addresses, 250, 5000,
            [&](int Family) {
                opened.push_back(timers.NowMs());
                return int(socket(Family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            },
            [](int Socket) { close(Socket); },
            [&](int Socket, int Error) {
                if (Socket >= 0) close(Socket);
                doneError = Error;
            },
            nullptr, timers);
        race.Begin();
        for (size_t i = 0; i < c.StartsMs.size(); ++i) {
            const long long at = c.StartsMs[i];
            if (at > timers.NowMs()) {
                timers.Advance(at - 1 - timers.NowMs());
                DeliverPosted();
                EXPECT_EQ(opened.size(), i) << "attempt " << i << " started before its time";
                timers.Advance(1);
            }
            // A failure is seen through the event loop; the time stands still meanwhile.
            ASSERT_TRUE(WaitFor([&] { return opened.size() > i; }))
                << "attempt " << i << " never started";
            EXPECT_EQ(opened[i], at) << "attempt " << i;
        }
        timers.Advance(4999 - timers.NowMs());
        DeliverPosted();
        EXPECT_EQ(opened.size(), c.StartsMs.size()) << "nothing more starts";
        EXPECT_EQ(doneError, -1) << "ended before the bound";
        timers.Advance(1);
        EXPECT_EQ(doneError, 10060);
    }
}
