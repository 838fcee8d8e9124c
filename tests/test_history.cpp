#include "game/History.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
const TMoveStep A{2, 1, 4, 3, 10, false}, B{4, 3, 6, 5, 11, false}, C{6, 5, 7, 4, 0, true};
}

// How steps and passes group into turns: a jump sequence is one turn however
// many steps it took, a pass ends it or stands alone, and a turn belongs to
// the side that played it.
TEST(GameHistory, StepsAndPassesGroupIntoTurns) {
    const struct TCase {
        const char* what;
        std::function<void(TGameHistory&)> play;
        std::vector<TTurnRecord> turns;
    } cases[] = {
        {"a step", [](TGameHistory& h) { h.AddStep(1, C, false); }, {{1, {C}, false, true}}},
        {"a jump sequence of three",
         [](TGameHistory& h) {
             h.AddStep(0, A, true);
             h.AddStep(0, B, true);
             h.AddStep(0, C, false);
         },
         {{0, {A, B, C}, false, true}}},
        {"two steps of the two sides",
         [](TGameHistory& h) {
             h.AddStep(1, A, false);
             h.AddStep(0, B, false);
         },
         {{1, {A}, false, true}, {0, {B}, false, true}}},
        {"a jump sequence ended by a pass",
         [](TGameHistory& h) {
             h.AddStep(0, A, true);
             h.AddPass(0);
             h.AddStep(1, B, false);
         },
         {{0, {A}, true, true}, {1, {B}, false, true}}},
        {"a pass of its own", [](TGameHistory& h) { h.AddPass(1); }, {{1, {}, true, true}}},
        {"a completed turn is never extended by the same side",
         [](TGameHistory& h) {
             h.AddStep(1, A, false);
             h.AddStep(1, B, false);
         },
         {{1, {A}, false, true}, {1, {B}, false, true}}},
        {"the other side's step closes an open sequence",
         [](TGameHistory& h) {
             h.AddStep(0, A, true);
             h.AddStep(1, B, false);
         },
         {{0, {A}, false, true}, {1, {B}, false, true}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TGameHistory history;
        c.play(history);
        EXPECT_EQ(history.Turns(), c.turns);
        history.Clear();
        EXPECT_TRUE(history.Turns().empty());
    }
}
