#include "app/boardclass.h"

#include "net/Sockets.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace {

constexpr int MaxChatLine = 4096;

} // namespace

void TDramlet::Memo1KeyPress(char16_t Key) {
    if (Key != u'\r') return;
    const int index = FirstChatLine ? 0 : 1;
    FirstChatLine = false;
    const QTextBlock block = Memo2->document()->findBlockByNumber(index);
    const QString line = block.isValid() ? block.text().left(MaxChatLine) : QString();
    if (!line.isEmpty()) {
        // Chat may be refused while much waits for a peer that reads slowly
        // (game messages never are): the player sees which line did not go.
        const bool sent = PeerSocket && PeerSocket->SetTextIfRoom(MakeChatMessage(line));
        Memo1->appendPlainText(QStringLiteral("<You> ") + line +
                               (sent ? QString() : QStringLiteral(" (not sent)")));
    }
    Memo2->clear();
}

int TDramlet::Memo1LineCount() const {
    return Memo1->document()->isEmpty() ? 0 : Memo1->document()->blockCount();
}

void TDramlet::ShowChatLine(const QString& Line) {
    if (Memo1LineCount() > 250) Memo1->clear();
    Memo1->appendPlainText(OneLine(Line));
    FPeerLine.Set(*Memo1->document());
}

void TDramlet::AddToChatLine(const QString& More) {
    if (!FPeerLine.IsLast(*Memo1->document())) {
        // Something came between: the rest is shown as the peer's own line.
        ShowChatLine(QStringLiteral(" <Opp> ") + More);
        return;
    }
    QTextCursor end(Memo1->document());
    end.movePosition(QTextCursor::End);
    end.insertText(OneLine(More));
    FPeerLine.Set(*Memo1->document());
}
