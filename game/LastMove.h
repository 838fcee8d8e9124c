#pragma once

#include "game/History.h"

#include <vector>

// What a square of the last move shows.
enum class TMarkKind {
    From,  // where the moving piece stood
    Landed, // a square the piece landed on, the last one included
    Taken, // where a piece the move took stood
};

struct TMarkedSquare {
    int Row = 0;
    int Col = 0;
    TMarkKind Kind = TMarkKind::From;
    bool operator==(const TMarkedSquare&) const = default;
};

// The squares to mark for the game's last turn, in the order they were
// passed: the from square, then for each step the square jumped over (if a
// piece was taken) and the landing square. A pass with no move, or no turn at
// all, marks nothing.
std::vector<TMarkedSquare> LastMoveSquares(const std::vector<TTurnRecord>& Turns);
// The same for one turn; null marks nothing.
std::vector<TMarkedSquare> LastMoveSquares(const TTurnRecord* Last);
