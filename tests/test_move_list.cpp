// The move list window following a game change by change: what it shows is
// always what a list written whole would show, whatever changed.
#include "app/MoveListWindow.h"
#include "game/Notation.h"
#include "support/played_game.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The list as written whole for the game.
QString Whole(const TGame& game) {
    TMoveListWindow list;
    list.ShowGame(game);
    return list.Text();
}

} // namespace

// Moves, passes, jump sequences step by step, takebacks, a result by the
// rules and by agreement, a new game: after each, the list that followed
// every change reads as the list written whole.
TEST(MoveList, FollowingChangesReadsAsTheWholeList) {
    TGame game;
    TMoveListWindow list;
    list.ShowGame(game);
    int checks = 0;
    const auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        list.Follow(game);
        EXPECT_EQ(list.Text(), Whole(game));
        ++checks;
    };
    for (int round = 0; round < 2; ++round) {
        for (const char* move : PlayedGame) {
            const QString text = QLatin1String(move);
            TTurnRecord turn;
            TGame next = game;
            ASSERT_TRUE(next.Play(PathOf(text), text.contains(u'x'), turn)) << move;
            // Step by step, as the match plays a sequence.
            for (const TMoveStep& s : turn.Steps) {
                ASSERT_TRUE(game.PlayStep(s.FromRow, s.FromCol, s.ToRow, s.ToCol));
                check(move);
            }
            if (turn.Passed) {
                game.Pass();
                check("the pass that ends the sequence");
            }
            if (text.contains(u'x')) {
                // Taken back and played again.
                ASSERT_TRUE(game.Undo());
                check("taken back");
                game = next;
                check("played again");
            }
        }
        ASSERT_TRUE(game.Decided());
        EXPECT_TRUE(list.Text().endsWith(QStringLiteral("Red wins: Black has no pieces left (1-0)")));
        game.Restart();
        check("a new game");
        EXPECT_EQ(list.Text(), QString());
        game.Pass();
        check("a pass");
        game.AgreeDraw();
        check("a draw agreed");
        EXPECT_TRUE(list.Text().endsWith(QStringLiteral("Drawn by agreement (1/2-1/2)")));
        game.Restart();
        check("another new game");
    }
    EXPECT_GT(checks, 100);
}

// Past the record's bound the list says where the record ends, once, and
// stays as it is while the game goes on.
TEST(MoveList, SaysWhereTheRecordEnds) {
    TGame game;
    TMoveListWindow list;
    list.ShowGame(game);
    for (int i = 0; i < MaxRecordedTurns; ++i) game.Pass();
    list.Follow(game);
    const QString full = list.Text();
    EXPECT_FALSE(full.contains(QStringLiteral("record ends")));
    game.Pass();
    list.Follow(game);
    EXPECT_EQ(list.Text(), full + QStringLiteral("\nThe record ends here; the game went on to move %1.")
                                      .arg(MaxRecordedTurns + 1));
    game.Pass();
    list.Follow(game);
    EXPECT_EQ(list.Text(), Whole(game));
    EXPECT_EQ(list.Text().count(QStringLiteral("record ends")), 1);
}
