#pragma once

#include <cstdint>
#include <vector>

// How a game ended, or that it has not.
enum class TGameResult { Undecided, BlackWon, RedWon, Drawn };

// What ended a decided game: the loser's last piece was taken, the loser gave
// the game up, or both agreed to a draw; Unstated where a record does not say.
enum class TGameEnd { Unstated, NoPiecesLeft, Resigned, DrawAgreed };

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
