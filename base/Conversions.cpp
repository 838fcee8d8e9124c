/*
 * Parses in one pass, gathering the magnitude in 64 bits and applying the sign last.
 */
#include "base/Conversions.h"

#include <cstdint>

int StrToInt(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size()) throw EConvertError(text);
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') throw EConvertError(text);
        value = value * 10 + (c.unicode() - u'0');
        // Checking after each digit keeps value from overflowing; 9999999999x throws here, before
        // its x is read.
        if (value > qint64(1) << 32) throw ERangeError();
    }
    if (negative) value = -value;
    // With the sign applied, -2147483648 passes and 2147483648 throws.
    if (value < INT32_MIN || value > INT32_MAX) throw ERangeError();
    return int(value);
}
