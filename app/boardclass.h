#pragma once

#include "app/BoardCursor.h"
#include "app/BoardView.h"
#include "app/Leaving.h"
#include "app/PieceDrag.h"
#include "app/SoundPlayer.h"
#include "app/controls/Controls.h"
#include "game/LastMove.h"
#include "session/Match.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QAction;
class QMenu;
class QStatusBar;
class QToolButton;
class TGameMenu;
class TInviteMenu;
class TTurnMarker;

// The main window: the board, the two player strips, the chat and the status
// bar. It shows what its match tells it, reading the match's game, and hands
// the player's input on to the match; the hand on a piece being carried is
// the window's own.
class TDramlet : public QMainWindow, private TMatchView {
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
    TBoardView* Board = nullptr;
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
    // The Game menu's actions and the bar that shows a request under way.
    QMenu* FileMenu1 = nullptr;
    QAction* FileSeparator = nullptr; // in FileMenu1, before Exit
    QMenu* GameMenu1 = nullptr;
    QMenu* ViewMenu1 = nullptr;
    QAction* ResignAction = nullptr;
    QAction* DrawAction = nullptr;
    QAction* RematchAction = nullptr;
    QAction* TakebackAction = nullptr;
    // Start (Restart once this copy listens), Join and Pass, as the toolbar's buttons.
    QAction* StartAction = nullptr;
    QAction* JoinAction = nullptr;
    QAction* PassAction = nullptr;
    QFrame* RequestBar = nullptr;
    QLabel* RequestText = nullptr;
    QPushButton* AcceptButton = nullptr;
    QPushButton* DeclineButton = nullptr;

    QByteArray MoveSound;
    TSoundPlayer* SoundPlayer = nullptr;
    // The move list, saving and opening games, and the marks and sound switches.
    TGameMenu* GameMenu = nullptr;
    // Inviting a friend anywhere, and joining one with a code.
    TInviteMenu* InviteMenu = nullptr;

    // The game this window shows; it lives as long as the window.
    TMatch& Match() const { return *FMatch; }
    // The keyboard's hand on the board.
    TBoardCursor& BoardCursor() const { return *FCursor; }
    // The piece taken up by the mouse or the keyboard.
    TPieceDrag& Drag() const { return *FDrag; }
    // What the board shows of piece Index (1 to 12) of Side.
    TPieceShown PieceShown(int Side, int Index) const { return Board->PieceShown(Side, Index); }

    QString StatusText() const;
    void SetStatusText(const QString& text);
    // Writes both counts to the store now; false when they could not be saved.
    bool SaveScores() { return FMatch->SaveScores(); }

    // Window events.
    void FormCreate();
    // First time only: the match looks for this machine's address.
    void FormActivate();
    // A control that needs the connection was used while the lookup still
    // runs: the activation ends now with what the interfaces give.
    void FinishActivationNow();
    void FormDestroy();
    // Closes the window, asking first while a game is in progress.
    void Exit1Click();
    // Closes the window without asking (a termination signal): any question
    // open is dismissed as cancelled.
    void LeaveNow();
    // Resigns the game in progress once the player confirms it.
    void Resign1Click();
    // The question asked before leaving or resigning, while it is open; null otherwise.
    TLeaveDialog* LeaveQuestion() const { return FQuestion; }
    void Contents1Click();
    void About1Click();
    // Asks for the name the opponent sees, and keeps it.
    void Name1Click();

    // Local play: the pointer on a piece, in the board's pixels.
    void PieceMouseDown(QPoint Pixel);
    void PieceMouseMove(QPoint Pixel);
    void PieceMouseUp(QPoint Pixel);

    // Game controls.
    void Button1Click();
    // Game > Start a private game: starts one and shows its code.
    void StartPrivateClick();
    // Test seam: shows a private game's code instead of the dialog.
    std::function<void(const QString& Code)> ShowPrivateCode;
    void Button2Click();
    void PassClick();
    void RestartGame();

    // Chat.
    void Memo1KeyPress(char16_t Key);

    // Draws the user's attention to the window (its task bar entry flashes).
    // Tests replace it.
    std::function<void()> Alert;

    // Asks for the address to join; false when the user cancels. Tests replace it.
    std::function<bool(QString& Address)> AskAddress;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The window closing ends the match at once, even while a Join's name
    // lookup runs the event loop; while a game is in progress it is refused
    // and the player asked first.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Brings the title up to the turn before the window paints.
    bool event(QEvent* Event) override;

private:
    // After Start or Join: the chat input takes the focus if Pressed has greyed out.
    void TypeIntoChatOnceUnderWay(const QWidget* Pressed);
    void BuildControls();
    // Sizes the board to the room its half of the window gives it: the
    // largest whole square that fits, never below the default size.
    void LayOutBoard();
    // Draws the board's squares and the last move's marks, for the board's
    // size, turn and screen scale.
    void DrawBoard();
    // Turns the board for the red player who asked for it, or back.
    void ApplyOrientation();
    // Sizes the pieces' bodies and markers, outlines too, for the square.
    void SizePieces();
    int Memo1LineCount() const;

    // Shows each piece of the game where it stands, the one carried where
    // it is carried; only pieces that changed are moved.
    void PlacePieces(const TGame& Game);
    // Shows the 24 pieces at the opening position.
    void MakePieces();

    // What the match shows.
    void ShowStatus(const QString& Text) override;
    void ShowTurn(TTurnShown Turn) override;
    void ShowControls(const TControlsState& State) override;
    void ShowOwnCounts(int32_t Wins, int32_t Losses) override;
    void ShowOpponentCounts(const QString& Wins, const QString& Losses) override;
    void ShowSides(bool Host) override;
    void ShowOpponentAddress(const QString& Address) override;
    void ShowOwnAddress(const TOwnAddress& Own) override;
    void ShowChatLine(const QString& Line) override;
    void ExtendChatLine(const QString& More) override;
    void ShowOwnLine(const QString& Line) override;
    void ShowNotice(const QStringList& Lines) override;
    void ShowGameLine(const QString& Line) override;
    void PlayMoveSound() override;
    void DrawAttention() override;
    bool AskJoinAddress(QString& Address) override;
    bool AskJoin(QString& Address, QString& Code) override;
    void ShowOpponentName(const QString& Name) override;
    void ShowRequest(const QString& Text, bool Answerable) override;
    void ShowGame(const TGame& Game) override;
    // The colour of the game's square, from the square templates.
    QColor SquareColour(int Row, int Col) const;
    // The last move's marks on the squares of the screen.
    std::vector<TMarkedSquare> ShownMarks() const;
    // Tells screen readers of the opponent's newest move.
    void AnnounceOpponentMove(const TGame& Game);
    void SetTabOrder();
    // Opens the question, or raises the one already open; its answer comes
    // to LeaveAnswered.
    void Ask(TLeaveDialog::TKind Kind);
    void LeaveAnswered(int Answer);

    std::unique_ptr<TMatch> FMatch;
    std::unique_ptr<TLeaving> FLeaving;
    QPointer<TLeaveDialog> FQuestion;
    // The window is closing without asking.
    bool FLeavingNow = false;
    std::unique_ptr<TPieceDrag> FDrag;
    std::unique_ptr<TBoardCursor> FCursor;
    // The opponent's turns told to screen readers so far, the steps of the
    // last, and the game they were in.
    size_t FToldTurns = 0;
    size_t FToldSteps = 0;
    uint32_t FToldGame = 0;
    // The marks on the board now.
    std::vector<TMarkedSquare> FMarks;
    // The controls as last shown.
    std::optional<TControlsState> FShownControls;
    // The board's squares without marks, as last drawn whole.
    QImage FBareBoard;
    // Whose turn the title is to say, and whether it says it yet.
    TTurnShown FTitleTurn = TTurnShown::None;
    bool FTitleStale = false;
    void ShowTitle();
    // The position and the hand on a piece as last shown.
    TPosition FShownPosition;
    bool FShownHolding = false;
    int FShownFrom[2] = {-1, -1}, FShownAt[2] = {-1, -1};
    bool FPiecesMade = false;
    // This copy plays red (the sides were shown and it joined).
    bool FPlaysRed = false;
    // The game whose start put the cursor on the own side.
    uint32_t FCursorGame = 0;
    bool FDestroyed = false;
};

extern TDramlet* Dramlet;
