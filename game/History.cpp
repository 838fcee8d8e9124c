#include "game/History.h"

void TGameHistory::AddStep(uint8_t Side, const TMoveStep& Step, bool MoreJumps) {
    // A sequence the other side left open is over once this side moves.
    if (!FTurns.empty() && FTurns.back().Side != Side) FTurns.back().Complete = true;
    if (FTurns.empty() || FTurns.back().Complete || FTurns.back().Side != Side)
        FTurns.push_back(TTurnRecord{Side, {}, false, false});
    TTurnRecord& turn = FTurns.back();
    turn.Steps.push_back(Step);
    turn.Complete = !MoreJumps;
}

void TGameHistory::AddPass(uint8_t Side) {
    if (!FTurns.empty() && !FTurns.back().Complete && FTurns.back().Side == Side) {
        FTurns.back().Passed = true;
        FTurns.back().Complete = true;
        return;
    }
    FTurns.push_back(TTurnRecord{Side, {}, true, true});
}
