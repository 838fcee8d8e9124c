#include "session/Chat.h"

#include "protocol/Messages.h"
#include "session/MatchView.h"

#include <QCoreApplication>

QByteArray TChat::Message(const QString& Typed, bool Utf8) {
    // A zero byte would end the peer's read there: a pasted one goes.
    const QString line = QString(Typed.left(ChatTypedLimit)).remove(QChar(0));
    if (line.isEmpty()) return QByteArray();
    if (!Utf8) return MakeChatMessage(line);
    return MakeExtensionMessage(TExtension::Chat, CutToUtf8Bytes(line, ExtensionDataLimit).toUtf8());
}

void TChat::OwnLine(const QString& Typed, bool Sent) {
    FView.ShowOwnLine(QCoreApplication::translate("TMatch", "<You>") + u' ' +
                      Typed.left(ChatTypedLimit) +
                      (Sent ? QString() : u' ' + QCoreApplication::translate("TMatch", "(not sent)")));
    FPeerLineLast = false;
}

void TChat::OpponentLine(const QString& Shown) {
    FView.ShowChatLine(OneLine(Shown));
    FPeerLineLast = true;
}

void TChat::MoreOfTheLine(const QString& More, const QString& Prefix) {
    // Something came between: the rest is shown as the peer's own line, so a
    // peer's text never extends the player's own line.
    if (!FPeerLineLast) {
        OpponentLine(Prefix + More);
        return;
    }
    FView.ExtendChatLine(OneLine(More));
}

void TChat::OpponentText(const QString& Text, const QString& Prefix) {
    FView.ShowChatLine(OneLine(Prefix + Text.left(ChatTypedLimit)));
    FPeerLineLast = false;
}

void TChat::Notice(const QStringList& Lines) {
    FView.ShowNotice(Lines);
    FPeerLineLast = false;
}

void TChat::GameLine(const QString& Line) {
    FView.ShowGameLine(Line);
    FPeerLineLast = false;
}
