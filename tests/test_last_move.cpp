// Which squares the last move marks: derived from the last turn of the history.
#include "game/LastMove.h"
#include "support/turns.h"

#include <gtest/gtest.h>

namespace {

TMarkedSquare Mark(int number, TMarkKind kind) {
    TMarkedSquare mark;
    SquareOfNumber(number, mark.Row, mark.Col);
    mark.Kind = kind;
    return mark;
}

} // namespace

void PrintTo(const TMarkedSquare& mark, std::ostream* out) {
    *out << SquareNumber(mark.Row, mark.Col) << "/" << int(mark.Kind);
}

TEST(LastMove, MarksTheSquaresOfTheLastTurnOnly) {
    using K = TMarkKind;
    const TTurnRecord step{1, {NumberedStep(11, 15)}, false, true};
    const TTurnRecord reply{0, {NumberedStep(23, 19)}, false, true};
    const TTurnRecord jump{1, {NumberedStep(15, 24, 9)}, false, true};
    const TTurnRecord multi{0, {NumberedStep(28, 19, 3), NumberedStep(19, 10, 4)}, false, true};
    const TTurnRecord open{0, {NumberedStep(28, 19, 3)}, false, false};
    const TTurnRecord crowning{1, {NumberedStep(22, 29, 11, true)}, false, true};
    const TTurnRecord pass{1, {}, true, true};
    const struct {
        const char* what;
        std::vector<TTurnRecord> turns;
        std::vector<TMarkedSquare> marks;
    } cases[] = {
        {"no turn yet", {}, {}},
        {"a step", {step}, {Mark(11, K::From), Mark(15, K::Landed)}},
        {"the reply replaces the step", {step, reply}, {Mark(23, K::From), Mark(19, K::Landed)}},
        {"a jump marks the piece taken", {step, reply, jump},
         {Mark(15, K::From), Mark(19, K::Taken), Mark(24, K::Landed)}},
        {"every square of a jump sequence", {step, multi},
         {Mark(28, K::From), Mark(24, K::Taken), Mark(19, K::Landed), Mark(15, K::Taken),
          Mark(10, K::Landed)}},
        {"a sequence still under way", {step, open},
         {Mark(28, K::From), Mark(24, K::Taken), Mark(19, K::Landed)}},
        {"a crowning jump", {crowning},
         {Mark(22, K::From), Mark(25, K::Taken), Mark(29, K::Landed)}},
        {"a pass with no move marks nothing", {step, reply, pass}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(LastMoveSquares(c.turns), c.marks) << c.what;
}
