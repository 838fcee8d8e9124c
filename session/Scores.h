#pragma once

#include <QString>

#include <cstdint>

class TSettingsStore;

// Both players' counts of won and lost games: this player's own, kept in the
// settings store over all runs, and the opponent's as its score message gave
// them, which follow each result counted here as the opponent's copy counts
// the same game.
class TScores {
public:
    // This player's counts as the store holds them (0 for what it lacks).
    explicit TScores(TSettingsStore& Store);

    int32_t Wins() const { return FWins; }
    int32_t Losses() const { return FLosses; }
    QString OpponentWins() const { return FOpponentWins; }
    QString OpponentLosses() const { return FOpponentLosses; }

    // Sets this player's counts, not saved yet.
    void Set(int32_t Wins, int32_t Losses);
    // The opponent's score message.
    void OpponentSaid(const QString& Wins, const QString& Losses);
    // A game was won (or lost) by this player: one more on each side, a
    // count at its largest value staying there, and an opponent's count that
    // is no number staying as it was sent.
    void Count(bool Won);
    // Writes this player's counts to the store now; false when they could
    // not be saved, or the store is gone.
    bool Save();
    // The store goes with the match; nothing is saved after it.
    void Forget() { FStore = nullptr; }

private:
    TSettingsStore* FStore;
    int32_t FWins = 0;
    int32_t FLosses = 0;
    QString FOpponentWins, FOpponentLosses;
};
