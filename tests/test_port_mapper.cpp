// The router's port mapping against a real miniupnpd in a home network made of
// network namespaces (tests/nat/router_bed.sh): the starting copy runs in the
// LAN namespace, the internet side is reached by making sockets in the WAN
// namespace.
#include "session/NetworkSettings.h"
#include "net/LocalAddress.h"
#include "net/NatPmp.h"
#include "net/PortMapper.h"
#include "net/Sockets.h"
#include "support/game_fixture.h"
#include "support/heartbeat.h"
#include "support/manual_timers.h"
#include "support/namespace_child.h"

#include <QElapsedTimer>
#include <QFile>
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
#include <link.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

// libminiupnpc calls addr_is_reserved through its PLT to decide whether an IGD
// with a reserved external address counts as connected; the bed's router sits
// on 203.0.113.1, so a test can make that range count as public to see the
// connected case as well.
static std::atomic<bool> BedAddressIsPublic{false};

// The library's own addr_is_reserved. It comes with the local network's
// module, which is loaded on its own (not into the global scope RTLD_NEXT
// searches): it is found among the objects loaded by then.
static void* LibraryAddrIsReserved() {
    void* found = nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* Info, size_t, void* Found) {
            if (!Info->dlpi_name || !std::strstr(Info->dlpi_name, "libminiupnpc")) return 0;
            if (void* library = dlopen(Info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD)) {
                *static_cast<void**>(Found) = dlsym(library, "addr_is_reserved");
                dlclose(library);
            }
            return 1;
        },
        &found);
    return found;
}

extern "C" int addr_is_reserved(const char* Address) {
    using TReal = int (*)(const char*);
    static const auto real = reinterpret_cast<TReal>(LibraryAddrIsReserved());
    if (BedAddressIsPublic && Address && std::strncmp(Address, "203.0.113.", 10) == 0) return 0;
    return real ? real(Address) : 0;
}

namespace {

constexpr const char* External = "203.0.113.1";

// A TCP connection to Address:Port made within Ms milliseconds, or -1.
int ConnectWithin(const char* Address, int Ms, quint16 Port = 5002) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(Port);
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

// A listener on Port that is not the program: it shows whether the router
// forwards the port, whatever the program does.
int PlainListener(quint16 Port = 5002) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(Port);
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
    // test, saying why, where namespaces cannot be made or a program the bed
    // runs is not installed.
    void Up(const char* Variant) {
        const bool daemon = std::strcmp(Variant, "silent") != 0 && std::strcmp(Variant, "scripted") != 0;
        for (const QString& unavailable :
             {NamespacesUnavailable(), NotInstalled({{"nft", "nftables"}, {"python3", "python3"}}),
              daemon ? NotInstalled({{"miniupnpd", "miniupnpd-nftables"}}) : QString()})
            if (!unavailable.isEmpty()) GTEST_SKIP() << unavailable.toStdString();
        const int rc = Bed(QStringLiteral("up %1 %2 %3").arg(prefix, Variant, dir.path()));
        built = true;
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
        w.Match().AddressSources = BedSources();
        w.Match().AddressLookupBoundMs = 0;
        return w;
    }
    // Runs Work on a thread of its own in the internet side's namespace. This
    // thread stays in the LAN: a mapper's thread reads the routes in /proc/net,
    // which are this process's main thread's.
    int OnInternet(const std::function<int()>& Work) {
        int result = -1;
        std::thread([&] {
            if (setns(wan, CLONE_NEWNET) == 0) result = Work();
        }).join();
        return result;
    }
    // A connection from the internet side to the router's external Port.
    int FromInternet(int Ms = 1000, quint16 Port = 5002) {
        return OnInternet([&] { return ConnectWithin(External, Ms, Port); });
    }
    // Whether the internet side reaches a plain listener in the LAN.
    bool ForwardedToLan(quint16 Port = 5002) {
        const int listener = PlainListener(Port);
        EXPECT_GE(listener, 0);
        const int s = FromInternet(1000, Port);
        if (s >= 0) close(s);
        close(listener);
        return s >= 0;
    }
    // Whether a datagram from the internet side to the router's UDP Port
    // reaches a plain socket on that port in the LAN within Ms.
    bool UdpForwardedToLan(quint16 Port, int Ms = 1000) {
        const auto udp = [](quint16 Bound) {
            const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(Bound);
            EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
            return s;
        };
        const int inside = udp(Port);
        const int outside = OnInternet([&] { return udp(0); });
        EXPECT_GE(outside, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(Port);
        inet_pton(AF_INET, External, &to.sin_addr);
        EXPECT_EQ(sendto(outside, "ping", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 4);
        pollfd fd{inside, POLLIN, 0};
        char got[8] = {};
        const bool came = poll(&fd, 1, Ms) == 1 && recv(inside, got, sizeof got, 0) == 4 &&
                          std::memcmp(got, "ping", 4) == 0;
        close(outside);
        close(inside);
        return came;
    }

    // Waits for the mapper's attempt to end; the time from Start to its end.
    qint64 AttemptEnds(const TPortMapper& Mapper, const QElapsedTimer& Since) {
        EXPECT_TRUE(WaitFor([&] { return Mapper.Mapping().State != TPortMapping::Asking; },
                            Mapper.Settings().AttemptMs + 20000));
        return Since.elapsed();
    }

    QString prefix;
    QTemporaryDir dir;
    bool built = false;
    int home = -1, lan = -1, wan = -1;
    std::unique_ptr<TPortMapper> mapper;
};

// The NAT-PMP client of the Windows build, against the bed's real
// miniupnpd: the router's external address, a mapping that opens the port
// from the internet, and its removal, which closes it again.
TEST_F(RouterBedTest, OwnNatPmpClientMapsAndRemovesThroughTheRealRouter) {
    Up("natpmp");
    if (IsSkipped()) return;
    ASSERT_FALSE(ForwardedToLan());
    const int listener = PlainListener();
    ASSERT_GE(listener, 0);
    const auto within = [](int Ms) {
        return TNatPmpClient::TClock::now() + std::chrono::milliseconds(Ms);
    };
    TNatPmpClient client(inet_addr("192.168.77.1"));
    TNatPmpAnswer answer;
    ASSERT_EQ(client.PublicAddress(answer, within(3000)), 0);
    in_addr external{};
    external.s_addr = answer.ExternalAddress;
    EXPECT_STREQ(inet_ntoa(external), External);
    ASSERT_EQ(client.Map(TPortProtocol::Tcp, 5002, 5002, 600, answer, within(3000)), 0);
    EXPECT_EQ(answer.InternalPort, 5002);
    EXPECT_EQ(answer.MappedPort, 5002);
    EXPECT_GT(answer.Lifetime, 0u);
    int s = FromInternet();
    EXPECT_GE(s, 0) << "the mapping does not forward the port";
    if (s >= 0) close(s);
    ASSERT_EQ(client.Map(TPortProtocol::Tcp, 5002, 0, 0, answer, within(3000)), 0);
    s = FromInternet();
    EXPECT_LT(s, 0) << "the removal left the port open";
    if (s >= 0) close(s);
    close(listener);
}

TEST_F(RouterBedTest, StartOpensThePortForAWholeGameAndExitClosesItAgain) {
    Up("full");
    if (IsSkipped()) return;
    EXPECT_FALSE(ForwardedToLan()) << "the router forwards before Start";

    TDramlet& w = OpenInBed();
    w.FormActivate();
    w.Button1Click();
    ASSERT_GE(PeerSocket()->ListenSocket(), 0);
    ASSERT_TRUE(w.Match().PortMapper());
    ASSERT_TRUE(WaitFor([&] { return w.Match().PortMapper()->Mapping().InPlace(); }, 6000));
    EXPECT_EQ(w.Match().PortMapper()->Mapping().Method, TMappingMethod::NatPmp);
    EXPECT_EQ(w.Edit3->text(), External);
    EXPECT_TRUE(w.Edit3->toolTip().contains("through the router (NAT-PMP): 203.0.113.1"))
        << w.Edit3->toolTip().toStdString();
    EXPECT_EQ(w.StatusPanels[1]->text(), "Open");

    const int s = FromInternet();
    ASSERT_GE(s, 0) << "the internet side does not reach the starting copy";
    peer.socket = std::make_unique<QTcpSocket>();
    ASSERT_TRUE(peer.socket->setSocketDescriptor(s));
    ASSERT_TRUE(WaitFor([] { return Connected(); }));
    EXPECT_TRUE(peer.Expect(ScoreMessage(w)));
    peer.Send("C0017         2         ");
    EXPECT_TRUE(WaitFor([&] { return w.Label9->text() == "7"; }));
    Drag(Black(2), 4, 3);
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
    // The router's answer comes through the event loop, which has not run since.
    ASSERT_TRUE(w.Match().PortMapper());
    EXPECT_EQ(w.Match().PortMapper()->Mapping().State, TPortMapping::Asking)
        << "Start waited for the router";
    ASSERT_GE(PeerSocket()->ListenSocket(), 0);
    EXPECT_EQ(w.Edit3->text(), ChooseLocalAddress(BedSources()));
    EXPECT_EQ(w.StatusPanels[1]->text(), "Asking");

    ASSERT_TRUE(w.Match().PortMapper());
    // Unbounded, the silent router's attempt would take NAT-PMP's own two
    // minutes of retries.
    const qint64 took = AttemptEnds(*w.Match().PortMapper(), clock);
    EXPECT_LE(took, w.Match().PortMapper()->Settings().AttemptMs + 5000);
    const TPortMapping& m = w.Match().PortMapper()->Mapping();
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
    // The mapping and each renewal come as a delivery in state Mapped.
    int mapped = 0;
    QObject::connect(mapper.get(), &TPortMapper::MappingChanged, [&](const TPortMapping& m) {
        if (m.InPlace()) ++mapped;
    });
    mapper->Start(5002);
    ASSERT_TRUE(WaitFor([&] { return mapper->Mapping().State != TPortMapping::Asking; }, 7000));
    ASSERT_TRUE(mapper->Mapping().InPlace()) << mapper->Mapping().Failure.toStdString();
    EXPECT_TRUE(ForwardedToLan());
    // Renewed every MinRenewMs at the earliest: four renewals put the check
    // past two lifetimes of the first lease.
    EXPECT_TRUE(WaitFor([&] { return mapped >= 5; }, 30000)) << mapped - 1 << " renewals";
    EXPECT_TRUE(ForwardedToLan()) << "the lease ran out: it was not renewed";
    EXPECT_TRUE(mapper->Mapping().InPlace());
    mapper->Stop();
    EXPECT_EQ(mapper->Mapping().State, TPortMapping::Off);
    EXPECT_TRUE(WaitFor([&] { return !ForwardedToLan(); }, 3000)) << "Stop left the port open";
}

INSTANTIATE_TEST_SUITE_P(Methods, LeaseTest, ::testing::Values("natpmp", "upnp"));

// A UDP port, as an invitation's path asks for one, is forwarded by either
// method (the UDP port, not the TCP one of that number) and closed by Stop.
class UdpMappingTest : public RouterBedTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UdpMappingTest, AUdpPortIsForwardedAndRemovedOnStop) {
    Up(GetParam());
    if (IsSkipped()) return;
    BedAddressIsPublic = true;
    constexpr quint16 port = 53111;
    ASSERT_FALSE(UdpForwardedToLan(port)) << "the router forwards before Start";
    TPortMapper::TSettings settings;
    settings.Protocol = TPortProtocol::Udp;
    mapper = std::make_unique<TPortMapper>(settings);
    mapper->Start(port);
    ASSERT_TRUE(WaitFor([&] { return mapper->Mapping().State != TPortMapping::Asking; }, 7000));
    const TPortMapping& m = mapper->Mapping();
    ASSERT_TRUE(m.InPlace()) << m.Failure.toStdString();
    EXPECT_EQ(m.Method, std::strcmp(GetParam(), "natpmp") == 0 ? TMappingMethod::NatPmp
                                                                : TMappingMethod::Upnp);
    EXPECT_EQ(m.ExternalAddress, External);
    EXPECT_EQ(m.ExternalPort, port);
    EXPECT_TRUE(UdpForwardedToLan(port, 3000)) << "mapped, but no datagram gets through";
    EXPECT_FALSE(ForwardedToLan(port)) << "the TCP port was forwarded";
    mapper->Stop();
    EXPECT_TRUE(WaitFor([&] { return !UdpForwardedToLan(port); }, 3000)) << "Stop left the port open";
}

INSTANTIATE_TEST_SUITE_P(Methods, UdpMappingTest, ::testing::Values("natpmp", "upnp"));

// With port mapping turned off (store or command line), Start asks no router
// and says so at a glance.
TEST_F(RouterBedTest, StartAsksNoRouterWhenPortMappingIsOff) {
    Up("full"); // a router that would answer, and a game port of the test's own
    if (IsSkipped()) return;
    CurrentNetworkSettings().PortMapping = false;
    TDramlet& w = OpenInBed();
    w.FormActivate();
    w.Button1Click();
    ASSERT_GE(PeerSocket()->ListenSocket(), 0);
    EXPECT_EQ(w.Match().PortMapper(), nullptr);
    EXPECT_EQ(w.StatusPanels[1]->text(), "Off");
    EXPECT_EQ(w.Edit3->text(), ChooseLocalAddress(BedSources()));
    DeliverPosted();
    const int s = FromInternet();
    EXPECT_LT(s, 0) << "the router was asked";
    if (s >= 0) close(s);
}

// ----- a scripted router -------------------------------------------------

// The bed's router played by tests/nat/fake_router.py, which answers as the
// test says (it reads DIR/fake.json for every request) and logs each request.
class ScriptedRouterTest : public RouterBedTest {
protected:
    void TearDown() override {
        mapper.reset();
        RouterBedTest::TearDown();
    }
    void Script(const QString& Json) {
        QFile file(dir.filePath("fake.json.new"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Json.toUtf8());
        file.close();
        // Replaced whole, so that the router never reads half a file.
        ASSERT_EQ(std::rename(dir.filePath("fake.json.new").toLocal8Bit().constData(),
                              dir.filePath("fake.json").toLocal8Bit().constData()),
                  0);
    }
    TManualTimers Timers; // outlives the mapper, which TearDown ends
    bool ManualTime = false;
    // How long until the mapper's next renewal or retry falls due.
    long long DueInMs() const { return Timers.NextDueMs() < 0 ? -1 : Timers.NextDueMs() - Timers.NowMs(); }
    void UpScripted(const QString& Json) {
        Script(Json);
        Up("scripted");
    }
    // The router's log lines of one kind ("natpmp-map", "http", ...), as
    // (seconds on the router's clock, details).
    std::vector<std::pair<double, QString>> Requests(const QString& Kind) {
        std::vector<std::pair<double, QString>> found;
        QFile file(dir.filePath("fake.log"));
        if (!file.open(QIODevice::ReadOnly)) return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() >= 2 && parts[1] == Kind.toLatin1())
                found.push_back({parts[0].toDouble(),
                                 QString::fromLatin1(line.mid(parts[0].size() + Kind.size() + 2))});
        }
        return found;
    }
    // How many requests the router has had that it answers slowly when told
    // to stall Stall ("description" or a SOAP action).
    size_t StalledRequests(const char* Stall) {
        const QString stall = QLatin1String(Stall);
        const auto requests = Requests("http");
        return size_t(std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
            return stall == "description" ? r.second.contains(" GET ") : r.second.endsWith(stall);
        }));
    }
    // Starts a mapper with Settings on the game port and waits for its first
    // attempt to end.
    // (Its renewals and retries on the hand-moved timers when ManualTime is set.)
    const TPortMapping& MapWith(const TPortMapper::TSettings& Settings) {
        mapper = ManualTime ? std::make_unique<TPortMapper>(Settings, nullptr, Timers)
                            : std::make_unique<TPortMapper>(Settings);
        mapper->Start(5002);
        EXPECT_TRUE(WaitFor([&] { return mapper->Mapping().State != TPortMapping::Asking; },
                            Settings.AttemptMs + 20000));
        return mapper->Mapping();
    }
    static TPortMapper::TSettings NatPmpOnly() {
        TPortMapper::TSettings s;
        s.UseUpnp = false;
        return s;
    }
    static TPortMapper::TSettings UpnpOnly() {
        TPortMapper::TSettings s;
        s.UseNatPmp = false;
        return s;
    }
    static QString NatPmp(const QString& External, const QString& Lifetime = "null",
                          bool Silent = false) {
        return QStringLiteral(R"({"natpmp": {"external": "%1", "lifetime": %2, "silent": %3}})")
            .arg(External, Lifetime, Silent ? "true" : "false");
    }
    // An IGD at the gateway, found by SSDP, whose control says External.
    static QString Upnp(const QString& External, const char* Stall = "none") {
        return QStringLiteral(R"({"ssdp": {"replies": [["192.168.77.1",
            "http://192.168.77.1:8080/desc.xml"]]}, "http": [{"bind": "192.168.77.1",
            "port": 8080, "external": "%1", "stall": "%2"}]})")
            .arg(External, QLatin1String(Stall));
    }
};

// A router that opens another port outside than the one asked for: a UDP
// port's other one is kept and told (whoever is given the address can use
// it), a TCP one is handed back, as the game is always joined at its port.
TEST_F(ScriptedRouterTest, NatPmpOtherPortIsKeptForUdpAndHandedBackForTcp) {
    UpScripted(R"({"natpmp": {"external": "203.0.113.1", "lifetime": null, "mapped": 40001}})");
    if (IsSkipped()) return;
    const struct {
        TPortProtocol Protocol;
        TPortMapping::TState State;
        int ExternalPort;
        QStringList Asked; // what the router was asked, in order
    } cases[] = {{TPortProtocol::Udp, TPortMapping::Mapped, 40001, {"5002 3600 udp"}},
                 {TPortProtocol::Tcp, TPortMapping::Failed, 0, {"5002 3600 tcp", "5002 0 tcp"}}};
    for (const auto& c : cases) {
        const QString name = c.Protocol == TPortProtocol::Udp ? "udp" : "tcp";
        SCOPED_TRACE(name.toStdString());
        TPortMapper::TSettings settings = NatPmpOnly();
        settings.Protocol = c.Protocol;
        const TPortMapping& m = MapWith(settings);
        EXPECT_EQ(m.State, c.State) << m.Failure.toStdString();
        EXPECT_EQ(m.ExternalPort, c.ExternalPort);
        if (c.State == TPortMapping::Failed) {
            EXPECT_TRUE(m.Failure.contains("offered another port")) << m.Failure.toStdString();
        }
        mapper.reset();
        QStringList asked;
        for (const auto& r : Requests("natpmp-map"))
            if (r.second.endsWith(name)) asked << r.second;
        EXPECT_EQ(asked.mid(0, c.Asked.size()), c.Asked);
    }
}

// What a NAT-PMP router says its external address is decides the word: an
// address nobody can connect to is no mapping; one behind another NAT is a
// doubtful one.
TEST_F(ScriptedRouterTest, NatPmpExternalAddressIsBelievedOnlyWhereItCanBeTrue) {
    UpScripted(NatPmp("203.0.113.1"));
    if (IsSkipped()) return;
    const struct {
        const char* External;
        TPortMapping::TState State;
        bool MayBeUnreachable;
    } cases[] = {
        {"0.0.0.0", TPortMapping::Failed, false},
        {"255.255.255.255", TPortMapping::Failed, false},
        {"224.0.0.1", TPortMapping::Failed, false},
        {"127.0.0.1", TPortMapping::Failed, false},
        {"169.254.10.1", TPortMapping::Failed, false},
        // Carrier-grade NAT's shared range, at both of its ends, and just past it.
        {"100.64.0.1", TPortMapping::Mapped, true},
        {"100.127.255.254", TPortMapping::Mapped, true},
        {"100.128.0.1", TPortMapping::Mapped, false},
        {"192.168.1.1", TPortMapping::Mapped, true},
        {"198.51.100.7", TPortMapping::Mapped, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.External);
        Script(NatPmp(c.External));
        const TPortMapping& m = MapWith(NatPmpOnly());
        EXPECT_EQ(m.State, c.State) << m.Failure.toStdString();
        EXPECT_EQ(m.MayBeUnreachable, c.MayBeUnreachable);
        EXPECT_EQ(m.ExternalAddress, c.State == TPortMapping::Mapped ? c.External : "");
        mapper.reset();
    }
}

// A grant of no time is no mapping; a grant of one second is not renewed
// every second, and says that the port will be closed between renewals.
TEST_F(ScriptedRouterTest, NatPmpLifetimeZeroIsNoMappingAndOneIsNotRenewedEverySecond) {
    UpScripted(NatPmp("198.51.100.7", "0"));
    if (IsSkipped()) return;
    const TPortMapping& none = MapWith(NatPmpOnly());
    EXPECT_EQ(none.State, TPortMapping::Failed);
    EXPECT_FALSE(none.InPlace());
    mapper.reset();

    Script(NatPmp("198.51.100.7", "1"));
    const size_t before = Requests("natpmp-map").size();
    ManualTime = true;
    const TPortMapping& short_ = MapWith(NatPmpOnly());
    EXPECT_EQ(short_.State, TPortMapping::Mapped);
    EXPECT_TRUE(short_.MayBeUnreachable) << "a lease that lapses before its renewal is shown Open";
    EXPECT_TRUE(short_.LeaseTooShort);
    // The renewal falls due at the floor, and only then is the router asked again.
    EXPECT_EQ(DueInMs(), NatPmpOnly().MinRenewMs) << "renewed faster than its floor";
    EXPECT_EQ(Requests("natpmp-map").size() - before, 1u) << "renewed faster than its floor";
    Timers.Advance(NatPmpOnly().MinRenewMs);
    EXPECT_TRUE(WaitFor([&] { return Requests("natpmp-map").size() - before == 2; }, 5000))
        << "never renewed";
}

// The lease is renewed at half its lifetime: late enough not to flood the
// router, early enough that the port never closes.
TEST_F(ScriptedRouterTest, LeaseIsRenewedAtHalfItsLifetime) {
    UpScripted(NatPmp("198.51.100.7", "4"));
    if (IsSkipped()) return;
    TPortMapper::TSettings settings = NatPmpOnly();
    settings.MinRenewMs = 500;
    ManualTime = true;
    ASSERT_TRUE(MapWith(settings).InPlace());
    // Four seconds granted: the renewal falls due after two.
    const long long due = DueInMs();
    EXPECT_GE(due, 2000) << "renewed too early";
    EXPECT_LE(due, 2000) << "renewed too late: the lease lapses around its end";
    EXPECT_EQ(Requests("natpmp-map").size(), 1u);
    Timers.Advance(2000);
    ASSERT_TRUE(WaitFor([&] { return Requests("natpmp-map").size() >= 2; }, 6000))
        << "never renewed";
    EXPECT_TRUE(mapper->Mapping().InPlace());
}

// A renewal the router does not answer closes the port, but it is asked
// again (with back-off) and the port opens once the router answers again.
TEST_F(ScriptedRouterTest, FailedRenewalIsTriedAgainUntilTheRouterAnswers) {
    UpScripted(NatPmp("198.51.100.7", "2"));
    if (IsSkipped()) return;
    TPortMapper::TSettings settings = NatPmpOnly();
    settings.MinRenewMs = 500;
    settings.RetryMs = 500;
    settings.NatPmpMs = 600;
    ASSERT_TRUE(MapWith(settings).InPlace());
    Script(NatPmp("198.51.100.7", "2", true));
    ASSERT_TRUE(WaitFor([&] { return mapper->Mapping().State == TPortMapping::Failed; }, 5000));
    // A retry goes unanswered as well: the router hears it after the failure.
    const auto heard = [&] {
        return Requests(QStringLiteral("natpmp-public")).size() +
               Requests(QStringLiteral("natpmp-map")).size();
    };
    const size_t atFailure = heard();
    ASSERT_TRUE(WaitFor([&] { return heard() > atFailure; }, 6000)) << "no retry";
    EXPECT_FALSE(mapper->Mapping().InPlace());
    Script(NatPmp("198.51.100.7", "2"));
    EXPECT_TRUE(WaitFor([&] { return mapper->Mapping().InPlace(); }, 6000))
        << "the failed renewal was never tried again";
}

// What a UPnP router says its external address is, when it cannot be one.
TEST_F(ScriptedRouterTest, UpnpExternalAddressThatCannotBeTrueIsNoMapping) {
    UpScripted(Upnp("203.0.113.1"));
    if (IsSkipped()) return;
    const QString cases[] = {QStringLiteral("not-an-address"), QString(100000, u'9'),
                             QStringLiteral("2001:db8::1"), QStringLiteral("0.0.0.0"),
                             QStringLiteral("127.0.0.1")};
    for (const QString& external : cases) {
        SCOPED_TRACE(external.left(20).toStdString());
        Script(Upnp(external));
        const TPortMapping& m = MapWith(UpnpOnly());
        EXPECT_EQ(m.State, TPortMapping::Failed) << m.ExternalAddress.left(40).toStdString();
        EXPECT_TRUE(m.ExternalAddress.isEmpty());
        mapper.reset();
    }
    for (const auto& [at, request] : Requests("http"))
        EXPECT_FALSE(request.contains("AddPortMapping")) << "asked for a useless mapping";
}

// Only the default gateway is the router: a LAN host that answers the
// search first is never asked, whether or not the gateway answers too.
TEST_F(ScriptedRouterTest, UpnpDeviceThatIsNotTheGatewayIsNeverAsked) {
    const QString impostor = QStringLiteral(R"(["192.168.77.3", "http://192.168.77.3:8080/desc.xml"])");
    const QString gateway = QStringLiteral(R"(["192.168.77.1", "http://192.168.77.1:8080/desc.xml"])");
    const QString servers = QStringLiteral(R"("http": [
        {"bind": "192.168.77.3", "port": 8080, "external": "203.0.113.9"},
        {"bind": "192.168.77.1", "port": 8080, "external": "203.0.113.1"}])");
    UpScripted(QStringLiteral(R"({"ssdp": {"replies": [%1]}, %2})").arg(impostor, servers));
    if (IsSkipped()) return;
    const TPortMapping& alone = MapWith(UpnpOnly());
    EXPECT_EQ(alone.State, TPortMapping::Failed) << alone.ExternalAddress.toStdString();
    mapper.reset();

    Script(QStringLiteral(R"({"ssdp": {"replies": [%1, %2]}, %3})").arg(impostor, gateway, servers));
    const TPortMapping& both = MapWith(UpnpOnly());
    EXPECT_EQ(both.State, TPortMapping::Mapped) << both.Failure.toStdString();
    EXPECT_EQ(both.ExternalAddress, "203.0.113.1");
    for (const auto& [at, request] : Requests("http"))
        EXPECT_FALSE(request.startsWith("192.168.77.3")) << request.toStdString();
}

// A search answer that points at this machine (its LAN address or loopback)
// or at the game port is never fetched: that would take the game's one
// opponent slot.
TEST_F(ScriptedRouterTest, LocationAtThisMachineOrTheGamePortIsNeverFetched) {
    UpScripted(QStringLiteral(R"({"ssdp": {"replies": [
        ["192.168.77.1", "http://192.168.77.2:5002/rootDesc.xml"],
        ["192.168.77.1", "http://127.0.0.1:5002/rootDesc.xml"],
        ["192.168.77.1", "http://192.168.77.1:5002/rootDesc.xml"]]}})"));
    if (IsSkipped()) return;
    const int listener = PlainListener();
    ASSERT_GE(listener, 0);
    const TPortMapping& m = MapWith(UpnpOnly());
    EXPECT_EQ(m.State, TPortMapping::Failed);
    ASSERT_FALSE(Requests("ssdp-search").empty()) << "the router was never searched for";
    pollfd fd{listener, POLLIN, 0};
    EXPECT_EQ(poll(&fd, 1, 200), 0) << "the mapper connected to the game port";
    close(listener);
}

// A device that answers the search but sends its description or its
// AddPortMapping answer a byte a second: the attempt still ends within its
// bound, the owner's thread never waits, and the mapper goes at once.
TEST_F(ScriptedRouterTest, StallingDeviceNeitherHoldsTheAttemptNorTheThreadNorTheExit) {
    UpScripted(Upnp("203.0.113.1", "description"));
    if (IsSkipped()) return;
    {
        // A mapping in place whose removal the router stalls: the owner
        // waits for the removal no longer than its exit bound. The removal's
        // own bound is made long: an owner that waited for it, or for the
        // stalled answer, would be held half a minute or more.
        Script(Upnp("203.0.113.1", "DeletePortMapping"));
        TPortMapper::TSettings slowRemoval = UpnpOnly();
        slowRemoval.RemoveMs = 30000;
        ASSERT_TRUE(MapWith(slowRemoval).InPlace()) << mapper->Mapping().Failure.toStdString();
        THeartbeat beat;
        QElapsedTimer clock;
        clock.start();
        mapper.reset();
        constexpr qint64 exitBound = TPortMapper::ExitWaitMs + 5000;
        EXPECT_LT(clock.elapsed(), exitBound) << "removal held the owner";
        EXPECT_LT(beat.Longest(), exitBound) << "the thread was held";
        ASSERT_TRUE(WaitFor([&] { return !Requests("http").empty() &&
                                         Requests("http").back().second.contains("DeletePortMapping"); }))
            << "the removal was never sent";
    }
    for (const char* stall : {"description", "AddPortMapping"}) {
        SCOPED_TRACE(stall);
        Script(Upnp("203.0.113.1", stall));
        THeartbeat beat;
        QElapsedTimer clock;
        clock.start();
        // Held by the stall, the attempt would take minutes.
        const TPortMapping& m = MapWith(UpnpOnly());
        EXPECT_LE(clock.elapsed(), mapper->Settings().AttemptMs + 5000);
        EXPECT_EQ(m.State, TPortMapping::Failed);
        // Destroyed at once after Start, and in the middle of the stall. The
        // attempt's bound is made long, so that a destructor that waited for
        // the attempt to end would take half a minute.
        TPortMapper::TSettings patient = UpnpOnly();
        patient.AttemptMs = 30000;
        for (const bool stalled : {false, true}) {
            SCOPED_TRACE(stalled ? "in the stall" : "at once");
            const size_t asked = StalledRequests(stall);
            mapper = std::make_unique<TPortMapper>(patient);
            mapper->Start(5002);
            if (stalled) {
                ASSERT_TRUE(WaitFor([&] { return StalledRequests(stall) > asked; }, 10000));
            }
            clock.restart();
            mapper.reset();
            EXPECT_LT(clock.elapsed(), 5000) << "destroying waited for the attempt";
        }
        // The device sends a byte a second: a thread that waited on it would
        // show a gap of a second at least.
        ::testing::Test::RecordProperty("LongestGapMs", int(beat.Longest()));
        EXPECT_LT(beat.Longest(), THeartbeat::HeldMs) << "the thread was held";
    }
}
