#pragma once

#include "game/Game.h"
#include "protocol/Messages.h"
#include "session/MatchView.h"
#include "session/PeerChannel.h"
#include "session/Rejoin.h"
#include "session/UnfinishedGames.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <memory>

class TChat;
class TConnection;
class TSettingsStore;
class TStatusLine;

// What the match offers the channel between two Dramlets: the game to read,
// and the changes to it, which the match alone makes.
class TMatchSide {
public:
    virtual const TGame& Game() const = 0;
    virtual bool IsHost() const = 0;
    virtual bool OpponentOnLine() const = 0;
    virtual TControlsState Controls() const = 0;
    virtual QString PlayerName() const = 0;
    // The settings, null once the match is closed.
    virtual TSettingsStore* Store() = 0;
    virtual void Send(const QByteArray& Bytes) = 0;
    virtual void SendScores() = 0;
    // A new game on both copies (the starting copy), or on this one.
    virtual void Restart() = 0;
    virtual void ApplyRestart() = 0;
    // The game in progress ends: won, lost or drawn, counted and saved.
    virtual void CountWin() = 0;
    virtual void CountLoss() = 0;
    virtual void DecideDraw() = 0;
    virtual void UndoLastTurn() = 0;
    // The game goes on as Game: one an earlier run kept, or caught up with the peer's.
    virtual void GoOnWith(const TGame& Game) = 0;
    // Shows the game, the turn and the controls as they are.
    virtual void ShowState() = 0;
    virtual void UpdateAnnouncement() = 0;

protected:
    ~TMatchSide() = default;
};

// Everything that passes only between two Dramlets, on the extension channel
// a classic copy never sees: the peer's hello and what it offers, the
// opponent's name, the requests and their answers, the game's identity, the
// wait for an opponent who lost the link, the resume, and the unfinished
// games kept for a later run. The parts decide (TPeerChannel, TRejoin); this
// carries out what they decide on the match, through Match.
class TDramletChannel {
    Q_DECLARE_TR_FUNCTIONS(TDramletChannel)

public:
    TDramletChannel(TMatchSide& Match, TMatchView& View, TStatusLine& Status, TChat& Chat,
                    TConnection& Connection, TTimerSource& Timers);
    // Reads the grace period from the settings.
    void ReadSettings(const TSettingsStore& Store);

    const TPeerChannel& Peer() const { return FChannel; }
    const TRejoin& Rejoin() const { return FRejoin; }
    bool Offers(const char* Feature) const { return FChannel.Offers(QLatin1String(Feature)); }
    // See TMatch::Resumable.
    bool Resumable() const;
    // The requests and resign the player may use now, into State.
    void AddControls(TControlsState& State) const;

    // A connection came up: nothing is known of the peer; a game that waits
    // stays until the peer shows whether it brings it back.
    void Opened();
    // The connection ended: a game between two Dramlets that is not over
    // waits for its opponent.
    void Ended();
    // A peer with no socket (tests, benchmarks): nothing is known of it.
    void Reset() { FChannel.Reset(); }
    void HelloArrived();
    // An extension message of the peer's.
    void Receive(const TPeerMessage& Message);
    // A read brought scores: from a copy that said no hello, a classic one.
    void ScoresArrived();
    // The opponent left the game on purpose: it is not waited for.
    void Left() { FRejoin.SetGameId({}); }
    // The peer's game messages belong to another game than the one waiting.
    bool HoldsGameMessages() const { return FRejoin.Answering() && FChannel.Speaks(); }
    // A new game begins: a game kept with this opponent goes, and the new one
    // has no identity until the starting copy names it.
    void NewGame();
    // The starting copy names the game just begun, for a peer that resumes.
    void NameTheGame();
    // The position changed or a new game began: requests under way lapse.
    void Lapse(bool NewGame);
    void ShowRequest();
    // Keeps the undecided game in the settings (Now: at once, else at most
    // once every KeepIntervalMs), or forgets it once decided.
    void KeepUnfinished(bool Now = false);
    static constexpr int KeepIntervalMs = 1000;

    // The player's actions.
    void Resign();
    void MakeRequest(TRequest Kind);
    void Answer(bool Accept);
    // The player's name changed: the opponent is told.
    void NameChanged();
    // The waiting game is given up (the player's choice, or it cannot come
    // back): Why is told, and a new game begins.
    void GiveUpWaiting(const QString& Why);

private:
    void Send(TExtension Kind, const QByteArray& Data = QByteArray());
    // Carries out what the channel said a message or an answer comes to.
    void Apply(const TChannelOutcome& Outcome);
    // The peer is known by name: a game kept with it is offered, and this
    // copy's resume state goes.
    void MetAgain();
    // What the peer's state or an answer came to.
    void ApplyRejoin(const TRejoin::TAnswer& Answer);
    // The connection that came while waiting does not bring the game back.
    void NotTheGame(const QString& Why);
    // Judges with a copy of the game, and goes on with it if it changed.
    template <class Judge> void Judged(Judge&& Call);
    uint8_t LocalSide() const { return FMatch.IsHost() ? 1 : 0; }

    TMatchSide& FMatch;
    TMatchView& FView;
    TStatusLine& FStatus;
    TChat& FChat;
    TPeerChannel FChannel;
    TRejoin FRejoin;
    TUnfinishedGames FUnfinished;
    std::unique_ptr<TTimer> FKeepTimer;
    bool FKeepPending = false; // a change came while the timer ran
};
