#pragma once

#include <cstdint>
#include <functional>

class TMatch;

// The player's hand on one of their pieces, for the mouse and the keyboard
// alike: the square the piece was taken up from and the square it is shown
// on while it is carried (which may lie off the board). The match says
// whether a piece may be taken up and plays the drop; a drop it refuses puts
// the piece back.
class TPieceDrag {
public:
    explicit TPieceDrag(TMatch& Match) : FMatch(Match) {}

    bool Holding() const { return FHolding; }
    // Where the piece held was taken up from: it still rests there.
    int FromRow() const { return FFromRow; }
    int FromCol() const { return FFromCol; }
    // Where the piece held is shown.
    int ShownRow() const { return FShownRow; }
    int ShownCol() const { return FShownCol; }

    // Takes up the player's piece on the square, if the match lets them.
    void PickUp(int Row, int Col);
    // The piece held is carried to the square.
    void DragTo(int Row, int Col);
    // Puts the piece held down on the square: the match plays the move, or
    // it goes back where it was taken up from.
    void Drop(int Row, int Col);
    // Puts the piece held back where it was taken up from.
    void PutBack();
    // The game changed under the hand: a piece the player may no longer
    // hold (the turn went, a turn was played or taken back, a new game
    // began, the opponent left) goes back.
    void GameChanged();

    // Told after each change of what is held or where it is shown.
    std::function<void()> OnChanged;

private:
    void Release();
    void Changed() const;

    TMatch& FMatch;
    bool FHolding = false;
    int FFromRow = 0, FFromCol = 0;
    int FShownRow = 0, FShownCol = 0;
    // The game and the turn the piece was taken up in.
    uint32_t FGame = 0;
    int FTurns = 0;
};
