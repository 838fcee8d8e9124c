#pragma once

#include <cstdint>
#include <vector>

// How a game ended, or that it has not.
enum class TGameResult { Undecided, BlackWon, RedWon, Drawn };

// One step or single jump of a piece, as it was carried out on the board.
struct TMoveStep {
    int FromRow = 0, FromCol = 0, ToRow = 0, ToCol = 0;
    int Captured = 0;     // index of the piece taken in the opposing force, 0 for a step
    bool Crowned = false; // the piece became a king on this step
    bool CapturedKing = false; // the piece taken was a king
    bool operator==(const TMoveStep&) const = default;
};

// One turn of one side: a step, a whole jump sequence, or a pass (no steps,
// or the pass that ended a jump sequence early).
struct TTurnRecord {
    uint8_t Side = 0; // 0 red, 1 black
    std::vector<TMoveStep> Steps;
    bool Passed = false;
    // The side's turn is over: a step, the last jump of a sequence, or a pass.
    bool Complete = false;
    bool operator==(const TTurnRecord&) const = default;
};

// Every turn of the current game in the order it was played, with who played
// it. A jump sequence is one turn however many reads or drops it took.
class TGameHistory {
public:
    // A step or jump by Side; MoreJumps: the same piece must go on jumping, so
    // the turn stays open for the next step.
    void AddStep(uint8_t Side, const TMoveStep& Step, bool MoreJumps);
    // Side passed: ends its open jump sequence, or is a turn of its own.
    void AddPass(uint8_t Side);
    // A new game.
    void Clear() {
        FTurns.clear();
        FResult = TGameResult::Undecided;
    }
    // The game was decided: won, lost, resigned or drawn by agreement.
    void Decide(TGameResult Result) { FResult = Result; }
    TGameResult Result() const { return FResult; }
    // The last turn was taken back.
    void DropLast() {
        if (!FTurns.empty()) FTurns.pop_back();
    }

    const std::vector<TTurnRecord>& Turns() const { return FTurns; }

private:
    std::vector<TTurnRecord> FTurns;
    TGameResult FResult = TGameResult::Undecided;
};
