#pragma once

#include "game/Game.h"
#include "game/Notation.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QPlainTextEdit;

// A window of its own that lists the current game's moves in numeric
// notation, one line per pair of turns, then a line where the record ends
// before the game, and the result once the game is decided. It shows what it
// is given and changes nothing.
class TMoveListWindow : public QWidget {
    Q_OBJECT
public:
    explicit TMoveListWindow(QWidget* Parent = nullptr);

    // Writes the whole list of the game anew.
    void ShowGame(const TGame& Game);
    // The game changed since it was last shown here: only the lines from the
    // first turn that changed on are written again, so that a move costs the
    // same however long the game is.
    void Follow(const TGame& Game);
    QString Text() const;

private:
    // What the list shows after the turns: where the record ends, the result.
    QStringList TailLines(const TGame& Game) const;
    // Replaces the text's lines from Line on (the last ones) with Lines.
    void ReplaceFrom(int Line, const QStringList& Lines);

    QPlainTextEdit* FList = nullptr;
    // Where the list stands before a turn: its line and its numbering.
    struct TListState {
        int Line = 0;
        TMoveNumbering Numbering;
    };
    // The turns shown, each with the state before it, and the state after the last.
    std::vector<std::pair<TTurnRecord, TListState>> FShown;
    TListState FEnd;
    uint32_t FSerial = 0;
    QStringList FTail;
};
