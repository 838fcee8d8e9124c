#include "game/Board.h"

#include "support/window_fixture.h"

#include <QColor>
#include <QFrame>

namespace {

QPoint BodyAt(int side, int n) {
    const TForce* force = side == 0 ? RedForce : BlackForce;
    return Dramlet->PieceShape(force->Pieces[n])->pos();
}

void CaptureAll(TForce* force, int count) {
    for (int n = 1; n <= count; ++n)
        CapturePiece(force->Pieces[n]);
}

} // namespace

using BoardTest = WindowTest;

TEST_F(BoardTest, OpeningPositionStandsOnTheDarkSquares) {
    TDramlet& w = Open();
    EXPECT_EQ(BodyAt(0, 1), QPoint(43, 11));
    EXPECT_EQ(BodyAt(1, 12), QPoint(203, 235));
    for (TForce* force : {RedForce, BlackForce}) {
        for (int n = 1; n <= 12; ++n) {
            const TPiece* p = force->Pieces[n];
            EXPECT_EQ((p->Row + p->Col) % 2, 1) << "piece " << n;
            EXPECT_TRUE(Dramlet->PieceShape(p)->isVisibleTo(w.panel11));
            EXPECT_FALSE(Dramlet->KingShape(p)->isVisibleTo(w.panel11));
            EXPECT_EQ(Dramlet->PieceShape(p)->parentWidget(), w.panel11);
            EXPECT_EQ(Dramlet->PieceShape(p)->size(), QSize(24, 24));
        }
    }
    EXPECT_EQ(Dramlet->PieceShape(RedForce->Pieces[1])->objectName(), "TG");
    EXPECT_EQ(Dramlet->PieceShape(BlackForce->Pieces[12])->objectName(), "BR");
    EXPECT_EQ(Dramlet->PieceShape(RedForce->Pieces[1])->Brush(), QColor(255, 0, 0));
    EXPECT_EQ(Dramlet->PieceShape(BlackForce->Pieces[1])->Brush(), QColor(Qt::black));
    const QImage& board = w.Board->Canvas;
    ASSERT_EQ(board.size(), QSize(256, 256));
    EXPECT_EQ(board.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(board.pixelColor(40, 8), QColor(128, 128, 128));
    EXPECT_EQ(board.pixelColor(255, 255), QColor(Qt::white));
    EXPECT_EQ(board.pixelColor(255, 200), QColor(128, 128, 128));
}

TEST_F(BoardTest, GoneFlagIsSetByTheLastCaptureAndNeverCleared) {
    Open();
    CaptureAll(BlackForce, 11);
    EXPECT_FALSE(ForceGone(BlackForce));
    CapturePiece(BlackForce->Pieces[12]);
    EXPECT_TRUE(ForceGone(BlackForce));
    EXPECT_FALSE(ForceGone(RedForce));
    CapturePiece(BlackForce->Pieces[12]);
    RedForce->Pieces[1]->Row = 3;
    PlacePiece(RedForce->Pieces[1]);
    EXPECT_TRUE(ForceGone(BlackForce));
}

TEST_F(BoardTest, KingMarkerShowsOverTheBodyAndGoesWithIt) {
    TDramlet& w = Open();
    struct {
        TForce* force;
        QColor marker;
    } cases[] = {{RedForce, QColor(128, 0, 0)}, {BlackForce, QColor(128, 0, 128)}};
    for (const auto& c : cases) {
        TPiece* p = c.force->Pieces[5];
        CrownPiece(p);
        PlacePiece(p);
        EXPECT_TRUE(Dramlet->KingShape(p)->isVisibleTo(w.panel11));
        EXPECT_EQ(Dramlet->KingShape(p)->pos(), Dramlet->PieceShape(p)->pos() + QPoint(3, 2));
        EXPECT_EQ(Dramlet->KingShape(p)->size(), QSize(18, 20));
        EXPECT_EQ(Dramlet->KingShape(p)->Brush(), c.marker);
        CapturePiece(p);
        EXPECT_FALSE(Dramlet->PieceShape(p)->isVisibleTo(w.panel11));
        EXPECT_FALSE(Dramlet->KingShape(p)->isVisibleTo(w.panel11));
    }
    ResetPieces(RedForce, 0);
    TPiece* red = RedForce->Pieces[5];
    EXPECT_TRUE(red->OnBoard);
    EXPECT_FALSE(red->IsKing);
    EXPECT_EQ(Dramlet->PieceShape(red)->pos(), QPoint(11, 43));
    EXPECT_TRUE(Dramlet->PieceShape(red)->isVisibleTo(w.panel11));
    EXPECT_FALSE(Dramlet->KingShape(red)->isVisibleTo(w.panel11));
}

TEST_F(BoardTest, BodyFollowsThePointerPastTheEdgeAndResetEndsADrag) {
    Open();
    TPiece* p = BlackForce->Pieces[1];
    p->Dragging = true;
    p->Row = -1;
    p->Col = 8;
    PlacePiece(p);
    EXPECT_EQ(Dramlet->PieceShape(p)->pos(), QPoint(11 + 32 * 8, 11 - 32));
    ResetPieces(RedForce, 0);
    ResetPieces(BlackForce, 1);
    for (TForce* force : {RedForce, BlackForce})
        for (int n = 1; n <= 12; ++n)
            EXPECT_FALSE(force->Pieces[n]->Dragging);
    EXPECT_EQ(Dramlet->PieceShape(p)->pos(), QPoint(11, 11 + 32 * 5));
}
