#pragma once

#include "game/Game.h"
#include "game/History.h"
#include "game/Notation.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <vector>

// The largest PDN file read, and the most turns one game may have.
inline constexpr qsizetype MaxPdnBytes = 1024 * 1024;
inline constexpr int MaxPdnTurns = MaxRecordedTurns;

// One game of English draughts as a PDN file holds it. Black moves first;
// "White" is the red side.
struct TPdnGame {
    QString Event;
    QString Date; // "YYYY.MM.DD", "?" parts for what is not known
    QString Black;
    QString White;
    TGameResult Result = TGameResult::Undecided;
    std::vector<TTurnRecord> Turns;
    // The game went on past its record (writing only): the text says so
    // where the moves end.
    int TurnsPlayed = 0;
    // Every tag pair read, in the file's order (reading only).
    QList<QPair<QString, QString>> Tags;
};

// The game as PDN text: the tags Event, Date, Black, White, Result and
// GameType "21", then the numbered move text and the result token. A pass
// with no move is written "--".
QByteArray WritePdn(const TPdnGame& Game);

// What reading a PDN text gave: the first game in it, or why there is none.
struct TPdnRead {
    bool Ok = false;
    QString Error; // for the player, when not Ok
    TPdnGame Game;
};

// Reads the first game of a PDN text and replays its moves from the opening
// position by the rules of TGame. The text must be UTF-8
// (else it is read as Latin-1) without control bytes, at most MaxPdnBytes long, of English draughts from
// the opening position, with at most MaxPdnTurns turns each of which the
// rules allow; otherwise nothing of it is returned but a message that says
// what is wrong and where. Comments, variations and move strengths are skipped;
// a jump sequence may give every landing square or only its first and last.
TPdnRead ReadPdn(const QByteArray& Text);
