// The keyboard's cursor on its own: where each key takes it, on the board as
// the game counts it and turned half round, and where a game starts it.
#include "app/BoardCursor.h"
#include "app/PieceDrag.h"
#include "session/Match.h"
#include "support/fake_view.h"

#include <Qt>

#include <gtest/gtest.h>

namespace {

// A cursor over a match that nobody plays: the keys only move it.
struct TLoneCursor {
    TFakeView View;
    TMatch Match{View};
    TPieceDrag Drag{Match};
    TBoardCursor Cursor{Drag};
};

} // namespace

TEST(BoardCursor, EachArrowStepsOneDiagonalAsSeenAndStopsAtTheEdge) {
    const struct {
        bool turned;
        int fromRow, fromCol;
        int key;
        int toRow, toCol;
    } cases[] = {
        // Up goes up and right, Right down and right, Down down and left, Left up and left.
        {false, 5, 0, Qt::Key_Up, 4, 1},
        {false, 5, 0, Qt::Key_Right, 6, 1},
        {false, 4, 3, Qt::Key_Down, 5, 2},
        {false, 4, 3, Qt::Key_Left, 3, 2},
        // The keypad's corner keys go the diagonal they point to.
        {false, 4, 3, Qt::Key_Home, 3, 2},
        {false, 4, 3, Qt::Key_PageUp, 3, 4},
        {false, 4, 3, Qt::Key_End, 5, 2},
        {false, 4, 3, Qt::Key_PageDown, 5, 4},
        // At an edge the cursor stays where it is.
        {false, 5, 0, Qt::Key_Left, 5, 0},
        {false, 5, 0, Qt::Key_Down, 5, 0},
        {false, 0, 1, Qt::Key_Up, 0, 1},
        {false, 0, 1, Qt::Key_Left, 0, 1},
        {false, 0, 1, Qt::Key_Right, 1, 2},
        {false, 2, 7, Qt::Key_Up, 2, 7},
        {false, 2, 7, Qt::Key_Right, 2, 7},
        {false, 7, 6, Qt::Key_Down, 7, 6},
        {false, 7, 6, Qt::Key_Right, 7, 6},
        {false, 7, 0, Qt::Key_Up, 6, 1},
        // Turned, the keys go as the screen shows: Up still goes up the screen.
        {true, 2, 7, Qt::Key_Up, 3, 6},
        {true, 2, 7, Qt::Key_Left, 2, 7},
        {true, 2, 7, Qt::Key_Right, 1, 6},
        {true, 4, 3, Qt::Key_Down, 3, 4},
        {true, 7, 0, Qt::Key_Up, 7, 0},
        {true, 7, 0, Qt::Key_Down, 6, 1},
        {true, 0, 7, Qt::Key_Right, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.turned ? "turned " : "") << c.fromRow << "," << c.fromCol
                                        << " key " << std::hex << c.key);
        TLoneCursor lone;
        lone.Cursor.SetOrientation({c.turned});
        lone.Cursor.MoveTo(c.fromRow, c.fromCol);
        int told = 0;
        lone.Cursor.OnChanged = [&] { ++told; };
        EXPECT_TRUE(lone.Cursor.Key(c.key));
        EXPECT_EQ(lone.Cursor.Row(), c.toRow);
        EXPECT_EQ(lone.Cursor.Col(), c.toCol);
        EXPECT_EQ(told, c.toRow == c.fromRow && c.toCol == c.fromCol ? 0 : 1);
    }
}

// Wherever it is put and whatever key is pressed, the cursor rests on a dark
// square of the board.
TEST(BoardCursor, NeverLeavesTheDarkSquares) {
    const struct {
        int row, col, toRow, toCol;
    } puts[] = {{0, 0, 0, 1}, {7, 7, 7, 6}, {3, 3, 3, 4}, {-2, 9, 0, 7}, {9, -3, 7, 0}, {6, 1, 6, 1}};
    for (const auto& p : puts) {
        TLoneCursor lone;
        lone.Cursor.MoveTo(p.row, p.col);
        EXPECT_EQ(lone.Cursor.Row(), p.toRow) << p.row << "," << p.col;
        EXPECT_EQ(lone.Cursor.Col(), p.toCol) << p.row << "," << p.col;
    }
    for (bool turned : {false, true}) {
        TLoneCursor lone;
        lone.Cursor.SetOrientation({turned});
        // A long walk with every key, in an order that reaches every edge.
        const int keys[] = {Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left,
                            Qt::Key_Down, Qt::Key_Home, Qt::Key_PageUp, Qt::Key_End, Qt::Key_PageDown};
        for (int i = 0; i < 200; ++i) {
            lone.Cursor.Key(keys[(i * 7 + i / 10) % 10]);
            ASSERT_EQ((lone.Cursor.Row() + lone.Cursor.Col()) % 2, 1) << i;
            ASSERT_GE(lone.Cursor.Row(), 0);
            ASSERT_LE(lone.Cursor.Row(), 7);
            ASSERT_GE(lone.Cursor.Col(), 0);
            ASSERT_LE(lone.Cursor.Col(), 7);
        }
    }
}

TEST(BoardCursor, GameStartsOnTheLeftEndOfTheOwnFrontRowAsSeen) {
    const struct {
        bool host, turned;
        int row, col;
    } cases[] = {{true, false, 5, 0}, {false, false, 2, 1}, {false, true, 2, 7}};
    for (const auto& c : cases) {
        TLoneCursor lone;
        lone.Cursor.SetOrientation({c.turned});
        lone.Cursor.MoveTo(3, 4);
        lone.Cursor.Home(c.host);
        EXPECT_EQ(lone.Cursor.Row(), c.row) << c.host << c.turned;
        EXPECT_EQ(lone.Cursor.Col(), c.col) << c.host << c.turned;
    }
}
