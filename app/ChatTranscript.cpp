#include "app/ChatTranscript.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// The text box's layout of lines, told of a line added at the end as of that
// line alone.
class TAddedLinesLayout : public QPlainTextDocumentLayout {
public:
    explicit TAddedLinesLayout(QTextDocument* Document)
        : QPlainTextDocumentLayout(Document), FBlocks(Document->blockCount()) {}

protected:
    void documentChanged(int From, int Removed, int Added) override {
        const QTextDocument* lines = document();
        const int blocks = lines->blockCount();
        const QTextBlock last = lines->lastBlock();
        // A line added at the end, and nothing else: the change begins with
        // the break that now ends the line before it, whose text is as it was.
        const bool added = Removed == 0 && blocks == FBlocks + 1 && Added >= 2 &&
                           From == last.position() - 1 &&
                           From + Added == last.position() + last.length() - 1;
        FBlocks = blocks;
        if (added)
            QPlainTextDocumentLayout::documentChanged(From + 1, 0, Added - 1);
        else
            QPlainTextDocumentLayout::documentChanged(From, Removed, Added);
    }

private:
    int FBlocks; // the document's lines as last told
};

} // namespace

void LayOutAddedLinesAlone(QPlainTextEdit& Transcript) {
    // Made as the text box makes its own, with the other layout.
    // The font first: a layout set up in the application's font would load
    // a font engine nothing shows.
    auto* lines = new QTextDocument(&Transcript);
    lines->setDefaultFont(Transcript.font());
    lines->setDocumentLayout(new TAddedLinesLayout(lines));
    lines->setTextWidth(-1);
    lines->documentLayout()->setPaintDevice(Transcript.viewport());
    Transcript.setDocument(lines); // the text box's own is deleted
}

void KeepLinesShaped(QTextDocument& Transcript) {
    QTextDocument* transcript = &Transcript;
    QObject::connect(transcript, &QTextDocument::contentsChange, transcript,
                     [transcript](int from, int, int added) {
                         for (QTextBlock block = transcript->findBlock(from);
                              block.isValid() && block.position() <= from + added;
                              block = block.next())
                             block.layout()->setCacheEnabled(block.length() <= KeptShapeLength);
                     });
}

QColor OpponentLineColour(const QPalette& Palette) {
    return Palette.color(QPalette::Active, QPalette::Link);
}

void AppendLine(QPlainTextEdit& Transcript, const QString& Line, TLineFrom From) {
    QTextCharFormat look;
    if (From == TLineFrom::Opponent) look.setForeground(OpponentLineColour(Transcript.palette()));
    // The text box adds the line in the format its caret has: given the
    // line's, it is laid out once. A selection of the player's would take
    // that format itself, and a first line has no line before it to carry
    // the format of its end: those lines are formatted once added.
    if (!Transcript.textCursor().hasSelection() && !Transcript.document()->isEmpty()) {
        Transcript.setCurrentCharFormat(look);
        Transcript.appendPlainText(Line);
        return;
    }
    // The new line would take the format of wherever the player last clicked
    // in the transcript: each line is given its own.
    Transcript.appendPlainText(Line);
    QTextCursor line(Transcript.document()->lastBlock());
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    line.setCharFormat(look);
    line.clearSelection();
    line.setBlockCharFormat(look);
}
