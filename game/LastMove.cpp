#include "game/LastMove.h"

std::vector<TMarkedSquare> LastMoveSquares(const std::vector<TTurnRecord>& Turns) {
    return LastMoveSquares(Turns.empty() ? nullptr : &Turns.back());
}

std::vector<TMarkedSquare> LastMoveSquares(const TTurnRecord* Last) {
    std::vector<TMarkedSquare> marks;
    if (!Last || Last->Steps.empty()) return marks;
    const std::vector<TMoveStep>& steps = Last->Steps;
    marks.push_back({steps.front().FromRow, steps.front().FromCol, TMarkKind::From});
    for (const TMoveStep& step : steps) {
        if (step.Captured != 0)
            marks.push_back({(step.FromRow + step.ToRow) / 2, (step.FromCol + step.ToCol) / 2,
                             TMarkKind::Taken});
        marks.push_back({step.ToRow, step.ToCol, TMarkKind::Landed});
    }
    return marks;
}
