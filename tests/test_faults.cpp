// Faults of the connection and of the peer, over real loopback sockets: each
// ends with the status text the player needs and the game as it was.
#include "session/NetworkSettings.h"
#include "support/game_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The copy's own descriptors: its stream sockets (a name lookup's thread
// opens and closes its own while it runs).
int OpenDescriptors() {
    return OpenStreamSockets();
}

// Bytes the window has not read yet from its connection.
int Unread() {
    int waiting = 0;
    if (ioctl(PeerSocket()->DataSocket(), FIONREAD, &waiting) != 0) return -1;
    return waiting;
}

// Another program on this machine that holds the game port.
class PortSquatter {
public:
    PortSquatter() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        // Earlier tests' connections may linger on the port; a listener holds it all the same.
        const int reuse = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(ScriptedPeer::GamePort);
        listening = fd >= 0 &&
                    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    listen(fd, 1) == 0;
    }
    ~PortSquatter() {
        if (fd >= 0) close(fd);
    }
    int fd;
    bool listening;
};

} // namespace

class FaultTest : public GameTest {
protected:
    void TearDown() override {
        GameTest::TearDown();
        SocketMessageBoxHook = nullptr;
    }

    // The host has moved and the peer has answered: a game under way.
    TDramlet& HostMidGame() {
        TDramlet& w = Host();
        opening = BoardState(w);
        Drag(Black(2), 4, 3);
        EXPECT_TRUE(peer.Expect("5,2,4,3,00,N"));
        peer.Send("2,1,3,2,00,N");
        EXPECT_TRUE(WaitFor([] { return BlackToMove(); }));
        return w;
    }

    // Types a line into the chat input and presses Enter.
    static void Chat(TDramlet& w, const QString& text) {
        w.Memo2->textCursor().insertText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(w.Memo2, &press);
    }

    // Counts the reads of the window's connection.
    int CountReads() {
        auto original = PeerSocket()->OnDataAvailable;
        PeerSocket()->OnDataAvailable = [this, original](TSockets* s, int n) {
            ++reads;
            original(s, n);
        };
        return reads;
    }
    int reads = 0;
    QString opening;         // the starting copy's board when its opponent connected
    std::vector<int> errors; // every error the component reported, in order
    QStringList boxes;       // every box the component showed, "caption|text"
};

TEST_F(FaultTest, PeerResetMidGameIsReportedAndTheNextPeerIsTaken) {
    TDramlet& w = HostMidGame();
    const QString before = BoardState(w);
    const linger abort{1, 0};
    ASSERT_EQ(setsockopt(int(peer.socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abort,
                         sizeof abort),
              0);
    peer.socket->abort();
    ASSERT_TRUE(WaitFor([&] { return w.StatusText().startsWith("Error:"); }));
    EXPECT_TRUE(w.StatusText() == "Error:10054 Connection reset by peer" ||
                w.StatusText() == "Error:10053 Software caused connection abort")
        << w.StatusText().toStdString();
    // The game stays as it was; with nobody on the line no turn is shown.
    EXPECT_EQ(BoardState(w), WithoutTurnMarkers(before));
    EXPECT_FALSE(Connected());

    // The broken connection no longer holds the game: a new opponent may join,
    // and begins at the opening position as its own copy does.
    ScriptedPeer next;
    ASSERT_TRUE(next.Connect());
    EXPECT_TRUE(next.Expect(ScoreMessage(w)));
    EXPECT_EQ(w.StatusText(), "Connected to opponent.");
    EXPECT_EQ(BoardState(w), opening);
}

TEST_F(FaultTest, PeerClosingInOrderIsToldAndChangesNothingElse) {
    TDramlet& w = HostMidGame();
    const QString before = GameState(w);
    peer.socket->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return w.StatusText() == "Opponent has left the game."; }));
    EXPECT_EQ(GameState(w), WithoutTurnMarkers(before));
    EXPECT_FALSE(Connected());
    EXPECT_FALSE(w.SpeedButton4->isEnabled()); // no one to pass to until the next opponent
}

TEST_F(FaultTest, SendToAVanishedPeerShowsTheErrorAndTheProgramGoesOn) {
    // A SIGPIPE would end this process: no handler may hide it.
    struct DefaultSigpipe {
        void (*previous)(int) = std::signal(SIGPIPE, SIG_DFL);
        ~DefaultSigpipe() { std::signal(SIGPIPE, previous); }
    } sigpipe;
    TDramlet& w = HostMidGame();
    // The peer vanishes with a reset the window has not taken in yet.
    const linger abort{1, 0};
    ASSERT_EQ(setsockopt(int(peer.socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abort,
                         sizeof abort),
              0);
    peer.socket->abort();
    w.PassClick();
    EXPECT_EQ(w.StatusText(), "Error:10054 Connection reset by peer");
    EXPECT_TRUE(RedToMove());
    EXPECT_FALSE(w.Match().OpponentOnLine());
    EXPECT_EQ(PeerSocket()->DataSocket(), -1);
    DeliverPosted();
    const QString before = BoardState(w);
    const QString transcript = w.Memo1->toPlainText();

    // Later sends fail quietly; a chat line says it was not sent.
    Chat(w, "anyone there?");
    EXPECT_EQ(w.StatusText().left(6), "Error:");
    EXPECT_EQ(BoardState(w), before);
    EXPECT_EQ(w.Memo1->document()->lastBlock().text(), "<You> anyone there? (not sent)");
    EXPECT_TRUE(w.Memo1->toPlainText().startsWith(transcript));
    EXPECT_TRUE(WaitFor([] { return PeerSocket()->ListeningPort() == ScriptedPeer::GamePort; }));
}

TEST_F(FaultTest, JoinWhereNothingListensIsRefused) {
    TDramlet& w = Open();
    w.FormActivate();
    const QString before = GameState(w);
    w.AskAddress = [](QString& address) {
        address = QStringLiteral("127.0.0.1");
        return true;
    };
    w.Button2Click();
    ASSERT_TRUE(WaitFor([&] { return w.StatusText() != "Looking for game."; }));
    EXPECT_EQ(w.StatusText(), "Error:10061 Connection refused");
    EXPECT_FALSE(Connected());
    EXPECT_FALSE(w.Match().OpponentOnLine());
    EXPECT_EQ(GameState(w), before);
}

TEST_F(FaultTest, JoinToANameThatDoesNotResolveShowsTheBoxAndMakesNoSocket) {
    SocketMessageBoxHook = [this](const QString& caption, const QString& text) {
        boxes << caption + u'|' + text;
    };
    TDramlet& w = Open();
    w.FormActivate();
    const QString before = GameState(w);
    const int descriptors = OpenDescriptors();
    w.AskAddress = [](QString& address) {
        address = QStringLiteral("no-such-host.invalid");
        return true;
    };
    QElapsedTimer timer;
    timer.start();
    w.Button2Click();
    // A join that waited for the socket's Timeout instead of the answer
    // would take 30 s.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(boxes, QStringList{"WINSOCK ERROR|Cannot convert host address"});
    EXPECT_EQ(PeerSocket()->DataSocket(), -1);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    DeliverPosted();
    // The box's words stay in the status bar once the box is gone.
    EXPECT_EQ(w.StatusText(), "Cannot convert host address");
    EXPECT_FALSE(Connected());
    EXPECT_EQ(GameState(w), before);
}

// Fault: after the failed bind the component also reported the listen it then
// tried on the unbound socket, so the status read "Error:10022 Invalid
// argument" instead of the cause.
TEST_F(FaultTest, StartWhileAnotherProgramHoldsThePortSaysAddressInUse) {
    PortSquatter squatter;
    ASSERT_TRUE(squatter.listening);
    TDramlet& w = Open();
    w.FormActivate();
    const QString before = GameState(w);
    auto shown = PeerSocket()->OnErrorOccurred;
    PeerSocket()->OnErrorOccurred = [&, shown](TSockets* s, int n, int e, const QString& m) {
        errors.push_back(e);
        shown(s, n, e, m);
    };
    w.Button1Click();
    DeliverPosted();
    EXPECT_EQ(errors, std::vector<int>{10048});
    EXPECT_EQ(w.StatusText(), "Error:10048 Address already in use");
    EXPECT_FALSE(Connected());
    EXPECT_EQ(GameState(w), before);
}

TEST_F(FaultTest, MegabyteOfChatStaysOneBoundedLineAndTheWindowKeepsUp) {
    TDramlet& w = HostMidGame();
    const QString before = BoardState(w);
    const int lines = w.Memo1->document()->isEmpty() ? 0 : w.Memo1->document()->blockCount();
    CountReads();

    // The event loop must keep turning while the flood is read.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0, longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    ticker.start(5);

    peer.Send("M<Opp> " + QByteArray(1 << 20, 'x'));
    // Read to the end: everything has left the peer, nothing waits in the
    // system and no read has come for a while.
    int readsSeen = -1;
    qint64 quietSince = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (reads != readsSeen || peer.socket->bytesToWrite() > 0 || Unread() != 0) {
                readsSeen = reads;
                quietSince = clock.elapsed();
            }
            return clock.elapsed() - quietSince > 150;
        },
        5000));
    ticker.stop();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_LT(longestGap, 500);

    const QString line = w.Memo1->document()->lastBlock().text();
    EXPECT_EQ(w.Memo1->document()->blockCount(), lines + 1);
    EXPECT_TRUE(line.startsWith(" <Opp> xxx"));
    EXPECT_LE(line.size(), ChatLineLimit);
    EXPECT_EQ(BoardState(w), before);

    // The stream goes on: the next message is a message, not more chat.
    w.PassClick();
    EXPECT_TRUE(peer.Expect("CPass"));
    peer.Send("2,3,3,4,00,N");
    ASSERT_TRUE(WaitFor([] { return BlackToMove(); }));
    EXPECT_EQ(Red(10).Row, 3);
    EXPECT_EQ(w.Memo1->document()->lastBlock().text(), line);
}

TEST_F(FaultTest, MoveTrickledOneByteAReadIsAppliedOnceAsIfWhole) {
    const QByteArray move = "5,0,4,1,00,N";
    QString whole;
    for (const bool trickle : {false, true}) {
        SCOPED_TRACE(trickle ? "one byte a read" : "whole");
        TDramlet& w = Join();
        peer.socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        CountReads();
        if (trickle) {
            for (qsizetype i = 0; i < move.size(); ++i) {
                peer.Send(move.mid(i, 1));
                ASSERT_TRUE(WaitFor([&] { return reads == i + 1; }));
                DeliverPosted();
                EXPECT_EQ(Black(1).Row, i + 1 < move.size() ? 5 : 4);
            }
        } else {
            peer.Send(move);
            ASSERT_TRUE(WaitFor([&] { return RedToMove(); }));
            whole = GameState(w);
        }
        EXPECT_EQ(reads, trickle ? move.size() : 1);
        EXPECT_EQ(Black(1).Row, 4);
        EXPECT_EQ(Black(1).Col, 1);
        EXPECT_EQ(w.SoundPlayer->PlayCount(), 1);
        EXPECT_TRUE(OwnMarker());
        EXPECT_EQ(GameState(w), whole);
        EXPECT_TRUE(NothingSent());
        window.reset();
        peer.socket.reset();
        peer.server.reset();
        reads = 0;
    }
}

// An accept that fails (here: the process is out of file descriptors) leaves
// the copy waiting as before, and once descriptors are free again the waiting
// opponent is taken in the ordinary way.
TEST_F(FaultTest, FailedAcceptShowsNoConnectionAndSendsNoScores) {
#ifdef DRAMLET_SANITIZED
    GTEST_SKIP() << "the sanitizer runtime opens descriptors of its own while it checks, and "
                    "there are none left here: it runs in the build without sanitizers (build/, "
                    "scripts/test's unit tests)";
#endif
    // The LAN announcement's thread opens and closes descriptors of its own
    // (its bus connection) whenever it gets to run, which would free one for
    // the accept at a moment nobody controls: it stays off here.
    const TNetworkSettings settings = CurrentNetworkSettings();
    CurrentNetworkSettings().Announce = false;
    const auto restore = qScopeGuard([settings] { CurrentNetworkSettings() = settings; });
    TDramlet& w = Open();
    w.FormActivate();
    w.Button1Click();
    ASSERT_EQ(w.StatusText(), "Waiting for other player.");
    const QString before = GameState(w);
    auto shown = PeerSocket()->OnErrorOccurred;
    PeerSocket()->OnErrorOccurred = [&, shown](TSockets* s, int n, int e, const QString& m) {
        errors.push_back(e);
        shown(s, n, e, m);
    };
    // The opponent connects with a plain blocking socket, so the copy has not
    // seen it yet; then no descriptor is left for the copy's accept.
    const int opponent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(opponent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(ScriptedPeer::GamePort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(opponent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    rlimit limits{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limits), 0);
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = limits;
    none.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    const bool failed = WaitFor([&] { return !errors.empty(); });
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limits), 0);
    ASSERT_TRUE(failed);
    EXPECT_EQ(w.StatusText(), "Error:10024 Too many open files");
    EXPECT_FALSE(Connected());
    EXPECT_FALSE(w.Match().OpponentOnLine());
    EXPECT_FALSE(w.SpeedButton4->isEnabled());
    EXPECT_FALSE(w.Shape1->isVisibleTo(&w));
    EXPECT_EQ(w.Edit4->text(), "");
    EXPECT_EQ(GameState(w), before);
    // Every report was the accept's own: no scores were sent on a socket that is not there.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), 10024), qsizetype(errors.size()));

    // With descriptors free the opponent is accepted; the scores are the first
    // bytes it gets, exactly once.
    ASSERT_TRUE(WaitFor([] { return Connected(); }));
    EXPECT_EQ(w.StatusText(), "Connected to opponent.");
    const QByteArray scores = ScoreMessage(w);
    QByteArray got(scores.size() + 1, '\0');
    pollfd ready{opponent, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 3000), 1);
    got.resize(recv(opponent, got.data(), got.size(), MSG_DONTWAIT));
    EXPECT_EQ(got, scores);
    close(opponent);
}
