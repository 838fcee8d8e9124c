#pragma once

#include <QByteArray>
#include <QString>

// Text that came from the other copy or from the network, made fit to show:
// the rules every layer shares. Nothing here includes the rest of the program.

// The characters that change the direction of the text around them (embeddings,
// overrides, isolates and the marks): a peer's text never carries them onto
// the screen.
inline bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// A name the peer sent, as plain one-line text: control, format (bidi
// included) and separator characters removed, blanks at the ends trimmed,
// at most NameLimit characters.
QString PlainName(const QString& Name);
inline constexpr int NameLimit = 40;

// A chat line the peer sent in UTF-8, as OneLine makes it.
QString PlainChatLine(const QByteArray& Utf8);

// Peer text as one line: line breaks, the line and paragraph separators and
// other control characters become spaces and bidi controls are removed, so a
// peer can neither forge transcript lines ("<You> ...") or status rows nor
// reorder what is shown around its text.
QString OneLine(QString Text);

// Text from the network made fit to show on one line: C0 controls become
// their Unicode pictures, other controls and unassigned code points U+FFFD,
// bidirectional formatting characters are dropped, and more than MaxChars
// characters are cut with an ellipsis.
QString PlainLine(const QString& Text, int MaxChars = 63);

// The longest start of Text that takes at most MaxBytes bytes as UTF-8, never
// cut inside a character.
QString CutToUtf8Bytes(QString Text, qsizetype MaxBytes);
