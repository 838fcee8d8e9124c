#include "net/Sockets.h"
#include "net/SocketApi.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <gtest/gtest.h>


#include <vector>

namespace {

struct TReport {
    int Socket;
    int Error;
    QString Msg;
    bool operator==(const TReport&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TReport& r) {
    return out << "{" << r.Socket << ", " << r.Error << ", " << r.Msg.toStdString() << "}";
}

struct TBox {
    QString Caption;
    QString Text;
    bool operator==(const TBox&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TBox& b) {
    return out << "{" << b.Caption.toStdString() << ": " << b.Text.toStdString() << "}";
}

// A plain blocking socket for playing the peer exactly as a test needs it.
struct TRawSocket {
    int Fd = -1;
    ~TRawSocket() {
        if (Fd >= 0) SocketApi::Close(Fd);
    }
    static int Make(bool NonBlocking = false) {
        const int s = SocketApi::Open(AF_INET, SOCK_STREAM, 0);
        if (s >= 0 && !NonBlocking) SocketApi::SetNonBlocking(s, false);
        return s;
    }
    // Connects to 127.0.0.1:Port; gives whether the connection was made.
    bool Connect(int Port) {
        Fd = Make();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(Port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(SocketApi::Native(Fd), reinterpret_cast<sockaddr*>(&address),
                         sizeof address) == 0;
    }
    // Binds to a free loopback port without listening: connecting there is refused,
    // and the port stays taken for the test's lifetime.
    int BindWithoutListening() {
        Fd = Make();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(SocketApi::Native(Fd), reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(SocketApi::Native(Fd), reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    // Closes with an immediate reset instead of an orderly close.
    void Reset() {
        SocketApi::SetAbortiveClose(Fd);
        SocketApi::Close(Fd);
        Fd = -1;
    }
    void CloseInOrder() {
        SocketApi::Close(Fd);
        Fd = -1;
    }
};


// Descriptors the process holds (on Windows its sockets).
int OpenDescriptors() {
#ifdef _WIN32
    return OpenSockets();
#else
    return int(QDir("/proc/self/fd").entryList(QDir::Files).size());
#endif
}

// The notifiers the component keeps for one socket.
std::vector<QSocketNotifier*> NotifiersOf(TSockets& Component, int Socket) {
    std::vector<QSocketNotifier*> found;
    for (QSocketNotifier* n : Component.findChildren<QSocketNotifier*>())
        if (n->socket() == Socket) found.push_back(n);
    return found;
}

bool AnyEnabled(const std::vector<QSocketNotifier*>& Notifiers) {
    for (const QSocketNotifier* n : Notifiers)
        if (n->isEnabled()) return true;
    return false;
}

} // namespace

class SocketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SocketMessageBoxHook = [this](const QString& Caption, const QString& Text) {
            Boxes.push_back({Caption, Text});
        };
        SocketExitHook = [this](int Code) { Exits.push_back(Code); };
    }
    void TearDown() override {
        SocketMessageBoxHook = nullptr;
        SocketExitHook = nullptr;
    }

    // Records every report of the component (the handler road of ReportError).
    void Hear(TSockets& Component) {
        Component.OnErrorOccurred = [this](TSockets*, int Socket, int Error, const QString& Msg) {
            Reports.push_back({Socket, Error, Msg});
        };
    }

    // Server listening on a free port, accepting in OnSessionAvailable.
    int Listen(TSockets& Server) {
        Server.Port = "0";
        Server.OnSessionAvailable = [this](TSockets* Sender, int) {
            Accepted.push_back(Sender->AcceptSession());
        };
        Server.StartListen();
        return Server.ListeningPort();
    }

    // Client and server connected over loopback; both keep what they read in
    // OnDataAvailable and count their OnDataNeeded.
    void Connect(TSockets& Server, TSockets& Client) {
        if (Server.ListenSocket() < 0) Listen(Server);
        const size_t before = Accepted.size();
        bool connected = false;
        Client.Port = QString::number(Server.ListeningPort());
        Client.IPAddr = "127.0.0.1";
        Client.OnSessionConnected = [&connected](TSockets*, int) { connected = true; };
        Read(Server, ServerGot);
        Read(Client, ClientGot);
        Server.OnDataNeeded = [this](TSockets*, int Socket) { ServerNeeded.push_back(Socket); };
        Client.OnDataNeeded = [this](TSockets*, int Socket) { ClientNeeded.push_back(Socket); };
        Client.SConnect();
        ASSERT_TRUE(WaitFor([&] { return connected && Accepted.size() > before; }));
        Client.OnSessionConnected = nullptr;
    }

    static void Read(TSockets& Component, std::vector<QByteArray>& Into) {
        Component.OnDataAvailable = [&Into](TSockets* Sender, int) {
            Into.push_back(Sender->GetText());
        };
    }

    static QByteArray Joined(const std::vector<QByteArray>& Texts) {
        QByteArray all;
        for (const QByteArray& t : Texts)
            all += t;
        return all;
    }

    std::vector<TReport> Reports;
    std::vector<TBox> Boxes;
    std::vector<int> Exits;
    std::vector<int> Accepted;
    std::vector<QByteArray> ServerGot, ClientGot;
    std::vector<int> ServerNeeded, ClientNeeded;
};

TEST_F(SocketsTest, ReportErrorGoesToTheHandlerOrToABoxThatEndsTheProgram) {
    TSockets heard;
    Hear(heard);
    heard.ReportError(7, "FD_CONNECT", 10061);
    EXPECT_EQ(Reports, (std::vector<TReport>{{7, 10061, "Connection refused"}}));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(Exits.empty());

    TSockets unheard;
    unheard.ReportError(7, "FD_CONNECT", 10061);
    EXPECT_EQ(Boxes,
              (std::vector<TBox>{
                  {"WINSOCK ERROR", "Error 10061 in function FD_CONNECT\r\nConnection refused"}}));
    EXPECT_EQ(Exits, std::vector<int>{0});
}

TEST_F(SocketsTest, OperationsWithoutAConnection) {
    TSockets sockets;
    EXPECT_TRUE(sockets.GetText().isEmpty());
    EXPECT_TRUE(Boxes.empty());

    sockets.SetText("CPass");
    sockets.Disconnect();
    EXPECT_EQ(sockets.DataSocket(), -1);
    EXPECT_EQ(Boxes, (std::vector<TBox>{
                         {"WINSOCK ERROR", "Error 10038 in function SetText (Send)\r\n"
                                           "Socket operation on non-socket"},
                         {"WINSOCK ERROR", "Error 10038 in function Disconnect (closesocket)\r\n"
                                           "Socket operation on non-socket"}}));
    EXPECT_EQ(Exits, (std::vector<int>{0, 0}));

    Boxes.clear();
    Hear(sockets);
    sockets.SetText("CPass");
    sockets.Disconnect();
    EXPECT_EQ(Reports, (std::vector<TReport>{{-1, 10038, "Socket operation on non-socket"},
                                             {-1, 10038, "Socket operation on non-socket"}}));
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(SocketsTest, ImpossibleSettingsAreAnsweredByABoxAndMakeNoSocket) {
    struct TCase {
        QString Port, IPAddr;
        bool Listen;
        QString Box;
    };
    const QString longPort(32, u'1');
    const QString longAddress(257, u'a');
    const TCase cases[] = {
        {"", "", true, "No Port Specified"},
        {"", "127.0.0.1", false, "No Port Specified"},
        {"5002", "", false, "No IP Address Specified"},
        {longPort, "", true, "Port Too Long"},
        {longPort, "127.0.0.1", false, "Port Too Long"},
        {"5002", longAddress, false, "IP Address Too Long"},
        {"5002", "no-such-host.invalid", false, "Cannot convert host address"},
    };
    for (const TCase& c : cases) {
        Boxes.clear();
        TSockets sockets;
        Hear(sockets);
        sockets.Port = c.Port;
        sockets.IPAddr = c.IPAddr;
        const int before = OpenDescriptors();
        if (c.Listen)
            sockets.StartListen();
        else
            sockets.SConnect();
        EXPECT_EQ(Boxes, (std::vector<TBox>{{"WINSOCK ERROR", c.Box}})) << c.Box.toStdString();
        // A name's lookup runs on a thread of its own, which may still be
        // closing the resolver's descriptors as it ends: a socket left open
        // would stay in the count for good.
        EXPECT_TRUE(WaitFor([&] { return OpenDescriptors() == before; }, 10000))
            << c.Box.toStdString() << ": " << OpenDescriptors() << " descriptors, " << before
            << " before";
        EXPECT_EQ(sockets.ListenSocket(), -1);
        EXPECT_EQ(sockets.DataSocket(), -1);
    }
    EXPECT_TRUE(Reports.empty());
    EXPECT_TRUE(Exits.empty());
}

TEST_F(SocketsTest, PortIsAServiceNameOrANumberUpTo65535) {
    struct TCase {
        QString Port;
        QString Error;
    };
    const TCase bad[] = {
        {"abc", "'abc' is not a valid integer value"},
        {"50 02", "'50 02' is not a valid integer value"},
        {"65536", "Range check error"},
        {"-1", "Range check error"},
        {"99999999999", "Range check error"},
    };
    for (const TCase& c : bad) {
        for (const bool listen : {true, false}) {
            TSockets sockets;
            Hear(sockets);
            sockets.Port = c.Port;
            sockets.IPAddr = "127.0.0.1";
            const int before = OpenDescriptors();
            try {
                listen ? sockets.StartListen() : sockets.SConnect();
                ADD_FAILURE() << "accepted port " << c.Port.toStdString();
            } catch (const EDramletError& e) {
                EXPECT_EQ(e.Message, c.Error);
            }
            EXPECT_EQ(OpenDescriptors(), before);
            EXPECT_EQ(sockets.ListenSocket(), -1);
            EXPECT_EQ(sockets.DataSocket(), -1);
        }
    }
    EXPECT_TRUE(Reports.empty());

    // A number and a service name both become the listening port.
    TSockets numbered;
    Hear(numbered);
    TRawSocket probe;
    const int free = probe.BindWithoutListening();
    probe.CloseInOrder();
    numbered.Port = QString::number(free);
    numbered.StartListen();
    EXPECT_EQ(numbered.ListeningPort(), free);

    // A service above the privileged ports; Wine's list has no binkp.
    const char* name = "binkp";
    const servent* service = getservbyname(name, "tcp");
    if (!service) service = getservbyname(name = "ms-sql-s", "tcp");
    if (!service) GTEST_SKIP() << "neither binkp nor ms-sql-s in the services list: install the "
                                 "Debian package netbase (/etc/services)";
    const quint16 servicePort = ntohs(quint16(service->s_port));
    TSockets named;
    Hear(named);
    named.Port = name;
    named.StartListen();
    if (!Reports.empty() && Reports.front().Error == 10048)
        GTEST_SKIP() << "port of " << name << " in use: end the program that holds it";
    EXPECT_TRUE(Reports.empty());
    EXPECT_EQ(named.ListeningPort(), servicePort);
}

TEST_F(SocketsTest, ConnectedPairExchangesTextsBothWays) {
    TSockets server, client;
    Hear(server);
    Hear(client);
    std::vector<int> available;
    Listen(server);
    server.OnSessionAvailable = [&](TSockets* Sender, int Socket) {
        available.push_back(Socket);
        Accepted.push_back(Sender->AcceptSession());
    };
    Connect(server, client);
    EXPECT_EQ(available, std::vector<int>{server.ListenSocket()});
    EXPECT_EQ(Accepted, std::vector<int>{server.DataSocket()});

    client.SetText("5,0,4,1,00,N");
    ASSERT_TRUE(WaitFor([&] { return !ServerGot.empty(); }));
    server.SetText("CPass");
    ASSERT_TRUE(WaitFor([&] { return !ClientGot.empty(); }));
    DeliverPosted();
    EXPECT_EQ(ServerGot, std::vector<QByteArray>{"5,0,4,1,00,N"});
    EXPECT_EQ(ClientGot, std::vector<QByteArray>{"CPass"});
    // FD_WRITE comes once when the connection is made, not after every send.
    EXPECT_EQ(ServerNeeded, std::vector<int>{server.DataSocket()});
    EXPECT_EQ(ClientNeeded, std::vector<int>{client.DataSocket()});

    // A name that does not resolve leaves the connection as it was.
    const int data = client.DataSocket();
    client.IPAddr = "no-such-host.invalid";
    client.SConnect();
    EXPECT_EQ(Boxes, (std::vector<TBox>{{"WINSOCK ERROR", "Cannot convert host address"}}));
    EXPECT_EQ(client.DataSocket(), data);
    EXPECT_TRUE(Reports.empty());
}

// A listener whose queue is full and that never accepts drops every further
// SYN: a connect to it gets no answer at all, as with a host that is gone.
struct TSilentListener {
    TRawSocket Listener;
    TRawSocket Queued[2];
    int Port = 0;
    bool Open() {
        Port = Listener.BindWithoutListening();
        if (listen(SocketApi::Native(Listener.Fd), 0) != 0) return false;
        for (TRawSocket& queued : Queued) {
            queued.Fd = TRawSocket::Make(true);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(quint16(Port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::connect(SocketApi::Native(queued.Fd), reinterpret_cast<sockaddr*>(&address),
                      sizeof address);
        }
        // The first fills the queue once its handshake is through.
        sockaddr_storage peer{};
        return WaitFor([&] { return SocketApi::PeerName(Queued[0].Fd, peer); });
    }
};

// An asynchronous connect that nobody answers waited for the system to give
// up, about two minutes; it ends after Timeout seconds, told once.
TEST_F(SocketsTest, UnansweredConnectEndsAfterTimeoutAsFdConnect) {
    TSilentListener silent;
    ASSERT_TRUE(silent.Open());
    TSockets client;
    Hear(client);
    bool connected = false;
    client.OnSessionConnected = [&](TSockets*, int) { connected = true; };
    client.Port = QString::number(silent.Port);
    client.IPAddr = "127.0.0.1";
    client.Timeout = 1;
    QElapsedTimer clock;
    clock.start();
    client.SConnect();
    EXPECT_TRUE(Reports.empty());
    // Left to the system, the connect would fail only after about two minutes.
    ASSERT_TRUE(WaitFor([&] { return !Reports.empty(); }, 30000));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 10000);
    DeliverPosted();
    EXPECT_EQ(Reports,
              (std::vector<TReport>{{client.DataSocket(), 10060, "Connection timed out"}}));
    EXPECT_FALSE(connected);
    EXPECT_FALSE(AnyEnabled(NotifiersOf(client, client.DataSocket())));
}

TEST_F(SocketsTest, RefusedConnectIsReportedOnceAsFdConnect) {
    TRawSocket closedPort;
    const int port = closedPort.BindWithoutListening();
    for (const bool heard : {false, true}) {
        Boxes.clear();
        Exits.clear();
        Reports.clear();
        TSockets client;
        if (heard) Hear(client);
        bool connected = false;
        client.OnSessionConnected = [&](TSockets*, int) { connected = true; };
        client.Port = QString::number(port);
        client.IPAddr = "127.0.0.1";
        client.SConnect();
        // The attempt itself only "would block".
        EXPECT_TRUE(Boxes.empty() && Reports.empty());
        ASSERT_TRUE(WaitFor([&] { return !Boxes.empty() || !Reports.empty(); }));
        DeliverPosted();
        if (heard) {
            EXPECT_EQ(Reports,
                      (std::vector<TReport>{{client.DataSocket(), 10061, "Connection refused"}}));
        } else {
            EXPECT_EQ(Boxes,
                      (std::vector<TBox>{{"WINSOCK ERROR", "Error 10061 in function FD_CONNECT\r\n"
                                                           "Connection refused"}}));
            EXPECT_EQ(Exits, std::vector<int>{0});
        }
        EXPECT_FALSE(connected);
        EXPECT_FALSE(AnyEnabled(NotifiersOf(client, client.DataSocket())));
    }
}

TEST_F(SocketsTest, ReceiveIsBoundedByMaximumReceiveLengthAndCutAtAZeroByte) {
    TSockets server, client;
    Hear(server);
    Hear(client);
    Connect(server, client);
    server.MaximumReceiveLength = 5;

    // One arrival longer than the limit is read in pieces, one FD_READ each.
    client.SetText("abcdefghijkl");
    ASSERT_TRUE(WaitFor([&] { return Joined(ServerGot).size() == 12; }));
    EXPECT_EQ(ServerGot, (std::vector<QByteArray>{"abcde", "fghij", "kl"}));

    // Bytes after a zero byte within one receive are not returned.
    ServerGot.clear();
    client.SetText(QByteArray("ab\0cd", 5));
    ASSERT_TRUE(WaitFor([&] { return !ServerGot.empty(); }));
    client.SetText("ef");
    ASSERT_TRUE(WaitFor([&] { return ServerGot.size() == 2; }));
    EXPECT_EQ(ServerGot, (std::vector<QByteArray>{"ab", "ef"}));
    EXPECT_TRUE(Reports.empty());
}

// A reader that lets go of each text before the next read gets every read at
// its own length, longer or shorter than the one before, and one that keeps
// its texts (above) finds them unchanged by the reads after them.
TEST_F(SocketsTest, ReaderThatLetsGoOfEachTextGetsEveryReadAtItsOwnLength) {
    TSockets server, client;
    Hear(server);
    Hear(client);
    Connect(server, client);
    server.MaximumReceiveLength = 5;
    QByteArray all;
    std::vector<qsizetype> lengths;
    server.OnDataAvailable = [&](TSockets* Sender, int) {
        const QByteArray text = Sender->GetText();
        all += text;
        lengths.push_back(text.size());
    };
    const struct {
        QByteArray Sent;
        std::vector<qsizetype> Reads;
    } steps[] = {
        {"abcdefghijkl", {5, 5, 2}},
        {"x", {1}},
        {"mnopq", {5}},
        {QByteArray("r\0s", 3), {1}},
        {"tuvwxyz", {5, 2}},
    };
    std::vector<qsizetype> expected;
    for (const auto& step : steps) {
        expected.insert(expected.end(), step.Reads.begin(), step.Reads.end());
        client.SetText(step.Sent);
        ASSERT_TRUE(WaitFor([&] { return lengths.size() >= expected.size(); })) << step.Sent.constData();
    }
    DeliverPosted();
    EXPECT_EQ(lengths, expected);
    EXPECT_EQ(all, "abcdefghijklxmnopqrtuvwxyz");
    EXPECT_TRUE(Reports.empty());
}

TEST_F(SocketsTest, OrderlyCloseRaisesSessionClosedOnceAndDisarmsTheSocket) {
    TSockets server;
    Hear(server);
    std::vector<int> closed;
    server.OnSessionClosed = [&](TSockets*, int Socket) { closed.push_back(Socket); };
    const int port = Listen(server);
    TRawSocket peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(WaitFor([&] { return !Accepted.empty(); }));
    Read(server, ServerGot);

    ASSERT_EQ(SocketApi::Send(peer.Fd, "C100", 4), 4);
    peer.CloseInOrder();
    ASSERT_TRUE(WaitFor([&] { return !closed.empty(); }));
    DeliverPosted();
    EXPECT_EQ(ServerGot, std::vector<QByteArray>{"C100"});
    EXPECT_EQ(closed, std::vector<int>{server.DataSocket()});
    EXPECT_TRUE(server.GetText().isEmpty());
    EXPECT_TRUE(Reports.empty());
    EXPECT_FALSE(AnyEnabled(NotifiersOf(server, server.DataSocket())));

    const int data = server.DataSocket();
    server.Disconnect();
    EXPECT_TRUE(NotifiersOf(server, data).empty());
    // The listening socket still listens and is still registered.
    TRawSocket next;
    ASSERT_TRUE(next.Connect(port));
    EXPECT_TRUE(WaitFor([&] { return Accepted.size() == 2; }));
}

TEST_F(SocketsTest, ResetIsReportedAsFdCloseAndLaterSendsFailWithoutKilling) {
    if (!AbortiveCloseResets())
        GTEST_SKIP() << "an abortive close makes no reset on this system (Wine closes in order): "
                        "it runs on Linux and on a real Windows";
    for (const bool heard : {false, true}) {
        Boxes.clear();
        Exits.clear();
        Reports.clear();
        Accepted.clear();
        TSockets server;
        if (heard) Hear(server);
        bool closed = false;
        server.OnSessionClosed = [&](TSockets*, int) { closed = true; };
        const int port = Listen(server);
        TRawSocket peer;
        ASSERT_TRUE(peer.Connect(port));
        ASSERT_TRUE(WaitFor([&] { return !Accepted.empty(); }));
        peer.Reset();
        ASSERT_TRUE(WaitFor([&] { return !Boxes.empty() || !Reports.empty(); }));
        DeliverPosted();
        // The peer is gone: sending must give a report, never SIGPIPE.
        server.SetText("Restart");
        server.SetText("Restart");
        if (heard) {
            ASSERT_EQ(Reports.size(), 3u);
            EXPECT_EQ(Reports[0].Socket, server.DataSocket());
            EXPECT_TRUE(Reports[0].Error == 10054 || Reports[0].Error == 10053) << Reports[0];
            EXPECT_EQ(Reports[1],
                      (TReport{server.DataSocket(), 10054, "Connection reset by peer"}));
            EXPECT_EQ(Reports[2], Reports[1]);
        } else {
            ASSERT_EQ(Boxes.size(), 3u);
            EXPECT_TRUE(Boxes[0].Text == "Error 10054 in function FD_CLOSE\r\n"
                                         "Connection reset by peer" ||
                        Boxes[0].Text == "Error 10053 in function FD_CLOSE\r\n"
                                         "Software caused connection abort")
                << Boxes[0];
            EXPECT_EQ(Boxes[1].Text,
                      "Error 10054 in function SetText (Send)\r\nConnection reset by peer");
        }
        EXPECT_FALSE(closed);
        EXPECT_FALSE(AnyEnabled(NotifiersOf(server, server.DataSocket())));
    }
}

// Fault: the replaced connection stayed open with its notifiers, one leaked
// descriptor per connection that came and went.
TEST_F(SocketsTest, SecondIncomingConnectionReplacesAndClosesTheFirst) {
    TSockets server, first, second;
    Hear(server);
    Hear(second);
    std::vector<int> firstEnded;
    first.OnErrorOccurred = [&](TSockets*, int Socket, int, const QString&) {
        firstEnded.push_back(Socket);
    };
    first.OnSessionClosed = [&](TSockets*, int Socket) { firstEnded.push_back(Socket); };
    Connect(server, first);
    const int firstData = server.DataSocket();
    const int descriptors = OpenDescriptors();
    std::vector<QByteArray> secondGot;
    Connect(server, second);
    Read(second, secondGot);
    Read(first, ClientGot);
    ASSERT_EQ(Accepted.size(), 2u);
    EXPECT_TRUE(WaitFor([&] { return !firstEnded.empty(); }));
    EXPECT_EQ(firstEnded, std::vector<int>{first.DataSocket()});
    // The second connection's two ends are new and the server's end of the
    // first is gone (the first client still holds its own end).
    EXPECT_EQ(OpenDescriptors(), descriptors + 1);
    if (server.DataSocket() != firstData) {
        EXPECT_TRUE(NotifiersOf(server, firstData).empty());
    }
    EXPECT_EQ(NotifiersOf(server, server.DataSocket()).size(), 2u);

    server.SetText("CPass");
    ASSERT_TRUE(WaitFor([&] { return !secondGot.empty(); }));
    DeliverPosted();
    EXPECT_EQ(secondGot, std::vector<QByteArray>{"CPass"});
    EXPECT_TRUE(ClientGot.empty());
    EXPECT_TRUE(Reports.empty());
}

TEST_F(SocketsTest, SecondListenOnTheSamePortFailsInBindAndTheFirstKeepsThePort) {
    for (const bool heard : {false, true}) {
        Boxes.clear();
        Reports.clear();
        Accepted.clear();
        TSockets server;
        if (heard) Hear(server);
        std::vector<int> availableOn;
        const int port = Listen(server);
        const int first = server.ListenSocket();
        server.OnSessionAvailable = [&](TSockets*, int Socket) { availableOn.push_back(Socket); };
        server.Port = QString::number(port);
        const int descriptors = OpenDescriptors();
        server.StartListen();
        // The failed socket is closed again; the first one is still the listener.
        EXPECT_EQ(server.ListenSocket(), first);
        EXPECT_EQ(OpenDescriptors(), descriptors);
        EXPECT_EQ(server.PendingNotifications(), 0);
        if (heard) {
            ASSERT_EQ(Reports.size(), 1u);
            EXPECT_NE(Reports[0].Socket, first);
            EXPECT_EQ(Reports[0].Error, 10048);
            EXPECT_EQ(Reports[0].Msg, "Address already in use");
        } else {
            ASSERT_FALSE(Boxes.empty());
            EXPECT_EQ(Boxes[0].Text, "Error 10048 in function Bind\r\nAddress already in use");
        }
        TRawSocket peer;
        ASSERT_TRUE(peer.Connect(port));
        ASSERT_TRUE(WaitFor([&] { return !availableOn.empty(); }));
        EXPECT_EQ(availableOn, std::vector<int>{first});
    }
}

TEST_F(SocketsTest, NonBlockingFalseThenTrueRegistersAgain) {
    struct TCase {
        std::vector<bool> Writes;
        bool Notified;
    };
    const TCase cases[] = {{{false}, false}, {{false, true}, true}};
    for (const TCase& c : cases) {
        TSockets server;
        Hear(server);
        for (const bool value : c.Writes)
            server.SetNonBlocking(value);
        EXPECT_EQ(server.NonBlocking(), c.Writes.back());
        bool available = false;
        server.Port = "0";
        server.OnSessionAvailable = [&](TSockets*, int) { available = true; };
        server.StartListen();
        TRawSocket peer;
        ASSERT_TRUE(peer.Connect(server.ListeningPort()));
        EXPECT_EQ(WaitFor([&] { return available; }, c.Notified ? 3000 : 300), c.Notified);
    }
    EXPECT_TRUE(Reports.empty());
}

TEST_F(SocketsTest, BlockingCallIsCancelledAfterTimeoutWithBothReports) {
    for (const bool heard : {false, true}) {
        Boxes.clear();
        Exits.clear();
        Reports.clear();
        TSockets server, client;
        Hear(server);
        if (heard) Hear(client);
        client.SetNonBlocking(false);
        client.Timeout = 1;
        Listen(server);
        client.Port = QString::number(server.ListeningPort());
        client.IPAddr = "127.0.0.1";
        client.SConnect();
        ASSERT_TRUE(WaitFor([&] { return Accepted.size() == 1; }));
        ASSERT_TRUE(Boxes.empty() && Reports.empty());

        QElapsedTimer clock;
        clock.start();
        // Uncancelled, the call would wait for data that never comes.
        EXPECT_TRUE(client.GetText().isEmpty());
        EXPECT_GE(clock.elapsed(), 900);
        EXPECT_LT(clock.elapsed(), 10000);
        if (heard) {
            EXPECT_EQ(Reports, (std::vector<TReport>{
                                   {client.DataSocket(), 10060, "Blocking call timed out"},
                                   {client.DataSocket(), 10004, "Interrupted system call"}}));
        } else {
            EXPECT_EQ(Boxes,
                      (std::vector<TBox>{
                          {"WINSOCK CALL CANCELED", "Error 10060\r\nBlocking call timed out"},
                          {"WINSOCK ERROR", "Error 10004 in function GetText (Recv)\r\n"
                                            "Interrupted system call"}}));
            EXPECT_EQ(Exits, std::vector<int>{0});
        }
        Accepted.clear();
    }
}

TEST_F(SocketsTest, BlockingCallWithTimeoutZeroWaitsForItsData) {
    TSockets server, client;
    Hear(server);
    Hear(client);
    client.SetNonBlocking(false);
    client.Timeout = 0;
    Listen(server);
    client.Port = QString::number(server.ListeningPort());
    client.IPAddr = "127.0.0.1";
    client.SConnect();
    ASSERT_TRUE(WaitFor([&] { return Accepted.size() == 1; }));
    QTimer::singleShot(300, &server, [&] { server.SetText("late"); });
    EXPECT_EQ(client.GetText(), "late");
    client.SetText("back");
    Read(server, ServerGot);
    ASSERT_TRUE(WaitFor([&] { return !ServerGot.empty(); }));
    EXPECT_EQ(ServerGot, std::vector<QByteArray>{"back"});
    EXPECT_TRUE(Reports.empty());

    // A timeout whose milliseconds do not fit 32 bits fails before the call is made.
    client.Timeout = 3000000;
    EXPECT_THROW(client.GetText(), EIntOverflow);
}

TEST_F(SocketsTest, LargeTextToASlowReaderArrivesWholeAndInOrder) {
    TSockets server, client;
    Hear(server);
    Hear(client);
    Connect(server, client);
    server.OnDataAvailable = nullptr;
    server.MaximumReceiveLength = 65536;

    QByteArray big;
    for (int line = 0; big.size() < (8 << 20); ++line)
        big += QByteArray::number(line) + '\n';
    client.SetText(big);
    EXPECT_TRUE(Reports.empty());
    // More than 1 MiB still waits: text that may be dropped is refused whole,
    // while a plain SetText is always queued behind what waits.
    EXPECT_FALSE(client.SetTextIfRoom("tail"));
    EXPECT_EQ(Reports,
              (std::vector<TReport>{{client.DataSocket(), 10055, "No buffer space available"}}));
    client.SetText("5,0,4,1,00,N");
    EXPECT_EQ(Reports.size(), 1u);

    DeliverPosted();
    Read(server, ServerGot);
    ServerGot.push_back(server.GetText());
    ASSERT_TRUE(WaitFor([&] { return Joined(ServerGot).size() >= big.size() + 12; }, 5000));
    DeliverPosted();
    EXPECT_TRUE(Joined(ServerGot) == big + "5,0,4,1,00,N");
    // Once everything waiting has gone, FD_WRITE says so.
    EXPECT_TRUE(WaitFor([&] { return ClientNeeded.size() == 2; }));

    ServerGot.clear();
    EXPECT_TRUE(client.SetTextIfRoom("tail"));
    ASSERT_TRUE(WaitFor([&] { return !ServerGot.empty(); }));
    EXPECT_EQ(ServerGot, std::vector<QByteArray>{"tail"});
    EXPECT_EQ(Reports.size(), 1u);
}

TEST_F(SocketsTest, NotificationQueuedForADisconnectedSocketIsDropped) {
    TSockets server;
    Hear(server);
    const int port = Listen(server);
    int notifiersLeft = -1, pendingLeft = -1;
    server.OnDataNeeded = [this](TSockets*, int Socket) { ServerNeeded.push_back(Socket); };
    server.OnSessionAvailable = [&](TSockets* Sender, int) {
        // The first session is turned off at once, its FD_WRITE still queued; the
        // second most likely gets the same descriptor number back.
        const int first = Sender->AcceptSession();
        Sender->Disconnect();
        notifiersLeft = int(NotifiersOf(*Sender, first).size());
        pendingLeft = Sender->PendingNotifications();
        Accepted.push_back(Sender->AcceptSession());
        Sender->OnSessionAvailable = nullptr;
    };
    TRawSocket first, second;
    ASSERT_TRUE(first.Connect(port));
    ASSERT_TRUE(second.Connect(port));
    ASSERT_TRUE(WaitFor([&] { return !Accepted.empty(); }));
    DeliverPosted();
    EXPECT_EQ(notifiersLeft, 0);
    EXPECT_EQ(pendingLeft, 0);
    EXPECT_EQ(ServerNeeded, std::vector<int>{Accepted[0]});
    EXPECT_TRUE(Reports.empty());
}

TEST_F(SocketsTest, HandlerThatSpinsTheEventLoopGetsNoNestedNotification) {
    TSockets server, client;
    Hear(server);
    Hear(client);
    Connect(server, client);
    int depth = 0, deepest = 0;
    server.OnDataAvailable = [&](TSockets* Sender, int) {
        deepest = std::max(deepest, ++depth);
        ServerGot.push_back(Sender->GetText());
        if (ServerGot.size() == 1) {
            bool sent = false;
            QTimer::singleShot(20, &client, [&] {
                client.SetText("second");
                sent = true;
            });
            // Spins until the second text has been handed over, and then until
            // anything that would tell of it has been delivered.
            WaitFor([&] { return sent; });
            DeliverPosted();
        }
        --depth;
    };
    client.SetText("first");
    ASSERT_TRUE(WaitFor([&] { return ServerGot.size() == 2; }));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(ServerGot, (std::vector<QByteArray>{"first", "second"}));
}

TEST_F(SocketsTest, RefuseSessionTurnsAwayASecondConnector) {
    TSockets server, first, second;
    Hear(server);
    Hear(first);
    Hear(second);
    Connect(server, first);
    const int data = server.DataSocket();
    server.OnSessionAvailable = [](TSockets* Sender, int) { Sender->RefuseSession(); };
    bool turnedAway = false;
    second.OnSessionClosed = [&](TSockets*, int) { turnedAway = true; };
    second.Port = QString::number(server.ListeningPort());
    second.IPAddr = "127.0.0.1";
    second.SConnect();
    ASSERT_TRUE(WaitFor([&] { return turnedAway; }));
    EXPECT_EQ(server.DataSocket(), data);
    server.SetText("still here");
    ASSERT_TRUE(WaitFor([&] { return !ClientGot.empty(); }));
    EXPECT_EQ(ClientGot, std::vector<QByteArray>{"still here"});
    EXPECT_TRUE(Reports.empty());
}

// Regression: without address reuse, a copy started again within a minute of
// its last game could not listen: the old connection's TIME_WAIT held the port.
TEST_F(SocketsTest, ListenSucceedsWhileAnEarlierConnectionLingers) {
    int port = 0;
    {
        TSockets server;
        Hear(server);
        port = Listen(server);
        server.OnSessionAvailable = [](TSockets* Sender, int) { Sender->RefuseSession(); };
        TRawSocket peer;
        ASSERT_TRUE(peer.Connect(port));
        char byte;
        SocketApi::SetNonBlocking(peer.Fd, true);
        ASSERT_TRUE(WaitFor([&] { return SocketApi::Receive(peer.Fd, &byte, 1) == 0; }));
    }
    TSockets again;
    Hear(again);
    again.Port = QString::number(port);
    again.StartListen();
    EXPECT_TRUE(Reports.empty()) << Reports.front().Error;
    EXPECT_EQ(again.ListeningPort(), port);
}

TEST_F(SocketsTest, DestroyingTheComponentClosesEverySocket) {
    const int before = OpenDescriptors();
    {
        TSockets server, client;
        Hear(server);
        Hear(client);
        Connect(server, client);
        // A second connect replaces the first connection on both sides: the
        // listener and one connection's two ends are left.
        Connect(server, client);
        WaitFor([&] { return OpenDescriptors() == before + 3; });
        EXPECT_EQ(OpenDescriptors(), before + 3);
        client.SetText(QByteArray(4 << 20, 'x'));
    }
    EXPECT_EQ(OpenDescriptors(), before);
    // Only the replaced connection's reset may have been told.
    for (const TReport& r : Reports)
        EXPECT_TRUE(r.Error == 10054 || r.Error == 10053) << r;
}

TEST_F(SocketsTest, EveryDataSocketSendsWithoutDelay) {
    // Moves are a dozen bytes each: none may wait for more to fill a segment.
    const auto noDelay = [](int socket) {
        int on = 0;
        return SocketApi::GetOption(socket, IPPROTO_TCP, TCP_NODELAY, on) == 0 && on != 0;
    };
    TSockets server, first, second;
    Hear(server);
    Hear(first);
    Hear(second);
    Connect(server, first);
    EXPECT_TRUE(noDelay(server.DataSocket())) << "accepted";
    EXPECT_TRUE(noDelay(first.DataSocket())) << "connected";
    Connect(server, second);
    EXPECT_TRUE(noDelay(server.DataSocket())) << "accepted later";
    EXPECT_TRUE(noDelay(second.DataSocket())) << "connected later";
    EXPECT_TRUE(Reports.empty());
}
