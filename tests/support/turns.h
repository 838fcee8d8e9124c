#pragma once

#include "game/History.h"
#include "game/Notation.h"

#include <QString>

#include <ostream>

// A step or jump between two numbered squares, as the match records it.
inline TMoveStep NumberedStep(int From, int To, int Captured = 0, bool Crowned = false) {
    TMoveStep step;
    SquareOfNumber(From, step.FromRow, step.FromCol);
    SquareOfNumber(To, step.ToRow, step.ToCol);
    step.Captured = Captured;
    step.Crowned = Crowned;
    return step;
}

inline void PrintTo(const TTurnRecord& turn, std::ostream* out) {
    *out << (turn.Side ? "black " : "red ") << TurnNotation(turn).toStdString()
         << (turn.Passed ? " passed" : "") << (turn.Complete ? "" : " open");
}
