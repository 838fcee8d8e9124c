#pragma once

#include "app/BoardOrientation.h"

#include <functional>

class TPieceDrag;

// The keyboard's hand on the board: a cursor on the dark squares that the
// arrow keys step diagonally, each arrow turned an eighth clockwise as seen on
// the screen (Up up and to the right, Right down and to the right, Down down
// and to the left, Left up and to the left; the keypad's Home, Page Up, End
// and Page Down go the diagonal they point to), stopping at the board's edge.
// Enter or Space picks up the player's piece under it and drops the piece
// held, Escape puts it back. It plays through the same hand as the mouse, so
// a drop is judged exactly as a drag's; the held piece follows the cursor.
class TBoardCursor {
public:
    explicit TBoardCursor(TPieceDrag& Drag) : FDrag(Drag) {}

    // The game's square the cursor is on; always a dark one.
    int Row() const { return FRow; }
    int Col() const { return FCol; }
    // A piece of the player's is picked up (by the keyboard or the mouse).
    bool Holding() const;

    // Handles a key of the board's (Qt::Key_...); false for any other key.
    bool Key(int Key);
    // Puts the cursor on the game's square, clamped to the board and, from
    // a light square, moved onto the dark one beside it; a held piece goes along.
    void MoveTo(int Row, int Col);
    // Enter or Space: picks up the player's piece under the cursor, or drops
    // the piece held on the cursor's square.
    void Activate();
    // Escape: puts the held piece back where it was picked up.
    void Cancel();
    // Puts the cursor on the left end of the player's front row as seen on
    // the screen, as at the start of a game.
    void Home(bool Host);
    // The arrows step as the board is shown.
    void SetOrientation(TBoardOrientation Orientation) { FOrientation = Orientation; }

    // Told after every change of the cursor's square or of what it holds.
    std::function<void()> OnChanged;

private:
    // One diagonal step as seen on the screen; none past the edge.
    void Step(int Down, int Right);
    void Changed() const;

    TPieceDrag& FDrag;
    TBoardOrientation FOrientation;
    int FRow = 5;
    int FCol = 0;
};
