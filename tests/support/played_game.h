#pragma once

#include "game/Notation.h"

#include <QRegularExpression>
#include <QString>

#include <utility>
#include <vector>

// A whole game, black first, played out until red has taken every black
// piece: jumps, a double jump that crowns (19x10x1), a jump sequence its
// player ended early while a further jump was open (23x14), a king's double
// jump (3x10x19).
inline const char* const PlayedGame[] = {
    "12-16", "23-18", "10-14", "24-19", "14x23", "19x12", "6-10",  "26x19", "1-6",   "28-24",
    "10-15", "19x10x1", "7-10", "27-23", "9-14", "32-27", "11-15", "30-26", "14-18", "23x14",
    "10x17", "21x14", "3-7",   "12x3",  "7-11",  "27-23", "2-7",   "3x10x19", "11-15", "19x10",
    "5-9",   "14x5",  "4-8",   "10-6",  "8-11",  "6-2",   "11-15", "24-20", "15-19", "23x16"};

// The squares a move in numeric notation lands on, its start first.
inline std::vector<std::pair<int, int>> PathOf(const QString& move) {
    std::vector<std::pair<int, int>> path;
    for (const QString& number : move.split(QRegularExpression(QStringLiteral("[-x]")))) {
        int row = 0, col = 0;
        SquareOfNumber(number.toInt(), row, col);
        path.push_back({row, col});
    }
    return path;
}
