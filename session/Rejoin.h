#pragma once

#include "game/Game.h"
#include "session/Resume.h"
#include "net/Timers.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

class TConnection;
class TMatchView;
class TStatusLine;

// The game between two Dramlets as the link between them comes and goes: the
// identity the two copies agreed for it, and, once the link is lost, the wait
// for that opponent to come back: the joining copy's tries to reach the
// starting one again (soon at first, then less often), the starting copy's
// seat kept against anyone else, the check of what a new connection brings,
// and the grace period after which the player is told that the opponent has
// not come back. It tells the player each step; time comes from the timers.
class TRejoin {
    Q_DECLARE_TR_FUNCTIONS(TRejoin)

public:
    struct TSettings {
        int GraceMs = 180000;
        int FirstRetryMs = 1000;
        int MaxRetryMs = 30000;
        // How long a new connection has to show that it brings the game back.
        int AnswerMs = 15000;
    };

    // What the peer's resume state comes to for the match.
    struct TAnswer {
        enum class TWhat {
            Nothing,
            NameTheGame, // nothing waits on either side: the starting copy names the game
            NewGame,     // the starting copy begins a new game (Why, when it is said)
            GoesOn,      // the waiting game goes on, caught up where the peer was ahead
            NotTheGame,  // the connection does not bring the waiting game back: Why
        };
        TWhat What = TWhat::Nothing;
        QString Why;
    };

    // Status: where each step is told; View: where a connection turned away is noted.
    TRejoin(TStatusLine& Status, TMatchView& View, TConnection& Connection, TTimerSource& Timers);

    void SetSettings(const TSettings& Settings) { FSettings = Settings; }

    // The game's identity; empty while none was agreed (a classic peer, or a
    // new game whose identity has not come yet).
    const QByteArray& GameId() const { return FGameId; }
    void SetGameId(const QByteArray& Id) { FGameId = Id; }

    // A game waits for its opponent to come back.
    bool Waiting() const { return FWaiting; }
    // A connection came up while waiting, and has not yet shown whether it
    // brings the game back.
    bool Answering() const { return FAnswering; }
    // The opponent's name, or words for one without a name.
    QString Who() const;
    const QString& Opponent() const { return FOpponent; }

    // The link to Opponent is lost mid-game: the wait begins.
    void Lost(const QString& Opponent);
    // On a new connection, before this copy's state went: it may still offer
    // a game kept from an earlier run.
    bool MayOffer() const { return !FWaiting && !FStateSent; }
    // Offers the game with Opponent under Id that an earlier run kept: the
    // player is asked whether to go on with it, and so is the opponent.
    void Offer(const QString& Opponent, const QByteArray& Id);
    // The game on offer came from an earlier run.
    bool FromStore() const { return FWaiting && FFromStore; }
    // The player is asked whether to go on with the game on offer.
    bool Asking() const { return FWaiting && FFromStore && !FOwnAgreed; }
    // A connection came up: while waiting, it is to show what it brings.
    void Connected();
    // That connection, or a try, ended without the game: the wait goes on.
    void Failed();
    // The game is back, or given up: nothing waits any more.
    void Stop();

    // This copy's state, to send once on each connection (empty the second
    // time): the waiting game's, or one without identity when none waits.
    QByteArray StateToSend(const TGame& Game);
    // Judges the peer's state against Game, which plays Side; Game is caught
    // up when the peer has the turn that was under way.
    TAnswer Judge(const QByteArray& Data, TGame& Game, uint8_t Side, bool Host);
    // The peer's state came on this connection: another changes nothing.
    bool StateHeard() const { return FPeerKnown; }
    // The peer's player is still to answer the offer of its copy.
    bool AwaitsAnswer() const { return FAnswering && FPeerKnown && FPeer.Asking && !FPeerAgreed; }
    // The player's answer to the offer, which the peer is told: the game
    // goes on once both agree and the records allow it.
    TAnswer PlayerAnswered(bool Accept, TGame& Game, uint8_t Side);
    // The peer's player's answer ("yes" or "no") to the offer of its copy.
    TAnswer PeerAnswered(const QByteArray& Data, TGame& Game, uint8_t Side);
    // The starting copy turns the connector away (Name, when it gave one) and
    // waits on.
    void TurnAway(const QString& Name, const QString& Why);
    // What the player is told when the game cannot go on.
    QString CannotGoOn(const QString& Why) const;

    // The controls may have changed: the wait began, went on or ended.
    std::function<void()> OnChanged;
    // The new connection did not show the game within AnswerMs.
    std::function<void()> OnNoAnswer;

private:
    void ShowWaiting();
    // What the states and both players' answers come to so far.
    TAnswer Settle(TGame& Game, uint8_t Side);
    void ScheduleRetry();

    TStatusLine& FStatus;
    TMatchView& FView;
    TConnection& FConnection;
    TSettings FSettings;
    QByteArray FGameId;
    bool FWaiting = false;
    bool FAnswering = false;
    bool FGraceOver = false;
    bool FStateSent = false;
    bool FFromStore = false;
    bool FOwnAgreed = false;  // this player wants the game to go on
    bool FPeerAgreed = false; // the opponent does (or was never asked)
    bool FPeerKnown = false;  // the peer's state arrived on this connection
    TResumeState FPeer;
    int FRetryMs = 0;
    QString FOpponent;
    std::unique_ptr<TTimer> FRetryTimer, FGraceTimer, FAnswerTimer;
};
