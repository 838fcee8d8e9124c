/*
 * Runs the menu entries for playing a friend by code, from the dialog to the running game. Open
 * puts up the dialog, Begin creates the invitation and wires its callbacks, and Changed passes its
 * steps on to the match, the entries and the dialog. When the invitation connects, its stream goes
 * to the match, and the invitation is kept while that game's opponent is on the line. Whether the
 * network module loads is found out once and helps decide if the entries are enabled.
 */
#include "app/InviteMenu.h"

#include "dialogs/InviteDialog.h"
#include "net/ReachModule.h"
#include "net/Timers.h"
#include "session/Invitation.h"
#include "session/InviteCode.h"
#include "session/Match.h"
#include "session/NetworkSettings.h"

#include <QAction>
#include <QMenu>

TInviteMenu::TInviteMenu(QWidget& Window, QMenu& Menu, QAction* Before, TMatch& Match)
    : QObject(&Window), Load(LoadReachModule), Timers(&TTimerSource::Real()), FWindow(Window),
      FMatch(Match) {
    InviteAction = new QAction(tr("&Invite a friend..."), this);
    InviteAction->setObjectName(QStringLiteral("InviteAction"));
    InviteAction->setShortcut(QKeySequence(tr("Ctrl+I")));
    connect(InviteAction, &QAction::triggered, this, &TInviteMenu::Invite);
    JoinCodeAction = new QAction(tr("Join with a &code..."), this);
    JoinCodeAction->setObjectName(QStringLiteral("JoinCodeAction"));
    JoinCodeAction->setShortcut(QKeySequence(tr("Ctrl+Shift+J")));
    connect(JoinCodeAction, &QAction::triggered, this, &TInviteMenu::JoinWithCode);
    Menu.insertAction(Before, InviteAction);
    Menu.insertAction(Before, JoinCodeAction);
    if (Before) Menu.insertSeparator(Before);
    // The greyed entries' tooltips say why.
    Menu.setToolTipsVisible(true);
    // Whether the module is there is asked when the menu first opens, not
    // at the program's start.
    connect(&Menu, &QMenu::aboutToShow, this, [this] { Available(); });
    ControlsChanged(true);
}

TInviteMenu::~TInviteMenu() = default;

bool TInviteMenu::Available() {
    if (!FLooked) {
        // Set whatever Load gives back, so a failure is kept too: later calls do not try again,
        // and the reason stays in FWhy.
        FLooked = true;
        FModule = Load ? Load(&FWhy) : nullptr;
        ControlsChanged(FJoinOffered);
    }
    return FModule != nullptr;
}

void TInviteMenu::ControlsChanged(bool JoinOffered) {
    FJoinOffered = JoinOffered;
    // The path and the layer under an invited game's stream are kept while
    // that game is on the line, and let go once it is over.
    // (Once its game is on, an invitation calls nothing of this any more.)
    if (FPlaying && !FMatch.OpponentOnLine()) {
        FPlaying = false;
        FInvitation.reset();
    }
    // A module not looked for yet does not count as missing, so the entries start out enabled.
    const bool missing = FLooked && !FModule;
    // While an invitation is under way the entries stay enabled even if Join is not offered, so
    // that choosing one can bring its dialog to the front.
    const bool busy = FInvitation && FInvitation->UnderWay();
    for (QAction* action : {InviteAction, JoinCodeAction}) {
        action->setEnabled(!missing && (busy || JoinOffered));
        const QString tip =
            missing ? tr("This copy of Dramlet cannot invite: its network parts are missing (%1).")
                          .arg(FWhy)
                    : action->text().remove(u'&');
        action->setToolTip(tip);
        action->setStatusTip(missing ? tip : QString());
    }
    if (PrivateAction && missing) {
        PrivateAction->setEnabled(false);
        const QString tip =
            tr("This copy of Dramlet cannot start private games: its network parts are missing (%1).")
                .arg(FWhy);
        PrivateAction->setToolTip(tip);
        PrivateAction->setStatusTip(tip);
    }
}

void TInviteMenu::Invite() {
    Open(false);
}

void TInviteMenu::JoinWithCode() {
    Open(true);
}

void TInviteMenu::Open(bool Joining) {
    // One invitation at a time: its dialog comes to the front.
    if (FDialog && FInvitation && FInvitation->UnderWay()) {
        FDialog->raise();
        FDialog->activateWindow();
        return;
    }
    if (FDialog) FDialog->close();
    // A shortcut can get here without the menu having opened, so the module is looked for now. The
    // result is not checked: Begin hands a null module and its reason to the invitation.
    Available();
    FJoining = Joining;
    auto* dialog = new TInviteDialog(
        &FWindow, Joining ? TInviteDialog::TSide::Joining : TInviteDialog::TSide::Inviting,
        NormalInviteCode);
    FDialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &TInviteDialog::Begin, this, &TInviteMenu::Begin);
    connect(dialog, &TInviteDialog::Cancelled, this, [this] {
        if (FInvitation) FInvitation->Cancel();
    });
    dialog->open();
    // Inviting starts at once and needs no code from the player; joining waits for the dialog's
    // Begin signal, which brings the code.
    if (!Joining) Begin(QString());
}

void TInviteMenu::Begin(const QString& Code) {
    FInvitation =
        std::make_unique<TInvitation>(FModule, FWhy, CurrentNetworkSettings().Reach, *Timers);
    // Both callbacks are set before Invite or JoinWith runs, so a step reported from inside those
    // calls is not lost.
    FInvitation->OnChanged = [this] { Changed(); };
    FInvitation->OnConnected = [this](std::unique_ptr<TStream> Stream, bool Host) {
        FMatch.PlayOn(std::move(Stream), Host);
        // Read after PlayOn, so that a ControlsChanged during that call finds FPlaying not yet set
        // and keeps the invitation the stream came from.
        FPlaying = FMatch.OpponentOnLine();
        if (FDialog) FDialog->accept();
    };
    if (FJoining)
        FInvitation->JoinWith(Code);
    else {
        FInvitation->Invite();
        const bool failed = FInvitation->State() == TInvitation::TState::Failed;
        if (FDialog) FDialog->ShowCode(failed ? QString() : FInvitation->Code());
    }
}

void TInviteMenu::Changed() {
    const TInvitation& invitation = *FInvitation;
    // The match and the entries are told first, as they must follow the invitation even when its
    // dialog is gone or it was cancelled.
    FMatch.SetInviting(invitation.UnderWay());
    ControlsChanged(FJoinOffered);
    if (!FDialog) return;
    const bool failed = invitation.State() == TInvitation::TState::Failed;
    if (invitation.State() == TInvitation::TState::Cancelled) return;
    FDialog->ShowStep(invitation.Words(), invitation.Detail(),
                      failed ? TInviteDialog::TPhase::Failed : TInviteDialog::TPhase::Working);
}
