#pragma once

#include "app/MoveListWindow.h"
#include "app/ReviewWindow.h"
#include "game/Game.h"
#include "session/DisplaySettings.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

// The main window's "Game" menu and the game's file in its "File" menu: the
// move list, saving the game as PDN, opening a PDN game for review in a
// window of its own, and the switches for the last move's marks, the move
// sound and (in the View menu) the board's turn, kept in the per-user store.
// It reads the match's game and never changes it.
class TGameMenu : public QObject {
    Q_OBJECT
public:
    // Adds Open and Save to FileMenu, before FileBefore, and its other entries
    // to Menu (the window's Game menu); Game gives the match's game, Names
    // the own and the opponent's names and whether this copy plays black.
    struct TNames {
        QString Own, Opponent;
        bool Host = false;
    };
    TGameMenu(QMainWindow& Window, QMenu& FileMenu, QAction* FileBefore, QMenu& Menu,
              std::function<const TGame&()> Game, std::function<TNames()> Names);

    QMenu* Menu = nullptr;
    QAction* MoveListAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* OpenAction = nullptr;
    QAction* LastMoveAction = nullptr;
    QAction* SoundAction = nullptr;
    QAction* OwnAtBottomAction = nullptr;
    // Game > Start a private game: asks the window to start one (PrivateGameAsked).
    QAction* PrivateGameAction = nullptr;

    bool ShowLastMove() const { return FSettings.LastMove; }
    bool SoundOn() const { return FSettings.Sound; }
    bool OwnAtBottom() const { return FSettings.OwnAtBottom; }

    // Adds the switch for the red player's board turned, own pieces at the
    // bottom, to View (the window's View menu); kept with the other switches.
    void AddViewEntries(QMenu& View);

    // The game has changed: the move list follows it while it is open.
    void GameChanged(const TGame& Game);

    void ShowMoveList();
    void SaveGame();
    void OpenGame();
    TMoveListWindow* MoveList() const { return FMoveList; }
    TReviewWindow* LastReview() const { return FReview; }

    // Ask for the file to write or read (empty: cancelled); tests replace them.
    std::function<QString()> AskSavePath;
    std::function<QString()> AskOpenPath;
    // Tells the player why a file could not be saved or opened; tests replace it.
    std::function<void(const QString& Message)> Tell;

signals:
    // The player chose to start a private game.
    void PrivateGameAsked();
    // The last move's marks were switched on or off.
    void LastMoveSwitched();
    // The board's turn for the red player was switched on or off.
    void OwnAtBottomSwitched();

private:
    void SaveSettings();

    QMainWindow& FWindow;
    std::function<const TGame&()> FGame;
    std::function<TNames()> FNames;
    TDisplaySettings FSettings;
    QPointer<TMoveListWindow> FMoveList;
    QPointer<TReviewWindow> FReview;
};
