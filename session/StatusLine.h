#pragma once

#include <QString>

class TMatchView;

// The status bar's text as the match keeps it: a standing text (where the
// connection stands, an error) that stays until another replaces it, and
// over it a line about the game (a request's answer, how the game ended)
// that lapses at the event it names, when the standing text shows again.
class TStatusLine {
public:
    // When a line about the game lapses: with the next move or pass (an
    // answer to a request, which a new game leaves until its first move), or
    // with the next game (how a game ended: a decided game has no next move).
    enum class TLapse { NextMove, NewGame };

    explicit TStatusLine(TMatchView& View) : FView(View) {}

    // Shows a standing text; a line about the game goes with it.
    void ShowStatus(const QString& Text);
    // Shows Text until the event Until; the standing text stays underneath.
    void ShowUntil(const QString& Text, TLapse Until);
    // A move or a pass was played: a line that lapses with it goes.
    void Moved() { LapseIf(FLapse == TLapse::NextMove); }
    // A new game began: a line about the game before goes.
    void NewGame() { LapseIf(FLapse == TLapse::NewGame); }
    // What the status bar shows now.
    QString Shown() const { return FLine.isEmpty() ? FStanding : FLine; }

private:
    void LapseIf(bool Lapses);

    TMatchView& FView;
    QString FStanding;
    QString FLine;
    TLapse FLapse = TLapse::NextMove;
};
