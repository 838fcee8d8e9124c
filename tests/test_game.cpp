// The game value alone: the rules, turns and their record, taking back, the
// result and the record's bound, with no window and no socket.
#include "game/Game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A game whose board holds only the pieces written as "kr,c": k is b (black)
// or r (red); x / y stand for a red / black piece taken earlier, which is no
// longer on the board. Pieces are numbered in each side in the order written.
// A side that has none written keeps its piece 12 in a far corner (red on
// 0,7, black on 7,0), so that the game is not over before it begins.
TGame Board(const std::string& pieces, bool redToMove, int chainRow = -1, int chainCol = -1) {
    TGame game;
    for (int side : {0, 1})
        for (int n = 1; n <= 12; ++n) game.Remove(uint8_t(side), n);
    int red = 0, black = 0;
    for (size_t i = 0; i + 3 < pieces.size() + 1; i += 5) {
        const char kind = pieces[i];
        const bool isRed = kind == 'r' || kind == 'x';
        const int n = isRed ? ++red : ++black;
        if (kind == 'r' || kind == 'b')
            game.Place(isRed ? 0 : 1, n, pieces[i + 1] - '0', pieces[i + 3] - '0');
    }
    if (red == 0 || pieces.find('r') == std::string::npos) game.Place(0, 12, 0, 7);
    if (black == 0 || pieces.find('b') == std::string::npos) game.Place(1, 12, 7, 0);
    game.Arrange(redToMove ? 0 : 1, chainRow, chainCol);
    return game;
}

// Makes the piece on the square a king.
void Crown(TGame& game, int row, int col) {
    const TCell cell = game.At(row, col);
    if (!cell.Empty()) game.Place(uint8_t(cell.Side), cell.Index, row, col, true);
}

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
    {"another piece during a sequence",       "b5,0 b5,4 r4,5",          false,  5,  0,  5, 4,  3, 6,  false, false, 0, false},
    {"jump leaves a further jump open",       "b6,1 r5,2 r3,4",          false, -1, -1,  6, 1,  4, 3,  false, true,  1, true},
    {"jump not obligatory: step is legal",    "b6,1 r5,2",               false, -1, -1,  6, 1,  5, 0,  false, true,  0, false},
    {"king steps backwards",                  "b3,2",                    false, -1, -1,  3, 2,  4, 3,  true,  true,  0, false},
    {"king jumps backwards",                  "b3,2 r4,3",               false, -1, -1,  3, 2,  5, 4,  true,  true,  1, false},
    {"king looks all four ways after a jump", "b3,2 r4,3 r6,3",          false, -1, -1,  3, 2,  5, 4,  true,  true,  1, true},
    {"man jumps backwards",                   "b3,2 r4,3 r6,3",          false, -1, -1,  3, 2,  5, 4,  false, false, 0, false},
    {"man's backward further jump not open",  "b6,1 r5,2 r5,4",          false, -1, -1,  6, 1,  4, 3,  false, true,  1, false},
    {"king's backward further jump open",     "b6,1 r5,2 r5,4",          false, -1, -1,  6, 1,  4, 3,  true,  true,  1, true},
    {"far-row jump ends the sequence",        "b2,1 r1,2 r1,4",          false, -1, -1,  2, 1,  0, 3,  false, true,  1, false},
    {"red far-row jump ends the sequence",    "r5,0 b6,1 b6,3",          true,  -1, -1,  5, 0,  7, 2,  false, true,  1, false},
    {"no further jump past the edge",         "b3,2 r2,1 r0,1",          false, -1, -1,  3, 2,  1, 0,  false, true,  1, false},
    {"further jump from the edge is inward",  "b4,3 r3,2 r1,2",          false, -1, -1,  4, 3,  2, 1,  false, true,  1, true},
    {"corner: no jump lands off the board",   "b2,1 r1,0",               false, -1, -1,  2, 1,  0, -1, false, false, 0, false},
    {"jump back over the piece just taken",   "b3,2 r2,3",               false, -1, -1,  3, 2,  1, 4,  true,  true,  1, false},
    {"a piece of the side not to move",       "b5,0 r2,1",               true,  -1, -1,  5, 0,  4, 1,  false, false, 0, false},
    {"from an empty square",                  "b5,0",                    false, -1, -1,  5, 2,  4, 3,  false, false, 0, false},
};
// clang-format on

} // namespace

TEST(GameRules, JudgeDecidesEachStepOfTheTable) {
    for (const TDrop& d : Drops) {
        SCOPED_TRACE(d.what);
        TGame game = Board(d.pieces, d.redToMove, d.chainRow, d.chainCol);
        if (d.king) Crown(game, d.fromRow, d.fromCol);
        const TGame before = game;
        const TStepVerdict verdict = game.Judge(d.fromRow, d.fromCol, d.toRow, d.toCol);
        EXPECT_EQ(verdict.Legal, d.legal);
        EXPECT_EQ(verdict.Captured, d.captured);
        EXPECT_EQ(verdict.FurtherJump, d.further);
        // Playing it does what the verdict said, or nothing at all.
        TMoveStep played;
        EXPECT_EQ(game.PlayStep(d.fromRow, d.fromCol, d.toRow, d.toCol, &played), d.legal);
        if (!d.legal) {
            EXPECT_EQ(game, before);
            continue;
        }
        EXPECT_EQ(played.Captured, d.captured);
        EXPECT_TRUE(game.At(d.fromRow, d.fromCol).Empty());
        EXPECT_EQ(game.At(d.toRow, d.toCol).Side, d.redToMove ? 0 : 1);
        if (d.captured) {
            EXPECT_TRUE(game.At((d.fromRow + d.toRow) / 2, (d.fromCol + d.toCol) / 2).Empty());
        }
        // A sequence that goes on keeps the turn on the landing square.
        EXPECT_EQ(game.InJumpSequence(), d.further);
        EXPECT_EQ(game.SideToMove() == (d.redToMove ? 0 : 1), d.further);
    }
}

// A step another copy reports is judged as the mover's own would be, its
// captured number must name the piece taken, and its word that the sequence
// goes on is taken for a jump that leaves its man a man, never for a step.
TEST(GameRules, ReportedStepIsJudgedLikeTheMoversOwn) {
    const struct {
        const char* what;
        const char* pieces;
        bool redToMove;
        int chainRow, chainCol;
        int fromRow, fromCol, toRow, toCol, captured;
        bool more;
        bool kingMover;
        bool allowed;
    } moves[] = {
        {"a legal step", "r2,1", true, -1, -1, 2, 1, 3, 2, 0, false, false, true},
        {"a legal jump", "r2,1 b3,2", true, -1, -1, 2, 1, 4, 3, 1, false, false, true},
        {"no piece on the from square", "r2,1 b0,1", true, -1, -1, 0, 0, 0, 1, 1, false, false,
         false},
        {"a piece of the other side", "r2,1 b5,0", true, -1, -1, 5, 0, 4, 1, 0, false, false, false},
        {"a captured piece's square", "x2,1 r0,1", true, -1, -1, 2, 1, 3, 2, 0, false, false, false},
        {"the jump names another piece", "r2,1 b3,2 b6,1", true, -1, -1, 2, 1, 4, 3, 2, false,
         false, false},
        {"the jump names no piece", "r2,1 b3,2", true, -1, -1, 2, 1, 4, 3, 0, false, false, false},
        {"a step names a piece", "r2,1 b6,1", true, -1, -1, 2, 1, 3, 2, 1, false, false, false},
        {"onto an occupied square", "r2,1 b3,2", true, -1, -1, 2, 1, 3, 2, 0, false, false, false},
        {"a man backwards", "b4,1", false, -1, -1, 4, 1, 5, 2, 0, false, false, false},
        {"a king backwards", "b4,1", false, -1, -1, 4, 1, 5, 2, 0, false, true, true},
        {"the chain piece jumps on", "b4,1 r3,2", false, 4, 1, 4, 1, 2, 3, 1, false, false, true},
        {"the chain piece steps", "b4,1", false, 4, 1, 4, 1, 3, 0, 0, false, false, false},
        {"another piece during a chain", "b4,1 b5,4 r4,5", false, 4, 1, 5, 4, 3, 6, 1, false,
         false, false},
        {"a jump said to go on with no jump open", "r2,1 b3,2", true, -1, -1, 2, 1, 4, 3, 1, true,
         false, true},
        {"a step said to go on", "r2,1", true, -1, -1, 2, 1, 3, 2, 0, true, false, false},
        {"a crowning jump said to go on", "r5,0 b6,1 b6,3", true, -1, -1, 5, 0, 7, 2, 1, true,
         false, false},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        TGame game = Board(m.pieces, m.redToMove, m.chainRow, m.chainCol);
        if (m.kingMover) Crown(game, m.fromRow, m.fromCol);
        EXPECT_EQ(game.AllowsReported(m.fromRow, m.fromCol, m.toRow, m.toCol, m.captured, m.more),
                  m.allowed);
    }
}

// Whole turns as the game records them: a jump sequence is one turn however
// many steps it took, crowning ends it, a pass ends it early or is a turn of
// its own, and the side to move follows.
TEST(GameRecord, StepsAndPassesMakeTurns) {
    using TStep = TMoveStep;
    const struct {
        const char* what;
        const char* pieces;
        bool redToMove;
        std::function<void(TGame&)> play;
        std::vector<TTurnRecord> turns;
        uint8_t toMove;
        bool sequence;
    } cases[] = {
        {"a step", "b5,0 r2,1", false, [](TGame& g) { g.PlayStep(5, 0, 4, 1); },
         {{1, {TStep{5, 0, 4, 1, 0, false}}, false, true}}, 0, false},
        {"a jump sequence of two, left open, then finished", "b6,1 r5,2 r3,4 r0,1", false,
         [](TGame& g) {
             g.PlayStep(6, 1, 4, 3);
             g.PlayStep(4, 3, 2, 5);
         },
         {{1, {TStep{6, 1, 4, 3, 1, false}, TStep{4, 3, 2, 5, 2, false}}, false, true}}, 0, false},
        {"a jump sequence under way", "b6,1 r5,2 r3,4 r0,1", false,
         [](TGame& g) { g.PlayStep(6, 1, 4, 3); },
         {{1, {TStep{6, 1, 4, 3, 1, false}}, false, false}}, 1, true},
        {"a jump sequence ended by a pass", "b6,1 r5,2 r3,4 r0,1", false,
         [](TGame& g) {
             g.PlayStep(6, 1, 4, 3);
             g.Pass();
         },
         {{1, {TStep{6, 1, 4, 3, 1, false}}, true, true}}, 0, false},
        {"a pass of its own, then the other side's step", "b5,0 r2,1", false,
         [](TGame& g) {
             g.Pass();
             g.PlayStep(2, 1, 3, 2);
         },
         {{1, {}, true, true}, {0, {TStep{2, 1, 3, 2, 0, false}}, false, true}}, 1, false},
        {"a crowning jump ends the turn, however the king could go on", "r5,0 b6,1 b6,3 b4,3",
         true, [](TGame& g) { g.PlayStep(5, 0, 7, 2); },
         {{0, {TStep{5, 0, 7, 2, 1, true}}, false, true}}, 1, false},
        {"a peer's word keeps a jump's sequence open", "r2,1 b3,2 b6,6", true,
         [](TGame& g) { g.PlayStep(2, 1, 4, 3, true); },
         {{0, {TStep{2, 1, 4, 3, 1, false}}, false, false}}, 0, true},
        {"but never a step's", "r2,1 b6,6", true, [](TGame& g) { g.PlayStep(2, 1, 3, 2, true); },
         {{0, {TStep{2, 1, 3, 2, 0, false}}, false, true}}, 1, false},
        {"the king taken is recorded as a king", "b5,0 r4,1 r0,7", false,
         [](TGame& g) {
             Crown(g, 4, 1);
             g.PlayStep(5, 0, 3, 2);
         },
         {{1, {TStep{5, 0, 3, 2, 1, false, true}}, false, true}}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TGame game = Board(c.pieces, c.redToMove);
        c.play(game);
        EXPECT_EQ(game.Turns(), c.turns);
        EXPECT_EQ(game.TurnCount(), int(c.turns.size()));
        EXPECT_EQ(game.SideToMove(), c.toMove);
        EXPECT_EQ(game.InJumpSequence(), c.sequence);
        ASSERT_NE(game.LastTurn(), nullptr);
        EXPECT_EQ(*game.LastTurn(), c.turns.back());
    }
}

// Taking back puts back exactly what the turn changed: a step; a whole jump
// sequence that took a king and crowned its man, the king back as a king and
// the man a man again; the same side is to move and the record is shorter.
TEST(GameRecord, UndoPutsBackWhatTheTurnChanged) {
    const struct {
        const char* what;
        const char* pieces;
        bool redToMove;
        std::function<void(TGame&)> play;
        int kingRow = -1, kingCol = -1; // a king from the start
    } cases[] = {
        {"a step", "b5,0 r2,1", false, [](TGame& g) { g.PlayStep(5, 0, 4, 1); }},
        {"a pass", "b5,0 r2,1", false, [](TGame& g) { g.Pass(); }},
        {"a jump sequence that takes a king and crowns", "b4,1 r3,2 r1,4 r7,6", false,
         [](TGame& g) {
             ASSERT_TRUE(g.PlayStep(4, 1, 2, 3));
             ASSERT_TRUE(g.InJumpSequence());
             ASSERT_TRUE(g.PlayStep(2, 3, 0, 5));
             ASSERT_TRUE(g.At(0, 5).King);
         },
         1, 4},
        {"a jump sequence left open", "b6,1 r5,2 r3,4 r0,1", false,
         [](TGame& g) { g.PlayStep(6, 1, 4, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TGame game = Board(c.pieces, c.redToMove);
        Crown(game, c.kingRow, c.kingCol);
        // One turn of the other side before, which the undo leaves alone.
        game.Arrange(c.redToMove ? 1 : 0);
        game.Pass();
        const TGame before = game;
        c.play(game);
        ASSERT_NE(game, before);
        ASSERT_TRUE(game.CanUndo());
        EXPECT_TRUE(game.Undo());
        EXPECT_EQ(game, before);
        EXPECT_EQ(game.Position(), before.Position());
        EXPECT_EQ(game.TurnCount(), 1);
    }
    TGame opening;
    EXPECT_FALSE(opening.CanUndo());
    EXPECT_FALSE(opening.Undo());
    EXPECT_EQ(opening, TGame());
}

// The result: taking the last piece wins, a resignation or an agreed draw
// ends the game as agreed; a decided game takes no step, and a new game
// begins afresh.
TEST(GameResult, DecidedGameTakesNoStepUntilANewGame) {
    const struct {
        const char* what;
        std::function<void(TGame&)> end;
        TGameResult result;
    } cases[] = {
        {"black takes red's last piece", [](TGame& g) { g.PlayStep(5, 0, 3, 2); },
         TGameResult::BlackWon},
        {"black resigns", [](TGame& g) { g.Resign(1); }, TGameResult::RedWon},
        {"red resigns", [](TGame& g) { g.Resign(0); }, TGameResult::BlackWon},
        {"a draw is agreed", [](TGame& g) { g.AgreeDraw(); }, TGameResult::Drawn},
        {"a draw, then a resignation", [](TGame& g) {
             g.AgreeDraw();
             g.Resign(0);
         },
         TGameResult::Drawn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TGame game = Board("b5,0 b7,6 r4,1", false);
        EXPECT_EQ(game.Result(), TGameResult::Undecided);
        c.end(game);
        EXPECT_EQ(game.Result(), c.result);
        EXPECT_TRUE(game.Decided());
        const TGame decided = game;
        EXPECT_FALSE(game.Judge(7, 6, 6, 5).Legal);
        EXPECT_FALSE(game.PlayStep(7, 6, 6, 5));
        TTurnRecord turn;
        EXPECT_FALSE(game.Play({{7, 6}, {6, 5}}, false, turn));
        EXPECT_EQ(game, decided);
        game.Restart();
        EXPECT_EQ(game.Result(), TGameResult::Undecided);
        EXPECT_EQ(game.Position(), TGame().Position());
        EXPECT_TRUE(game.Turns().empty());
        EXPECT_NE(game.Serial(), decided.Serial());
    }
}

// The record keeps the first turns up to its bound; the game goes on past
// it, the turns are counted, the newest is known and can be taken back, and
// what is kept stays the same size however long the game goes on.
TEST(GameRecord, RecordStopsAtItsBoundWhileTheGameGoesOn) {
    TGame game;
    // Kings shuttling back and forth, so that every turn is a move.
    game = Board("b5,0 r2,7", false);
    Crown(game, 5, 0);
    Crown(game, 2, 7);
    const int played = 3 * MaxRecordedTurns;
    size_t capacity = 0;
    for (int i = 0; i < played; ++i) {
        const bool black = i % 2 == 0;
        const bool out = (i / 2) % 2 == 0;
        const bool ok = black ? game.PlayStep(out ? 5 : 4, out ? 0 : 1, out ? 4 : 5, out ? 1 : 0)
                              : game.PlayStep(out ? 2 : 3, out ? 7 : 6, out ? 3 : 2, out ? 6 : 7);
        ASSERT_TRUE(ok) << i;
        if (i == MaxRecordedTurns + 10) capacity = game.Turns().capacity();
    }
    EXPECT_EQ(int(game.Turns().size()), MaxRecordedTurns);
    EXPECT_EQ(game.Turns().capacity(), capacity);
    EXPECT_EQ(game.TurnCount(), played);
    EXPECT_TRUE(game.RecordEnds());
    // The last turn was red's king going back home.
    ASSERT_NE(game.LastTurn(), nullptr);
    EXPECT_EQ(game.LastTurn()->Side, 0);
    EXPECT_EQ(game.LastTurn()->Steps.front().ToRow, 2);
    const TPosition now = game.Position();
    ASSERT_TRUE(game.Undo());
    EXPECT_EQ(game.TurnCount(), played - 1);
    EXPECT_EQ(game.SideToMove(), 0);
    EXPECT_FALSE(game.At(2, 7).King && game.At(3, 6).Empty());
    EXPECT_NE(game.Position(), now);
    // The first turns are still those of the start.
    EXPECT_EQ(game.Turns().front().Steps.front().FromRow, 5);
    // Taking back runs out once the turns kept past the record are gone.
    int undone = 1;
    while (game.RecordEnds() && game.Undo()) ++undone;
    EXPECT_LT(undone, played - MaxRecordedTurns);
    EXPECT_FALSE(game.CanUndo());
}

// Whole turns played through their squares, as a game file gives them: a
// sequence stopped while a jump is open ends with a pass, and whatever the
// rules refuse leaves the game as it was; a recorded turn plays again.
TEST(GamePlay, TurnsThroughTheirSquares) {
    const struct {
        const char* what;
        const char* pieces;
        bool redToMove;
        std::vector<std::pair<int, int>> path;
        bool jump;
        bool ok;
        bool passed;
    } cases[] = {
        {"a step", "b5,0 r2,1", false, {{5, 0}, {4, 1}}, false, true, false},
        {"a double jump", "b6,1 r5,2 r3,4 r0,1", false, {{6, 1}, {4, 3}, {2, 5}}, true, true,
         false},
        {"a jump stopped early", "b6,1 r5,2 r3,4 r0,1", false, {{6, 1}, {4, 3}}, true, true, true},
        {"a pass", "b6,1 r0,1", false, {{0, 0}}, false, true, false},
        {"a step given as a jump", "b5,0 r2,1", false, {{5, 0}, {4, 1}}, true, false, false},
        {"two steps", "b5,0 r0,1", false, {{5, 0}, {4, 1}, {3, 2}}, false, false, false},
        {"a jump going on with nothing open", "b6,1 r5,2 r0,1", false, {{6, 1}, {4, 3}, {2, 5}},
         true, false, false},
        {"a jump going on after crowning", "b2,1 r1,2 r1,4 r3,4", false,
         {{2, 1}, {0, 3}, {2, 5}}, true, false, false},
        {"the second jump illegal", "b6,1 r5,2 r3,4 r0,1", false, {{6, 1}, {4, 3}, {2, 1}}, true,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TGame game = Board(c.pieces, c.redToMove);
        const TGame before = game;
        TTurnRecord turn;
        ASSERT_EQ(game.Play(c.path, c.jump, turn), c.ok);
        if (!c.ok) {
            EXPECT_EQ(game, before);
            continue;
        }
        EXPECT_EQ(turn.Passed, c.passed || c.path.size() == 1);
        EXPECT_TRUE(turn.Complete);
        EXPECT_NE(game.SideToMove(), before.SideToMove());
        TGame again = before;
        EXPECT_TRUE(again.Replay(turn));
        EXPECT_EQ(again.Position(), game.Position());
        // Not twice: it is the other side's turn now.
        EXPECT_FALSE(again.Replay(turn));
    }
}
