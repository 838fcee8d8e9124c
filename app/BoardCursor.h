#pragma once

#include <functional>

class TPieceDrag;

// The keyboard's hand on the board: a square cursor that the arrow keys move,
// Enter or Space picking up the player's piece under it and dropping the piece
// held, Escape putting it back. It plays through the same hand as the mouse,
// so a drop is judged exactly as a drag's; the held piece follows the cursor.
class TBoardCursor {
public:
    explicit TBoardCursor(TPieceDrag& Drag) : FDrag(Drag) {}

    int Row() const { return FRow; }
    int Col() const { return FCol; }
    // A piece of the player's is picked up (by the keyboard or the mouse).
    bool Holding() const;

    // Handles a key of the board's (Qt::Key_...); false for any other key.
    bool Key(int Key);
    // Puts the cursor on the square (clamped to the board); a held piece goes along.
    void MoveTo(int Row, int Col);
    // Enter or Space: picks up the player's piece under the cursor, or drops
    // the piece held on the cursor's square.
    void Activate();
    // Escape: puts the held piece back where it was picked up.
    void Cancel();
    // Puts the cursor on the player's front row, as at the start of a game.
    void Home(bool Host);

    // Told after every change of the cursor's square or of what it holds.
    std::function<void()> OnChanged;

private:
    void Changed() const;

    TPieceDrag& FDrag;
    int FRow = 5;
    int FCol = 0;
};
