#pragma once

#include "dialogs/InviteDialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;
class TInvitation;
class TMatch;
class TReachModule;
class TTimerSource;

// The Game menu's "Invite a friend..." and "Join with a code...": each opens
// its dialog and runs one invitation at a time, whose steps the dialog
// shows; the match waits with Start and Join meanwhile and plays over the
// stream the invitation brings, and the dialog closes then. Without the
// program's reach module the two entries are greyed, their tooltip says why.
class TInviteMenu : public QObject {
    Q_OBJECT
public:
    // Adds the two entries to Menu before Before (null: at its end).
    TInviteMenu(QWidget& Window, QMenu& Menu, QAction* Before, TMatch& Match);
    ~TInviteMenu() override;

    QAction* InviteAction = nullptr;
    QAction* JoinCodeAction = nullptr;
    // Game > Start a private game, which needs the module too: greyed with
    // the others when it is missing (offered otherwise as the window says).
    QAction* PrivateAction = nullptr;

    // Gives the program's module, or null with the reason; tests replace it.
    std::function<TReachModule*(QString* Why)> Load;
    // The invitations' clock and timers; tests replace them.
    TTimerSource* Timers = nullptr;

    void Invite();
    void JoinWithCode();
    // The match's controls changed: the entries are offered while Join is;
    // the invitation of a game that has ended is let go.
    void ControlsChanged(bool JoinOffered);

    TInviteDialog* Dialog() const { return FDialog; }
    TInvitation* Current() const { return FInvitation.get(); }

private:
    // Opens the dialog of Joining or inviting, or raises the one open.
    void Open(bool Joining);
    // A new invitation in the dialog open: with Code (joining) or a new code.
    void Begin(const QString& Code);
    void Changed();
    // Whether the module is there; greys the entries, saying why, when not.
    bool Available();

    QWidget& FWindow;
    TMatch& FMatch;
    TReachModule* FModule = nullptr;
    bool FLooked = false;
    QString FWhy;
    bool FJoinOffered = true;
    QPointer<TInviteDialog> FDialog;
    bool FJoining = false;
    std::unique_ptr<TInvitation> FInvitation;
    // The invitation's game is on the line.
    bool FPlaying = false;
};
