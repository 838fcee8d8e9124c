#include "protocol/Messages.h"

#include "base/Conversions.h"

#include <QList>

#include <algorithm>
#include <array>

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 marks the five bytes left undefined.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char EncodeCp1252(char32_t c) {
    if (c == 0) return '?';
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (std::size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] != 0 && Cp1252High[i] == c) return char(0x80 + i);
    return '?';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A byte trimmed from the ends of a score field: a blank or a control character.
bool IsBlank(char c) {
    return uchar(c) <= 0x20 || uchar(c) == 0x7F;
}

QString Trimmed(const QByteArray& field) {
    qsizetype begin = 0, end = field.size();
    while (begin < end && IsBlank(field[begin]))
        ++begin;
    while (end > begin && IsBlank(field[end - 1]))
        --end;
    return ChatLineFromWire(field.mid(begin, end - begin));
}

enum class TScanState { Complete, Incomplete, Malformed };

struct TScan {
    explicit TScan(TScanState state, qsizetype length = 0) : State(state), Length(length) {}
    TScanState State;
    qsizetype Length; // Complete: bytes taken
    TPeerMessage Message;
};

TScan Incomplete() {
    return TScan(TScanState::Incomplete);
}

TScan ConvertFailure(const char* field, qsizetype length) {
    TScan scan{TScanState::Malformed};
    scan.Message.Error = EConvertError(ChatLineFromWire(QByteArray(field, length))).Message;
    return scan;
}

TScan RangeFailure() {
    TScan scan{TScanState::Malformed};
    scan.Message.Error = ERangeError().Message;
    return scan;
}

TScan Complete(TMessageKind kind, qsizetype length) {
    TScan scan{TScanState::Complete, length};
    scan.Message.Kind = kind;
    return scan;
}

// How many of the first n bytes at p agree with text (stops at the first
// difference).
qsizetype Agreeing(const char* p, qsizetype n, const char* text) {
    qsizetype i = 0;
    while (i < n && text[i] != '\0' && p[i] == text[i])
        ++i;
    return i;
}

TScan ScanExtension(const char* p, qsizetype n, int kind) {
    const qsizetype lengthEnd = std::min<qsizetype>(n, 8);
    for (qsizetype i = 4; i < lengthEnd; ++i)
        if (!IsDigit(p[i])) return ConvertFailure(p + 4, lengthEnd - 4);
    if (n < 8) return Incomplete();
    const qsizetype length =
        (p[4] - '0') * 1000 + (p[5] - '0') * 100 + (p[6] - '0') * 10 + (p[7] - '0');
    if (n < 8 + length) return Incomplete();
    TScan scan = Complete(TMessageKind::Extension, 8 + length);
    scan.Message.Extension = kind;
    scan.Message.Data = QByteArray(p + 8, length);
    return scan;
}

TScan ScanControl(const char* p, qsizetype n, bool extensions) {
    const qsizetype pass = Agreeing(p, n, PassMessage);
    if (pass == 5) return Complete(TMessageKind::Pass, 5);
    if (pass == n) return Incomplete();
    const qsizetype codeEnd = std::min<qsizetype>(n, 4);
    for (qsizetype i = 1; i < codeEnd; ++i)
        if (!IsDigit(p[i])) return ConvertFailure(p + 1, codeEnd - 1);
    if (n < 4) return Incomplete();
    const int code = (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
    if (code == 100) return Complete(TMessageKind::Leave, 4);
    if (code == 901) return Complete(TMessageKind::Hello, 4);
    if (extensions && code > 901) return ScanExtension(p, n, code - 900);
    if (code != 1) return Complete(TMessageKind::Control, 4);
    if (n < 24) return Incomplete();
    TScan scan = Complete(TMessageKind::Score, 24);
    scan.Message.Wins = Trimmed(QByteArray(p + 4, 10));
    scan.Message.Losses = Trimmed(QByteArray(p + 14, 10));
    return scan;
}

TScan ScanMove(const char* p, qsizetype n) {
    TScan scan = Complete(TMessageKind::Move, 12);
    TPeerMessage& move = scan.Message;
    int* squares[] = {&move.FromRow, &move.FromCol, &move.ToRow, &move.ToCol};
    for (int field = 0; field < 4; ++field) {
        const qsizetype at = field * 2;
        if (at >= n) return Incomplete();
        if (!IsDigit(p[at])) return ConvertFailure(p + at, 1);
        *squares[field] = p[at] - '0';
        if (*squares[field] > 7) return RangeFailure();
    }
    const qsizetype arrived = std::min<qsizetype>(n, 10) - 8;
    if (arrived <= 0) return Incomplete();
    for (qsizetype i = 0; i < arrived; ++i)
        if (!IsDigit(p[8 + i])) return ConvertFailure(p + 8, arrived);
    if (p[8] > '1') return RangeFailure();
    if (arrived < 2) return Incomplete();
    move.Captured = (p[8] - '0') * 10 + (p[9] - '0');
    if (move.Captured > 12) return RangeFailure();
    if (n < 12) return Incomplete();
    move.MoreJumps = p[11] != 'N';
    return scan;
}

// Whether the n bytes at p begin an extension message: "C9kk", kk above 01.
bool IsExtensionStart(const char* p, qsizetype n) {
    return n >= 4 && p[0] == 'C' && p[1] == '9' && IsDigit(p[2]) && IsDigit(p[3]) &&
           (p[2] != '0' || p[3] > '1');
}

// Recognises the message at the start of n >= 1 bytes. A chat message is
// reported with length n: it takes everything.
TScan Scan(const char* p, qsizetype n, bool extensions) {
    if (p[0] == 'C') return ScanControl(p, n, extensions);
    if (p[0] == 'M') return Complete(TMessageKind::Chat, n);
    const qsizetype restart = Agreeing(p, n, RestartMessage);
    if (restart == 7) return Complete(TMessageKind::Restart, 7);
    if (restart == n) return Incomplete();
    return ScanMove(p, n);
}

} // namespace

QByteArray MakeMoveMessage(int FromRow, int FromCol, int ToRow, int ToCol, int Captured,
                           bool MoreJumps) {
    QByteArray captured = QByteArray::number(Captured);
    if (captured.size() == 1) captured.prepend('0');
    return QByteArray::number(FromRow) + ',' + QByteArray::number(FromCol) + ',' +
           QByteArray::number(ToRow) + ',' + QByteArray::number(ToCol) + ',' + captured + ',' +
           (MoreJumps ? 'Y' : 'N');
}

QByteArray PadField(const QByteArray& Text, int Width) {
    const qsizetype width = std::max(Width, 0);
    QByteArray field = Text.left(width);
    field.append(width - field.size(), ' ');
    return field;
}

QByteArray MakeScoreMessage(const QString& WinsText, const QString& LossesText) {
    return QByteArray("C001") + PadField(ChatLineToWire(WinsText), 10) +
           PadField(ChatLineToWire(LossesText), 10);
}

QByteArray MakeChatMessage(const QString& Line) {
    return "M<Opp> " + ChatLineToWire(Line);
}

QByteArray MakeExtensionMessage(TExtension Kind, const QByteArray& Data) {
    const QByteArray data = Data.left(ExtensionDataLimit);
    return "C9" + QByteArray::number(int(Kind)).rightJustified(2, '0') +
           QByteArray::number(data.size()).rightJustified(4, '0') + data;
}

QByteArray ChatLineToWire(const QString& Line) {
    QByteArray bytes;
    bytes.reserve(Line.size());
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line[i];
        if (c.isHighSurrogate() && i + 1 < Line.size() && Line[i + 1].isLowSurrogate()) {
            ++i; // one code point outside the code page, one "?"
            bytes.append('?');
        } else {
            bytes.append(EncodeCp1252(c.unicode()));
        }
    }
    return bytes;
}

QString ChatLineFromWire(const QByteArray& Bytes) {
    QString text(Bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : Bytes) {
        const uchar u = uchar(b);
        char16_t c = u;
        if (u >= 0x80 && u <= 0x9F) c = Cp1252High[u - 0x80] ? Cp1252High[u - 0x80] : u'\uFFFD';
        *out++ = QChar(c);
    }
    return text;
}

std::vector<TPeerMessage> TMessageSplitter::Feed(const QByteArray& Read) {
    std::vector<TPeerMessage> messages;
    if (Read.isEmpty()) return messages;
    const QByteArray data = Pending + Read;
    Pending.clear();
    const char* p = data.constData();
    qsizetype at = 0;
    while (at < data.size()) {
        // A classic copy's read ends at a zero byte and drops the rest of the
        // receive; only an extension message, framed by its length, reads on
        // over one.
        qsizetype end = data.indexOf('\0', at);
        if (end < 0) end = data.size();
        if (end < data.size() && FExtensions && IsExtensionStart(p + at, end - at)) end = data.size();
        if (end == at) break;
        TScan scan = Scan(p + at, end - at, FExtensions);
        if (scan.State == TScanState::Incomplete) {
            Pending = data.mid(at, end - at);
            break;
        }
        if (scan.State == TScanState::Malformed) {
            // After a chat line only the start of the data can fail here: a chat
            // message takes everything and any other message ends the chat.
            if (AfterChat) {
                const qsizetype room = std::max<qsizetype>(0, ChatLineLimit - ChatLength);
                const qsizetype taken = std::min(room, end);
                if (taken > 0) {
                    TPeerMessage more;
                    more.Kind = TMessageKind::ChatMore;
                    more.Chat = ChatLineFromWire(data.left(taken));
                    messages.push_back(std::move(more));
                    ChatLength += taken;
                }
            } else {
                messages.push_back(std::move(scan.Message));
            }
            break;
        }
        TPeerMessage& message = scan.Message;
        if (message.Kind == TMessageKind::Chat) {
            const qsizetype taken = std::min<qsizetype>(scan.Length, ChatLineLimit);
            message.Chat = ChatLineFromWire(data.mid(at, taken));
            message.Chat[0] = u' ';
            AfterChat = true;
            ChatLength = taken;
        } else {
            AfterChat = false;
            if (message.Kind == TMessageKind::Hello) FExtensions = true;
        }
        at += scan.Length;
        messages.push_back(std::move(message));
    }
    return messages;
}

void TMessageSplitter::Reset() {
    Pending.clear();
    FExtensions = false;
    AfterChat = false;
    ChatLength = 0;
}
