#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TMatchView;

// The chat as this copy keeps it: a line the player typed goes to a Dramlet
// in UTF-8 as it was typed and to a classic copy in its code page, cut to the
// limits either way; the player's own lines, the opponent's and the program's
// notices and the game's own lines are shown by their own rules, and the rest of an opponent's line
// joins the transcript's last line only while that line is the opponent's.
class TChat {
public:
    explicit TChat(TMatchView& View) : FView(View) {}

    // The message that carries what the player typed (at most ChatTypedLimit
    // characters of it, and no zero character) to the peer; Utf8: the peer
    // reads UTF-8 chat.
    static QByteArray Message(const QString& Typed, bool Utf8);
    // The player's line, as sent or marked as not sent.
    void OwnLine(const QString& Typed, bool Sent);
    // A line of the opponent's as its classic message shows it; more of it
    // may follow.
    void OpponentLine(const QString& Shown);
    // The rest of the opponent's line; shown as a line of its own behind
    // Prefix when something came between.
    void MoreOfTheLine(const QString& More, const QString& Prefix);
    // A whole line the opponent sent on the channel between two Dramlets,
    // behind Prefix; nothing continues it.
    void OpponentText(const QString& Text, const QString& Prefix);
    // A notice of the program's own, shown from its start.
    void Notice(const QStringList& Lines);
    // A line of the game's story; nothing of the opponent's continues it.
    void GameLine(const QString& Line);

    // The opponent's name as this copy shows it: a name that would pass for
    // one of the words the program marks the player's own lines with ("You")
    // is marked as the opponent's.
    static QString NameShown(const QString& Name);
    // What a line the opponent sent begins with: " <Name> ", the name shown
    // by NameShown, or " <Opp> " when no name is known.
    static QString OpponentPrefix(const QString& Name);

private:
    TMatchView& FView;
    // The transcript's last line is the opponent's, so the rest of it may join it.
    bool FPeerLineLast = false;
};
