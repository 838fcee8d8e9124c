#pragma once

#include "game/History.h"

#include <QWidget>

#include <vector>

class QPlainTextEdit;

// A window of its own that lists the current game's moves in numeric
// notation, one line per pair of turns, with the result once the game is
// decided. It shows what it is given and changes nothing.
class TMoveListWindow : public QWidget {
    Q_OBJECT
public:
    explicit TMoveListWindow(QWidget* Parent = nullptr);

    // Decided: how the game ended when that was agreed (a resign, a draw);
    // otherwise the board's position says.
    void ShowGame(const std::vector<TTurnRecord>& Turns,
                  TGameResult Decided = TGameResult::Undecided);
    QString Text() const;

private:
    QPlainTextEdit* FList = nullptr;
};
