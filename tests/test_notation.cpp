// Numeric square notation: the numbering of our board, turns as text and the
// numbered move list.
#include "game/Game.h"
#include "game/Notation.h"
#include "support/turns.h"

#include <gtest/gtest.h>

#include <set>

// The corners and edges of the published diagram, black at the top: black's
// single corner is 4, its double corner 1 and 5, red's single corner 29 and
// double corner 28 and 32; light squares and squares off the board have none.
TEST(Notation, SquaresAreNumberedAsInThePublishedDiagram) {
    const struct {
        int row, col, number;
    } cases[] = {
        {7, 0, 4},  {7, 6, 1},  {6, 7, 5},  {6, 1, 8},  {5, 0, 12}, {5, 6, 9},
        {0, 7, 29}, {0, 1, 32}, {1, 0, 28}, {1, 6, 25}, {4, 3, 15}, {3, 4, 18},
        {0, 0, 0},  {7, 7, 0},  {4, 4, 0},  {8, 1, 0},  {-1, 0, 0}, {2, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SquareNumber(c.row, c.col), c.number) << c.row << "," << c.col;
        if (c.number == 0) continue;
        int row = -9, col = -9;
        ASSERT_TRUE(SquareOfNumber(c.number, row, col));
        EXPECT_EQ(row, c.row) << c.number;
        EXPECT_EQ(col, c.col) << c.number;
    }
    for (int bad : {0, 33, -1}) {
        int row = -9, col = -9;
        EXPECT_FALSE(SquareOfNumber(bad, row, col));
        EXPECT_EQ(row, -9);
    }
}

// Black's opening squares are 1 to 12 and red's 21 to 32, as in every
// published game.
TEST(Notation, BlackOpensOnOneToTwelveAndRedOnTwentyOneToThirtyTwo) {
    for (uint8_t side : {uint8_t(0), uint8_t(1)}) {
        std::set<int> numbers;
        for (int n = 1; n <= 12; ++n)
            numbers.insert(SquareNumber(OpeningRow(n, side), OpeningCol(n, side)));
        const int first = side == 1 ? 1 : 21;
        std::set<int> expected;
        for (int n = first; n < first + 12; ++n) expected.insert(n);
        EXPECT_EQ(numbers, expected) << int(side);
    }
}

TEST(Notation, TurnsAreWrittenWithEveryLandingSquare) {
    const struct {
        const char* what;
        TTurnRecord turn;
        const char* text;
    } cases[] = {
        {"a step", {1, {NumberedStep(11, 15)}, false, true}, "11-15"},
        {"a red step", {0, {NumberedStep(23, 19)}, false, true}, "23-19"},
        {"a jump", {1, {NumberedStep(15, 24, 3)}, false, true}, "15x24"},
        {"a double jump", {1, {NumberedStep(15, 24, 3), NumberedStep(24, 31, 7)}, false, true},
         "15x24x31"},
        {"a crowning step", {1, {NumberedStep(27, 32, 0, true)}, false, true}, "27-32"},
        {"a jump that crowns", {0, {NumberedStep(10, 1, 2, true)}, false, true}, "10x1"},
        {"a king's jump back to where it came from",
         {0,
          {NumberedStep(3, 10, 5), NumberedStep(10, 19, 6), NumberedStep(19, 12, 7),
           NumberedStep(12, 3, 8)},
          false, true},
         "3x10x19x12x3"},
        {"a jump sequence ended by a pass", {1, {NumberedStep(15, 24, 3)}, true, true}, "15x24"},
        {"a pass", {0, {}, true, true}, "--"},
    };
    for (const auto& c : cases) EXPECT_EQ(TurnNotation(c.turn), QLatin1String(c.text)) << c.what;
}

// One line per pair of turns, black first, numbered; red without a black turn
// before it on the line gets "N..."; the result closes the list.
TEST(Notation, MoveListNumbersPairsOfTurnsBlackFirst) {
    const TTurnRecord b1{1, {NumberedStep(11, 15)}, false, true};
    const TTurnRecord r1{0, {NumberedStep(23, 19)}, false, true};
    const TTurnRecord b2{1, {NumberedStep(15, 24, 3), NumberedStep(24, 31, 7, true)}, false, true};
    const TTurnRecord pass{0, {}, true, true};
    const struct {
        const char* what;
        std::vector<TTurnRecord> turns;
        TGameResult result;
        QStringList lines;
    } cases[] = {
        {"no turn", {}, TGameResult::Undecided, {}},
        {"black alone", {b1}, TGameResult::Undecided, {"1. 11-15"}},
        {"two pairs and a half",
         {b1, r1, b2, pass, b1},
         TGameResult::Undecided,
         {"1. 11-15 23-19", "2. 15x24x31 --", "3. 11-15"}},
        {"red with no black turn before it", {r1, b1}, TGameResult::Undecided,
         {"1... 23-19", "2. 11-15"}},
        {"black twice running", {b1, b1, r1}, TGameResult::Undecided,
         {"1. 11-15", "2. 11-15 23-19"}},
        {"black won", {b1, r1}, TGameResult::BlackWon, {"1. 11-15 23-19", "Black wins (0-1)"}},
        {"red won", {b1}, TGameResult::RedWon, {"1. 11-15", "Red wins (1-0)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(MoveListLines(c.turns, c.result), c.lines) << c.what;
}

TEST(Notation, ResultTokensFollowPdn) {
    const struct {
        TGameResult result;
        const char* token;
    } cases[] = {{TGameResult::RedWon, "1-0"},
                 {TGameResult::BlackWon, "0-1"},
                 {TGameResult::Drawn, "1/2-1/2"},
                 {TGameResult::Undecided, "*"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ResultToken(c.result), QLatin1String(c.token));
        TGameResult read = TGameResult::Drawn == c.result ? TGameResult::Undecided
                                                           : TGameResult::Drawn;
        ASSERT_TRUE(ResultOfToken(QLatin1String(c.token), read));
        EXPECT_EQ(read, c.result);
    }
    TGameResult unchanged = TGameResult::Drawn;
    EXPECT_FALSE(ResultOfToken(QStringLiteral("2-0"), unchanged));
    EXPECT_EQ(unchanged, TGameResult::Drawn);
}
