#include "support/address_sources.h"
#include "support/game_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

void Put(TForce* force, int n, int row, int col) {
    TPiece* p = force->Pieces[n];
    p->Row = p->LastRow = row;
    p->Col = p->LastCol = col;
    PlacePiece(p);
}

// Takes every piece of a force off the board except the ones named.
void CaptureAllBut(TForce* force, std::initializer_list<int> kept) {
    for (int n = 1; n <= 12; ++n)
        if (std::find(kept.begin(), kept.end(), n) == kept.end()) CapturePiece(force->Pieces[n]);
}

QString LastChatLine(const TDramlet& w) {
    return w.Memo1->document()->lastBlock().text();
}

} // namespace

using NetworkGameTest = GameTest;

TEST_F(NetworkGameTest, StartListensAndTheConnectionSendsScoresFirst) {
    StoreScores("3", "12");
    TDramlet& w = Open();
    w.FormActivate();
    EXPECT_TRUE(w.StatusText() == "Internet connection active." ||
                w.StatusText() == "Internet connection not available.");
    EXPECT_EQ(w.Edit3->text(), PeerSocket->IPAddr);
    w.Button1Click();
    EXPECT_EQ(w.StatusText(), "Waiting for other player.");
    EXPECT_FALSE(w.SpeedButton1->isEnabled());
    EXPECT_FALSE(w.SpeedButton2->isEnabled());
    EXPECT_FALSE(w.SpeedButton4->isEnabled());
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(WaitFor([] { return Connected; }));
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
    peer.Send("C0017         2         ");
    EXPECT_TRUE(WaitFor([&] { return w.Label9->text() == "7"; }));
    EXPECT_EQ(w.Label11->text(), "2");
}

TEST_F(NetworkGameTest, JoinCancelledStillConnectsToTheShownAddress) {
    TDramlet& w = Open();
    w.FormActivate();
    ASSERT_TRUE(peer.Listen());
    w.AskAddress = [](QString&) { return false; };
    w.Button2Click();
    EXPECT_EQ(w.StatusText(), "Looking for game.");
    EXPECT_FALSE(w.SpeedButton1->isEnabled());
    EXPECT_FALSE(w.SpeedButton2->isEnabled());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(WaitFor([] { return Connected; }));
    EXPECT_TRUE(peer.Expect(ScoreMessage(w)));
    EXPECT_EQ(w.Edit4->text(), w.Edit3->text());
    EXPECT_FALSE(OwnMarker());
    EXPECT_TRUE(OpponentMarker());
    EXPECT_EQ(w.Shape1->Brush(), QColor(Qt::red));
    EXPECT_EQ(w.Shape2->Brush(), QColor(Qt::black));
}

TEST_F(NetworkGameTest, LegalStepIsSentWithOneSoundAndHandsTheTurnOver) {
    TDramlet& w = Host();
    TPiece* piece = BlackForce->Pieces[2];
    Drag(piece, 4, 3);
    EXPECT_TRUE(peer.Expect("5,2,4,3,00,N"));
    EXPECT_EQ(w.SoundPlayer->PlayCount(), 1);
    EXPECT_EQ(piece->Shape->pos(), QPoint(11 + 3 * 32, 11 + 4 * 32));
    EXPECT_FALSE(OwnMarker());
    EXPECT_TRUE(OpponentMarker());
    EXPECT_TRUE(RedPlayer->HasTurn);
    // Now the opponent is to move: the own pieces do not move.
    Drag(BlackForce->Pieces[3], 4, 5);
    EXPECT_EQ(BlackForce->Pieces[3]->LastRow, 5);
    EXPECT_TRUE(NothingSent());
}

TEST_F(NetworkGameTest, RefusedDropSnapsBackAndSendsNothing) {
    TDramlet& w = Host();
    struct {
        const char* what;
        int row, col;
    } drops[] = {{"its own square", 5, 2},  {"backwards", 6, 3},          {"two columns", 4, 4},
                 {"below the board", 8, 1}, {"left of the board", 4, -1}, {"a far square", 1, 6}};
    TPiece* piece = BlackForce->Pieces[2];
    for (const auto& d : drops) {
        SCOPED_TRACE(d.what);
        Drag(piece, d.row, d.col);
        EXPECT_EQ(piece->Shape->pos(), QPoint(11 + 2 * 32, 11 + 5 * 32));
        EXPECT_EQ(piece->Row, 5);
        EXPECT_EQ(piece->Col, 2);
        EXPECT_FALSE(piece->Dragging);
        EXPECT_TRUE(BlackPlayer->HasTurn);
    }
    EXPECT_EQ(w.SoundPlayer->PlayCount(), 0);
    EXPECT_TRUE(NothingSent());
    // An opponent's piece never moves.
    Drag(RedForce->Pieces[9], 3, 2);
    EXPECT_EQ(RedForce->Pieces[9]->Row, 2);
}

TEST_F(NetworkGameTest, JumpWithAFurtherJumpKeepsTheTurnUntilTheLastJump) {
    TDramlet& w = Host();
    CaptureAllBut(RedForce, {9, 10, 11});
    Put(RedForce, 9, 4, 1);
    Put(RedForce, 10, 2, 1);
    TPiece* jumper = BlackForce->Pieces[1]; // on (5, 0)
    Drag(jumper, 3, 2);
    EXPECT_TRUE(peer.Expect("5,0,3,2,09,Y"));
    EXPECT_FALSE(RedForce->Pieces[9]->Shape->isVisibleTo(&w));
    EXPECT_TRUE(OwnMarker());
    EXPECT_EQ(GameBoard->ChainRow, 3);
    // Only the piece that jumped may go on, and only by jumping.
    Drag(BlackForce->Pieces[2], 4, 3);
    EXPECT_EQ(BlackForce->Pieces[2]->Row, 5);
    Drag(jumper, 2, 3);
    EXPECT_EQ(jumper->Row, 3);
    EXPECT_TRUE(NothingSent());
    Drag(jumper, 1, 0);
    EXPECT_TRUE(peer.Expect("3,2,1,0,10,N"));
    EXPECT_EQ(GameBoard->ChainRow, -1);
    EXPECT_FALSE(OwnMarker());
    EXPECT_TRUE(OpponentMarker());
    EXPECT_EQ(w.SoundPlayer->PlayCount(), 2);
}

TEST_F(NetworkGameTest, ManReachingTheFarRowIsCrownedOnTheDrop) {
    TDramlet& w = Host();
    CaptureAllBut(RedForce, {12});
    Put(BlackForce, 3, 1, 2);
    Drag(BlackForce->Pieces[3], 0, 3);
    EXPECT_TRUE(peer.Expect("1,2,0,3,00,N"));
    EXPECT_TRUE(BlackForce->Pieces[3]->IsKing);
    EXPECT_TRUE(BlackForce->Pieces[3]->KingShape->isVisibleTo(&w));
}

TEST_F(NetworkGameTest, PeerMovesPassesAndJumpsAreApplied) {
    TDramlet& w = Host();
    // A move while the local player has the turn is dropped.
    peer.Send("2,1,3,2,00,N");
    ASSERT_TRUE(Synced());
    EXPECT_EQ(RedForce->Pieces[9]->Row, 2);
    w.PassClick();
    EXPECT_TRUE(peer.Expect("CPass"));
    EXPECT_TRUE(OpponentMarker());
    w.PassClick(); // not this player's turn: nothing happens
    EXPECT_TRUE(NothingSent());
    peer.Send("2,1,3,2,00,N");
    ASSERT_TRUE(WaitFor([] { return RedForce->Pieces[9]->Row == 3; }));
    EXPECT_EQ(RedForce->Pieces[9]->Shape->pos(), QPoint(11 + 2 * 32, 11 + 3 * 32));
    EXPECT_EQ(w.SoundPlayer->PlayCount(), 1);
    EXPECT_TRUE(BlackPlayer->HasTurn);
    EXPECT_TRUE(OwnMarker());
    EXPECT_FALSE(OpponentMarker());
    // A pass from the peer flips the turn whoever had it.
    peer.Send("CPass");
    ASSERT_TRUE(WaitFor([] { return RedPlayer->HasTurn; }));
    EXPECT_TRUE(OpponentMarker());
    // A jump sequence: "Y" leaves the opponent on turn, "N" ends it.
    CaptureAllBut(BlackForce, {1, 2});
    Put(BlackForce, 1, 4, 3);
    Put(BlackForce, 2, 6, 3);
    Put(RedForce, 9, 3, 2);
    peer.Send("3,2,5,4,01,Y");
    ASSERT_TRUE(WaitFor([] { return !BlackForce->Pieces[1]->OnBoard; }));
    EXPECT_TRUE(RedPlayer->HasTurn);
    EXPECT_TRUE(OpponentMarker());
    peer.Send("5,4,7,2,02,N");
    ASSERT_TRUE(WaitFor([] { return BlackPlayer->HasTurn; }));
    EXPECT_TRUE(RedForce->Pieces[9]->IsKing);
    EXPECT_TRUE(RedForce->Pieces[9]->KingShape->isVisibleTo(&w));
    EXPECT_TRUE(w.BlackGone);
    EXPECT_EQ(w.Losses, 1);
    EXPECT_EQ(w.Label8->text(), "1");
    EXPECT_TRUE(w.SpeedButton1->isEnabled());
}

TEST_F(NetworkGameTest, JoiningCopyRestartsOnTheRestartMessage) {
    TDramlet& w = Join();
    peer.Send("5,0,4,1,00,N");
    ASSERT_TRUE(WaitFor([] { return RedPlayer->HasTurn; }));
    EXPECT_TRUE(OwnMarker());
    CapturePiece(RedForce->Pieces[3]);
    peer.Send("Restart");
    ASSERT_TRUE(WaitFor([] { return BlackPlayer->HasTurn; }));
    EXPECT_TRUE(RedForce->Pieces[3]->OnBoard);
    EXPECT_EQ(BlackForce->Pieces[1]->Row, 5);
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
    w.Sockets1ErrorOccurred(PeerSocket, 3, 10061, "Connection refused");
    EXPECT_EQ(w.StatusText(), "Error:10061 Connection refused");
    EXPECT_TRUE(Connected);
}

TEST_F(NetworkGameTest, WonGameCountsOnceAndStartRestartsBothCopies) {
    TDramlet& w = Host();
    CaptureAllBut(RedForce, {12});
    Put(RedForce, 12, 4, 1);
    Drag(BlackForce->Pieces[1], 3, 2);
    EXPECT_TRUE(peer.Expect("5,0,3,2,12,N"));
    EXPECT_EQ(w.Wins, 1);
    EXPECT_EQ(w.Label7->text(), "1");
    EXPECT_TRUE(w.SpeedButton1->isEnabled());
    // The game is decided: no piece moves, Pass does nothing, nothing counts twice.
    peer.Send("CPass");
    ASSERT_TRUE(WaitFor([] { return BlackPlayer->HasTurn; }));
    Drag(BlackForce->Pieces[2], 4, 3);
    EXPECT_EQ(BlackForce->Pieces[2]->Row, 5);
    w.PassClick();
    EXPECT_TRUE(NothingSent());
    EXPECT_EQ(w.Wins, 1);

    w.Button1Click();
    EXPECT_TRUE(peer.Expect("Restart"));
    for (TForce* force : {RedForce, BlackForce})
        for (int n = 1; n <= 12; ++n)
            EXPECT_TRUE(force->Pieces[n]->OnBoard);
    EXPECT_EQ(RedForce->Pieces[12]->Row, 2);
    EXPECT_TRUE(BlackPlayer->HasTurn);
    EXPECT_TRUE(OwnMarker());
    EXPECT_FALSE(w.SpeedButton1->isEnabled());
    EXPECT_EQ(w.Label7->text(), "1");
    Drag(BlackForce->Pieces[2], 4, 3);
    EXPECT_TRUE(peer.Expect("5,2,4,3,00,N"));
}

TEST_F(NetworkGameTest, MessagesGiveTheSameGameHoweverTheStreamIsCut) {
    const QByteArray stream = "C0013         12        5,0,4,1,00,NCPass4,1,3,2,00,NC100"
                              "C042CPass5,2,4,3,00,NM<Opp> good game";
    TDramlet& w = Join();
    const QString before = GameState(w);
    w.ReceiveText(stream);
    const QString whole = GameState(w);
    EXPECT_NE(whole, before);
    EXPECT_EQ(BlackForce->Pieces[1]->Row, 3);
    EXPECT_EQ(BlackForce->Pieces[2]->Row, 4);
    EXPECT_EQ(LastChatLine(w), " <Opp> good game");
    window.reset();
    peer.socket.reset();
    peer.server.reset();

    TDramlet& again = Join();
    for (char byte : stream)
        again.ReceiveText(QByteArray(1, byte));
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
        w.ReceiveText(c.text);
        EXPECT_EQ(GameState(w), before);
        EXPECT_EQ(w.StatusText(), c.status);
        w.ReceiveText("\x01"); // whatever waits is cut off by the next malformed read
    }
    // The stream resynchronises: the next read is a message again.
    w.ReceiveText("5,0,4,1,00,N");
    EXPECT_EQ(BlackForce->Pieces[1]->Row, 4);
}

// Fault (found by fuzzing the receiving path): a peer's move onto a light
// square was applied, leaving a piece off the playing squares.
TEST_F(NetworkGameTest, PeerMoveOntoALightSquareChangesNothing) {
    TDramlet& w = Join();
    for (const char* move : {"5,0,4,2,00,N", "5,0,4,0,03,N", "5,2,4,4,01,Y", "7,0,6,0,00,N"}) {
        SCOPED_TRACE(move);
        const QString before = GameState(w);
        w.ReceiveText(move);
        EXPECT_EQ(GameState(w), before);
    }
    EXPECT_EQ(w.SoundPlayer->PlayCount(), 0);
    w.ReceiveText("5,0,4,1,00,N");
    EXPECT_EQ(BlackForce->Pieces[1]->Row, 4);
    EXPECT_TRUE(RedPlayer->HasTurn);
}

TEST_F(NetworkGameTest, SecondConnectorIsTurnedAwayWhileTheFirstPlays) {
    TDramlet& w = Host();
    ScriptedPeer intruder;
    ASSERT_TRUE(intruder.Connect());
    EXPECT_TRUE(intruder.Closed());
    EXPECT_EQ(intruder.buffer, "");
    w.PassClick();
    EXPECT_TRUE(peer.Expect("CPass"));
    peer.Send("2,1,3,2,00,N");
    ASSERT_TRUE(WaitFor([] { return RedForce->Pieces[9]->Row == 3; }));
    EXPECT_EQ(w.StatusText(), "Connected to opponent.");

    // Once the first peer has gone, the next connector is taken.
    peer.socket->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return w.StatusText() == "Opponent has left the game."; }));
    ScriptedPeer next;
    ASSERT_TRUE(next.Connect());
    EXPECT_TRUE(next.Expect(ScoreMessage(w)));
    EXPECT_EQ(w.StatusText(), "Connected to opponent.");
    EXPECT_TRUE(OwnMarker()); // black is to move again after the red step
}

TEST_F(NetworkGameTest, ClosingSendsTheLeaveMessageAndSavesTheScores) {
    TDramlet& w = Host();
    w.CountWin();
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
    EXPECT_EQ(w.Memo2->document()->blockCount(), 2);
    EXPECT_EQ(w.Memo2->textCursor().blockNumber(), 1);
    type("how are you");
    EXPECT_TRUE(peer.Expect("M<Opp> how are you"));
    type(""); // an empty line sends nothing
    // Text on the first line is not read once the first Enter has passed.
    w.Memo2->moveCursor(QTextCursor::Start);
    type("lost");
    EXPECT_EQ(LastChatLine(w), "<You> how are you");
    EXPECT_TRUE(NothingSent());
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

TEST_F(NetworkGameTest, StartPressedWhileTheAddressIsLookedUpListensAtOnce) {
    StalledResolver resolver;
    TDramlet& w = Open();
    w.AddressSources = resolver.Sources({Ip("192.0.2.7")}, {Up("198.51.100.2")});
    w.AddressLookupBoundMs = 60000;
    w.FormActivate();
    ASSERT_TRUE(WaitFor([&] { return resolver.Asked() == 1; }));
    w.SpeedButton1->click();
    EXPECT_TRUE(ActivatedOnce);
    EXPECT_EQ(w.Edit3->text(), "198.51.100.2");
    EXPECT_EQ(w.StatusText(), "Waiting for other player.");
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(WaitFor([] { return Connected; }));
    resolver.Release();
    ASSERT_TRUE(WaitFor([&] { return resolver.Finished(1); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Edit3->text(), "198.51.100.2");
    EXPECT_EQ(w.StatusText(), "Connected to opponent.");
}

TEST_F(NetworkGameTest, DraggedPieceFollowsThePointerSquareBySquare) {
    TDramlet& w = Host();
    TPiece* piece = BlackForce->Pieces[2]; // rests on (5, 2)
    TShape* shape = piece->Shape;
    SendMouse(shape, QEvent::MouseButtonPress, QPoint(12, 12));
    ASSERT_TRUE(piece->Dragging);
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
        const QPoint onBoard = window->Board->pos() + QPoint(p.x, p.y);
        SendMouse(shape, QEvent::MouseMove, onBoard - shape->pos());
        EXPECT_EQ(shape->pos(), QPoint(11 + p.col * 32, 11 + p.row * 32)) << p.x << "," << p.y;
        EXPECT_EQ(piece->Row, p.row);
        EXPECT_EQ(piece->Col, p.col);
        // It still rests where it was picked up, and nothing has been sent.
        EXPECT_EQ(piece->LastRow, 5);
        EXPECT_EQ(piece->LastCol, 2);
    }
    // Back over its own square and let go: it rests where it was.
    const QPoint home = window->Board->pos() + QPoint(2 * 32 + 16, 5 * 32 + 16);
    SendMouse(shape, QEvent::MouseMove, home - shape->pos());
    SendMouse(shape, QEvent::MouseButtonRelease, home - shape->pos());
    EXPECT_FALSE(piece->Dragging);
    EXPECT_EQ(shape->pos(), QPoint(11 + 2 * 32, 11 + 5 * 32));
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
             ASSERT_TRUE(WaitFor([] { return RedPlayer->HasTurn; }));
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
        CaptureAllBut(RedForce, {9, 10, 11});
        Put(RedForce, 9, 4, 1);
        Put(RedForce, 10, 2, 1);
        Drag(BlackForce->Pieces[1], 3, 2); // a jump with a further jump open
        ASSERT_TRUE(peer.Expect("5,0,3,2,09,Y"));
        ASSERT_EQ(GameBoard->ChainRow, 3);
        c.end(peer, w);
        ASSERT_TRUE(WaitFor([] { return BlackPlayer->HasTurn && !RedPlayer->HasTurn; }));
        EXPECT_EQ(GameBoard->ChainRow, -1);
        EXPECT_EQ(GameBoard->ChainCol, -1);
        // Any piece may move again, not only the one that jumped.
        Drag(BlackForce->Pieces[2], 4, 3);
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
            WaitFor([&] { return RedPlayer->HasTurn || LastChatLine(w).endsWith("your turn"); }));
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
