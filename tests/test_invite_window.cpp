/*
 * Drives the invitation dialog through a real main window, with a fake network module and
 * hand-wound timers, so no step waits on a network or a clock. The tests press the window's own
 * actions and buttons, then play the module's part in order: deriving ends, the own ways are
 * described, the meeting finds the friend, a path succeeds, and the secure stream is ready or
 * fails. After each step they read the dialog's texts and buttons. The module's count of live
 * objects shows whether a finished or cancelled invitation has let go of what it used.
 */
#include "app/InviteMenu.h"
#include "app/boardclass.h"
#include "dialogs/InviteDialog.h"
#include "session/Invitation.h"
#include "session/InviteCode.h"
#include "support/fake_reach.h"
#include "support/manual_timers.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using TState = TInvitation::TState;

class InviteWindowTest : public WindowTest {
protected:
    void TearDown() override {
        // The window holds the addresses of reach and timers, and C++ destroys these members
        // before those of the base class. The window must therefore go here, while both still
        // exist.
        window.reset();
        QCoreApplication::sendPostedEvents();
    }
    // The window with the fake module in place of the program's.
    TDramlet& OpenWithModule(bool Present = true) {
        TDramlet& w = Open();
        w.show();
        w.InviteMenu->Timers = &timers;
        // With Present false the loader follows the failing path: it writes its reason to Why and
        // returns null. Otherwise it lends the fixture's own reach, which the test can then steer
        // directly.
        w.InviteMenu->Load = [this, Present](QString* Why) -> TReachModule* {
            if (!Present) *Why = QStringLiteral("not built");
            return Present ? &reach : nullptr;
        };
        return w;
    }
    TInviteDialog* Dialog() const { return window->InviteMenu->Dialog(); }
    TInvitation* Invitation() const { return window->InviteMenu->Current(); }
    // True as soon as one of the four controls is enabled, so expecting false proves all four
    // greyed. Expecting true would prove only one, which is why the tests check StartAction and
    // JoinAction separately once play is offered again.
    bool StartOrJoinOffered() const {
        return window->StartAction->isEnabled() || window->JoinAction->isEnabled() ||
               window->SpeedButton1->isEnabled() || window->SpeedButton2->isEnabled();
    }
    // Saves the dialog as it looks now, when the run asks for pictures.
    void Shot(const char* Name) const {
        const QByteArray dir = qgetenv("DRAMLET_SHOTS");
        if (dir.isEmpty() || !Dialog()) return;
        // The texts change from step to step, so the size is fitted and pending events are handled
        // before the picture is taken.
        Dialog()->adjustSize();
        QCoreApplication::processEvents();
        Dialog()->grab().save(
            QDir(QString::fromLocal8Bit(dir)).filePath(Name + QStringLiteral(".png")));
    }

    TFakeReach reach;
    TManualTimers timers;
};

TEST_F(InviteWindowTest, WithoutTheModuleTheEntriesAreGreyedAndSayWhy) {
    TDramlet& w = OpenWithModule(false);
    // A missing module is not noticed when the window opens: the entries stay enabled until the
    // Game menu is about to show.
    EXPECT_TRUE(w.InviteMenu->InviteAction->isEnabled());
    EXPECT_TRUE(w.InviteMenu->PrivateAction->isEnabled());
    emit w.GameMenu1->aboutToShow();
    for (QAction* action : {w.InviteMenu->InviteAction, w.InviteMenu->JoinCodeAction,
                            w.InviteMenu->PrivateAction}) {
        EXPECT_FALSE(action->isEnabled());
        EXPECT_TRUE(action->toolTip().contains("not built")) << action->toolTip().toStdString();
    }
    // Shot() pictures only the dialog, and none is open here, so the menu is popped up and grabbed
    // directly.
    if (const QByteArray dir = qgetenv("DRAMLET_SHOTS"); !dir.isEmpty()) {
        w.GameMenu1->popup(w.mapToGlobal(QPoint(0, 0)));
        w.GameMenu1->grab().save(
            QDir(QString::fromLocal8Bit(dir)).filePath("invite-0-menu-greyed.png"));
        w.GameMenu1->hide();
    }
    // The match's controls changing gives them back nothing.
    w.InviteMenu->ControlsChanged(true);
    EXPECT_FALSE(w.InviteMenu->JoinCodeAction->isEnabled());
    EXPECT_FALSE(w.InviteMenu->PrivateAction->isEnabled());
}

TEST_F(InviteWindowTest, AnInvitationShowsItsCodeAndStepsAndTheGameBeginsOverItsStream) {
    TDramlet& w = OpenWithModule();
    ASSERT_TRUE(w.InviteMenu->InviteAction->isEnabled());
    w.InviteMenu->InviteAction->trigger();
    ASSERT_TRUE(Dialog());
    EXPECT_TRUE(Dialog()->isVisible());
    const QString code = Dialog()->CodeBox->text();
    EXPECT_EQ(NormalInviteCode(code), code);
    EXPECT_TRUE(Dialog()->CodeBox->isReadOnly());
    EXPECT_EQ(Dialog()->StepText->text(), "Preparing the code...");
    EXPECT_FALSE(StartOrJoinOffered());
    // The code can be copied while its keys are still being derived; the player need not wait to
    // send it.
    Dialog()->CopyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
    Shot("invite-1-preparing");

    reach.FinishDeriving();
    reach.Paths->Describe("own ways");
    EXPECT_EQ(Dialog()->StepText->text(), "Looking for your friend...");
    reach.Meeting->OnProgress("Reaching the network: 12 nodes");
    EXPECT_EQ(Dialog()->DetailText->text(), "Reaching the network: 12 nodes");
    Shot("invite-2-looking");
    // What is found starts with the first 8 characters of the record key derived from the same
    // code, then a tag: DG1 in what the inviter finds, DI1 in what the joiner finds.
    reach.Meeting->OnFound(TFakeReach::KeysOf(code).RecordKey.left(8) + "DG1:friend's ways");
    // The detail line now follows the path finder, where before it showed the meeting's progress.
    reach.Paths->OnProgress("Trying 6 paths...");
    EXPECT_EQ(Dialog()->DetailText->text(), "Trying 6 paths...");
    Shot("invite-3-trying");
    reach.Paths->Succeed(TPathFinder::TPath::Relayed);
    EXPECT_FALSE(StartOrJoinOffered());
    TFakeStream* game = reach.Secure->Ready();

    // The dialog has closed; the game is a network game with this copy as black.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(Dialog());
    EXPECT_TRUE(w.Match().OpponentOnLine());
    EXPECT_TRUE(w.Match().IsHost());
    EXPECT_TRUE(game->Sent.startsWith("C001")) << game->Sent.toStdString();
    // The path finder outlives the dialog: one is still live while the game runs, and the total
    // must drop to 0 after the stream ends.
    EXPECT_EQ(reach.Live.PathFinders, 1);

    // Once the game's stream ends, nothing of the invitation is left.
    game->OnEnded(true, QString());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(w.Match().OpponentOnLine());
    EXPECT_EQ(reach.Live.Total(), 0);
    EXPECT_TRUE(w.InviteMenu->InviteAction->isEnabled());
}

TEST_F(InviteWindowTest, JoiningTakesOnlyACodeAndCancelLeavesNothing) {
    TDramlet& w = OpenWithModule();
    w.InviteMenu->JoinCodeAction->trigger();
    ASSERT_TRUE(Dialog());
    // One button has two uses: it joins here, and after a failure it tries again.
    QPushButton* join = Dialog()->AgainButton;
    EXPECT_FALSE(join->isEnabled());
    // Two words without a number or a third word make no code, so the button stays greyed.
    Dialog()->CodeBox->setText("crimson harbor");
    EXPECT_FALSE(join->isEnabled());
    Dialog()->CodeBox->setText("my code is  7 Crimson harbor-TULIP, see you");
    ASSERT_TRUE(join->isEnabled());
    Shot("join-1-typed");
    join->click();
    // The click replaces the whole sentence with the normal form, and that same text goes to the
    // key derivation.
    EXPECT_EQ(Dialog()->CodeBox->text(), "7-crimson-harbor-tulip");
    EXPECT_EQ(reach.DerivedCode, "7-crimson-harbor-tulip");
    EXPECT_FALSE(join->isEnabled());
    EXPECT_TRUE(Dialog()->CodeBox->isReadOnly());
    EXPECT_FALSE(StartOrJoinOffered());
    reach.FinishDeriving();
    Shot("join-2-gathering");
    // The own ways are never described in this test, so the invitation is cancelled in the middle
    // of gathering.
    ASSERT_EQ(Invitation()->State(), TState::Gathering);

    Dialog()->CancelButton->click();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(Dialog());
    // The invitation can still be asked for its state after its dialog has gone.
    EXPECT_EQ(Invitation()->State(), TState::Cancelled);
    EXPECT_EQ(reach.Live.Total(), 0);
    EXPECT_EQ(timers.Running(), 0);
    EXPECT_TRUE(w.StartAction->isEnabled());
    EXPECT_TRUE(w.JoinAction->isEnabled());
    EXPECT_TRUE(w.InviteMenu->InviteAction->isEnabled());
}

TEST_F(InviteWindowTest, AFailureIsToldAndThePlayerMayTryAgainFromThere) {
    TDramlet& w = OpenWithModule();
    // Joining: a wrong code, then the code typed again.
    w.InviteMenu->JoinCodeAction->trigger();
    Dialog()->CodeBox->setText("7-crimson-harbor-tulip");
    Dialog()->AgainButton->click();
    reach.FinishDeriving();
    reach.Paths->Describe("own ways");
    reach.Meeting->OnFound(TFakeReach::KeysOf("7-crimson-harbor-tulip").RecordKey.left(8) +
                           "DI1:inviter's ways");
    // The friend's invitation is found; this copy's answer is not stored yet.
    EXPECT_EQ(Dialog()->StepText->text(),
              "Your friend's invitation is found. Leaving the answer on the network...");
    Shot("join-2-answering");
    reach.Meeting->Stored();
    reach.Paths->Succeed(TPathFinder::TPath::Direct);
    // The path already works at this point; it is the secure stream's failure that the player is
    // told of as a wrong code.
    reach.Secure->OnFailed(true, "bad record mac");
    ASSERT_TRUE(Dialog());
    EXPECT_TRUE(Dialog()->StepText->text().contains("The code is wrong"));
    EXPECT_FALSE(Dialog()->Busy->isVisible());
    EXPECT_EQ(Dialog()->CancelButton->text(), "Close");
    EXPECT_TRUE(w.StartAction->isEnabled());
    EXPECT_TRUE(w.JoinAction->isEnabled());
    EXPECT_FALSE(Dialog()->CodeBox->isReadOnly());
    // The code typed before is still in the box, so trying again is possible without typing.
    ASSERT_TRUE(Dialog()->AgainButton->isEnabled());
    Shot("join-3-wrong-code");
    Dialog()->CodeBox->setText("8-crimson-harbor-tulip");
    Dialog()->AgainButton->click();
    EXPECT_EQ(reach.DerivedCode, "8-crimson-harbor-tulip");
    EXPECT_EQ(Invitation()->State(), TState::Deriving);
    EXPECT_FALSE(StartOrJoinOffered());
    // No posted events are delivered between this cancel and the next invitation, so Dialog() must
    // give the new dialog at once.
    Dialog()->CancelButton->click();

    // Inviting: the friend never comes; inviting again makes a new code.
    w.InviteMenu->InviteAction->trigger();
    const QString first = Dialog()->CodeBox->text();
    reach.FinishDeriving();
    reach.Paths->Describe("own ways");
    // Nothing was found, so moving the manual clock by the inviter's whole wait brings the
    // time-out immediately.
    timers.Advance(TInvitation::InviterWaitMs);
    EXPECT_TRUE(Dialog()->StepText->text().contains("did not join in time"));
    ASSERT_TRUE(Dialog()->AgainButton->isVisible());
    // The failed code is no longer offered for copying; the button returns with the new code.
    EXPECT_FALSE(Dialog()->CopyButton->isEnabled());
    Shot("invite-4-failed");
    Dialog()->AgainButton->click();
    const QString second = Dialog()->CodeBox->text();
    EXPECT_NE(second, first);
    EXPECT_EQ(reach.DerivedCode, second);
    EXPECT_FALSE(Dialog()->AgainButton->isVisible());
    EXPECT_TRUE(Dialog()->CopyButton->isEnabled());
}

} // namespace
