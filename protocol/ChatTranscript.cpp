#include "protocol/ChatTranscript.h"

#include <QTextBlock>
#include <QTextDocument>

void TPeerLineMark::Set(const QTextDocument& Transcript) {
    FBlocks = Transcript.blockCount();
    FText = Transcript.lastBlock().text();
}

bool TPeerLineMark::IsLast(const QTextDocument& Transcript) const {
    return !Transcript.isEmpty() && Transcript.blockCount() == FBlocks &&
           Transcript.lastBlock().text() == FText;
}
