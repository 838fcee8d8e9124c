#pragma once

#include "game/Board.h"
#include "game/History.h"
#include "net/LocalAddress.h"
#include "protocol/Messages.h"
#include "session/Agreements.h"
#include "session/MatchView.h"
#include "session/PeerSession.h"
#include "session/ScoreStore.h"

#include <QObject>
#include <QString>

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
// It makes the game state at construction and frees it at Close; it tells
// View of every change and never reads anything back from it.
class TMatch : public QObject {
    Q_OBJECT
public:
    explicit TMatch(TMatchView& View, QObject* Parent = nullptr);
    // Close, if it has not run.
    ~TMatch() override;

    // Where the first activation looks for the local address, and how long it
    // waits for the host name's lookup before it answers from the interfaces
    // alone. Tests give fake sources and a bound of 0 (answer at once).
    TAddressSources AddressSources = SystemAddressSources();
    int AddressLookupBoundMs = 5000;

    // First time only: says the network is being looked for and starts the
    // local address lookup; the socket is made when the answer is there.
    void Activate();
    // A control that needs the socket was used while the lookup still runs:
    // ends the activation now with what the interfaces give.
    void FinishActivationNow();
    // Tells the peer this copy is leaving, withdraws the announcement, saves
    // the counts, closes the connection, removes the router's mapping and
    // frees the game state. Nothing is done after it.
    void Close();

    // The player's controls.
    // Start: listens for an opponent; once a game is decided it begins a new one.
    void Start();
    // Join: asks the view for an address and connects to it.
    void Join();
    void Pass();
    // Begins a new game on both copies (the starting copy) or on this one.
    void Restart();
    // Sends a line the player typed to the opponent and shows it.
    void SendChatLine(const QString& Line);

    // Between two copies that both speak the extension channel (each is
    // allowed when Controls() says so, and does nothing otherwise):
    // gives up the game in progress: a loss here, a win there.
    void Resign();
    void OfferDraw();
    // Asks for a new game; the starting copy begins it once both agree.
    void AskRematch();
    // Asks to take back the player's own last move, while the opponent has
    // not answered it with a move of its own.
    void AskTakeback();
    // Answers the opponent's request under way (the latest one asked).
    void AcceptRequest();
    void DeclineRequest();

    // The player's name as sent to the opponent: the settings' [Player]
    // Name, else the account's full name or login name.
    QString PlayerName() const;
    // Keeps the name in the settings file and tells the opponent.
    void SetPlayerName(const QString& Name);
    // The opponent's name, plain text; empty while none is known.
    QString OpponentName() const { return FOpponentName; }

    // Local play, in squares under the pointer (any numbers: off the board
    // is refused). A piece of the player's is picked up only while the game
    // can go on and it is the player's turn; a drop the rules refuse (or with
    // nobody on the line any more) puts the piece back.
    void PickUp(int Row, int Col);
    void DragTo(int Row, int Col);
    void Drop(int Row, int Col);
    // The player's piece that is picked up and not yet dropped, or null.
    const TPiece* HeldPiece() const;

    // Applies what one read from the peer brought, message by message; a
    // message that is refused changes nothing and the rest of the read is
    // still applied.
    void ReceiveText(const QByteArray& Text);

    // Puts the match into a game against an opponent who is on the line but
    // has no socket, in the given role: drives the receive path and local play
    // without a network (fuzzing, benchmarks, tests). Nothing is sent.
    void PlayOffline(bool Host);

    // The socket's events (the component calls them; tests may too).
    void SessionAvailable();
    void SessionConnected();
    void SessionClosed(int Socket);
    void DataAvailable();
    void ErrorOccurred(int Socket, int Error, const QString& Msg);

    void CountWin();
    void CountLoss();
    // Writes both counts to the store now; false when they could not be saved.
    bool SaveScores();
    // Tells the player, in the transcript, that the counts cannot be saved.
    void ShowScoresUnsaved();

    // Shows the address the opponent should type, every address with its use,
    // and whether the router forwards the game port.
    void ShowOwnAddress();
    // Announces this copy's game while it listens with no opponent (and the
    // settings allow it), and withdraws it otherwise.
    void UpdateAnnouncement();
    // Games on the local network: this copy's announcement and the Join
    // dialog's list. Made on first use.
    TDiscovery& LanGames();

    bool Activated() const { return FSocket != nullptr; }
    // The one connection to the peer, made at activation; null before.
    TSockets* Socket() const { return FSocket; }
    // This copy pressed Start: it listens, plays black, moves first.
    bool IsHost() const { return FIsHost; }
    // An opponent's connection is open: moves, passes and chat reach it.
    bool OpponentOnLine() const { return FSession.Open(); }
    // The game has been won or lost and not begun again: no piece moves, Pass
    // does nothing and no further result is counted.
    bool GameDecided() const { return FGameDecided; }
    int32_t Wins() const { return FWins; }
    // Sets both counts as shown, without saving them: a count the store does
    // not hold yet (tests of what saves it).
    void SetCounts(int32_t Wins, int32_t Losses) {
        FWins = Wins;
        FLosses = Losses;
        FView.ShowOwnCounts(FWins, FLosses);
    }
    int32_t Losses() const { return FLosses; }
    // This machine's address as found at activation; never the one typed to join.
    QString LocalAddress() const { return FLocalAddress; }
    TPortMapper* PortMapper() const { return FPortMapper; }
    const TGameHistory& History() const { return FHistory; }
    TControlsState Controls() const;
    TTurnShown Turn() const;

private:
    enum class TRole { None, Host, Joiner };

    void ActivateWithAddress(const QString& Address);
    void ShowConnected();
    void SendScores();
    // Sends on the connection, when there is one.
    void Send(const QByteArray& Bytes);
    // The connection (or the attempt to join) is over: it is closed for good,
    // the player is told why, and a joining copy gets Join and Start back.
    void ConnectionEnded(bool Orderly);
    void JoinFailed();
    // Applies the opponent's move on its turn; false, with nothing changed,
    // when the rules do not allow it.
    bool ApplyMove(const TPeerMessage& Move);
    void ApplyPass();
    // The reset steps of a new game, on either copy.
    void ApplyRestart();
    // The turn has passed to the other side.
    void HandTurnOver();
    void EndJumpSequence();
    // Counts the decided game once, however often its end is seen.
    void CountResult(int32_t& Count);
    void ShowChatLine(const QString& Line);
    void AddToChatLine(const QString& More);
    void ShowState();

    void ApplyExtension(const TPeerMessage& Message);
    void HelloArrived();
    void SendExtension(TExtension Kind, const QByteArray& Data = QByteArray());
    // Asks the peer; Turns: the game's turns so far (a takeback names them).
    void MakeRequest(TRequest Kind, TExtension Message, int Turns = 0);
    // The position changed or a new game began: requests under way lapse.
    void LapseRequests(bool NewGame);
    void ShowRequestState();
    // The pending request of the opponent's that an answer goes to, if any.
    bool AnswerableRequest(TRequest& Kind) const;
    bool CanAskTakeback() const;
    // Takes the last turn back on the board: pieces, captures, crowning, turn.
    void UndoLastTurn();
    void DecideDraw();
    // The prefix of the opponent's chat lines: " <Name> ", or " <Opp> ".
    QString OpponentPrefix() const;

    uint8_t LocalSide() const { return FIsHost ? 1 : 0; }
    TForce* LocalForce() const { return FIsHost ? BlackForce : RedForce; }
    TForce* OpposingForce() const { return FIsHost ? RedForce : BlackForce; }
    TPlayer* LocalPlayer() const { return FIsHost ? BlackPlayer : RedPlayer; }
    TPlayer* OpposingPlayer() const { return FIsHost ? RedPlayer : BlackPlayer; }

    TMatchView& FView;
    TSockets* FSocket = nullptr;
    TLocalAddressLookup* FAddressLookup = nullptr;
    TPortMapper* FPortMapper = nullptr;
    TDiscovery* FLanGames = nullptr;
    std::unique_ptr<TScoreStore> FScoreStore;

    TRole FRole = TRole::None;
    bool FIsHost = false;
    bool FFirstStart = true;
    bool FClosed = false;
    TPeerSession FSession;
    // Join's SConnect is running: an attempt that fails inside it is wound up
    // once it returns.
    bool FInsideConnect = false;
    bool FConnectFailed = false;
    QString FLocalAddress;

    TMessageSplitter FSplitter;
    // The transcript's last line is the peer's, so the rest of it may join it.
    bool FPeerLineLast = false;

    TGameHistory FHistory;
    TAgreements FAgreements;
    QString FOpponentName;
    QString FPlayerName; // from the settings or the menu; empty: the account's name
    bool FGameDecided = false;
    int32_t FWins = 0;
    int32_t FLosses = 0;
};
