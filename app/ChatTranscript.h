#pragma once

#include <QString>

class QColor;
class QPalette;
class QPlainTextEdit;
class QTextDocument;

// From now on the lines of Transcript of up to KeptShapeLength characters keep
// their shaped glyphs with their layout, so that a line drawn again (the lines
// beside a new one as the transcript scrolls, any repaint) is not shaped again
// each time it is drawn. Longer lines are shaped when drawn, so what is kept
// stays small however long the peer's lines are.
void KeepLinesShaped(QTextDocument& Transcript);
constexpr int KeptShapeLength = 512;

// Gives Transcript a document of its own on which a line added at the end is
// the only one laid out: the line that was last keeps the layout it has
// (its text has not changed), where the text box would lay it out afresh.
// Call it before anything else is done with the transcript's document.
void LayOutAddedLinesAlone(QPlainTextEdit& Transcript);

// Who wrote a line of the transcript.
enum class TLineFrom { Player, Opponent, Program };

// Adds Line as the transcript's new last line, in the look of who wrote it:
// the opponent's lines in a colour of their own (and their rest, added to the
// line later, in the same colour), so that no text of the opponent's looks
// like the player's own line; the player's lines and the program's in the
// transcript's text colour. Copied, the lines are plain text. The line is
// added in its look, so that it is laid out once.
void AppendLine(QPlainTextEdit& Transcript, const QString& Line, TLineFrom From);

// The colour of the opponent's lines in a transcript with this palette: its
// link colour, which reads on light and dark backgrounds alike.
QColor OpponentLineColour(const QPalette& Palette);
