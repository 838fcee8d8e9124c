#pragma once

#include <QByteArray>
#include <QString>

// Text that came from outside (the other copy, a game file, the local
// network), made fit to show: the rules every layer shares. Nothing here
// includes the rest of the program.

// The one rule for outside text before it is shown, on a line of its own or
// inside one of the program's: control characters (NUL, line breaks, tabs,
// C1 controls) and the line and paragraph separators become spaces, so a
// peer can neither forge transcript lines ("<You> ...") or status rows nor
// hide where its text ends; format characters (the bidi embeddings,
// overrides, isolates and marks, zero-width spaces, the byte order mark)
// are dropped, so nothing reorders or hides what is shown around the text.
// The zero-width joiner and non-joiner, which only join or keep apart the
// letters on either side (emoji sequences, Persian and Indic words), stay.
QString OneLine(const QString& Text);

// A name the peer sent, as OneLine makes it, blanks collapsed and trimmed,
// at most NameLimit characters.
QString PlainName(const QString& Name);
inline constexpr int NameLimit = 40;

// A chat line the peer sent in UTF-8, as OneLine makes it.
QString PlainChatLine(const QByteArray& Utf8);

// Outside text as OneLine makes it, cut to MaxChars characters with an
// ellipsis behind when longer.
QString PlainLine(const QString& Text, int MaxChars = 63);

// The longest start of Text that takes at most MaxBytes bytes as UTF-8, never
// cut inside a character.
QString CutToUtf8Bytes(QString Text, qsizetype MaxBytes);
