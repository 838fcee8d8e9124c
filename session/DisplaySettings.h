#pragma once

#include <QString>

// The player's switches for what the window shows and plays, kept in the
// per-user store (the file that keeps the scores): section "Display" value
// "LastMove" (the last move marked on the board) and section "Sound" value
// "On" (the move sound). Both are on unless the store says "false".
struct TDisplaySettings {
    bool LastMove = true;
    bool Sound = true;

    static TDisplaySettings Load(const QString& StoreLocation);
    // Writes both switches to the store; false when the store could not be written.
    bool Save(const QString& StoreLocation) const;
};
