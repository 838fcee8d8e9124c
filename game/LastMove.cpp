#include "game/LastMove.h"

std::vector<TMarkedSquare> LastMoveSquares(const std::vector<TTurnRecord>& Turns) {
    std::vector<TMarkedSquare> marks;
    if (Turns.empty() || Turns.back().Steps.empty()) return marks;
    const std::vector<TMoveStep>& steps = Turns.back().Steps;
    marks.push_back({steps.front().FromRow, steps.front().FromCol, TMarkKind::From});
    for (const TMoveStep& step : steps) {
        if (step.Captured != 0)
            marks.push_back({(step.FromRow + step.ToRow) / 2, (step.FromCol + step.ToCol) / 2,
                             TMarkKind::Taken});
        marks.push_back({step.ToRow, step.ToCol, TMarkKind::Landed});
    }
    return marks;
}
