#pragma once

#include <QString>

class QTextDocument;

// From now on the lines of Transcript of up to KeptShapeLength characters keep
// their shaped glyphs with their layout, so that a line drawn again (the lines
// beside a new one as the transcript scrolls, any repaint) is not shaped again
// each time it is drawn. Longer lines are shaped when drawn, so what is kept
// stays small however long the peer's lines are.
void KeepLinesShaped(QTextDocument& Transcript);
constexpr int KeptShapeLength = 512;
