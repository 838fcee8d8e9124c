#include "app/ChatTranscript.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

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
    // The new line would take the format of wherever the player last clicked
    // in the transcript: each line is given its own.
    Transcript.appendPlainText(Line);
    QTextCharFormat look;
    if (From == TLineFrom::Opponent) look.setForeground(OpponentLineColour(Transcript.palette()));
    QTextCursor line(Transcript.document()->lastBlock());
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    line.setCharFormat(look);
    line.clearSelection();
    line.setBlockCharFormat(look);
}
