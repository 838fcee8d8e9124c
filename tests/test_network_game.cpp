#include "support/address_sources.h"
#include "support/game_fixture.h"
#include "net/SocketApi.h"

#include "net/Discovery.h"
#include "net/PortMapper.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTextBlock>

namespace {

QString LastChatLine(const TDramlet& w) {
    return w.Memo1->document()->lastBlock().text();
}

} // namespace

using NetworkGameTest = GameTest;

TEST_F(NetworkGameTest, StartListensAndTheConnectionSendsScoresFirst) {
    StoreScores("3", "12");
    TDramlet& w = Open();
    w.FormActivate();
    // Which of the two texts appears depends on the network of the machine that runs the test, so
    // either is accepted.
    EXPECT_TRUE(w.StatusText() == "Internet connection active." ||
                w.StatusText() == "Internet connection not available.");
    EXPECT_EQ(w.Edit3->text(), PeerSocket()->IPAddr);
    w.Button1Click();
    EXPECT_EQ(w.StatusText(), "Waiting for other player.");
    // While the copy waits, Start (SpeedButton1), Join (SpeedButton2) and Pass (SpeedButton4) are
    // all off. The connection turns on Pass alone.
    EXPECT_FALSE(w.SpeedButton1->isEnabled());
    EXPECT_FALSE(w.SpeedButton2->isEnabled());
    EXPECT_FALSE(w.SpeedButton4->isEnabled());
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(WaitFor([] { return Connected(); }));
    // The score message is C001 followed by two fields, each padded with blanks to ten characters:
    // "3" with nine blanks, then "12" with eight, 24 characters in all. The fixed width lets the
    // next message follow with no separator.
    EXPECT_TRUE(peer.Expect("C0013         12        "));
    EXPECT_EQ(w.StatusText(), "Connected to opponent.");
    EXPECT_TRUE(w.SpeedButton4->isEnabled());
    EXPECT_FALSE(w.SpeedButton1->isEnabled());
    EXPECT_TRUE(OwnMarker());
    EXPECT_FALSE(OpponentMarker());
    EXPECT_EQ(w.Shape1->Brush(), QColor(Qt::black));
    EXPECT_EQ(w.Shape2->Brush(), QColor(Qt::red));
    EXPECT_TRUE(w.Shape1->isVisibleTo(&w));
    EXPECT_EQ(w.Edit4->text(), w.Edit3->text());
    // The peer's two numbers go to the opponent's labels, 7 to Label9 and 2 to Label11.
    peer.Send("C0017         2         ");
    EXPECT_TRUE(WaitFor([&] { return w.Label9->text() == "7"; }));
    EXPECT_EQ(w.Label11->text(), "2");
}

// Cancel in the Join dialog, or OK with no address, closes it and does
// nothing else: no connection is made (the first one the listening peer sees
// is a later join's), the status and both buttons stay as they were.
TEST_F(NetworkGameTest, JoinCancelledOrWithoutAnAddressDoesNothing) {
    TDramlet& w = Open();
    w.FormActivate();
    ASSERT_TRUE(peer.Listen());
    const QString status = w.StatusText();
    const struct {
        const char* what;
        bool ok;
        QString address;
    } cases[] = {{"Cancel", false, QStringLiteral("127.0.0.1")},
                 {"OK with no address", true, QString()},
                 {"OK with blanks only", true, QStringLiteral("   ")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.AskAddress = [&c](QString& address) {
            address = c.address;
            return c.ok;
        };
        w.Button2Click();
        EXPECT_EQ(w.StatusText(), status);
        EXPECT_TRUE(w.SpeedButton1->isEnabled());
        EXPECT_TRUE(w.SpeedButton2->isEnabled());
        EXPECT_FALSE(Connected());
    }
    // The join the player meant: it is the peer's first connection.
    w.AskAddress = [](QString& address) {
        address = QStringLiteral("127.0.0.1");
        return true;
    };
    w.Button2Click();
    EXPECT_EQ(w.StatusText(), "Looking for game.");
    EXPECT_FALSE(w.SpeedButton1->isEnabled());
    EXPECT_FALSE(w.SpeedButton2->isEnabled());
    ASSERT_TRUE(peer.Accept());
    EXPECT_FALSE(peer.server->hasPendingConnections()) << "a cancelled join connected";
    ASSERT_TRUE(WaitFor([] { return Connected(); }));
    EXPECT_TRUE(peer.Expect(ScoreMessage(w)));
    EXPECT_EQ(w.Edit4->text(), w.Edit3->text());
    EXPECT_FALSE(OwnMarker());
    EXPECT_TRUE(OpponentMarker());
    EXPECT_EQ(w.Shape1->Brush(), QColor(Qt::red));
    EXPECT_EQ(w.Shape2->Brush(), QColor(Qt::black));
}

// Enter sends exactly what the player typed, wherever the caret was, and the
// input is empty afterwards: the second line after a first one, text typed
// with the caret moved, a click into the box before typing, several lines pasted.
TEST_F(NetworkGameTest, EnterSendsWhatWasTypedWhereverTheCaretIs) {
    TDramlet& w = Host();
    const auto enter = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(w.Memo2, &press);
    };
    const struct {
        const char* what;
        std::function<void()> type;
        QList<QByteArray> sent;
    } cases[] = {
        {"a line", [&] { w.Memo2->textCursor().insertText("first"); }, {MakeChatMessage("first")}},
        {"the next line", [&] { w.Memo2->textCursor().insertText("second"); },
         {MakeChatMessage("second")}},
        {"typed after the caret went to the start",
         [&] {
             w.Memo2->textCursor().insertText("world");
             QTextCursor start(w.Memo2->document());
             w.Memo2->setTextCursor(start);
             w.Memo2->textCursor().insertText("hello ");
         },
         {MakeChatMessage("hello world")}},
        {"a click into the box, then typing",
         [&] {
             SendMouse(w.Memo2->viewport(), QEvent::MouseButtonPress, QPoint(3, 3));
             SendMouse(w.Memo2->viewport(), QEvent::MouseButtonRelease, QPoint(3, 3));
             w.Memo2->textCursor().insertText("clicked");
         },
         {MakeChatMessage("clicked")}},
        {"two lines pasted", [&] { w.Memo2->insertPlainText("one\ntwo"); },
         {MakeChatMessage("one"), MakeChatMessage("two")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.type();
        enter();
        for (const QByteArray& line : c.sent) EXPECT_TRUE(peer.Expect(line));
        EXPECT_TRUE(w.Memo2->document()->isEmpty());
        EXPECT_EQ(w.Memo2->document()->blockCount(), 1);
    }
}

TEST_F(NetworkGameTest, LegalStepIsSentWithOneSoundAndHandsTheTurnOver) {
    TDramlet& w = Host();
    const TPieceId piece{1, 2};
    Drag(piece, 4, 3);
    EXPECT_TRUE(peer.Expect("5,2,4,3,00,N"));
    EXPECT_EQ(w.SoundPlayer->PlayCount(), 1);
    EXPECT_EQ(Dramlet->PieceShown(piece.Side, piece.Index).Body.topLeft(), QPoint(11 + 3 * 32, 11 + 4 * 32));
    EXPECT_FALSE(OwnMarker());
    EXPECT_TRUE(OpponentMarker());
    EXPECT_TRUE(RedToMove());
    // Now the opponent is to move: the own pieces do not move.
    Drag(Black(3), 4, 5);
    EXPECT_EQ(Black(3).LastRow, 5);
    EXPECT_TRUE(NothingSent());
}

TEST_F(NetworkGameTest, RefusedDropSnapsBackAndSendsNothing) {
    TDramlet& w = Host();
    struct {
        const char* what;
        int row, col;
    } drops[] = {{"its own square", 5, 2},  {"backwards", 6, 3},          {"two columns", 4, 4},
                 {"below the board", 8, 1}, {"left of the board", 4, -1}, {"a far square", 1, 6}};
    const TPieceId piece{1, 2};
    for (const auto& d : drops) {
        SCOPED_TRACE(d.what);
        Drag(piece, d.row, d.col);
        EXPECT_EQ(Dramlet->PieceShown(piece.Side, piece.Index).Body.topLeft(), QPoint(11 + 2 * 32, 11 + 5 * 32));
        EXPECT_EQ(piece().Row, 5);
        EXPECT_EQ(piece().Col, 2);
        EXPECT_FALSE(piece().Dragging);
        EXPECT_TRUE(BlackToMove());
    }
    EXPECT_EQ(w.SoundPlayer->PlayCount(), 0);
    EXPECT_TRUE(NothingSent());
    // An opponent's piece never moves.
    Drag(Red(9), 3, 2);
    EXPECT_EQ(Red(9).Row, 2);
}

TEST_F(NetworkGameTest, JumpWithAFurtherJumpKeepsTheTurnUntilTheLastJump) {
    TDramlet& w = Host();
    CaptureAllBut(0, {9, 10, 11});
    Put(0, 9, 4, 1);
    Put(0, 10, 2, 1);
    const TPieceId jumper{1, 1}; // on (5, 0)
    Drag(jumper, 3, 2);
    EXPECT_TRUE(peer.Expect("5,0,3,2,09,Y"));
    EXPECT_FALSE(Dramlet->PieceShown(0, 9).Shown());
    EXPECT_TRUE(OwnMarker());
    EXPECT_EQ(Dramlet->Match().Game().ChainRow(), 3);
    // Only the piece that jumped may go on, and only by jumping.
    Drag(Black(2), 4, 3);
    EXPECT_EQ(Black(2).Row, 5);
    Drag(jumper, 2, 3);
    EXPECT_EQ(jumper().Row, 3);
    EXPECT_TRUE(NothingSent());
    Drag(jumper, 1, 0);
    EXPECT_TRUE(peer.Expect("3,2,1,0,10,N"));
    EXPECT_EQ(Dramlet->Match().Game().ChainRow(), -1);
    EXPECT_FALSE(OwnMarker());
    EXPECT_TRUE(OpponentMarker());
    EXPECT_EQ(w.SoundPlayer->PlayCount(), 2);
}

TEST_F(NetworkGameTest, ManReachingTheFarRowIsCrownedOnTheDrop) {
    Host();
    CaptureAllBut(0, {12});
    Put(1, 3, 1, 2);
    Drag(Black(3), 0, 3);
    EXPECT_TRUE(peer.Expect("1,2,0,3,00,N"));
    EXPECT_TRUE(Black(3).IsKing);
    EXPECT_TRUE(Dramlet->PieceShown(1, 3).King());
}

TEST_F(NetworkGameTest, PeerMovesPassesAndJumpsAreApplied) {
    TDramlet& w = Host();
    // A move while the local player has the turn is dropped.
    peer.Send("2,1,3,2,00,N");
    ASSERT_TRUE(Synced());
    EXPECT_EQ(Red(9).Row, 2);
    w.PassClick();
    EXPECT_TRUE(peer.Expect("CPass"));
    EXPECT_TRUE(OpponentMarker());
    w.PassClick(); // not this player's turn: nothing happens
    EXPECT_TRUE(NothingSent());
    peer.Send("2,1,3,2,00,N");
    ASSERT_TRUE(WaitFor([] { return Red(9).Row == 3; }));
    EXPECT_EQ(Dramlet->PieceShown(0, 9).Body.topLeft(), QPoint(11 + 2 * 32, 11 + 3 * 32));
    EXPECT_EQ(w.SoundPlayer->PlayCount(), 1);
    EXPECT_TRUE(BlackToMove());
    EXPECT_TRUE(OwnMarker());
    EXPECT_FALSE(OpponentMarker());
    // A pass from the peer flips the turn whoever had it.
    peer.Send("CPass");
    ASSERT_TRUE(WaitFor([] { return RedToMove(); }));
    EXPECT_TRUE(OpponentMarker());
    // A jump sequence: "Y" leaves the opponent on turn, "N" ends it.
    CaptureAllBut(1, {1, 2});
    Put(1, 1, 4, 3);
    Put(1, 2, 6, 3);
    Put(0, 9, 3, 2);
    peer.Send("3,2,5,4,01,Y");
    ASSERT_TRUE(WaitFor([] { return !Black(1).OnBoard; }));
    EXPECT_TRUE(RedToMove());
    EXPECT_TRUE(OpponentMarker());
    peer.Send("5,4,7,2,02,N");
    ASSERT_TRUE(WaitFor([] { return BlackToMove(); }));
    EXPECT_TRUE(Red(9).IsKing);
    EXPECT_TRUE(Dramlet->PieceShown(0, 9).King());
    EXPECT_TRUE(Gone(1));
    EXPECT_EQ(w.Match().Losses(), 1);
    EXPECT_EQ(w.Label8->text(), "1");
    EXPECT_TRUE(w.SpeedButton1->isEnabled());
}

TEST_F(NetworkGameTest, JoiningCopyRestartsOnTheRestartMessage) {
    TDramlet& w = Join();
    peer.Send("5,0,4,1,00,N");
    ASSERT_TRUE(WaitFor([] { return RedToMove(); }));
    EXPECT_TRUE(OwnMarker());
    Capture(0, 3);
    peer.Send("Restart");
    ASSERT_TRUE(WaitFor([] { return BlackToMove(); }));
    EXPECT_TRUE(Red(3).OnBoard);
    EXPECT_EQ(Black(1).Row, 5);
    EXPECT_FALSE(OwnMarker());
    EXPECT_TRUE(OpponentMarker());
    EXPECT_FALSE(w.SpeedButton1->isEnabled());
    EXPECT_FALSE(w.SpeedButton2->isEnabled());
    EXPECT_TRUE(NothingSent());
}

TEST_F(NetworkGameTest, ChatLeaveAndErrorsAreShown) {
    TDramlet& w = Join();
    peer.Send("M<Opp> hi there");
    ASSERT_TRUE(WaitFor([&] { return LastChatLine(w) == " <Opp> hi there"; }));
    peer.Send("C100");
    ASSERT_TRUE(WaitFor([&] { return w.StatusText() == "Opponent has left the game."; }));
    PeerSocket()->OnErrorOccurred(PeerSocket(), 3, 10061, "Connection refused");
    EXPECT_EQ(w.StatusText(), "Error:10061 Connection refused");
    EXPECT_TRUE(Connected());
}

TEST_F(NetworkGameTest, WonGameCountsOnceAndStartRestartsBothCopies) {
    TDramlet& w = Host();
    CaptureAllBut(0, {12});
    Put(0, 12, 4, 1);
    Drag(Black(1), 3, 2);
    EXPECT_TRUE(peer.Expect("5,0,3,2,12,N"));
    EXPECT_EQ(w.Match().Wins(), 1);
    EXPECT_EQ(w.Label7->text(), "1");
    EXPECT_TRUE(w.SpeedButton1->isEnabled());
    // The game is decided: the peer's pass is read over, no piece moves, Pass
    // does nothing, nothing counts twice, and nobody is shown to move.
    const QString decided = BoardState(w);
    peer.Send("CPass");
    ASSERT_TRUE(Synced());
    EXPECT_EQ(BoardState(w), decided);
    EXPECT_TRUE(RedToMove());
    EXPECT_FALSE(OwnMarker());
    EXPECT_FALSE(OpponentMarker());
    Drag(Black(2), 4, 3);
    EXPECT_EQ(Black(2).Row, 5);
    w.PassClick();
    EXPECT_TRUE(NothingSent());
    EXPECT_EQ(w.Match().Wins(), 1);

    w.Button1Click();
    EXPECT_TRUE(peer.Expect("Restart"));
    for (int side : {0, 1})
        for (int n = 1; n <= 12; ++n)
            EXPECT_TRUE(Piece(side, n).OnBoard);
    EXPECT_EQ(Red(12).Row, 2);
    EXPECT_TRUE(BlackToMove());
    EXPECT_TRUE(OwnMarker());
    EXPECT_FALSE(w.SpeedButton1->isEnabled());
    EXPECT_EQ(w.Label7->text(), "1");
    Drag(Black(2), 4, 3);
    EXPECT_TRUE(peer.Expect("5,2,4,3,00,N"));
}

TEST_F(NetworkGameTest, MessagesGiveTheSameGameHoweverTheStreamIsCut) {
    const QByteArray stream = "C0013         12        5,0,4,1,00,NCPass4,1,3,2,00,NC100"
                              "C042CPass5,2,4,3,00,NM<Opp> good game";
    TDramlet& w = Join();
    const QString before = GameState(w);
    w.Match().ReceiveText(stream);
    const QString whole = GameState(w);
    EXPECT_NE(whole, before);
    EXPECT_EQ(Black(1).Row, 3);
    EXPECT_EQ(Black(2).Row, 4);
    EXPECT_EQ(LastChatLine(w), " <Opp> good game");
    window.reset();
    peer.socket.reset();
    peer.server.reset();

    TDramlet& again = Join();
    for (char byte : stream)
        again.Match().ReceiveText(QByteArray(1, byte));
    EXPECT_EQ(GameState(again), whole);
}

TEST_F(NetworkGameTest, MalformedMessageChangesNothing) {
    struct {
        const char* text;
        const char* status;
    } cases[] = {
        {"9,0,4,1,00,N", "Range check error."},
        {"5,0,4,8,00,N", "Range check error."},
        {"5,0,4,1,13,N", "Range check error."},
        {"5,x,4,1,00,N", "'x' is not a valid integer value."},
        {"5,0,4,1,0x,N", "'0x' is not a valid integer value."},
        {"CPxx", "'Pxx' is not a valid integer value."},
        // A peer must not be able to break the status line with its bytes.
        {"5,\n,4,1,00,N", "' ' is not a valid integer value."},
        {"Rest", ""},
    };
    TDramlet& w = Join();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        w.SetStatusText("");
        const QString before = GameState(w);
        w.Match().ReceiveText(c.text);
        EXPECT_EQ(GameState(w), before);
        EXPECT_EQ(w.StatusText(), c.status);
        w.Match().ReceiveText("\x01"); // whatever waits is cut off by the next malformed read
    }
    // The stream resynchronises: the next read is a message again.
    w.Match().ReceiveText("5,0,4,1,00,N");
    EXPECT_EQ(Black(1).Row, 4);
}

// Fault (found by fuzzing the receiving path): a peer's move onto a light
// square was applied, leaving a piece off the playing squares.
TEST_F(NetworkGameTest, PeerMoveOntoALightSquareChangesNothing) {
    TDramlet& w = Join();
    for (const char* move : {"5,0,4,2,00,N", "5,0,4,0,03,N", "5,2,4,4,01,Y", "7,0,6,0,00,N"}) {
        SCOPED_TRACE(move);
        const QString before = GameState(w);
        w.Match().ReceiveText(move);
        EXPECT_EQ(GameState(w), before);
    }
    EXPECT_EQ(w.SoundPlayer->PlayCount(), 0);
    w.Match().ReceiveText("5,0,4,1,00,N");
    EXPECT_EQ(Black(1).Row, 4);
    EXPECT_TRUE(RedToMove());
}

TEST_F(NetworkGameTest, SecondConnectorIsTurnedAwayWhileTheFirstPlays) {
    TDramlet& w = Host();
    const QString opening = BoardState(w);
    ScriptedPeer intruder;
    ASSERT_TRUE(intruder.Connect());
    EXPECT_TRUE(intruder.Closed());
    EXPECT_EQ(intruder.buffer, "");
    w.PassClick();
    EXPECT_TRUE(peer.Expect("CPass"));
    peer.Send("2,1,3,2,00,N");
    ASSERT_TRUE(WaitFor([] { return Red(9).Row == 3; }));
    EXPECT_EQ(w.StatusText(), "Connected to opponent.");

    // Once the first peer has gone, the next connector is taken into a new
    // game: its copy starts from the opening position, and so does this one.
    peer.socket->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return w.StatusText() == "Opponent has left the game."; }));
    ScriptedPeer next;
    ASSERT_TRUE(next.Connect());
    EXPECT_TRUE(next.Expect(ScoreMessage(w)));
    EXPECT_EQ(w.StatusText(), "Connected to opponent.");
    EXPECT_EQ(BoardState(w), opening);
    Drag(Black(1), 4, 1);
    EXPECT_TRUE(next.Expect("5,0,4,1,00,N"));
    next.Send("2,1,3,2,00,N");
    ASSERT_TRUE(WaitFor([] { return BlackToMove(); }));
    EXPECT_EQ(Red(9).Row, 3);
    EXPECT_TRUE(peer.Closed());
    EXPECT_EQ(peer.buffer, "");
}

TEST_F(NetworkGameTest, ClosingSendsTheLeaveMessageAndSavesTheScores) {
    TDramlet& w = Host();
    w.Match().DecideForTest(true);
    window.reset();
    EXPECT_TRUE(peer.Expect("C100"));
    EXPECT_TRUE(peer.Closed());
    EXPECT_EQ(Stored("Wins"), "1");
}

TEST_F(NetworkGameTest, ChatLinesAreSentAndShown) {
    TDramlet& w = Join();
    auto type = [&](const QString& text) {
        w.Memo2->textCursor().insertText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(w.Memo2, &press);
    };
    type("hello");
    EXPECT_TRUE(peer.Expect("M<Opp> hello"));
    EXPECT_EQ(LastChatLine(w), "<You> hello");
    EXPECT_EQ(w.Memo2->document()->blockCount(), 1);
    EXPECT_EQ(w.Memo2->textCursor().blockNumber(), 0);
    type("how are you");
    EXPECT_TRUE(peer.Expect("M<Opp> how are you"));
    type(""); // an empty line sends nothing
    EXPECT_TRUE(NothingSent());
    // Text typed with the caret moved to the start goes as well.
    w.Memo2->moveCursor(QTextCursor::Start);
    type("kept");
    EXPECT_EQ(LastChatLine(w), "<You> kept");
    EXPECT_TRUE(peer.Expect("M<Opp> kept"));
    type("caf\u00e9 \u20ac5");
    EXPECT_TRUE(peer.Expect("M<Opp> caf\xe9 \x80"
                            "5"));

    // A received line finds more than 250 lines and empties the transcript
    // first; the player's own lines never do.
    for (int i = 0; i < 260; ++i)
        w.Memo1->appendPlainText("<You> x");
    peer.Send("M<Opp> line one\r\n<You> forged");
    ASSERT_TRUE(WaitFor([&] { return w.Memo1->document()->blockCount() == 1; }));
    EXPECT_EQ(LastChatLine(w), " <Opp> line one  <You> forged");
}

namespace {

// The copy's own descriptors: its sockets on Windows, its stream sockets here
// (helper threads open and close their own while it runs).
int OpenDescriptors() {
#ifdef _WIN32
    return OpenSockets();
#else
    return OpenStreamSockets();
#endif
}

// Where the pieces stand and who is to move, without the counts.
QString Position(const TDramlet& w) {
    // The counts are cut off because a peer's score message changes them without moving a piece.
    // Were " score " not found, left(-1) would return the whole string.
    const QString state = BoardState(w);
    return state.left(state.indexOf(QStringLiteral(" score "))) +
           QStringLiteral(" decided %1").arg(w.Match().GameDecided());
}

} // namespace

// After any failure Start and Join are usable again and the socket component
// is as clean as after its creation; the retry that follows then works.
TEST_F(NetworkGameTest, EveryFailureLeadsBackToAGame) {
    struct TCase {
        const char* what;
        std::function<void(TDramlet&)> fail;
        QString status;
        bool retryStart;
    };
    const auto joinTo = [this](TDramlet& w, const char* address) {
        w.AskAddress = [address](QString& typed) {
            typed = QLatin1String(address);
            return true;
        };
        w.Button2Click();
    };
    const auto joinAndPlay = [&](TDramlet& w) {
        ASSERT_TRUE(peer.Listen());
        joinTo(w, "127.0.0.1");
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(peer.Expect(ScoreMessage(w)));
        peer.Send("C0013         12        5,0,4,1,00,N");
        ASSERT_TRUE(WaitFor([] { return RedToMove(); }));
        Drag(Red(10), 3, 2);
        ASSERT_TRUE(peer.Expect("2,3,3,2,00,N"));
    };
    std::unique_ptr<QTcpServer> portHolder;
    std::unique_ptr<TSockets> busyCopy;
    const TCase cases[] = {
        {"Start while another program holds the port",
         [&](TDramlet& w) {
             portHolder = std::make_unique<QTcpServer>();
             ASSERT_TRUE(portHolder->listen(QHostAddress::AnyIPv4, ScriptedPeer::GamePort));
             w.Button1Click();
             portHolder.reset();
         },
         "Error:10048 Address already in use", true},
        {"Join where nothing listens",
         [&](TDramlet& w) {
             joinTo(w, "127.0.0.1");
             EXPECT_FALSE(w.SpeedButton2->isEnabled());
             WaitFor([&] { return w.StatusText() != "Looking for game."; });
         },
         "Error:10061 Connection refused", false},
        // A multicast address fails in routing, before anything is sent.
        {"Join to an address no connection can reach", [&](TDramlet& w) { joinTo(w, "224.0.0.1"); },
         "Error:10051 Network is unreachable", false},
        {"Join to a name that does not resolve",
         [&](TDramlet& w) { joinTo(w, "no-such-host.invalid"); }, "Cannot convert host address",
         false},
        {"Join to a copy that is already in a game",
         [&](TDramlet& w) {
             busyCopy = std::make_unique<TSockets>();
             busyCopy->Port = QStringLiteral("5002");
             // It answers late, once the joining copy has been told it is
             // connected and has sent its scores.
             auto scoresSent = std::make_shared<bool>(false);
             busyCopy->OnSessionAvailable = [scoresSent](TSockets* s, int) {
                 EXPECT_TRUE(WaitFor([scoresSent] { return *scoresSent; }))
                     << "the joining copy was never told it is connected";
                 s->RefuseSession();
             };
             busyCopy->StartListen();
             ASSERT_GE(busyCopy->ListenSocket(), 0);
             joinTo(w, "127.0.0.1");
             auto connected = PeerSocket()->OnSessionConnected;
             PeerSocket()->OnSessionConnected = [connected, scoresSent](TSockets* s, int n) {
                 if (connected) connected(s, n);
                 *scoresSent = true;
             };
             WaitFor([&] { return w.SpeedButton2->isEnabled(); });
             busyCopy.reset();
         },
         "The other player is already in a game.", false},
        {"Join, then the opponent leaves",
         [&](TDramlet& w) {
             joinAndPlay(w);
             peer.Send("C100");
             peer.socket->disconnectFromHost();
             WaitFor([&] { return w.SpeedButton2->isEnabled(); });
             peer.socket.reset();
             peer.server.reset();
         },
         "Opponent has left the game.", false},
        {"Join, then the opponent's connection is reset",
         [&](TDramlet& w) {
             joinAndPlay(w);
             SocketApi::SetAbortiveClose(int(peer.socket->socketDescriptor()));
             peer.socket->abort();
             WaitFor([&] { return w.SpeedButton2->isEnabled(); });
             peer.socket.reset();
             peer.server.reset();
         },
         "Error:10054 Connection reset by peer", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.status.startsWith(QStringLiteral("Error:10054")) && !AbortiveCloseResets())
            continue; // no reset can be made on this system
        TDramlet& w = Open();
        w.FormActivate();
        SocketMessageBoxHook = [](const QString&, const QString&) {};
        const QString opening = Position(w);
        // The last case's copy announced its game: its daemon thread closes
        // its descriptors as it ends, which must not count in this case.
        WaitFor([] { return TDiscovery::LiveThreads() == 0 && TPortMapper::LiveThreads() == 0; },
                5000);
        const int descriptors = OpenDescriptors();

        c.fail(w);
        EXPECT_EQ(w.StatusText(), c.status);
        EXPECT_TRUE(w.SpeedButton1->isEnabled());
        EXPECT_TRUE(w.SpeedButton2->isEnabled());
        EXPECT_FALSE(w.SpeedButton4->isEnabled());
        EXPECT_EQ(PeerSocket()->DataSocket(), -1);
        EXPECT_EQ(PeerSocket()->ListenSocket(), -1);
        EXPECT_TRUE(PeerSocket()->findChildren<QSocketNotifier*>().empty());
        EXPECT_EQ(PeerSocket()->PendingNotifications(), 0);
        EXPECT_EQ(OpenDescriptors(), descriptors);

        // The retry works and begins a new game at the opening position, on
        // the same board as the other copy's: black moves first from it.
        if (c.retryStart) {
            w.Button1Click();
            EXPECT_EQ(w.StatusText(), "Waiting for other player.");
            ASSERT_TRUE(peer.Connect());
            ASSERT_TRUE(peer.Expect(ScoreMessage(w)));
            EXPECT_EQ(Position(w), opening);
            EXPECT_TRUE(OwnMarker());
            Drag(Black(1), 4, 1);
            EXPECT_TRUE(peer.Expect("5,0,4,1,00,N"));
        } else {
            ASSERT_TRUE(peer.Listen());
            joinTo(w, "127.0.0.1");
            ASSERT_TRUE(peer.Accept());
            ASSERT_TRUE(peer.Expect(ScoreMessage(w)));
            EXPECT_EQ(w.StatusText(), "Connected to opponent.");
            EXPECT_EQ(Position(w), opening);
            EXPECT_TRUE(OpponentMarker());
            peer.Send("5,0,4,1,00,N");
            ASSERT_TRUE(WaitFor([] { return RedToMove(); }));
            EXPECT_EQ(Black(1).Row, 4);
            Drag(Red(9), 3, 2);
            EXPECT_TRUE(peer.Expect("2,1,3,2,00,N"));
        }
        SocketMessageBoxHook = nullptr;
        window.reset();
        peer.socket.reset();
        peer.server.reset();
        peer.buffer.clear();
    }
}

// Enter with Shift, Ctrl or Alt held, or the keypad's Enter, kept the line in
// the box (on its first line, or without a break), and the next line typed
// was silently dropped.
TEST_F(NetworkGameTest, EnterWithAModifierOrOnTheKeypadSendsTheLine) {
    TDramlet& w = Join();
    auto type = [&](const QString& text, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        w.Memo2->textCursor().insertText(text);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, "\r");
        QApplication::sendEvent(w.Memo2, &press);
    };
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } enters[] = {
        {"Shift", Qt::Key_Return, Qt::ShiftModifier},
        {"Ctrl", Qt::Key_Return, Qt::ControlModifier},
        {"Alt", Qt::Key_Return, Qt::AltModifier},
        {"keypad", Qt::Key_Enter, Qt::KeypadModifier},
        {"keypad with Shift", Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier},
    };
    for (const auto& enter : enters) {
        SCOPED_TRACE(enter.name);
        type(QStringLiteral("with %1").arg(enter.name), enter.key, enter.modifiers);
        EXPECT_TRUE(peer.Expect("M<Opp> with " + QByteArray(enter.name)));
        EXPECT_EQ(LastChatLine(w), QStringLiteral("<You> with %1").arg(enter.name));
        EXPECT_EQ(w.Memo2->toPlainText(), "");
        EXPECT_EQ(w.Memo2->textCursor().blockNumber(), 0);
        type("and then", Qt::Key_Return, Qt::NoModifier);
        EXPECT_TRUE(peer.Expect("M<Opp> and then"));
    }
    EXPECT_TRUE(NothingSent());
}

// The rest of a peer's line that came in a later read was added to whatever
// line stood last: "<You> my move" became "<You> my move and I resign".
TEST_F(NetworkGameTest, RestOfAPeerLineJoinsOnlyThatLineWhileItIsLast) {
    TDramlet& w = Join();
    auto lines = [&] { return w.Memo1->toPlainText().split(u'\n'); };
    w.Match().ReceiveText("M<Opp> I will");
    w.Match().ReceiveText(" think");
    EXPECT_EQ(lines(), QStringList{" <Opp> I will think"});

    w.Memo2->textCursor().insertText("my move");
    w.Memo1KeyPress(u'\r');
    EXPECT_TRUE(peer.Expect("M<Opp> my move"));
    w.Match().ReceiveText(" and I resign");
    EXPECT_EQ(lines(),
              (QStringList{" <Opp> I will think", "<You> my move", " <Opp>  and I resign"}));
    w.Match().ReceiveText(" now"); // still the peer's last line: it joins
    EXPECT_EQ(lines().last(), " <Opp>  and I resign now");

    // Anything else shown in between ends the line too.
    w.Match().NoticeForTest();
    w.Match().ReceiveText("<You> forged");
    EXPECT_EQ(lines().size(), 6);
    EXPECT_EQ(lines().last(), " <Opp> <You> forged");
}

// A second button pressed during a drag made the square under the pointer
// the piece's resting square: the piece moved without a move message.
TEST_F(NetworkGameTest, SecondButtonDuringADragChangesNothing) {
    TDramlet& w = Host();
    // Black's piece 2 rests on (5,2). One mouse event with the pointer over
    // the centre of a board square.
    auto send = [&](QEvent::Type type, int row, int col, Qt::MouseButton button,
                    Qt::MouseButtons held) {
        const QPoint local(col * 32 + 16, row * 32 + 16);
        QMouseEvent event(type, local, w.Board->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(w.Board, &event);
    };
    const struct {
        const char* name;
        Qt::MouseButton first, second;
    } cases[] = {{"right during a left drag", Qt::LeftButton, Qt::RightButton},
                 {"middle during a right drag", Qt::RightButton, Qt::MiddleButton}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        send(QEvent::MouseButtonPress, 5, 2, c.first, c.first);
        send(QEvent::MouseMove, 4, 1, Qt::NoButton, c.first);
        send(QEvent::MouseButtonPress, 4, 1, c.second, c.first | c.second);
        send(QEvent::MouseButtonRelease, 4, 1, c.second, c.first);
        EXPECT_EQ(Black(2).LastRow, 5);
        EXPECT_EQ(Black(2).LastCol, 2);
        EXPECT_TRUE(Black(2).Dragging);
        // Dropped back where it rests: the first button's drag ends there,
        // and no move was made.
        send(QEvent::MouseMove, 5, 2, Qt::NoButton, c.first);
        send(QEvent::MouseButtonRelease, 5, 2, c.first, Qt::NoButton);
        EXPECT_FALSE(Black(2).Dragging);
        EXPECT_EQ(Black(2).Row, 5);
        EXPECT_EQ(Black(2).Col, 2);
        EXPECT_TRUE(NothingSent());
    }
    // The piece comes to rest where the first button is released.
    send(QEvent::MouseButtonPress, 5, 2, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, 4, 1, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonPress, 4, 1, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    send(QEvent::MouseMove, 4, 3, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    send(QEvent::MouseButtonRelease, 4, 3, Qt::RightButton, Qt::LeftButton);
    EXPECT_TRUE(NothingSent());
    send(QEvent::MouseButtonRelease, 4, 3, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(peer.Expect("5,2,4,3,00,N"));
    EXPECT_EQ(Black(2).Row, 4);
    EXPECT_EQ(Black(2).Col, 3);
}

// Once the opponent had left, the starting copy's player could still move
// pieces: the board changed and each move failed with "Error:10038".
TEST_F(NetworkGameTest, NoPieceMovesAndPassIsGreyedOnceTheOpponentHasLeft) {
    TDramlet& w = Host();
    peer.socket->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return w.StatusText() == "Opponent has left the game."; }));
    EXPECT_FALSE(w.SpeedButton4->isEnabled());
    const QString before = BoardState(w);
    Drag(Black(1), 4, 1);
    w.PassClick();
    EXPECT_EQ(BoardState(w), before);
    EXPECT_EQ(w.StatusText(), "Opponent has left the game.");

    // The next opponent plays as usual.
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(peer.Expect(ScoreMessage(w)));
    EXPECT_TRUE(w.SpeedButton4->isEnabled());
    Drag(Black(1), 4, 1);
    EXPECT_TRUE(peer.Expect("5,0,4,1,00,N"));
}

TEST_F(NetworkGameTest, StartPressedWhileTheAddressIsLookedUpListensAtOnce) {
    StalledResolver resolver;
    TDramlet& w = Open();
    w.Match().AddressSources = resolver.Sources({Ip("192.0.2.7")}, {Up("198.51.100.2")});
    // A minute is far longer than the test runs, so the lookup cannot end by its own time limit;
    // the click is what cuts it short.
    w.Match().AddressLookupBoundMs = 60000;
    w.FormActivate();
    ASSERT_TRUE(WaitFor([&] { return resolver.Asked() == 1; }));
    w.SpeedButton1->click();
    EXPECT_TRUE(ActivatedOnce());
    EXPECT_EQ(w.Edit3->text(), "198.51.100.2");
    EXPECT_EQ(w.StatusText(), "Waiting for other player.");
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(WaitFor([] { return Connected(); }));
    // The lookup is let go only once the game is connected. Its late result must replace neither
    // the address shown nor the status, and the events are processed first so that a queued result
    // would have had its effect.
    resolver.Release();
    ASSERT_TRUE(WaitFor([&] { return resolver.Finished(1); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Edit3->text(), "198.51.100.2");
    EXPECT_EQ(w.StatusText(), "Connected to opponent.");
}

TEST_F(NetworkGameTest, DraggedPieceFollowsThePointerSquareBySquare) {
    TDramlet& w = Host();
    const TPieceId piece{1, 2}; // rests on (5, 2)
    const auto body = [&] { return Dramlet->PieceShown(piece.Side, piece.Index).Body.topLeft(); };
    SendMouse(w.Board, QEvent::MouseButtonPress, body() - w.Board->pos() + QPoint(12, 12));
    ASSERT_TRUE(piece().Dragging);
    struct Point {
        int x, y; // in board pixels
        int row, col;
    };
    // Within a square the piece keeps its place; past a square's edge it moves on,
    // also over squares that are occupied and beyond the board.
    const Point path[] = {{2 * 32 + 30, 5 * 32 + 2, 5, 2},  {3 * 32 + 1, 5 * 32 + 2, 5, 3},
                          {3 * 32 + 5, 4 * 32 + 31, 4, 3},  {3 * 32 + 31, 4 * 32, 4, 3},
                          {4 * 32 + 16, 3 * 32 + 16, 3, 4}, {1 * 32 + 16, 6 * 32 + 16, 6, 1},
                          {8 * 32 + 3, 2 * 32 + 3, 2, 8}};
    for (const Point& p : path) {
        SendMouse(w.Board, QEvent::MouseMove, QPoint(p.x, p.y));
        EXPECT_EQ(body(), QPoint(11 + p.col * 32, 11 + p.row * 32)) << p.x << "," << p.y;
        EXPECT_EQ(piece().Row, p.row);
        EXPECT_EQ(piece().Col, p.col);
        // It still rests where it was picked up, and nothing has been sent.
        EXPECT_EQ(piece().LastRow, 5);
        EXPECT_EQ(piece().LastCol, 2);
    }
    // Back over its own square and let go: it rests where it was.
    const QPoint home(2 * 32 + 16, 5 * 32 + 16);
    SendMouse(w.Board, QEvent::MouseMove, home);
    SendMouse(w.Board, QEvent::MouseButtonRelease, home);
    EXPECT_FALSE(piece().Dragging);
    EXPECT_EQ(body(), QPoint(11 + 2 * 32, 11 + 5 * 32));
    EXPECT_TRUE(NothingSent());
    EXPECT_EQ(w.SoundPlayer->PlayCount(), 0);
}

TEST_F(NetworkGameTest, PassAndRestartEndAPendingJumpSequence) {
    struct Case {
        const char* what;
        std::function<void(ScriptedPeer&, TDramlet&)> end;
    };
    const Case cases[] = {
        {"Pass pressed",
         [](ScriptedPeer& peer, TDramlet& w) {
             w.PassClick();
             EXPECT_TRUE(peer.Expect("CPass"));
             peer.Send("2,5,3,4,00,N");
         }},
        {"Pass received",
         [](ScriptedPeer& peer, TDramlet&) {
             peer.Send("CPass");
             ASSERT_TRUE(WaitFor([] { return RedToMove(); }));
             peer.Send("2,5,3,4,00,N");
         }},
        {"Restart",
         [](ScriptedPeer& peer, TDramlet& w) {
             w.RestartGame();
             EXPECT_TRUE(peer.Expect("Restart"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDramlet& w = Host();
        CaptureAllBut(0, {9, 10, 11});
        Put(0, 9, 4, 1);
        Put(0, 10, 2, 1);
        Drag(Black(1), 3, 2); // a jump with a further jump open
        ASSERT_TRUE(peer.Expect("5,0,3,2,09,Y"));
        ASSERT_EQ(Dramlet->Match().Game().ChainRow(), 3);
        c.end(peer, w);
        ASSERT_TRUE(WaitFor([] { return BlackToMove() && !RedToMove(); }));
        EXPECT_EQ(Dramlet->Match().Game().ChainRow(), -1);
        EXPECT_EQ(Dramlet->Match().Game().ChainCol(), -1);
        // Any piece may move again, not only the one that jumped.
        Drag(Black(2), 4, 3);
        EXPECT_TRUE(peer.Expect("5,2,4,3,00,N"));
        window.reset();
        peer.socket.reset();
    }
}

TEST_F(NetworkGameTest, MoveOrChatArrivingWhileTheWindowIsInactiveDrawsAttention) {
    struct Case {
        const char* what;
        QByteArray message;
        bool active;
        int alerts;
    };
    const Case cases[] = {
        {"move, inactive", "5,0,4,1,00,N", false, 1},
        {"chat, inactive", "M<Opp> your turn", false, 1},
        {"move, active", "5,0,4,1,00,N", true, 0},
        {"chat, active", "M<Opp> your turn", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDramlet& w = Join();
        int alerts = 0;
        w.Alert = [&] { ++alerts; };
        if (c.active) {
            w.show();
            QApplication::setActiveWindow(&w);
            ASSERT_TRUE(WaitFor([&] { return w.isActiveWindow(); }));
        } else {
            ASSERT_FALSE(w.isActiveWindow());
        }
        peer.Send(c.message);
        ASSERT_TRUE(
            WaitFor([&] { return RedToMove() || LastChatLine(w).endsWith("your turn"); }));
        EXPECT_EQ(alerts, c.alerts);
        window.reset();
        peer.socket.reset();
        peer.server.reset();
    }
}

TEST_F(NetworkGameTest, TranscriptIsClearedOnlyWhenItHoldsMoreThan250Lines) {
    struct Case {
        int before;
        int after;
    };
    // The lines are counted before the new one is added. With 250 the limit is not passed and the
    // new line makes 251; with 251 the transcript is emptied and the new line stands alone.
    for (const Case& c : {Case{250, 251}, Case{251, 1}}) {
        SCOPED_TRACE(c.before);
        TDramlet& w = Join();
        for (int i = 0; i < c.before; ++i)
            w.Memo1->appendPlainText(QStringLiteral("<You> line %1").arg(i));
        peer.Send("M<Opp> next");
        ASSERT_TRUE(WaitFor([&] { return LastChatLine(w) == " <Opp> next"; }));
        EXPECT_EQ(w.Memo1->document()->blockCount(), c.after);
        EXPECT_EQ(w.Memo1->document()->firstBlock().text(),
                  c.after == 1 ? " <Opp> next" : "<You> line 0");
        window.reset();
        peer.socket.reset();
        peer.server.reset();
    }
}
