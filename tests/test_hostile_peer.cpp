#include "support/game_fixture.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>

// A peer that breaks the rules on purpose, over a real loopback connection.
class HostilePeerTest : public GameTest {
protected:
    static constexpr char Refusal[] = "Opponent's move refused: not a legal move.";

    // The starting copy with red (the peer) to move after black's 5,0 -> 4,1.
    TDramlet& HostAfterFirstMove() {
        TDramlet& w = Host();
        Drag(BlackForce->Pieces[1], 4, 1);
        EXPECT_TRUE(peer.Expect("5,0,4,1,00,N"));
        return w;
    }
    // Sends the bytes, then chat lines until one is shown: all the bytes
    // before it have been handled by then. (A line that shares a read with a
    // refused move is dropped with it, so it is sent again.)
    bool SendThenSettle(const QByteArray& bytes) {
        static int serial = 0;
        peer.Send(bytes);
        for (int attempt = 0; attempt < 20; ++attempt) {
            const QByteArray mark = "settled " + QByteArray::number(++serial);
            WaitFor([] { return false; }, 20);
            peer.Send("M<Opp> " + mark);
            if (WaitFor([&] { return LastChatLine().endsWith(QLatin1String(mark)); }, 500))
                return true;
        }
        return false;
    }
    QString LastChatLine() const { return window->Memo1->document()->lastBlock().text(); }
};

TEST_F(HostilePeerTest, RestartFromTheJoiningSideChangesNothing) {
    TDramlet& w = HostAfterFirstMove();
    const QString before = BoardState(w);
    ASSERT_TRUE(SendThenSettle("Restart"));
    EXPECT_EQ(BoardState(w), before);
    EXPECT_EQ(BlackForce->Pieces[1]->Row, 4);
    EXPECT_TRUE(RedPlayer->HasTurn);
    EXPECT_EQ(peer.Pending(), "");
}

TEST_F(HostilePeerTest, MovesAgainstTheRulesAreRefusedWhole) {
    TDramlet& w = HostAfterFirstMove();
    peer.Send("2,1,3,2,00,N");
    ASSERT_TRUE(WaitFor([] { return BlackPlayer->HasTurn; }));
    Drag(BlackForce->Pieces[2], 4, 3);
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
    for (const char* move : forged) {
        SCOPED_TRACE(move);
        w.SetStatusText("");
        const QString before = GameState(w);
        peer.Send(move);
        ASSERT_TRUE(WaitFor([&] { return w.StatusText() == Refusal; }));
        EXPECT_EQ(GameState(w), before);
    }
    // A refused move drops the rest of its read, as a malformed one does.
    w.SetStatusText("");
    const QString before = GameState(w);
    peer.Send("0,0,0,1,01,NCPass");
    ASSERT_TRUE(WaitFor([&] { return w.StatusText() == Refusal; }));
    EXPECT_EQ(GameState(w), before);
    EXPECT_EQ(w.SoundPlayer->PlayCount(), sounds);

    // The legal jump goes through; its "Y" is the sender's to give, and the
    // sequence then goes on only with jumps of the same piece.
    peer.Send("3,2,5,0,01,Y");
    ASSERT_TRUE(WaitFor([] { return !BlackForce->Pieces[1]->OnBoard; }));
    EXPECT_EQ(RedForce->Pieces[9]->Row, 5);
    EXPECT_TRUE(RedPlayer->HasTurn);
    w.SetStatusText("");
    peer.Send("2,3,3,4,00,N");
    ASSERT_TRUE(WaitFor([&] { return w.StatusText() == Refusal; }));
    EXPECT_EQ(RedForce->Pieces[10]->Row, 2);
    EXPECT_TRUE(RedPlayer->HasTurn);
    peer.Send("CPass");
    ASSERT_TRUE(WaitFor([] { return BlackPlayer->HasTurn; }));
    EXPECT_EQ(GameBoard->ChainRow, -1);
    EXPECT_EQ(w.Losses, 0);
    EXPECT_EQ(w.Wins, 0);
}

TEST_F(HostilePeerTest, OccupiedSquareDropOnTheJoiningCopyChangesNothing) {
    TDramlet& w = Join();
    // Black (the peer) to move: onto its own piece, onto the same square, a
    // step that claims a capture.
    for (const char* move : {"6,1,5,0,00,N", "5,0,5,0,00,N", "5,0,4,1,09,N"}) {
        SCOPED_TRACE(move);
        w.SetStatusText("");
        const QString before = GameState(w);
        peer.Send(move);
        ASSERT_TRUE(WaitFor([&] { return w.StatusText() == Refusal; }));
        EXPECT_EQ(GameState(w), before);
    }
    peer.Send("5,0,4,1,00,N");
    ASSERT_TRUE(WaitFor([] { return RedPlayer->HasTurn; }));
    EXPECT_EQ(BlackForce->Pieces[1]->Row, 4);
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
    RecordProperty("losses_after_200_rounds", w.Losses);
    RecordProperty("elapsed_ms", int(elapsed));
    EXPECT_EQ(w.Losses, 0) << "after " << Rounds << " rounds in " << elapsed << " ms";
    EXPECT_EQ(w.Label8->text(), "0");
    EXPECT_LT(elapsed, 10000);
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(BlackForce->Pieces[n]->OnBoard) << n;
    window.reset(); // closing saves the counts
    EXPECT_EQ(Stored("Losses"), "0");
}
