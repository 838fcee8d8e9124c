#include "game/Board.h"
#include "game/Rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A position written as pieces "kr,c": k is b (black), r (red), or x / y for
// a red / black piece that has been captured on that square. Pieces are
// numbered in each force in the order written; unused pieces are out of play.
struct TPosition {
    explicit TPosition(const std::string& pieces, bool redToMove, int chainRow = -1,
                       int chainCol = -1) {
        GameBoard = new TBoard;
        GameBoard->ChainRow = chainRow;
        GameBoard->ChainCol = chainCol;
        RedForce = new TForce;
        BlackForce = new TForce;
        for (int n = 1; n <= 12; ++n) {
            RedForce->Pieces[n] = new TPiece;
            BlackForce->Pieces[n] = new TPiece;
            RedForce->Pieces[n]->Row = BlackForce->Pieces[n]->Row = -9;
        }
        RedPlayer = new TPlayer{redToMove};
        BlackPlayer = new TPlayer{!redToMove};
        int red = 0, black = 0;
        for (size_t i = 0; i + 3 < pieces.size() + 1; i += 5) {
            const char kind = pieces[i];
            const bool isRed = kind == 'r' || kind == 'x';
            TPiece* p = isRed ? RedForce->Pieces[++red] : BlackForce->Pieces[++black];
            p->Row = p->LastRow = pieces[i + 1] - '0';
            p->Col = p->LastCol = pieces[i + 3] - '0';
            p->OnBoard = kind == 'r' || kind == 'b';
        }
    }
    ~TPosition() { FreeGameState(); }
};

struct TDrop {
    const char* what;
    const char* pieces;
    bool redToMove;
    int chainRow, chainCol;
    int fromRow, fromCol, toRow, toCol;
    bool king;
    bool legal;
    int captured;
    bool further;
};

// clang-format off
const TDrop Drops[] = {
    // what                                   position                   red?   chain    from   to      king   legal  cap further
    {"black man steps forward",               "b5,0",                    false, -1, -1,  5, 0,  4, 1,  false, true,  0, false},
    {"black man steps backwards",             "b5,0",                    false, -1, -1,  5, 0,  6, 1,  false, false, 0, false},
    {"step off the board",                    "b5,0",                    false, -1, -1,  5, 0,  4, -1, false, false, 0, false},
    {"drop on its own square",                "b5,0",                    false, -1, -1,  5, 0,  5, 0,  false, false, 0, false},
    {"jump with nothing to jump",             "b5,0",                    false, -1, -1,  5, 0,  3, 2,  false, false, 0, false},
    {"one row, two columns",                  "b5,2",                    false, -1, -1,  5, 2,  4, 4,  false, false, 0, false},
    {"two rows, one column",                  "b5,2",                    false, -1, -1,  5, 2,  3, 3,  false, false, 0, false},
    {"three squares diagonally",              "b5,2 r4,3 r3,4",          false, -1, -1,  5, 2,  2, 5,  false, false, 0, false},
    {"drop below the board",                  "b6,1",                    false, -1, -1,  6, 1,  8, 0,  true,  false, 0, false},
    {"step onto an occupied square",          "b5,0 r4,1",               false, -1, -1,  5, 0,  4, 1,  false, false, 0, false},
    {"red man jumps a black piece",           "r2,1 b5,0 b3,2",          true,  -1, -1,  2, 1,  4, 3,  false, true,  2, false},
    {"jump onto an occupied square",          "r2,1 b3,2 r4,3",          true,  -1, -1,  2, 1,  4, 3,  false, false, 0, false},
    {"jump over an own piece",                "r2,1 r3,2",               true,  -1, -1,  2, 1,  4, 3,  false, false, 0, false},
    {"jump over a captured piece",            "r2,1 y3,2",               true,  -1, -1,  2, 1,  4, 3,  false, false, 0, false},
    {"captured piece's square is empty",      "r2,1 y3,2",               true,  -1, -1,  2, 1,  3, 2,  false, true,  0, false},
    {"red man steps backwards",               "r2,1",                    true,  -1, -1,  2, 1,  1, 0,  false, false, 0, false},
    {"step while a sequence is under way",    "b5,0",                    false,  5,  0,  5, 0,  4, 1,  false, false, 0, false},
    {"jump while a sequence is under way",    "b5,0 r4,1",               false,  5,  0,  5, 0,  3, 2,  false, true,  1, false},
    {"jump leaves a further jump open",       "b6,1 r5,2 r3,4",          false, -1, -1,  6, 1,  4, 3,  false, true,  1, true},
    {"jump not obligatory: step is legal",    "b6,1 r5,2",               false, -1, -1,  6, 1,  5, 0,  false, true,  0, false},
    {"king steps backwards",                  "b3,2",                    false, -1, -1,  3, 2,  4, 3,  true,  true,  0, false},
    {"king jumps backwards",                  "b3,2 r4,3",               false, -1, -1,  3, 2,  5, 4,  true,  true,  1, false},
    {"king looks all four ways after a jump", "b3,2 r4,3 r6,3",          false, -1, -1,  3, 2,  5, 4,  true,  true,  1, true},
    {"man jumps backwards",                  "b3,2 r4,3 r6,3",          false, -1, -1,  3, 2,  5, 4,  false, false, 0, false},
    {"man's backward further jump not open",  "b6,1 r5,2 r5,4",          false, -1, -1,  6, 1,  4, 3,  false, true,  1, false},
    {"king's backward further jump open",     "b6,1 r5,2 r5,4",          false, -1, -1,  6, 1,  4, 3,  true,  true,  1, true},
    {"far-row jump ends the sequence",        "b2,1 r1,2 r1,4",          false, -1, -1,  2, 1,  0, 3,  false, true,  1, false},
    {"red far-row jump ends the sequence",    "r5,0 b6,1 b6,3",          true,  -1, -1,  5, 0,  7, 2,  false, true,  1, false},
    {"no further jump past the edge",         "b3,2 r2,1 r0,1",          false, -1, -1,  3, 2,  1, 0,  false, true,  1, false},
    {"further jump from the edge is inward",  "b4,3 r3,2 r1,2",          false, -1, -1,  4, 3,  2, 1,  false, true,  1, true},
    {"corner: no jump lands off the board",   "b2,1 r1,0",               false, -1, -1,  2, 1,  0, -1, false, false, 0, false},
    {"jump back over the piece just taken",   "b3,2 r2,3",               false, -1, -1,  3, 2,  1, 4,  true,  true,  1, false},
};
// clang-format on

} // namespace

TEST(CheckMove, JudgesEachDropOfTheTable) {
    for (const TDrop& d : Drops) {
        SCOPED_TRACE(d.what);
        TPosition position(d.pieces, d.redToMove, d.chainRow, d.chainCol);
        int captured = -1;
        bool further = true;
        const bool legal =
            CheckMove(d.fromRow, d.fromCol, d.toRow, d.toCol, d.king, captured, further);
        EXPECT_EQ(legal, d.legal);
        EXPECT_EQ(captured, d.captured);
        EXPECT_EQ(further, d.further);
    }
}

TEST(Rules, DraggedPieceStillHoldsItsRestingSquare) {
    // A piece under the pointer is shown elsewhere but still rests where it
    // was picked up: the rules must see its resting square, not its shown one.
    TPosition position("b5,0 b4,3", false);
    BlackForce->Pieces[1]->Row = 4;
    BlackForce->Pieces[1]->Col = 1;
    EXPECT_TRUE(SquareFree(4, 1));
    EXPECT_FALSE(SquareFree(5, 0));
    EXPECT_FALSE(SquareFree(4, 3));
    EXPECT_FALSE(SquareFree(-1, 0));
    EXPECT_FALSE(SquareFree(0, 8));
}

TEST(Rules, JumpedPieceIsTheLastMatchAndZeroForNonJumps) {
    {
        // Two black pieces in play on the jumped square (1 and 3) and a
        // captured one (4) that still holds it: the last one in play counts.
        TPosition position("r2,1 b3,2 b6,1 b3,2 y3,2", true);
        EXPECT_EQ(JumpedPiece(2, 1, 4, 3), 3);
    }
    TPosition position("r2,1 b3,2 b6,1 b4,5", true);
    EXPECT_EQ(JumpedPiece(2, 1, 4, 3), 1);
    EXPECT_EQ(JumpedPiece(2, 1, 3, 2), 0);
    EXPECT_EQ(JumpedPiece(2, 1, 4, 4), 0);
    EXPECT_EQ(JumpedPiece(5, 4, 3, 6), 3);
    EXPECT_TRUE(OpponentAt(3, 2));
    EXPECT_FALSE(OpponentAt(2, 1));
    EXPECT_FALSE(OpponentAt(8, 8));
}

// A move from the peer is judged from the mover's side with the piece that
// rests on its from square; its captured number must name the piece taken.
TEST(CheckReceivedMove, JudgesAPeersMoveLikeADropOfTheMover) {
    const struct {
        const char* what;
        const char* pieces;
        bool redToMove;
        int chainRow, chainCol;
        int fromRow, fromCol, toRow, toCol, captured;
        bool kingMover;
        bool legal;
    } moves[] = {
        {"a legal step", "r2,1", true, -1, -1, 2, 1, 3, 2, 0, false, true},
        {"a legal jump", "r2,1 b3,2", true, -1, -1, 2, 1, 4, 3, 1, false, true},
        {"no piece on the from square", "r2,1 b0,1", true, -1, -1, 0, 0, 0, 1, 1, false, false},
        {"a piece of the other side", "r2,1 b5,0", true, -1, -1, 5, 0, 4, 1, 0, false, false},
        {"a captured piece's square", "x2,1 r0,1", true, -1, -1, 2, 1, 3, 2, 0, false, false},
        {"the jump names another piece", "r2,1 b3,2 b6,1", true, -1, -1, 2, 1, 4, 3, 2, false,
         false},
        {"the jump names no piece", "r2,1 b3,2", true, -1, -1, 2, 1, 4, 3, 0, false, false},
        {"a step names a piece", "r2,1 b6,1", true, -1, -1, 2, 1, 3, 2, 1, false, false},
        {"onto an occupied square", "r2,1 b3,2", true, -1, -1, 2, 1, 3, 2, 0, false, false},
        {"a man backwards", "b4,1", false, -1, -1, 4, 1, 5, 2, 0, false, false},
        {"a king backwards", "b4,1", false, -1, -1, 4, 1, 5, 2, 0, true, true},
        {"the chain piece jumps on", "b4,1 r3,2", false, 4, 1, 4, 1, 2, 3, 1, false, true},
        {"the chain piece steps", "b4,1", false, 4, 1, 4, 1, 3, 0, 0, false, false},
        {"another piece during a chain", "b4,1 b5,4 r4,5", false, 4, 1, 5, 4, 3, 6, 1, false,
         false},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        TPosition position(m.pieces, m.redToMove, m.chainRow, m.chainCol);
        (m.redToMove ? RedForce : BlackForce)->Pieces[1]->IsKing = m.kingMover;
        EXPECT_EQ(CheckReceivedMove(m.fromRow, m.fromCol, m.toRow, m.toCol, m.captured), m.legal);
    }
}
