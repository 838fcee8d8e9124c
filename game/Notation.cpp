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

int TMoveNumbering::Next(const TTurnRecord& Turn) {
    if (Turn.Side == 1) {
        if (BlackOpen) ++Number;
        BlackOpen = true;
        return Number;
    }
    BlackOpen = false;
    return Number++;
}

std::vector<int> MoveNumbers(const std::vector<TTurnRecord>& Turns) {
    std::vector<int> numbers;
    numbers.reserve(Turns.size());
    TMoveNumbering numbering;
    for (const TTurnRecord& turn : Turns)
        numbers.push_back(numbering.Next(turn));
    return numbers;
}

QString ResultWords(TGameResult Result, TGameEnd End) {
    const auto said = [](const char* Text) {
        return QCoreApplication::translate("MoveList", Text);
    };
    const bool black = Result == TGameResult::BlackWon;
    switch (Result) {
    case TGameResult::BlackWon:
    case TGameResult::RedWon:
        if (End == TGameEnd::Resigned)
            return black ? said(QT_TRANSLATE_NOOP("MoveList", "Black wins: Red resigned (0-1)"))
                         : said(QT_TRANSLATE_NOOP("MoveList", "Red wins: Black resigned (1-0)"));
        if (End == TGameEnd::NoPiecesLeft)
            return black ? said(QT_TRANSLATE_NOOP("MoveList",
                                                  "Black wins: Red has no pieces left (0-1)"))
                         : said(QT_TRANSLATE_NOOP("MoveList",
                                                  "Red wins: Black has no pieces left (1-0)"));
        return black ? said(QT_TRANSLATE_NOOP("MoveList", "Black wins (0-1)"))
                     : said(QT_TRANSLATE_NOOP("MoveList", "Red wins (1-0)"));
    case TGameResult::Drawn:
        return End == TGameEnd::DrawAgreed
                   ? said(QT_TRANSLATE_NOOP("MoveList", "Drawn by agreement (1/2-1/2)"))
                   : said(QT_TRANSLATE_NOOP("MoveList", "Drawn (1/2-1/2)"));
    case TGameResult::Undecided:
        break;
    }
    return QString();
}

QStringList MoveListLines(const std::vector<TTurnRecord>& Turns, TGameResult Result, TGameEnd End) {
    QStringList lines;
    TMoveNumbering numbering;
    for (const TTurnRecord& turn : Turns) {
        const bool joins = turn.Side == 0 && numbering.BlackOpen;
        const int number = numbering.Next(turn);
        const QString move = TurnNotation(turn);
        if (joins)
            lines.last() += u' ' + move;
        else
            lines << (turn.Side == 1 ? QStringLiteral("%1. %2") : QStringLiteral("%1... %2"))
                         .arg(number)
                         .arg(move);
    }
    if (Result != TGameResult::Undecided) lines << ResultWords(Result, End);
    return lines;
}
