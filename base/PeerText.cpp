#include "base/PeerText.h"

#include <QChar>
#include <QList>

QString PlainName(const QString& Name) {
    QString plain;
    for (const char32_t c : Name.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
            category == QChar::Other_Surrogate || category == QChar::Other_NotAssigned ||
            IsBidiControl(c))
            continue;
        plain += QString::fromUcs4(&c, 1);
    }
    plain = plain.simplified();
    if (plain.size() > NameLimit) {
        plain.truncate(NameLimit);
        if (plain.back().isHighSurrogate()) plain.chop(1);
    }
    return plain;
}

namespace {

// A character that would break a line on screen: a control, or the line or
// paragraph separator.
bool BreaksALine(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

} // namespace

QString PlainChatLine(const QByteArray& Utf8) {
    return OneLine(QString::fromUtf8(Utf8));
}

QString OneLine(QString Text) {
    QString line;
    line.reserve(Text.size());
    for (const char32_t c : Text.toUcs4()) {
        if (IsBidiControl(c)) continue;
        if (BreaksALine(c))
            line += u' ';
        else
            line += QString::fromUcs4(&c, 1);
    }
    return line;
}

QString PlainLine(const QString& Text, int MaxChars) {
    QString plain;
    int count = 0;
    bool cut = false;
    for (const char32_t c : Text.toUcs4()) {
        if (IsBidiControl(c)) continue;
        char32_t shown = c;
        if (c < 0x20)
            shown = 0x2400 + c; // the control's picture: U+240A for a line feed
        else if (c == 0x7F)
            shown = 0x2421;
        else if ((c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029 ||
                 QChar::category(c) == QChar::Other_NotAssigned ||
                 QChar::category(c) == QChar::Other_Surrogate)
            shown = 0xFFFD;
        if (count == MaxChars) {
            cut = true;
            break;
        }
        plain += QString::fromUcs4(&shown, 1);
        ++count;
    }
    if (cut) plain += QChar(0x2026);
    return plain;
}

QString CutToUtf8Bytes(QString Text, qsizetype MaxBytes) {
    while (Text.toUtf8().size() > MaxBytes)
        Text.chop(Text.size() >= 2 && Text.at(Text.size() - 1).isLowSurrogate() ? 2 : 1);
    return Text;
}
