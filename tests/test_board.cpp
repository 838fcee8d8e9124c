// The window's picture of the game: the board drawn once, the 24 bodies and
// their king markers where the game's pieces stand, and the piece carried.
#include "support/window_fixture.h"

#include <QColor>
#include <QFrame>

namespace {

QPoint BodyAt(int side, int n) {
    return Dramlet->PieceShown(side, n).Body.topLeft();
}

} // namespace

using BoardTest = WindowTest;

TEST_F(BoardTest, OpeningPositionStandsOnTheDarkSquares) {
    TDramlet& w = Open();
    EXPECT_EQ(BodyAt(0, 1), QPoint(43, 11));
    EXPECT_EQ(BodyAt(1, 12), QPoint(203, 235));
    for (int side : {0, 1}) {
        for (int n = 1; n <= 12; ++n) {
            const TShownPiece p = Piece(side, n);
            ASSERT_TRUE(p.OnBoard);
            EXPECT_EQ((p.Row + p.Col) % 2, 1) << "piece " << n;
            EXPECT_EQ(BodyAt(side, n), QPoint(11 + 32 * p.Col, 11 + 32 * p.Row));
            const TPieceShown shown = Dramlet->PieceShown(side, n);
            EXPECT_TRUE(shown.Shown());
            EXPECT_FALSE(shown.King());
            // On the board's picture, inside the board.
            EXPECT_TRUE(w.Board->geometry().contains(shown.Body));
            EXPECT_EQ(shown.Body.size(), QSize(24, 24));
        }
    }
    EXPECT_EQ(Dramlet->PieceShown(0, 1).Fill, QColor(255, 0, 0));
    EXPECT_EQ(Dramlet->PieceShown(1, 1).Fill, QColor(Qt::black));
    const QImage& board = w.Board->Canvas;
    ASSERT_EQ(board.size(), QSize(256, 256));
    EXPECT_EQ(board.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(board.pixelColor(40, 8), QColor(128, 128, 128));
    EXPECT_EQ(board.pixelColor(255, 255), QColor(Qt::white));
    EXPECT_EQ(board.pixelColor(255, 200), QColor(128, 128, 128));
}

TEST_F(BoardTest, TakingEveryPieceOfASideEndsItAndHidesItsBodies) {
    TDramlet& w = Open();
    CaptureAllBut(1, {12});
    EXPECT_FALSE(Gone(1));
    EXPECT_EQ(w.Match().Game().Result(), TGameResult::Undecided);
    Capture(1, 12);
    EXPECT_TRUE(Gone(1));
    EXPECT_FALSE(Gone(0));
    EXPECT_EQ(w.Match().Game().Result(), TGameResult::RedWon);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_FALSE(Dramlet->PieceShown(1, n).Shown()) << n;
        EXPECT_TRUE(Dramlet->PieceShown(0, n).Shown()) << n;
    }
}

TEST_F(BoardTest, KingMarkerShowsOverTheBodyAndGoesWithIt) {
    TDramlet& w = Open();
    struct {
        int side;
        QColor marker;
    } cases[] = {{0, QColor(128, 0, 0)}, {1, QColor(128, 0, 128)}};
    for (const auto& c : cases) {
        const TShownPiece p = Piece(c.side, 5);
        w.Match().ArrangeForTest(
            [&](TGame& g) { g.Place(uint8_t(c.side), 5, p.LastRow, p.LastCol, true); });
        const TPieceShown king = Dramlet->PieceShown(c.side, 5);
        EXPECT_TRUE(king.King());
        EXPECT_EQ(king.Marker.topLeft(), king.Body.topLeft() + QPoint(3, 2));
        EXPECT_EQ(king.Marker.size(), QSize(18, 20));
        EXPECT_EQ(king.MarkerFill, c.marker);
        Capture(c.side, 5);
        EXPECT_FALSE(Dramlet->PieceShown(c.side, 5).Shown());
        EXPECT_FALSE(Dramlet->PieceShown(c.side, 5).King());
    }
    // A new game: the taken king is back on its opening square, a man.
    w.Match().PlayOffline(true);
    const TShownPiece red = Red(5);
    EXPECT_TRUE(red.OnBoard);
    EXPECT_FALSE(red.IsKing);
    EXPECT_EQ(BodyAt(0, 5), QPoint(11, 43));
    EXPECT_TRUE(Dramlet->PieceShown(0, 5).Shown());
    EXPECT_FALSE(Dramlet->PieceShown(0, 5).King());
}

TEST_F(BoardTest, BodyFollowsThePointerPastTheEdgeAndANewGameEndsADrag) {
    TDramlet& w = Open();
    w.Match().PlayOffline(true); // black, to move
    w.Drag().PickUp(5, 0);
    w.Drag().DragTo(-1, 8);
    ASSERT_TRUE(Black(1).Dragging);
    EXPECT_EQ(BodyAt(1, 1), QPoint(11 + 32 * 8, 11 - 32));
    // The piece still rests where it was taken up.
    EXPECT_EQ(Black(1).LastRow, 5);
    EXPECT_EQ(w.Match().Game().At(5, 0).Side, 1);
    w.Match().PlayOffline(true);
    EXPECT_FALSE(w.Drag().Holding());
    for (int side : {0, 1})
        for (int n = 1; n <= 12; ++n) EXPECT_FALSE(Piece(side, n).Dragging);
    EXPECT_EQ(BodyAt(1, 1), QPoint(11, 11 + 32 * 5));
}
