#pragma once

// Which way up the board is shown: as the game numbers its rows and columns
// (row 0 at the top), or turned half round for the red player who wants the
// own pieces at the bottom. Only the picture, the pointer and the arrow keys
// see the screen's squares; the game, the wire and the notation keep the
// game's. Half a turn maps dark squares onto dark squares, and is its own
// inverse, so one mapping serves both ways.
struct TBoardOrientation {
    bool Turned = false;

    // The screen's row or column that shows the game's (or the game's that a
    // screen's shows); any number, off the board too, as a drag may go there.
    int Row(int Row) const { return Turned ? 7 - Row : Row; }
    int Col(int Col) const { return Turned ? 7 - Col : Col; }
    bool operator==(const TBoardOrientation&) const = default;
};
