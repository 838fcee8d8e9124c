#pragma once

#include "game/History.h"
#include "game/Notation.h"

#include <cstdint>
#include <vector>

// A position of its own, apart from the game globals of game/Board.h, on
// which recorded or read games are replayed by the same rules the match
// plays: a man steps one square forward (black up, red down), a king one
// square either way; a jump takes the opposing piece between and may go on
// with the same piece; any jump sequence may stop early (the player passed);
// a man that reaches the far row is crowned and its turn ends there; a turn
// may be a pass. Captures are not forced. Pieces keep their opening numbers
// (1 to 12 in their force), so a turn played here is recorded as the match
// records it.
class TReplayBoard {
public:
    struct TCell {
        int8_t Side = -1; // -1 empty, 0 red, 1 black
        int8_t Index = 0; // the piece's number in its force
        bool King = false;
        bool operator==(const TCell&) const = default;
    };

    // The opening position, black to move.
    TReplayBoard();

    // The cell at the square; an empty cell for a square off the board.
    TCell At(int Row, int Col) const;
    uint8_t SideToMove() const { return FSideToMove; }
    int PiecesLeft(uint8_t Side) const;

    // Plays one turn of the side to move through the squares it lands on,
    // Path[0] being where it starts (a path of one square, whichever, is a
    // pass); Jump tells a jump sequence from a step. On success Turn is the turn as the match
    // records it and the other side moves next; on failure nothing changes.
    bool Play(const std::vector<std::pair<int, int>>& Path, bool Jump, TTurnRecord& Turn);
    // Plays a turn recorded by the match; false, with nothing changed, when
    // the turn is not the side to move's or the rules forbid it.
    bool Replay(const TTurnRecord& Turn);
    // Every jump sequence of the side to move's piece at From that ends at To
    // (at most Limit of them), each as its landing squares after From.
    std::vector<std::vector<std::pair<int, int>>> JumpPaths(std::pair<int, int> From,
                                                           std::pair<int, int> To,
                                                           int Limit) const;

    // The piece on the square could jump now.
    bool CanJump(int Row, int Col) const;

    bool operator==(const TReplayBoard&) const = default;

private:
    TCell FCells[8][8]; // [row][col]
    uint8_t FSideToMove = 1;
};

// The result a replayed game shows by itself: a side with no piece left has lost.
TGameResult ResultOnBoard(const TReplayBoard& Board);
// Replays the turns from the opening position; false when one of them cannot be played.
bool ReplayTurns(const std::vector<TTurnRecord>& Turns, TReplayBoard& Board);
