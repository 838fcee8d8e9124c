// The window's picture of the game: the board drawn once, the 24 bodies and
// their king markers where the game's pieces stand, and the piece carried.
#include "support/window_fixture.h"

#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QMouseEvent>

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

namespace {

// The board's pixels as the window shows them.
QImage Shown(TDramlet& w, const QRect& area) {
    QApplication::processEvents();
    return w.panel11->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// The same board shown the way the window once showed it: its canvas, and
// above it a shape control for each body and marker, made in the order of
// the sides and numbers.
QImage AsShapesWouldShowIt(TDramlet& w) {
    QWidget holder;
    holder.setAttribute(Qt::WA_DontShowOnScreen);
    holder.resize(w.panel11->size());
    auto* canvas = new TImage(&holder);
    canvas->setGeometry(w.Board->geometry());
    canvas->SetCanvas(w.Board->Canvas);
    for (int side = 0; side <= 1; ++side)
        for (int n = 1; n <= 12; ++n) {
            const TPieceShown piece = w.PieceShown(side, n);
            if (!piece.Shown()) continue;
            auto* body = new TShape(&holder);
            body->setGeometry(piece.Body);
            body->SetBrush(piece.Fill);
            if (!piece.King()) continue;
            auto* marker = new TShape(&holder);
            marker->setGeometry(piece.Marker);
            marker->SetBrush(piece.MarkerFill);
        }
    holder.show();
    QApplication::processEvents();
    return holder.grab(w.Board->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The board draws its pieces with the very pixels their shape controls drew:
// men and kings of both sides, and a piece carried over another, which the
// later piece in the order covers.
TEST_F(BoardTest, PiecesLookAsTheirShapeControlsDid) {
    TDramlet& w = Open();
    w.show();
    w.Match().PlayOffline(true);
    w.Match().ArrangeForTest([](TGame& g) {
        g.Place(1, 9, 3, 2, true);
        g.Place(0, 4, 4, 5, true);
        g.Remove(0, 12);
    });
    const struct {
        const char* what;
        int row, col; // where black's man from (5, 4) is carried; (-1, -1) not
    } cases[] = {{"at rest", -1, -1},
                 {"carried over an empty square", 4, 1},
                 {"carried over red's king", 4, 5},
                 {"carried over black's king", 3, 2}};
    for (const auto& c : cases) {
        w.Drag().PutBack();
        if (c.row >= 0) {
            w.Drag().PickUp(5, 4);
            ASSERT_TRUE(w.Drag().Holding()) << c.what;
            w.Drag().DragTo(c.row, c.col);
        }
        EXPECT_EQ(Shown(w, w.Board->geometry()), AsShapesWouldShowIt(w)) << c.what;
    }
}

// A piece carried past the board's edge shows over the margin around it, as
// far as the panel reaches, and goes when it comes back.
TEST_F(BoardTest, PieceCarriedPastTheEdgeShowsOverTheMargin) {
    TDramlet& w = Open();
    w.show();
    w.Match().PlayOffline(true); // black, to move
    w.Drag().PickUp(5, 2);
    // The margin right of the board, to the panel's edge.
    const int right = w.Board->geometry().right() + 1;
    const QRect margin(right, w.Board->y(), w.panel11->width() - right, w.Board->height());
    const QImage before = Shown(w, margin);
    w.Drag().DragTo(3, 8);
    const TCell held = w.Match().Game().At(5, 2);
    const TPieceShown carried = w.PieceShown(held.Side, held.Index);
    ASSERT_EQ(carried.Body.topLeft(), QPoint(11 + 8 * 32, 11 + 3 * 32));
    // Just inside the body's outline, at the height of its middle.
    const QPoint inside = QPoint(carried.Body.left() + 2, carried.Body.center().y()) - margin.topLeft();
    EXPECT_EQ(Shown(w, margin).pixelColor(inside), QColor(Qt::black));
    w.Drag().DragTo(4, 3);
    EXPECT_EQ(Shown(w, margin), before);
}

// Only a piece's body takes the pointer: a press beside it on its square
// takes nothing up.
TEST_F(BoardTest, OnlyAPressOnABodyTakesThePieceUp) {
    TDramlet& w = Open();
    w.show();
    w.Match().PlayOffline(true); // black, to move
    const QPoint square(2 * 32, 5 * 32); // the corner of (5, 2), a black man's, in the board's pixels
    const struct {
        QPoint at;
        bool takes;
    } cases[] = {{square + QPoint(3, 3), false},   {square + QPoint(4, 4), true},
                 {square + QPoint(27, 27), true},  {square + QPoint(28, 16), false},
                 {square + QPoint(16, 31), false}, {square + QPoint(16, 16), true}};
    for (const auto& c : cases) {
        QMouseEvent press(QEvent::MouseButtonPress, c.at, w.Board->mapToGlobal(c.at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.Board, &press);
        EXPECT_EQ(w.Drag().Holding(), c.takes) << c.at.x() << "," << c.at.y();
        QMouseEvent release(QEvent::MouseButtonRelease, c.at, w.Board->mapToGlobal(c.at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.Board, &release);
        EXPECT_FALSE(w.Drag().Holding());
    }
}
