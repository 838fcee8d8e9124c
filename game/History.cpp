#include "game/History.h"

void TGameHistory::AddStep(uint8_t Side, const TMoveStep& Step, bool MoreJumps) {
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
