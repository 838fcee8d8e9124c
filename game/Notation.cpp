#include "game/Notation.h"

#include <QCoreApplication>

int SquareNumber(int Row, int Col) {
    if (Row < 0 || Row > 7 || Col < 0 || Col > 7 || (Row + Col) % 2 == 0) return 0;
    return (7 - Row) * 4 + (7 - Col) / 2 + 1;
}

bool SquareOfNumber(int Number, int& Row, int& Col) {
    if (Number < 1 || Number > 32) return false;
    const int diagramRow = (Number - 1) / 4;
    const int diagramCol = 2 * ((Number - 1) % 4) + (diagramRow % 2 == 0 ? 1 : 0);
    Row = 7 - diagramRow;
    Col = 7 - diagramCol;
    return true;
}

QString ResultToken(TGameResult Result) {
    switch (Result) {
    case TGameResult::RedWon:
        return QStringLiteral("1-0");
    case TGameResult::BlackWon:
        return QStringLiteral("0-1");
    case TGameResult::Drawn:
        return QStringLiteral("1/2-1/2");
    case TGameResult::Undecided:
        break;
    }
    return QStringLiteral("*");
}

bool ResultOfToken(const QString& Token, TGameResult& Result) {
    for (TGameResult r : {TGameResult::RedWon, TGameResult::BlackWon, TGameResult::Drawn,
                          TGameResult::Undecided})
        if (Token == ResultToken(r)) {
            Result = r;
            return true;
        }
    return false;
}

QString TurnNotation(const TTurnRecord& Turn) {
    if (Turn.Steps.empty()) return QStringLiteral("--");
    const bool jump = Turn.Steps.front().Captured != 0;
    QString text = QString::number(SquareNumber(Turn.Steps.front().FromRow, Turn.Steps.front().FromCol));
    for (const TMoveStep& step : Turn.Steps)
        text += (jump ? u'x' : u'-') + QString::number(SquareNumber(step.ToRow, step.ToCol));
    return text;
}

QStringList MoveListLines(const std::vector<TTurnRecord>& Turns, TGameResult Result) {
    QStringList lines;
    int number = 1;
    bool blackOpen = false; // the last line holds a black turn and waits for red's
    for (const TTurnRecord& turn : Turns) {
        const QString move = TurnNotation(turn);
        if (turn.Side == 1) {
            if (blackOpen) ++number;
            lines << QStringLiteral("%1. %2").arg(number).arg(move);
            blackOpen = true;
        } else {
            if (blackOpen)
                lines.last() += u' ' + move;
            else
                lines << QStringLiteral("%1... %2").arg(number).arg(move);
            blackOpen = false;
            ++number;
        }
    }
    switch (Result) {
    case TGameResult::BlackWon:
        lines << QCoreApplication::translate("MoveList", "Black wins (0-1)");
        break;
    case TGameResult::RedWon:
        lines << QCoreApplication::translate("MoveList", "Red wins (1-0)");
        break;
    case TGameResult::Drawn:
        lines << QCoreApplication::translate("MoveList", "Drawn (1/2-1/2)");
        break;
    case TGameResult::Undecided:
        break;
    }
    return lines;
}
