#pragma once

#include "game/Game.h"
#include "net/Reach.h"
#include "net/Stream.h"
#include "net/LocalAddress.h"
#include "protocol/Messages.h"
#include "session/Chat.h"
#include "session/Connection.h"
#include "session/DramletChannel.h"
#include "session/MatchView.h"
#include "session/Presence.h"
#include "session/Scores.h"
#include "session/SettingsStore.h"
#include "session/StatusLine.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TDiscovery;
class TLocalAddressLookup;
class TPortMapper;
class TSockets;

// The game between this copy and its opponent, for one run: the connection's
// life (listen, join, accept, turn away, close, and the way back after every
// failure), the messages both ways and the rule check of what the peer sends,
// the turn, the game's history, the result and the counts with their store,
// the chat rules, this machine's own address, and when the router is asked to
// forward the game port and when the game is announced on the local network.
// What passes only between two Dramlets (names, requests, the resume) is the
// part FDramlet's, which changes the game through this match's TMatchSide.
// It owns the one game value and is its only writer; it tells View of every
// change, handing it the game to read, and asks it only for the address to join.
class TMatch : public QObject, private TMatchSide {
    Q_OBJECT
public:
    // Timers: where the waits for an opponent who lost the link come from.
    explicit TMatch(TMatchView& View, QObject* Parent = nullptr,
                    TTimerSource& Timers = TTimerSource::Real());
    // Close, if it has not run.
    ~TMatch() override;

    // Where the first activation looks for the local address, and how long it
    // waits for the host name's lookup before it answers from the interfaces
    // alone. Tests give fake sources and a bound of 0 (answer at once).
    TAddressSources AddressSources = SystemAddressSources();
    int AddressLookupBoundMs = 5000;
    // How soon a dead link is found; tests shorten it.
    TConnection::TKeepAlive KeepAlive;

    // First time only: says the network is being looked for and starts the
    // local address lookup; the socket is made when the answer is there.
    void Activate();
    // A control that needs the socket was used while the lookup still runs:
    // ends the activation now with what the interfaces give.
    void FinishActivationNow();
    // Tells the peer this copy is leaving, withdraws the announcement, saves
    // the counts, closes the connection and removes the router's mapping.
    // Nothing is done after it.
    void Close();

    // The player's controls.
    // Start: listens for an opponent; once a game is decided it begins a new one.
    void Start();
    // Join: asks the view for an address and connects to it; Cancel or an
    // empty address changes nothing.
    void Join();
    void Pass();
    // Begins a new game on both copies (the starting copy) or on this one.
    void Restart() override;
    // Sends a line the player typed to the opponent and shows it.
    void SendChatLine(const QString& Line);

    // Between two copies that both speak the extension channel (each asks
    // only when Controls() allows it, and does nothing otherwise; Accept and
    // Decline answer whatever the opponent has asked):
    // gives up the game in progress: a loss here, a win there.
    void Resign() { FDramlet.Resign(); }
    void OfferDraw() { MakeRequest(TRequest::Draw); }
    // Asks for a new game; the starting copy begins it once both agree.
    void AskRematch() { MakeRequest(TRequest::Rematch); }
    // Asks to take back the player's own last move, while the opponent has
    // not answered it with a move of its own.
    void AskTakeback() { MakeRequest(TRequest::Takeback); }
    // Answers the opponent's request under way (the latest one asked).
    // Asks the peer when the controls allow it; a takeback names the game's
    // turn count.
    void MakeRequest(TRequest Kind) { FDramlet.MakeRequest(Kind); }
    void AcceptRequest() { FDramlet.Answer(true); }
    void DeclineRequest() { FDramlet.Answer(false); }

    // The player's name as sent to the opponent: the settings' [Player]
    // Name, else the account's full name or login name.
    QString PlayerName() const override;
    // Keeps the name in the settings file and tells the opponent.
    void SetPlayerName(const QString& Name);
    // The opponent's name, plain text; empty while none is known.
    QString OpponentName() const { return FDramlet.Peer().OpponentName(); }

    // Local play, in squares (any numbers: off the board is refused).
    // Whether the player may take up the piece on the square now: one of
    // theirs, with the opponent on the line, on their turn in a game that
    // goes on, and the piece of a jump sequence under way.
    bool CanPickUp(int Row, int Col) const;
    // Plays the player's move of the piece on From to To and sends it; false,
    // with nothing changed or sent, when the rules or the state refuse it.
    bool TryMove(int FromRow, int FromCol, int ToRow, int ToCol);

    // Applies what one read from the peer brought, message by message; a
    // message that is refused changes nothing and the rest of the read is
    // still applied. The connection feeds it; so may a test, a fuzz target
    // or a benchmark, in place of a peer.
    void ReceiveText(const QByteArray& Text);

    // Puts the match into a game against an opponent who is on the line but
    // has no socket, in the given role: drives the receive path and local play
    // without a network (fuzzing, benchmarks, tests). What the match sends
    // goes to Outgoing, which may hand it to another match's ReceiveText
    // (later, not inside the call); without one nothing is sent. With one,
    // the scores and the hello go first, as on a connection.
    void PlayOffline(bool Host, std::function<void(const QByteArray&)> Outgoing = {});
    // Plays the opponent reached through Stream, made elsewhere (an
    // invitation's), as the starting copy (Host) or the joining one.
    void PlayOn(std::unique_ptr<TStream> Stream, bool Host);
    // Start for a private game: listens as Start does, and only a joiner with
    // the code given (a new one each time; empty when it cannot) is let in.
    QString StartPrivate();
    // The code of the private game this copy hosts, or empty.
    QString PrivateCode() const { return FConnection->PrivateCode(); }
    // How the program makes a private game's secure layer: every match made
    // afterwards starts with it. Unset, there are no private games.
    static inline std::function<std::unique_ptr<TSecureLayer>()> DefaultSecureLayers;
    // How this match makes a private game's secure layer; unset, there are none.
    void SetSecureLayers(std::function<std::unique_ptr<TSecureLayer>()> Make) {
        FConnection->SecureLayers = std::move(Make);
    }
    // An invitation is under way (or no longer): Start and Join wait for it.
    void SetInviting(bool Inviting);
    // Test seam: sets the position up (pieces placed or taken off) as a test
    // needs it, and shows it.
    void ArrangeForTest(const std::function<void(TGame&)>& Arrange);
    // Test seam: the game in progress ends in a win (Won) or a loss for this
    // player, counted and saved as a result the rules reached.
    void DecideForTest(bool Won) { Won ? CountWin() : CountLoss(); }
    // Test seam: a notice of the program's own comes into the transcript.
    void NoticeForTest() { ShowScoresUnsaved(); }

    // Writes both counts to the store now; false when they could not be saved.
    bool SaveScores() { return FScores.Save(); }
    // Games on the local network: this copy's announcement and the Join
    // dialog's list. Made on first use.
    TDiscovery& LanGames() { return FPresence->LanGames(); }

    bool Activated() const { return Socket() != nullptr; }
    // The connection's life, one state; the questions below are asked of it.
    TConnection::TState State() const { return FConnection->State(); }
    bool IsClosed() const { return FConnection->IsClosed(); }
    // The one connection to the peer, made at activation; null before.
    TSockets* Socket() const { return FConnection->Socket(); }
    // This copy pressed Start: it listens, plays black, moves first.
    bool IsHost() const override { return FConnection->IsHost(); }
    // An opponent's connection is open: moves, passes and chat reach it.
    bool OpponentOnLine() const override { return FConnection->Open(); }
    // The game has been won, lost or drawn and not begun again: no piece
    // moves, Pass does nothing, nothing from the peer changes it and no
    // further result is counted.
    bool GameDecided() const { return FGame.Decided(); }
    // The game in progress would wait for its opponent should the link go:
    // between two Dramlets that both resume games, agreed and undecided.
    bool Resumable() const { return FDramlet.Resumable(); }
    // Test seam: a game between two Dramlets lost its link and waits for
    // that opponent (the window reads it from the status and the controls).
    bool WaitingForOpponent() const { return FDramlet.Rejoin().Waiting(); }
    int32_t Wins() const { return FScores.Wins(); }
    int32_t Losses() const { return FScores.Losses(); }
    // Test seam: sets both counts as shown, without saving them (a count the
    // store does not hold yet).
    void SetCounts(int32_t Wins, int32_t Losses) {
        FScores.Set(Wins, Losses);
        FView.ShowOwnCounts(Wins, Losses);
    }
    // This machine's address as found at activation; never the one typed to join.
    QString LocalAddress() const { return FPresence->LocalAddress(); }
    TPortMapper* PortMapper() const { return FPresence->PortMapper(); }
    // The game: position, turn, record and result.
    const TGame& Game() const override { return FGame; }
    TControlsState Controls() const override;
    TTurnShown Turn() const;

private:
    void ActivateWithAddress(const QString& Address);
    // The game in progress ends in a win (a loss) for this player, counted
    // and saved; nothing happens once it is decided.
    void CountWin() override { DecideFor(LocalSide()); }
    void CountLoss() override { DecideFor(uint8_t(1 - LocalSide())); }
    // Tells the player, in the transcript, that the counts cannot be saved.
    void ShowScoresUnsaved();
    // Shows the address the opponent should type, every address with its use,
    // and whether the router forwards the game port.
    void ShowOwnAddress();
    // Announces this copy's game while it listens with no opponent (and the
    // settings allow it), and withdraws it otherwise.
    void UpdateAnnouncement() override;
    void ShowConnected();
    void SendScores() override;
    // Sends on the connection, when there is one.
    void Send(const QByteArray& Bytes) override;
    // The connection (or the attempt to join) is over, and said: what was
    // agreed with the opponent goes, and the controls follow.
    void ConnectionEnded();
    // Applies the opponent's move on its turn; false, with nothing changed,
    // when the rules do not allow it. A move out of turn, or once the game is
    // decided, is read over.
    bool ApplyMove(const TPeerMessage& Move);
    void ApplyPass();
    // The reset steps of a new game, on either copy.
    void ApplyRestart() override;
    // The game has just been decided: the result is counted for both
    // players and saved. Called once for each game, where its end comes.
    void ResultReached();
    // Ends the game in progress with Winner's win, and counts it.
    void DecideFor(uint8_t Winner);
    // A step has been played by either side: the turn goes on for a further
    // jump, or it is over and the game may be decided.
    void StepPlayed(bool MoreJumps);
    // Keeps the game should it be left unfinished, and shows it, the turn and
    // the controls; inside a read they are shown once, at its end.
    void ShowState() override;
    // The same for the game alone (a jump sequence goes on).
    void ShowGameOnly();
    // The messages of one read, in order.
    void ApplyRead(const QByteArray& Text);
    TSettingsStore* Store() override { return FStore.get(); }
    void GoOnWith(const TGame& Game) override;

    // The position changed or a new game began: requests under way lapse.
    void LapseRequests(bool NewGame);
    // Takes the last turn back on the board: pieces, captures, crowning, turn.
    void UndoLastTurn() override;
    void DecideDraw() override;
    // The prefix of the opponent's chat lines: " <Name> ", or " <Opp> ".
    QString OpponentPrefix() const;

    uint8_t LocalSide() const { return IsHost() ? 1 : 0; }
    bool LocalToMove() const { return FGame.SideToMove() == LocalSide(); }

    TMatchView& FView;
    TStatusLine FStatus; // before the connection, which tells it too
    TConnection* FConnection; // a child of the match
    QString FStartCode;       // the code Start makes the game private with, while it runs
    bool FInviting = false;
    TPresence* FPresence; // this machine on the network, a child of the match
    std::unique_ptr<TSettingsStore> FStore;
    TScores FScores; // reads the store above
    TMessageSplitter FSplitter;
    TChat FChat;

    TGame FGame;
    TDramletChannel FDramlet;
    QString FPlayerName; // from the settings or the menu; empty: the account's name
    // Reads being applied, and what they leave to show once the outermost ends.
    int FReading = 0;
    bool FStatePending = false;
    bool FGamePending = false;
};
