#include "protocol/ChatTranscript.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

void TPeerLineMark::Set(const QTextDocument& Transcript) {
    FBlocks = Transcript.blockCount();
    FText = Transcript.lastBlock().text();
}

bool TPeerLineMark::IsLast(const QTextDocument& Transcript) const {
    return !Transcript.isEmpty() && Transcript.blockCount() == FBlocks &&
           Transcript.lastBlock().text() == FText;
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
