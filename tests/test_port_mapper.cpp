// The router's port mapping against a real miniupnpd in a home network made of
// network namespaces (tests/nat/router_bed.sh): the starting copy runs in the
// LAN namespace, the internet side is reached by making sockets in the WAN
// namespace.
#include "app/NetworkSettings.h"
#include "net/LocalAddress.h"
#include "net/PortMapper.h"
#include "net/Sockets.h"
#include "support/game_fixture.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// libminiupnpc calls addr_is_reserved through its PLT to decide whether an IGD
// with a reserved external address counts as connected; the bed's router sits
// on 203.0.113.1, so a test can make that range count as public to see the
// connected case as well.
static std::atomic<bool> BedAddressIsPublic{false};
extern "C" int addr_is_reserved(const char* Address) {
    using TReal = int (*)(const char*);
    static const auto real = reinterpret_cast<TReal>(dlsym(RTLD_NEXT, "addr_is_reserved"));
    if (BedAddressIsPublic && Address && std::strncmp(Address, "203.0.113.", 10) == 0) return 0;
    return real ? real(Address) : 0;
}

namespace {

constexpr const char* External = "203.0.113.1";

// A TCP connection to Address:5002 made within Ms milliseconds, or -1.
int ConnectWithin(const char* Address, int Ms) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(5002);
    inet_pton(AF_INET, Address, &to.sin_addr);
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        close(s);
        return -1;
    }
    pollfd fd{s, POLLOUT, 0};
    int error = -1;
    socklen_t length = sizeof error;
    if (poll(&fd, 1, Ms) != 1 || getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
        error != 0) {
        close(s);
        return -1;
    }
    fcntl(s, F_SETFL, fcntl(s, F_GETFL) & ~O_NONBLOCK);
    return s;
}

// A listener on port 5002 that is not the program: it shows whether the
// router forwards the port, whatever the program does.
int PlainListener() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(5002);
    if (bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(s, 4) != 0) {
        close(s);
        return -1;
    }
    return s;
}

QString LastChatLine(const TDramlet& w) {
    return w.Memo1->document()->lastBlock().text();
}

} // namespace

// This machine's interfaces as seen in the bed, without asking a name
// service for the host name: where the host name is not in /etc/hosts, that
// query goes out through the bed's router, which drops it, and would only
// wait for the resolver's time-out.
TAddressSources BedSources() {
    TAddressSources sources = SystemAddressSources();
    sources.HostName = [] { return std::optional<std::string>(); };
    return sources;
}

class RouterBedTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        static int count = 0;
        prefix = QStringLiteral("nat%1x%2").arg(getpid()).arg(++count);
        home = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        CurrentNetworkSettings().PortMapping = true;
    }
    void TearDown() override {
        GameTest::TearDown();
        mapper.reset();
        CurrentNetworkSettings().PortMapping = false;
        BedAddressIsPublic = false;
        if (home >= 0) setns(home, CLONE_NEWNET);
        for (int fd : {home, lan, wan})
            if (fd >= 0) close(fd);
        if (built) Bed(QStringLiteral("down %1 %2").arg(prefix, dir.path()));
    }

    static int Bed(const QString& Arguments) {
        const QString command =
            QStringLiteral("bash %1 %2").arg(QStringLiteral(DRAMLET_ROUTER_BED), Arguments);
        const int status = std::system(command.toLocal8Bit().constData());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Builds the bed and moves this thread into its LAN namespace; skips the
    // test when the kernel refuses namespaces.
    void Up(const char* Variant) {
        const int rc = Bed(QStringLiteral("up %1 %2 %3").arg(prefix, Variant, dir.path()));
        built = true;
        if (rc == 2) GTEST_SKIP() << "the kernel refuses network namespaces here";
        ASSERT_EQ(rc, 0) << "router bed did not come up";
        lan = open(("/run/netns/" + prefix + "-lan").toLocal8Bit().constData(), O_RDONLY);
        wan = open(("/run/netns/" + prefix + "-wan").toLocal8Bit().constData(), O_RDONLY);
        ASSERT_GE(lan, 0);
        ASSERT_GE(wan, 0);
        ASSERT_EQ(setns(lan, CLONE_NEWNET), 0);
    }

    // The window as the program makes it, finding its address in the bed's
    // LAN as the system gives it (at once).
    TDramlet& OpenInBed() {
        TDramlet& w = Open();
        w.AddressSources = BedSources();
        w.AddressLookupBoundMs = 0;
        return w;
    }
    // A connection from the internet side to the router's external port 5002.
    int FromInternet(int Ms = 1000) {
        EXPECT_EQ(setns(wan, CLONE_NEWNET), 0);
        const int s = ConnectWithin(External, Ms);
        EXPECT_EQ(setns(lan, CLONE_NEWNET), 0);
        return s;
    }
    // Whether the internet side reaches a plain listener in the LAN.
    bool ForwardedToLan() {
        const int listener = PlainListener();
        EXPECT_GE(listener, 0);
        const int s = FromInternet();
        if (s >= 0) close(s);
        close(listener);
        return s >= 0;
    }

    // Waits for the mapper's attempt to end; the time from Start to its end.
    qint64 AttemptEnds(const TPortMapper& Mapper, const QElapsedTimer& Since) {
        EXPECT_TRUE(WaitFor([&] { return Mapper.Mapping().State != TPortMapping::Asking; },
                            Mapper.Settings().AttemptMs + 3000));
        return Since.elapsed();
    }

    QString prefix;
    QTemporaryDir dir;
    bool built = false;
    int home = -1, lan = -1, wan = -1;
    std::unique_ptr<TPortMapper> mapper;
};

TEST_F(RouterBedTest, StartOpensThePortForAWholeGameAndExitClosesItAgain) {
    Up("full");
    if (IsSkipped()) return;
    EXPECT_FALSE(ForwardedToLan()) << "the router forwards before Start";

    TDramlet& w = OpenInBed();
    w.FormActivate();
    w.Button1Click();
    ASSERT_GE(PeerSocket->ListenSocket(), 0);
    ASSERT_TRUE(w.PortMapper);
    ASSERT_TRUE(WaitFor([&] { return w.PortMapper->Mapping().InPlace(); }, 6000));
    EXPECT_EQ(w.PortMapper->Mapping().Method, TMappingMethod::NatPmp);
    EXPECT_EQ(w.Edit3->text(), External);
    EXPECT_TRUE(w.Edit3->toolTip().contains("through the router (NAT-PMP): 203.0.113.1"))
        << w.Edit3->toolTip().toStdString();
    EXPECT_EQ(w.StatusPanels[1]->text(), "Open");

    const int s = FromInternet();
    ASSERT_GE(s, 0) << "the internet side does not reach the starting copy";
    peer.socket = std::make_unique<QTcpSocket>();
    ASSERT_TRUE(peer.socket->setSocketDescriptor(s));
    ASSERT_TRUE(WaitFor([] { return Connected; }));
    EXPECT_TRUE(peer.Expect(ScoreMessage(w)));
    peer.Send("C0017         2         ");
    EXPECT_TRUE(WaitFor([&] { return w.Label9->text() == "7"; }));
    Drag(BlackForce->Pieces[2], 4, 3);
    EXPECT_TRUE(peer.Expect("5,2,4,3,00,N"));
    peer.Send("M<Opp> hello from afar");
    EXPECT_TRUE(WaitFor([&] { return LastChatLine(w) == " <Opp> hello from afar"; }));
    w.Memo2->textCursor().insertText("hi back");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(w.Memo2, &press);
    EXPECT_TRUE(peer.Expect("M<Opp> hi back"));

    window.reset(); // what closing the program does
    EXPECT_TRUE(peer.Expect("C100"));
    EXPECT_FALSE(ForwardedToLan()) << "the mapping outlived the program";
}

// Each router the bed can be, as the starting copy meets it.
struct TRouterCase {
    const char* Variant;
    bool Public; // the bed's external range counts as public for libminiupnpc
    TPortMapping::TState State;
    TMappingMethod Method;
    bool MayBeUnreachable;
    const char* Word;
};

void PrintTo(const TRouterCase& Case, std::ostream* Out) {
    *Out << Case.Variant << (Case.Public ? " router, external address public" : " router");
}

class RouterKindsTest : public RouterBedTest, public ::testing::WithParamInterface<TRouterCase> {};

TEST_P(RouterKindsTest, StartListensAtOnceAndTheAttemptEndsWithinItsBound) {
    const TRouterCase& c = GetParam();
    Up(c.Variant);
    if (IsSkipped()) return;
    BedAddressIsPublic = c.Public;

    TDramlet& w = OpenInBed();
    w.FormActivate();
    QElapsedTimer clock;
    clock.start();
    w.Button1Click();
    EXPECT_LT(clock.elapsed(), 200) << "Start waited for the router";
    ASSERT_GE(PeerSocket->ListenSocket(), 0);
    EXPECT_EQ(w.Edit3->text(), ChooseLocalAddress(BedSources()));
    EXPECT_EQ(w.StatusPanels[1]->text(), "Asking");

    ASSERT_TRUE(w.PortMapper);
    const qint64 took = AttemptEnds(*w.PortMapper, clock);
    EXPECT_LE(took, w.PortMapper->Settings().AttemptMs + 1000);
    const TPortMapping& m = w.PortMapper->Mapping();
    EXPECT_EQ(m.State, c.State) << m.Failure.toStdString();
    EXPECT_EQ(m.Method, c.Method);
    EXPECT_EQ(m.MayBeUnreachable, c.MayBeUnreachable);
    EXPECT_EQ(w.StatusPanels[1]->text(), c.Word);
    if (c.State == TPortMapping::Mapped) {
        EXPECT_EQ(w.Edit3->text(), External);
        EXPECT_EQ(w.Edit3->toolTip().contains("may not be reachable"), c.MayBeUnreachable);
        const int s = FromInternet();
        EXPECT_GE(s, 0) << "mapped, but the internet side does not get through";
        if (s >= 0) close(s);
    } else {
        EXPECT_EQ(w.Edit3->text(), ChooseLocalAddress(BedSources()));
        EXPECT_TRUE(w.Edit3->toolTip().contains("forward TCP port 5002"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routers, RouterKindsTest,
    ::testing::Values(
        TRouterCase{"natpmp", false, TPortMapping::Mapped, TMappingMethod::NatPmp, false, "Open"},
        // libminiupnpc reports an IGD with a reserved external address as not
        // connected, as behind carrier-grade NAT: still asked, with a warning.
        TRouterCase{"upnp", false, TPortMapping::Mapped, TMappingMethod::Upnp, true, "Open?"},
        TRouterCase{"upnp", true, TPortMapping::Mapped, TMappingMethod::Upnp, false, "Open"},
        TRouterCase{"silent", false, TPortMapping::Failed, TMappingMethod::None, false, "Closed"}),
    [](const auto& Info) {
        return std::string(Info.param.Variant) + (Info.param.Public ? "Connected" : "");
    });

// A short lease, renewed while listening, outlives its first lifetime; Stop
// removes it by the method that made it.
class LeaseTest : public RouterBedTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeaseTest, TheMappingIsRenewedWhileHeldAndRemovedOnStop) {
    Up(GetParam());
    if (IsSkipped()) return;
    BedAddressIsPublic = true;
    TPortMapper::TSettings settings;
    settings.LeaseSeconds = 2;
    settings.MinRenewMs = 500; // the short lease is the test's, not a router's
    mapper = std::make_unique<TPortMapper>(settings);
    mapper->Start(5002);
    ASSERT_TRUE(WaitFor([&] { return mapper->Mapping().State != TPortMapping::Asking; }, 7000));
    ASSERT_TRUE(mapper->Mapping().InPlace()) << mapper->Mapping().Failure.toStdString();
    EXPECT_TRUE(ForwardedToLan());
    WaitFor([] { return false; }, 4500); // more than two lifetimes
    EXPECT_TRUE(ForwardedToLan()) << "the lease ran out: it was not renewed";
    EXPECT_TRUE(mapper->Mapping().InPlace());
    mapper->Stop();
    EXPECT_EQ(mapper->Mapping().State, TPortMapping::Off);
    EXPECT_TRUE(WaitFor([&] { return !ForwardedToLan(); }, 3000)) << "Stop left the port open";
}

INSTANTIATE_TEST_SUITE_P(Methods, LeaseTest, ::testing::Values("natpmp", "upnp"));

// With port mapping turned off (store or command line), Start asks no router
// and says so at a glance.
TEST_F(RouterBedTest, StartAsksNoRouterWhenPortMappingIsOff) {
    Up("full"); // a router that would answer, and a game port of the test's own
    if (IsSkipped()) return;
    CurrentNetworkSettings().PortMapping = false;
    TDramlet& w = OpenInBed();
    w.FormActivate();
    w.Button1Click();
    ASSERT_GE(PeerSocket->ListenSocket(), 0);
    EXPECT_EQ(w.PortMapper, nullptr);
    EXPECT_EQ(w.StatusPanels[1]->text(), "Off");
    EXPECT_EQ(w.Edit3->text(), ChooseLocalAddress(BedSources()));
    WaitFor([] { return false; }, 500);
    const int s = FromInternet();
    EXPECT_LT(s, 0) << "the router was asked";
    if (s >= 0) close(s);
}
