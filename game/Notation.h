#pragma once

#include "game/History.h"

#include <QString>
#include <QStringList>

#include <vector>

// Standard numeric square notation of English draughts. Squares 1 to 32 are
// numbered as in the published diagram, black at the top: our board turned
// half a circle, so our row r, column c is the diagram's row 7 - r, column
// 7 - c, and the diagram's row R holds squares 4R + 1 to 4R + 4 from the left.
// Black (our rows 5 to 7) thus opens on 1 to 12 and red ("White") on 21 to 32;
// square 4 is black's single corner, 1 and 5 its double corner.

// The square's number, or 0 for a light square or one off the board.
int SquareNumber(int Row, int Col);
// The square with that number; false (Row and Col untouched) when it is not 1 to 32.
bool SquareOfNumber(int Number, int& Row, int& Col);

// How a game ended.

// The result as PDN writes it: "1-0" when White (red) won, "0-1" when black
// won, "1/2-1/2" for a draw, "*" while undecided.
QString ResultToken(TGameResult Result);
// The token's result; false when Token is none of the four.
bool ResultOfToken(const QString& Token, TGameResult& Result);

// One turn in numeric notation: "11-15" for a step, "15x24" or "15x24x31"
// for a jump sequence (every landing square), "--" for a pass with no move.
QString TurnNotation(const TTurnRecord& Turn);

// How a numbered move list counts: one number per pair of turns, black
// first; a turn of red's with no black turn before it on its line takes a
// number of its own ("1... 23-19").
struct TMoveNumbering {
    int Number = 1;         // the number of the line being written
    bool BlackOpen = false; // that line holds black's turn and waits for red's
    // The number Turn carries; the numbering moves on past it.
    int Next(const TTurnRecord& Turn);
};
// The number each turn carries in the move list.
std::vector<int> MoveNumbers(const std::vector<TTurnRecord>& Turns);

// The result in words, with what ended the game when End says it, and the
// result's token: "Red wins: Black resigned (1-0)", "Drawn by agreement
// (1/2-1/2)"; empty while undecided.
QString ResultWords(TGameResult Result, TGameEnd End);

// The game as a numbered move list, one line per pair of turns, black first
// ("1. 11-15 23-19"); a turn of red's with no black turn before it on its line
// is written "1... 23-19". The last line is the result once the game is decided.
QStringList MoveListLines(const std::vector<TTurnRecord>& Turns, TGameResult Result,
                          TGameEnd End = TGameEnd::Unstated);
