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

namespace {

QString OwnMark() {
    return QCoreApplication::translate("TMatch", "<You>");
}

// A name as it is compared with the program's own words: compatibility forms
// folded (full-width letters), case and blanks ignored, and the angle brackets
// of a mark.
QString Folded(const QString& Name) {
    QString folded = Name.normalized(QString::NormalizationForm_KC).toCaseFolded();
    folded.removeIf([](QChar c) {
        return c.isSpace() || c == u'<' || c == u'>' || c == QChar(0x200C) || c == QChar(0x200D);
    });
    return folded;
}

// Whether a name the opponent chose would read as the player's own mark.
bool PassesForOwn(const QString& Name) {
    const QString folded = Folded(Name);
    return !folded.isEmpty() &&
           (folded == Folded(OwnMark()) || folded == Folded(QStringLiteral("<You>")));
}

} // namespace

QString TChat::NameShown(const QString& Name) {
    return PassesForOwn(Name) ? QCoreApplication::translate("TMatch", "%1 (opponent)").arg(Name)
                              : Name;
}

QString TChat::OpponentPrefix(const QString& Name) {
    return Name.isEmpty() ? u' ' + QCoreApplication::translate("TMatch", "<Opp>") + u' '
                          : QStringLiteral(" <") + NameShown(Name) + QStringLiteral("> ");
}

void TChat::OwnLine(const QString& Typed, bool Sent) {
    FView.ShowOwnLine(OwnMark() + u' ' + OneLine(Typed.left(ChatTypedLimit)) +
                      (Sent ? QString() : u' ' + QCoreApplication::translate("TMatch", "(not sent)")));
    FPeerLineLast = false;
}

void TChat::OpponentLine(const QString& Shown) {
    // A classic copy writes its own mark into the line (" <Opp> ..."): one that
    // would pass for the player's is marked as the opponent's.
    QString line = OneLine(Shown);
    const qsizetype open = line.indexOf(u'<');
    const qsizetype close = open < 0 ? -1 : line.indexOf(u'>', open);
    if (close > 0 && line.left(open).trimmed().isEmpty() &&
        PassesForOwn(line.mid(open + 1, close - open - 1)))
        line.replace(open + 1, close - open - 1,
                     NameShown(line.mid(open + 1, close - open - 1)));
    FView.ShowChatLine(line);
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
