#pragma once

#include "net/Timers.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The game between two Dramlets as the link between them comes and goes: the
// identity the two copies agreed for it, and, once the link is lost, the wait
// for that opponent to come back: the joining copy's tries to reach the
// starting one again (soon at first, then less often), the answer awaited on
// a new connection, and the grace period after which the player is told that
// the opponent has not come back. Time comes from the timer source.
class TRejoin {
public:
    struct TSettings {
        int GraceMs = 180000;
        int FirstRetryMs = 1000;
        int MaxRetryMs = 30000;
        // How long a new connection has to show that it brings the game back.
        int AnswerMs = 15000;
    };

    explicit TRejoin(TTimerSource& Timers = TTimerSource::Real());

    void SetSettings(const TSettings& Settings) { FSettings = Settings; }
    const TSettings& Settings() const { return FSettings; }

    // The game's identity; empty while none was agreed (a classic peer, or a
    // new game whose identity has not come yet).
    const QByteArray& GameId() const { return FGameId; }
    void SetGameId(const QByteArray& Id) { FGameId = Id; }

    // A game waits for its opponent to come back.
    bool Waiting() const { return FWaiting; }
    // A connection came up while waiting, and has not yet shown whether it
    // brings the game back.
    bool Answering() const { return FAnswering; }
    // The grace period is over and the opponent is not back.
    bool GraceOver() const { return FGraceOver; }
    const QString& Opponent() const { return FOpponent; }

    // The link to Opponent is lost mid-game: the wait begins; Reach: this copy
    // tries to connect again (OnRetry), the other only listens.
    void Wait(const QString& Opponent, bool Reach);
    // A connection came up: no further tries while it shows what it brings.
    void Connected();
    // That connection, or a try, ended without the game: the next try comes
    // after a longer pause.
    void Failed();
    // The game is back, or given up: nothing waits any more.
    void Stop();

    std::function<void()> OnRetry;
    std::function<void()> OnGraceOver;
    // The new connection did not show the game within AnswerMs.
    std::function<void()> OnNoAnswer;

private:
    void ScheduleRetry();

    TSettings FSettings;
    QByteArray FGameId;
    bool FWaiting = false;
    bool FAnswering = false;
    bool FGraceOver = false;
    bool FReach = false;
    int FRetryMs = 0;
    QString FOpponent;
    std::unique_ptr<TTimer> FRetryTimer, FGraceTimer, FAnswerTimer;
};
