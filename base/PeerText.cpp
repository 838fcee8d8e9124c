#include "base/PeerText.h"

#include <QChar>
#include <QList>

namespace {

// Whether a character of outside text is shown as it is, as a space, or not at all.
enum class TShown { Itself, Space, Dropped };

TShown ShownAs(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return TShown::Space;
    case QChar::Other_Format:
        return c == 0x200C || c == 0x200D ? TShown::Itself : TShown::Dropped;
    default:
        return TShown::Itself;
    }
}

// Text cut to MaxChars characters (code points), never inside one.
QString CutToChars(const QString& Text, qsizetype MaxChars, bool& Cut) {
    qsizetype at = 0, count = 0;
    while (at < Text.size() && count < MaxChars) {
        at += Text.at(at).isHighSurrogate() && at + 1 < Text.size() ? 2 : 1;
        ++count;
    }
    Cut = at < Text.size();
    return Text.left(at);
}

} // namespace

QString OneLine(const QString& Text) {
    QString line;
    line.reserve(Text.size());
    for (const char32_t c : Text.toUcs4()) {
        switch (ShownAs(c)) {
        case TShown::Itself:
            line += QString::fromUcs4(&c, 1);
            break;
        case TShown::Space:
            line += u' ';
            break;
        case TShown::Dropped:
            break;
        }
    }
    return line;
}

QString PlainName(const QString& Name) {
    bool cut = false;
    return CutToChars(OneLine(Name).simplified(), NameLimit, cut);
}

QString PlainChatLine(const QByteArray& Utf8) {
    return OneLine(QString::fromUtf8(Utf8));
}

QString PlainLine(const QString& Text, int MaxChars) {
    bool early = false, late = false;
    // Only so much of a long text is looked at: what is cut off is never shown.
    const QString start = CutToChars(Text, 4 * qsizetype(MaxChars) + 64, early);
    QString line = CutToChars(OneLine(start), MaxChars, late);
    if (early || late) line += QChar(0x2026);
    return line;
}

QString CutToUtf8Bytes(QString Text, qsizetype MaxBytes) {
    while (Text.toUtf8().size() > MaxBytes)
        Text.chop(Text.size() >= 2 && Text.at(Text.size() - 1).isLowSurrogate() ? 2 : 1);
    return Text;
}
