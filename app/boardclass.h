#pragma once

#include "app/ScoreStore.h"
#include "app/SoundPlayer.h"
#include "game/Board.h"
#include "game/Controls.h"
#include "net/LocalAddress.h"
#include "protocol/ChatTranscript.h"
#include "protocol/Messages.h"
#include "protocol/PeerSession.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class QToolButton;
class TTurnMarker;
class TLocalAddressLookup;
class TDiscovery;
class TSockets;
class TPortMapper;

// The state of this copy, one instance per run.
extern TSockets* PeerSocket; // the one connection to the peer, made at first activation
extern bool ActivatedOnce;   // the first activation has run
extern bool IsHost;          // this copy pressed Start: it listens, plays black, moves first
extern bool Connected;       // a connection has opened; pieces may be dragged from then on
extern bool FirstChatLine;   // Enter has not been pressed in the chat input yet
extern bool FirstStart;      // Start has not been pressed yet

// The main window: the board, the two player strips, the chat and the status
// bar. Its handlers carry the whole game: local moves, the controls, the
// socket events and what the peer sends.
class TDramlet : public QMainWindow {
    Q_OBJECT
public:
    explicit TDramlet(QWidget* parent = nullptr);
    ~TDramlet() override;

    // Controls, by the names the rest of the program uses (also their object names).
    QMenuBar* MainMenu1 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // Start, later Restart
    QToolButton* SpeedButton2 = nullptr; // Join
    QToolButton* SpeedButton4 = nullptr; // Pass
    QFrame* Panel7 = nullptr;
    QFrame* Panel6 = nullptr;
    TTurnMarker* SpeedButton6 = nullptr; // own turn marker
    TShape* Shape1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label7 = nullptr; // own wins
    QLabel* Label3 = nullptr;
    QLabel* Label8 = nullptr; // own losses
    QFrame* Panel8 = nullptr;
    TTurnMarker* SpeedButton7 = nullptr; // opponent's turn marker
    TShape* Shape2 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QFrame* Panel5 = nullptr;
    QFrame* Panel9 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label9 = nullptr; // opponent's wins
    QLabel* Label6 = nullptr;
    QLabel* Label11 = nullptr; // opponent's losses
    QFrame* Panel2 = nullptr;
    QFrame* panel11 = nullptr;
    TImage* Board = nullptr;
    TImage* WhiteSquare = nullptr;
    TImage* GreySquare = nullptr;
    TShape* Black = nullptr;
    TShape* Red = nullptr;
    TShape* King = nullptr;
    QFrame* Panel10 = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // chat transcript
    QFrame* Panel12 = nullptr;
    QPlainTextEdit* Memo2 = nullptr; // chat input
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanels[2] = {};

    std::unique_ptr<TScoreStore> ScoreStore;
    int32_t Wins = 0;
    int32_t Losses = 0;
    bool BlackGone = false;
    bool RedGone = false;
    QByteArray MoveSound;
    TSoundPlayer* SoundPlayer = nullptr;
    // The game has been won or lost on this copy and not restarted yet: no
    // piece moves, Pass does nothing and no further result is counted.
    bool GameDecided = false;
    // The peer's connection is open (set when it comes up, cleared when it
    // closes or breaks); while it is, a further connector is turned away.
    bool PeerOpen = false;
    // Asks the router to forward the game port while this copy listens; made
    // at the first Start when port mapping is on.
    TPortMapper* PortMapper = nullptr;
    // The connection to the opponent, or the attempt to make one.
    TPeerSession Session;

    QString StatusText() const;
    void SetStatusText(const QString& text);
    // Puts the address the opponent should type into Edit3, every address with
    // its use into Edit3's tooltip, and whether the port is forwarded into
    // status panel 1.
    void ShowOwnAddress();

    // Window events.
    void FormCreate();
    // First time only: says the network is being looked for and starts the
    // local address lookup; ActivateWithAddress finishes the activation when
    // the answer is there. Later calls change nothing.
    void FormActivate();
    // Makes and sets up PeerSocket for the local address found, shows it, and
    // ends the first activation.
    void ActivateWithAddress(const QString& Address);
    // A control that needs PeerSocket was used while the lookup still runs:
    // ends the activation now with what the interfaces give.
    void FinishActivationNow();
    void FormDestroy();
    void Exit1Click();
    void Contents1Click();
    void About1Click();

    // Local play.
    void PieceMouseDown(TShape* Sender, int X, int Y);
    void PieceMouseMove(TShape* Sender, int X, int Y);
    void PieceMouseUp(TShape* Sender, int X, int Y);

    // Game controls.
    void Button1Click();
    void Button2Click();
    void PassClick();
    void RestartGame();
    void CountWin();
    void CountLoss();
    // Writes both counts to the store now; false when they could not be saved.
    bool SaveScores();
    // Tells the player, in the transcript, that the counts cannot be saved.
    void ShowScoresUnsaved();

    // Socket events.
    void Sockets1SessionAvailable(TSockets* Sender, int Socket);
    void Sockets1SessionConnected(TSockets* Sender, int Socket);
    void Sockets1SessionClosed(TSockets* Sender, int Socket);
    void Sockets1DataAvailable(TSockets* Sender, int Socket);
    void Sockets1ErrorOccurred(TSockets* Sender, int Socket, int Error, const QString& Msg);
    // Applies what one read from the peer brought, message by message.
    void ReceiveText(const QByteArray& Text);
    // Forgets any incomplete message from an earlier connection.
    void ResetPeerStream() { FSplitter.Reset(); }

    // Chat.
    void Memo1KeyPress(char16_t Key);
    void ShowChatLine(const QString& Line);
    void AddToChatLine(const QString& More);

    // Where the first activation looks for the local address, and how long it
    // waits for the host name's lookup before it answers from the interfaces
    // alone. Tests give fake sources and a bound of 0 (answer at once).
    TAddressSources AddressSources = SystemAddressSources();
    int AddressLookupBoundMs = 5000;

    // Draws the user's attention to the window (its task bar entry flashes).
    // Tests replace it.
    std::function<void()> Alert;

    // Asks for the address to join; false when the user cancels. Tests replace it.
    std::function<bool(QString& Address)> AskAddress;

    // Games on the local network: this copy's announcement and the Join
    // dialog's list. Made on first use, gone with the window.
    TDiscovery& LanGames();
    // Announces this copy's game while it listens with no opponent (and the
    // settings allow it), and withdraws it otherwise; called wherever one of
    // those changes.
    void UpdateAnnouncement();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ShowConnected();
    void SendScores();
    // The connection (or the attempt to join) is over: it is closed for good,
    // the player is told why, and a joining copy gets Join and Start back.
    void ConnectionEnded(bool Orderly);
    // A failed Join: the buttons come back so that the player can try again.
    void JoinFailed();
    // Applies the opponent's move on its turn; false, with nothing changed,
    // when the rules do not allow it.
    bool ApplyMove(const TPeerMessage& Move);
    void ApplyRestart();
    // Switches both turn markers: the turn has changed hands.
    void HandTurnOver();
    void CountResult(int32_t& Count, QLabel* Shown);
    void DrawAttention();
    int Memo1LineCount() const;

    TForce* LocalForce() const { return IsHost ? BlackForce : RedForce; }
    TForce* OpposingForce() const { return IsHost ? RedForce : BlackForce; }
    TPlayer* LocalPlayer() const { return IsHost ? BlackPlayer : RedPlayer; }
    TPlayer* OpposingPlayer() const { return IsHost ? RedPlayer : BlackPlayer; }

    TMessageSplitter FSplitter;
    TPeerLineMark FPeerLine;
    TLocalAddressLookup* FAddressLookup = nullptr;
    bool FDestroyed = false;
    // SConnect is running: an attempt that fails inside it is wound up once it returns.
    bool FInsideConnect = false;
    bool FConnectFailed = false;
    TDiscovery* FLanGames = nullptr;
};

extern TDramlet* Dramlet;
