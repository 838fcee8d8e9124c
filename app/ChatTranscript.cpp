#include "app/ChatTranscript.h"

#include <QTextBlock>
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
