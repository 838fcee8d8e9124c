// A hostile peer over real loopback sockets: floods, held connections,
// half-closes, a peer that stops reading, moves and restarts against the rules. Each case is
// bounded in time and ends with the game going on as a peer that follows the rules sees it.
#include "support/game_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Bytes that wait in a socket to be read (none on a closed one).
int Unread(int Socket) {
    int n = 0;
    if (Socket < 0 || ioctl(Socket, FIONREAD, &n) != 0) return 0;
    return n;
}

} // namespace

namespace {

// AddressSanitizer holds freed memory back on purpose, so resident memory says
// nothing there; its own leak check at exit stands in for the figure.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ResidentMemoryTells = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ResidentMemoryTells = false;
#else
constexpr bool ResidentMemoryTells = true;
#endif
#else
constexpr bool ResidentMemoryTells = true;
#endif

// The copy's own descriptors: its stream sockets (helper threads open and close
// their own while it runs).
int OpenDescriptors() {
    return OpenStreamSockets();
}

// Resident memory of this process in bytes.
qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// A peer on a plain socket, for what a well-behaved client never does.
struct TRawPeer {
    int Fd = -1;
    ~TRawPeer() {
        if (Fd >= 0) close(Fd);
    }
    // Starts a connection to the game port; a receive buffer of ReceiveBuffer
    // bytes (0: the system's) makes a peer that stops reading fill up soon.
    bool Connect(bool Wait = true, int ReceiveBuffer = 0) {
        Fd = socket(AF_INET, SOCK_STREAM | (Wait ? 0 : SOCK_NONBLOCK), 0);
        if (ReceiveBuffer > 0)
            setsockopt(Fd, SOL_SOCKET, SO_RCVBUF, &ReceiveBuffer, sizeof ReceiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(ScriptedPeer::GamePort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int result = ::connect(Fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return result == 0 || (!Wait && errno == EINPROGRESS);
    }
    void Close() {
        close(Fd);
        Fd = -1;
    }
    // Takes in what has arrived without waiting; true once the stream has ended.
    bool Drain(QByteArray& Into) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = recv(Fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                Into.append(buffer, n);
                continue;
            }
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        }
    }
};

} // namespace

class HostilePeerTest : public GameTest {
protected:
    // The starting copy, listening with nobody connected.
    TDramlet& Listening() {
        TDramlet& w = Open();
        w.FormActivate();
        w.Button1Click();
        EXPECT_EQ(w.StatusText(), "Waiting for other player.");
        return w;
    }
    // Counts the connection requests the window has answered.
    void CountSessions() {
        auto original = PeerSocket()->OnSessionAvailable;
        PeerSocket()->OnSessionAvailable = [this, original](TSockets* s, int n) {
            original(s, n);
            ++sessions;
        };
    }
    // The black man from (5, col) steps to (4, col + 1) and the peer sees it.
    void StepAndExpect(int col) {
        const TCell piece = Dramlet->Match().Game().At(5, col);
        ASSERT_EQ(piece.Side, 1);
        Drag(Black(piece.Index), 4, col + 1);
        EXPECT_TRUE(peer.Expect(MakeMoveMessage(5, col, 4, col + 1, 0, false)));
    }
    static constexpr char Refusal[] = "Opponent's move refused: not a legal move.";
    // Sends a move the rules forbid: the copy says so and nothing else changes.
    void ExpectRefused(TDramlet& w, const char* move) {
        SCOPED_TRACE(move);
        w.SetStatusText("");
        const QString before = GameState(w);
        peer.Send(move);
        ASSERT_TRUE(WaitFor([&] { return w.StatusText() == Refusal; }));
        EXPECT_EQ(GameState(w), before);
    }

    // The starting copy with red (the peer) to move after black's 5,0 -> 4,1.
    TDramlet& HostAfterFirstMove() {
        TDramlet& w = Host();
        Drag(Black(1), 4, 1);
        EXPECT_TRUE(peer.Expect("5,0,4,1,00,N"));
        return w;
    }
    // Sends the bytes, then chat lines until one is shown: all the bytes
    // before it have been handled by then. (A line that shares a read with a
    // move that does not complete a message is dropped with it, so it is
    // sent again.)
    bool SendThenSettle(const QByteArray& bytes) {
        static int serial = 0;
        peer.Send(bytes);
        for (int attempt = 0; attempt < 20; ++attempt) {
            const QByteArray mark = "settled " + QByteArray::number(++serial);
            // The copy has read what came before, so the mark comes in a read of its own.
            WaitFor([] { return Unread(PeerSocket()->DataSocket()) == 0; });
            peer.Send("M<Opp> " + mark);
            if (WaitFor([&] { return LastChatLine().endsWith(QLatin1String(mark)); }, 500))
                return true;
        }
        return false;
    }
    QString LastChatLine() const { return window->Memo1->document()->lastBlock().text(); }
    int sessions = 0;
};

TEST_F(HostilePeerTest, ConnectCloseFloodLeavesDescriptorsAndMemoryWhereTheyWere) {
    constexpr int Cycles = 2000;
    for (const bool afterOneLeft : {false, true}) {
        SCOPED_TRACE(afterOneLeft ? "after an opponent left" : "no opponent yet");
        TDramlet& w = afterOneLeft ? Host() : Listening();
        if (afterOneLeft) {
            StepAndExpect(2);
            peer.socket->disconnectFromHost();
            ASSERT_TRUE(WaitFor([&] { return w.StatusText() == "Opponent has left the game."; }));
        }
        CountSessions();
        const auto cycle = [&] {
            TRawPeer flood;
            if (!flood.Connect()) return false;
            flood.Close();
            const int expected = sessions + 1;
            return WaitFor([&] { return sessions >= expected; });
        };
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(cycle()); // warm up: first allocations are no leak
        // The last connector's close is handled before anything is counted;
        // the bound only keeps a broken copy from hanging the test.
        const auto closed = [] { return PeerSocket()->DataSocket() < 0; };
        ASSERT_TRUE(WaitFor(closed, 60000));
        const int descriptors = OpenDescriptors();
        const qint64 resident = ResidentBytes();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < Cycles; ++i)
            ASSERT_TRUE(cycle()) << "cycle " << i;
        ASSERT_TRUE(WaitFor(closed, 60000));
        const qint64 took = clock.elapsed();
        const std::string when = afterOneLeft ? "after_left_" : "no_opponent_";
        RecordProperty(
            when + "descriptors",
            QStringLiteral("%1 -> %2").arg(descriptors).arg(OpenDescriptors()).toStdString());
        RecordProperty(when + "resident_growth", int(ResidentBytes() - resident));
        EXPECT_LT(took, 30000);
        // Only the copy's own stream sockets are counted: every one the
        // flood opened has been closed again once the last close is handled.
        EXPECT_TRUE(WaitFor([&] { return OpenDescriptors() == descriptors; }, 60000))
            << "before " << descriptors << ", after " << OpenDescriptors();
        if (ResidentMemoryTells) {
            EXPECT_LT(ResidentBytes() - resident, 1 << 20)
                << "resident grew by " << (ResidentBytes() - resident) << " bytes";
        }

        // The next connector is an opponent at the opening position.
        ScriptedPeer next;
        ASSERT_TRUE(next.Connect());
        EXPECT_TRUE(next.Expect(ScoreMessage(w)));
        peer.socket = std::move(next.socket);
        peer.buffer.clear();
        EXPECT_TRUE(BlackToMove());
        StepAndExpect(2);
        window.reset();
        peer.socket.reset();
        sessions = 0;
    }
}

TEST_F(HostilePeerTest, HeldConnectionsAreAllRefusedAndTheGameGoesOn) {
    constexpr int Held = 500, Batch = 5;
    TDramlet& w = Host();
    const QString opening = BoardState(w);
    const int descriptors = OpenDescriptors();
    std::vector<std::unique_ptr<TRawPeer>> held;
    std::vector<QByteArray> got(Held);
    QElapsedTimer clock;
    clock.start();
    for (int first = 0; first < Held; first += Batch) {
        for (int i = first; i < first + Batch; ++i) {
            held.push_back(std::make_unique<TRawPeer>());
            ASSERT_TRUE(held.back()->Connect(false));
        }
        // Each is turned away: its stream ends without a byte, while it stays open here.
        ASSERT_TRUE(WaitFor([&] {
            bool allEnded = true;
            for (int i = first; i < first + Batch; ++i)
                allEnded = held[size_t(i)]->Drain(got[size_t(i)]) && allEnded;
            return allEnded;
        })) << "batch at "
            << first;
        if (first == Held / 2) StepAndExpect(2); // the game goes on meanwhile
    }
    const qint64 took = clock.elapsed();
    EXPECT_LT(took, 20000);
    for (int i = 0; i < Held; ++i)
        EXPECT_EQ(got[size_t(i)], "") << "connection " << i;
    // Only the held client ends are open: the window kept none of them.
    EXPECT_EQ(OpenDescriptors(), descriptors + Held);
    EXPECT_EQ(w.StatusText(), "Connected to opponent.");

    peer.Send("2,1,3,2,00,N");
    ASSERT_TRUE(WaitFor([] { return BlackToMove(); }));
    EXPECT_EQ(Red(9).Row, 3);
    StepAndExpect(0);
    EXPECT_NE(BoardState(w), opening);
    EXPECT_TRUE(NothingSent());
}

// Fault: a peer that half-closed was shown as gone while its socket stayed in
// CLOSE_WAIT, and the next connector took over its game.
TEST_F(HostilePeerTest, HalfClosedPeerIsClosedAndTheNextConnectorBeginsANewGame) {
    TDramlet& w = Host();
    const QString opening = BoardState(w);
    StepAndExpect(2);
    peer.Send("2,1,3,2,00,N");
    ASSERT_EQ(shutdown(int(peer.socket->socketDescriptor()), SHUT_WR), 0);
    QElapsedTimer clock;
    clock.start();
    // Its move still counts; then its connection is closed from this side,
    // where left in CLOSE_WAIT it would stay open for good.
    ASSERT_TRUE(peer.Closed(20000));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(Red(9).Row, 3);
    EXPECT_EQ(w.StatusText(), "Opponent has left the game.");
    EXPECT_EQ(PeerSocket()->DataSocket(), -1);

    ScriptedPeer next;
    ASSERT_TRUE(next.Connect());
    EXPECT_TRUE(next.Expect(ScoreMessage(w)));
    EXPECT_EQ(BoardState(w), opening);
    Drag(Black(1), 4, 1);
    EXPECT_TRUE(next.Expect("5,0,4,1,00,N"));
    EXPECT_EQ(peer.buffer, "");
}

// Fault: with more than 1 MiB of chat waiting, a move was refused like a chat
// line although the turn had already been handed over.
TEST_F(HostilePeerTest, PeerThatStopsReadingGetsEveryMoveWhenItReadsAgain) {
    TDramlet& w = Listening();
    TRawPeer slow;
    ASSERT_TRUE(slow.Connect(true, 4096));
    ASSERT_TRUE(WaitFor([] { return PeerSocket()->DataSocket() >= 0; }));
    const int small = 4096;
    setsockopt(PeerSocket()->DataSocket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    const QString line(4096, u'x');
    const auto chat = [&] {
        w.Memo2->textCursor().insertText(line);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(w.Memo2, &press);
        return !w.Memo1->document()->lastBlock().text().endsWith("(not sent)");
    };
    QElapsedTimer clock;
    clock.start();
    QByteArray expected = ScoreMessage(w);
    const QByteArray chatMessage = MakeChatMessage(line);
    int refused = 0;
    const auto chatPastTheCap = [&] {
        for (int i = 0; i < 1000 && refused == 0; ++i) {
            if (chat())
                expected += chatMessage;
            else
                ++refused;
        }
    };
    // Black steps, red answers (the peer still sends), black steps again, each
    // time with the chat refused before the move.
    const QByteArray moves[] = {"5,0,4,1,00,N", "5,2,4,3,00,N", "5,4,4,5,00,N"};
    const QByteArray answers[] = {"2,1,3,2,00,N", "2,3,3,4,00,N"};
    for (int n = 0; n < 3; ++n) {
        refused = 0;
        chatPastTheCap();
        ASSERT_EQ(refused, 1);
        EXPECT_GT(PeerSocket()->DataSocket(), 0);
        const TPieceId piece{1, 1 + n};
        Drag(piece, 4, piece().Col + 1);
        ASSERT_EQ(piece().Row, 4);
        expected += moves[n];
        if (n < 2) {
            ASSERT_EQ(send(slow.Fd, answers[n].constData(), 12, 0), 12);
            ASSERT_TRUE(WaitFor([] { return BlackToMove(); }));
        }
    }
    EXPECT_EQ(w.StatusText(), "Error:10055 No buffer space available");

    // The peer reads again: everything that was taken arrives, in order.
    QByteArray got;
    ASSERT_TRUE(WaitFor(
        [&] {
            slow.Drain(got);
            return got.size() >= expected.size();
        },
        10000));
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    for (const QByteArray& move : moves)
        EXPECT_EQ(got.count(move), 1) << move.constData();
    // Nothing waits any longer: chat goes out again.
    EXPECT_TRUE(chat());
    ASSERT_TRUE(WaitFor([&] {
        slow.Drain(got);
        return got.size() == expected.size() + chatMessage.size();
    }));
}

TEST_F(HostilePeerTest, RestartFromTheJoiningSideChangesNothing) {
    TDramlet& w = HostAfterFirstMove();
    const QString before = BoardState(w);
    ASSERT_TRUE(SendThenSettle("Restart"));
    EXPECT_EQ(BoardState(w), before);
    EXPECT_EQ(Black(1).Row, 4);
    EXPECT_TRUE(RedToMove());
    EXPECT_TRUE(NothingSent());
}

TEST_F(HostilePeerTest, MovesAgainstTheRulesAreRefusedWhole) {
    TDramlet& w = HostAfterFirstMove();
    peer.Send("2,1,3,2,00,N");
    ASSERT_TRUE(WaitFor([] { return BlackToMove(); }));
    Drag(Black(2), 4, 3);
    ASSERT_TRUE(peer.Expect("5,2,4,3,00,N"));
    // Red man 9 on (3,2) may now jump black 1 on (4,1) onto (5,0), and
    // nothing else but steps.
    const int sounds = w.SoundPlayer->PlayCount();
    const char* forged[] = {
        "0,0,0,1,01,Y", // no piece on the from square, a capture from anywhere
        "0,0,0,1,01,N", // the same, handing the turn back
        "3,2,5,0,02,N", // the jump, naming a piece it does not take
        "3,2,5,0,00,N", // the jump, taking nothing
        "3,2,4,3,00,N", // onto a square a black piece holds
        "2,3,3,2,00,N", // onto a square a red piece holds
        "3,2,2,1,00,N", // a man moving backwards
        "5,4,4,5,00,N", // moving one of the receiver's own pieces
        "2,3,3,4,01,N", // a step that claims a capture
        "2,3,4,5,00,N", // a jump over an empty square
        "2,3,5,6,00,N", // three squares at once
    };
    for (const char* move : forged)
        ExpectRefused(w, move);
    EXPECT_EQ(w.SoundPlayer->PlayCount(), sounds);

    // The legal jump goes through; its "Y" is the sender's to give, and the
    // sequence then goes on only with jumps of the same piece.
    peer.Send("3,2,5,0,01,Y");
    ASSERT_TRUE(WaitFor([] { return !Black(1).OnBoard; }));
    EXPECT_EQ(Red(9).Row, 5);
    EXPECT_TRUE(RedToMove());
    w.SetStatusText("");
    peer.Send("2,3,3,4,00,N");
    ASSERT_TRUE(WaitFor([&] { return w.StatusText() == Refusal; }));
    EXPECT_EQ(Red(10).Row, 2);
    EXPECT_TRUE(RedToMove());
    peer.Send("CPass");
    ASSERT_TRUE(WaitFor([] { return BlackToMove(); }));
    EXPECT_EQ(Dramlet->Match().Game().ChainRow(), -1);
    EXPECT_EQ(w.Match().Losses(), 0);
    EXPECT_EQ(w.Match().Wins(), 0);
}

// A refused move used to throw away the rest of its read: a chat line or a
// legal move that shared the read with it was lost.
TEST_F(HostilePeerTest, RefusedMoveDropsOnlyItselfAndTheRestOfItsReadIsApplied) {
    TDramlet& w = HostAfterFirstMove();
    const QString before = BoardState(w);
    peer.Send("0,0,0,1,01,NM<Opp> still here");
    ASSERT_TRUE(WaitFor([&] { return LastChatLine() == " <Opp> still here"; }));
    EXPECT_EQ(w.StatusText(), Refusal);
    EXPECT_EQ(BoardState(w), before);

    // A refused move, then the legal step red was to make, in one read.
    peer.Send("3,2,5,0,00,N2,1,3,0,00,N");
    ASSERT_TRUE(WaitFor([] { return BlackToMove(); }));
    EXPECT_EQ(Red(9).LastRow, 3);
    EXPECT_EQ(Red(9).LastCol, 0);
    EXPECT_TRUE(Black(1).OnBoard);
    EXPECT_TRUE(OwnMarker());
}

TEST_F(HostilePeerTest, OccupiedSquareDropOnTheJoiningCopyChangesNothing) {
    TDramlet& w = Join();
    // Black (the peer) to move: onto its own piece, onto the same square, a
    // step that claims a capture.
    for (const char* move : {"6,1,5,0,00,N", "5,0,5,0,00,N", "5,0,4,1,09,N"})
        ExpectRefused(w, move);
    peer.Send("5,0,4,1,00,N");
    ASSERT_TRUE(WaitFor([] { return RedToMove(); }));
    EXPECT_EQ(Black(1).Row, 4);
}

// Once a peer could record a loss a round with "Restart", a pass and twelve
// forged captures, and the losses were saved at exit.
TEST_F(HostilePeerTest, RestartAndForgedCaptureRoundsRecordNoLoss) {
    TDramlet& w = Host();
    constexpr int Rounds = 200;
    QByteArray round = "RestartCPass";
    for (int n = 1; n <= 12; ++n)
        round += MakeMoveMessage(0, 0, 0, 1, n, n < 12);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Rounds; ++i)
        peer.Send(round);
    ASSERT_TRUE(SendThenSettle(""));
    const qint64 elapsed = timer.elapsed();
    RecordProperty("losses_after_200_rounds", w.Match().Losses());
    RecordProperty("elapsed_ms", int(elapsed));
    EXPECT_EQ(w.Match().Losses(), 0) << "after " << Rounds << " rounds in " << elapsed << " ms";
    EXPECT_EQ(w.Label8->text(), "0");
    EXPECT_LT(elapsed, 10000);
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(Black(n).OnBoard) << n;
    window.reset(); // closing saves the counts
    EXPECT_EQ(Stored("Losses"), "0");
}
