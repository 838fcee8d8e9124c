#pragma once

#include <QString>

class QTextDocument;

// Remembers the peer's line at the end of the chat transcript, so that the
// rest of that line, arriving in a later read, joins it only while it is
// still the transcript's last line and nothing else has been shown or sent
// after it. A rest that finds anything else there starts a line of its own,
// so a peer's text can never extend the player's own "<You> " line.
class TPeerLineMark {
public:
    // The peer's line has just been added or extended at the end of Transcript.
    void Set(const QTextDocument& Transcript);
    // The transcript's end is still that line, unchanged.
    bool IsLast(const QTextDocument& Transcript) const;

private:
    int FBlocks = -1;
    QString FText;
};

// From now on the lines of Transcript of up to KeptShapeLength characters keep
// their shaped glyphs with their layout, so that a line drawn again (the lines
// beside a new one as the transcript scrolls, any repaint) is not shaped again
// each time it is drawn. Longer lines are shaped when drawn, so what is kept
// stays small however long the peer's lines are.
void KeepLinesShaped(QTextDocument& Transcript);
constexpr int KeptShapeLength = 512;
