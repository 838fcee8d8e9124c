#pragma once

#include <QString>

// The player's switches for what the window shows and plays, kept in the
// per-user store (the file that keeps the scores): section "Display" value
// "LastMove" (the last move marked on the board), section "Sound" value
// "On" (the move sound), both on unless the store says "false"; and section
// "Display" value "OwnAtBottom" (the red player sees the board turned, own
// pieces at the bottom), off unless the store says "true".
struct TDisplaySettings {
    bool LastMove = true;
    bool Sound = true;
    bool OwnAtBottom = false;

    static TDisplaySettings Load(const QString& StoreLocation);
    // Writes the switches to the store; false when the store could not be written.
    bool Save(const QString& StoreLocation) const;
};
