#include "game/Pdn.h"

#include "base/PeerText.h"
#include "game/Game.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The context the texts of this file are translated in.
struct TPdnTexts {
    Q_DECLARE_TR_FUNCTIONS(Pdn)
};

QString Quoted(const QString& value) {
    QString out;
    for (QChar c : value) {
        if (c == u'"' || c == u'\\') out += u'\\';
        // A tag value is one line.
        out += (c == u'\n' || c == u'\r') ? QChar(u' ') : c;
    }
    return u'"' + out + u'"';
}

// Reads the text character by character, keeping the line for messages.
class TReader {
public:
    explicit TReader(const QString& text) : FText(text) {}

    TPdnRead Read();

private:
    bool AtEnd() const { return FPos >= FText.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : FText[FPos]; }
    QChar Next() {
        const QChar c = FText[FPos++];
        if (c == u'\n') ++FLine;
        return c;
    }
    TPdnRead Fail(const QString& message) const {
        TPdnRead read;
        read.Error = message;
        return read;
    }
    QString AtLine(const QString& message, int line) const {
        return TPdnTexts::tr("Line %1: %2").arg(line).arg(message);
    }
    bool ReadTag(QString& name, QString& value, QString& error);
    bool SkipUntil(QChar close, QString& error);
    bool SkipVariation(QString& error);
    bool PlayMove(const QString& token, QString& error);

    const QString FText;
    qsizetype FPos = 0;
    int FLine = 1;
    TGame FBoard;
    TPdnGame FGame;
};

bool TReader::ReadTag(QString& name, QString& value, QString& error) {
    const int line = FLine;
    Next(); // '['
    while (!AtEnd() && Peek().isSpace()) Next();
    while (!AtEnd() && (Peek().isLetterOrNumber() || Peek() == u'_')) name += Next();
    while (!AtEnd() && Peek().isSpace() && Peek() != u'\n') Next();
    if (name.isEmpty() || Peek() != u'"') {
        error = AtLine(TPdnTexts::tr("a tag pair must be [Name \"value\"]."), line);
        return false;
    }
    Next();
    while (!AtEnd() && Peek() != u'"' && Peek() != u'\n') {
        QChar c = Next();
        if (c == u'\\' && !AtEnd() && Peek() != u'\n') c = Next();
        value += c;
    }
    if (Peek() != u'"') {
        error = AtLine(TPdnTexts::tr("the tag's value is not closed with \"."), line);
        return false;
    }
    Next();
    while (!AtEnd() && Peek().isSpace() && Peek() != u'\n') Next();
    if (Peek() != u']') {
        error = AtLine(TPdnTexts::tr("the tag pair is not closed with ]."), line);
        return false;
    }
    Next();
    return true;
}

bool TReader::SkipUntil(QChar close, QString& error) {
    const int line = FLine;
    while (!AtEnd())
        if (Next() == close) return true;
    error = AtLine(TPdnTexts::tr("a comment is not closed."), line);
    return false;
}

bool TReader::SkipVariation(QString& error) {
    const int line = FLine;
    int depth = 0;
    while (!AtEnd()) {
        const QChar c = Next();
        if (c == u'{') {
            if (!SkipUntil(u'}', error)) return false;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return true;
        }
    }
    error = AtLine(TPdnTexts::tr("a variation is not closed with )."), line);
    return false;
}

bool TReader::PlayMove(const QString& token, QString& error) {
    if (int(FGame.Turns.size()) >= MaxPdnTurns) {
        error = TPdnTexts::tr("The game has more than %n moves.", nullptr, MaxPdnTurns);
        return false;
    }
    TTurnRecord turn;
    static const QRegularExpression move(QStringLiteral("^(\\d{1,2})([-x:])(\\d{1,2})((?:[x:]\\d{1,2})*)$"));
    std::vector<std::pair<int, int>> path;
    bool jump = false;
    if (token == QLatin1String("--")) {
        TTurnRecord pass{FBoard.SideToMove(), {}, true, true};
        if (!FBoard.Replay(pass)) {
            error = AtLine(TPdnTexts::tr("the pass cannot be played."), FLine);
            return false;
        }
        FGame.Turns.push_back(pass);
        return true;
    }
    const QRegularExpressionMatch m = move.match(token);
    if (!m.hasMatch()) {
        error = AtLine(TPdnTexts::tr("\"%1\" is not a move.").arg(PlainLine(token, 20)), FLine);
        return false;
    }
    QList<int> numbers{m.captured(1).toInt(), m.captured(3).toInt()};
    for (const QString& more : m.captured(4).split(QRegularExpression(QStringLiteral("[x:]")),
                                                   Qt::SkipEmptyParts))
        numbers << more.toInt();
    for (int number : numbers) {
        int row = 0, col = 0;
        if (!SquareOfNumber(number, row, col)) {
            error = AtLine(TPdnTexts::tr("%1 is not a square (1 to 32).").arg(number), FLine);
            return false;
        }
        path.push_back({row, col});
    }
    const int firstHop = std::abs(path[0].first - path[1].first);
    jump = path.size() > 2 || firstHop != 1;
    if (jump && path.size() == 2 && firstHop != 2) {
        // Only the first and last squares of a jump sequence are given.
        const auto found = FBoard.JumpPaths(path[0], path[1], 1);
        if (!found.empty()) {
            path.resize(1);
            path.insert(path.end(), found.front().begin(), found.front().end());
        }
    }
    const QString side = FBoard.SideToMove() == 1 ? TPdnTexts::tr("black") : TPdnTexts::tr("white");
    if (!FBoard.Play(path, jump, turn)) {
        error = AtLine(TPdnTexts::tr("move %1 %2 is not allowed by the rules.").arg(side, token), FLine);
        return false;
    }
    FGame.Turns.push_back(turn);
    return true;
}

TPdnRead TReader::Read() {
    bool inMoves = false;
    bool resultSeen = false;
    QString error;
    TGameResult tagResult = TGameResult::Undecided;
    while (!AtEnd() && !resultSeen) {
        const QChar c = Peek();
        if (c.isSpace()) {
            Next();
        } else if (c == u'[') {
            if (inMoves) break; // the next game begins
            QString name, value;
            if (!ReadTag(name, value, error)) return Fail(error);
            FGame.Tags.append({name, value});
            if (name == QLatin1String("Event")) FGame.Event = value;
            if (name == QLatin1String("Date")) FGame.Date = value;
            if (name == QLatin1String("Black")) FGame.Black = value;
            if (name == QLatin1String("White")) FGame.White = value;
            if (name == QLatin1String("Result")) ResultOfToken(value.trimmed(), tagResult);
            if (name == QLatin1String("GameType") &&
                value.section(u',', 0, 0).trimmed() != QLatin1String("21"))
                return Fail(TPdnTexts::tr("The game is not English draughts (GameType %1).")
                                .arg(PlainLine(value, 20)));
            if ((name == QLatin1String("SetUp") && value.trimmed() == QLatin1String("1")) ||
                name == QLatin1String("FEN"))
                return Fail(TPdnTexts::tr("The game starts from a set-up position; only games from the "
                               "opening position can be opened."));
        } else if (c == u'{') {
            if (!SkipUntil(u'}', error)) return Fail(error);
        } else if (c == u';' || (c == u'%' && (FPos == 0 || FText[FPos - 1] == u'\n'))) {
            while (!AtEnd() && Peek() != u'\n') Next();
        } else if (c == u'(') {
            if (!SkipVariation(error)) return Fail(error);
        } else if (c == u'$') {
            Next();
            while (!AtEnd() && Peek().isDigit()) Next();
        } else {
            QString token;
            while (!AtEnd() && !Peek().isSpace() && !QStringLiteral("[]{}();$").contains(Peek()))
                token += Next();
            if (token.isEmpty()) {
                return Fail(AtLine(TPdnTexts::tr("unexpected \"%1\".").arg(Next()), FLine));
            }
            inMoves = true;
            TGameResult result;
            if (ResultOfToken(token, result)) {
                FGame.Result = result;
                resultSeen = true;
                continue;
            }
            // A move number ("12." or "12...") may stand alone or lead the move.
            static const QRegularExpression number(QStringLiteral("^\\d+\\.+"));
            token.remove(number);
            static const QRegularExpression strength(QStringLiteral("[!?+*]+$"));
            token.remove(strength);
            if (token.isEmpty()) continue;
            if (!PlayMove(token, error)) return Fail(error);
        }
    }
    if (FGame.Tags.isEmpty() && FGame.Turns.empty())
        return Fail(TPdnTexts::tr("The file holds no game."));
    if (!resultSeen) FGame.Result = tagResult;
    TPdnRead read;
    read.Ok = true;
    read.Game = FGame;
    return read;
}

} // namespace

QByteArray WritePdn(const TPdnGame& Game) {
    QString text;
    const QPair<const char*, QString> tags[] = {
        {"Event", Game.Event}, {"Date", Game.Date},   {"Black", Game.Black},
        {"White", Game.White}, {"Result", ResultToken(Game.Result)}, {"GameType", QStringLiteral("21")}};
    for (const auto& [name, value] : tags)
        text += u'[' + QLatin1String(name) + u' ' + Quoted(value) + QStringLiteral("]\n");
    text += u'\n';
    QString line;
    const auto add = [&](const QString& word) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > 79) {
            text += line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    };
    int number = 1;
    bool blackOpen = false;
    for (const TTurnRecord& turn : Game.Turns) {
        if (turn.Side == 1) {
            if (blackOpen) ++number;
            add(QStringLiteral("%1.").arg(number));
            blackOpen = true;
        } else {
            if (!blackOpen) add(QStringLiteral("%1...").arg(number));
            blackOpen = false;
        }
        add(TurnNotation(turn));
        if (turn.Side == 0) ++number;
    }
    if (Game.TurnsPlayed > int(Game.Turns.size()))
        add(QStringLiteral("{The record ends here; the game went on to move %1.}")
                .arg(Game.TurnsPlayed));
    add(ResultToken(Game.Result));
    text += line + u'\n';
    return text.toUtf8();
}

TPdnRead ReadPdn(const QByteArray& Text) {
    TPdnRead read;
    if (Text.size() > MaxPdnBytes) {
        read.Error = TPdnTexts::tr("The file is larger than %1 KiB.").arg(MaxPdnBytes / 1024);
        return read;
    }
    for (char c : Text)
        if ((unsigned char)(c) < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f') {
            read.Error = TPdnTexts::tr("The file is not a text file.");
            return read;
        }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(Text);
    // Older files are often Latin-1; every byte is a character there.
    if (decoder.hasError()) text = QString::fromLatin1(Text);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return TReader(text).Read();
}
