/*
 * Keeps a standing status text beneath a passing line: when the line lapses the standing text
 * returns, and a new standing text drops the line.
 */
#include "session/StatusLine.h"

#include "session/MatchView.h"

void TStatusLine::ShowStatus(const QString& Text) {
    FStanding = Text;
    FLine.clear();
    FView.ShowStatus(Text);
}

void TStatusLine::ShowUntil(const QString& Text, TLapse Until) {
    FLine = Text;
    FLapse = Until;
    FView.ShowStatus(Text);
}

void TStatusLine::LapseIf(bool Lapses) {
    if (FLine.isEmpty() || !Lapses) return;
    FLine.clear();
    FView.ShowStatus(FStanding);
}
