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

// A whole game that black wins, its last red piece taken by a king (18x9);
// red's 23x14 stops while a further jump is open.
inline const char* const BlackWinsGame[] = {
    "11-15", "23-18", "9-13",  "18x11", "8x15",  "27-23", "13-17", "21x14", "10x17", "22x13",
    "15-19", "23x16", "12x19", "24x15", "4-8",   "26-23", "7-10",  "15-11", "8x15",  "32-27",
    "5-9",   "25-22", "3-7",   "30-26", "15-18", "23x14", "9x18x25", "29x22", "1-5",  "28-24",
    "10-15", "24-19", "15x24", "27x20", "7-10",  "22-18", "2-7",   "18-15", "10x19", "31-27",
    "19-24", "26-22", "24x31", "13-9",  "5x14",  "22-17", "14x21", "20-16", "7-11",  "16x7",
    "21-25", "7-3",   "6-10",  "3-8",   "31-27", "8-3",   "10-14", "3-7",   "14-17", "7-2",
    "17-22", "2-7",   "27-23", "7-10",  "25-30", "10-6",  "30-25", "6-9",   "25-30", "9-5",
    "30-25", "5-9",   "25-30", "9-6",   "23-18", "6-9",   "18-23", "9-13",  "22-26", "13-17",
    "23-18", "17-14", "18x9"};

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
