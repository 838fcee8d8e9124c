// Leaving a game in progress, or resigning it, is asked first: the question
// itself, what it is asked in which state, and what each answer sends,
// counts and closes, from every way out of the window.
#include "app/Leaving.h"
#include "dialogs/LeaveDialog.h"
#include "session/Match.h"
#include "support/fake_view.h"
#include "support/game_fixture.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <functional>
#include <optional>

namespace {

QByteArray Ext(TExtension Kind, const QByteArray& Data = QByteArray()) {
    return MakeExtensionMessage(Kind, Data);
}
// A Dramlet that says hello and agrees the game's identity: it has no game
// of its own to go on with, and names the game when it is the starting copy.
const QByteArray Hello =
    QByteArray(HelloMessage) + Ext(TExtension::Features, TPeerChannel::OwnFeatures()) +
    Ext(TExtension::Name, "Peer") + Ext(TExtension::Resume, "- 0 - - -") +
    Ext(TExtension::GameId, "0123456789abcdef0123456789abcdef");

using TKind = TLeaveDialog::TKind;

} // namespace

// --- The question ---------------------------------------------------------

// Each kind offers its own buttons, each with a name, and the keyboard's
// answers are the safe one: Escape and Enter (Cancel is the default button
// and has the focus) both cancel.
TEST(LeaveDialogTest, OffersItsAnswersAndTheKeyboardCancels) {
    const struct {
        const char* what;
        TKind kind;
        const char* resign; // the resign button's name; null: none
        const char* leave;
    } kinds[] = {
        {"resign or leave", TKind::ResignOrLeave, "Resign and leave",
         "Leave (the game can be resumed later)"},
        {"resign or leave, the game not kept", TKind::ResignOrLeaveUnkept, "Resign and leave",
         "Leave"},
        {"leave only", TKind::Leave, nullptr, "Leave"},
        {"resign", TKind::Resign, "Resign", nullptr},
    };
    for (const auto& k : kinds) {
        for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(k.what) + (key == Qt::Key_Escape ? ", Escape" : ", Enter"));
            QWidget parent;
            parent.show();
            auto* dialog = new TLeaveDialog(&parent, k.kind);
            QSignalSpy finished(dialog, &QDialog::finished);
            dialog->open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
            ASSERT_EQ(dialog->ResignButton != nullptr, k.resign != nullptr);
            ASSERT_EQ(dialog->LeaveButton != nullptr, k.leave != nullptr);
            if (k.resign) {
                EXPECT_EQ(dialog->ResignButton->accessibleName(), k.resign);
            }
            if (k.leave) {
                EXPECT_EQ(dialog->LeaveButton->accessibleName(), k.leave);
            }
            EXPECT_EQ(dialog->CancelButton->accessibleName(), "Cancel");
            EXPECT_TRUE(dialog->CancelButton->isDefault());
            EXPECT_EQ(QApplication::focusWidget(), dialog->CancelButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            ASSERT_EQ(finished.size(), 1);
            EXPECT_EQ(finished[0][0].toInt(), int(TLeaveDialog::Cancel));
        }
    }
}

// --- When it is asked and what an answer does, without a window -------------

class LeavingTest : public ::testing::Test {
protected:
    void SetUp() override { ClearScoreStore(); }
    // A match as the starting copy against an opponent on the line whose
    // program says Hello (a Dramlet; empty: a classic program), with what it
    // sends kept in Sent.
    TMatch& Playing(const QByteArray& Hello) {
        match = std::make_unique<TMatch>(view);
        match->PlayOffline(true, [this](const QByteArray& bytes) { sent += bytes; });
        if (!Hello.isEmpty()) match->ReceiveText(Hello);
        sent.clear();
        return *match;
    }
    // Black's first move, and red's answer.
    void Moves() {
        ASSERT_TRUE(match->TryMove(5, 0, 4, 1));
        match->ReceiveText("2,1,3,0,00,N");
        sent.clear();
    }
    TFakeView view;
    std::unique_ptr<TMatch> match;
    QByteArray sent;
};

// Leaving asks only in a game in progress, and offers the resignation only
// where the opponent's program takes it; resigning asks wherever it can be
// done, also before the first move.
TEST_F(LeavingTest, AsksOnlyWhereAGameIsInProgress) {
    const struct {
        const char* what;
        std::function<void()> set;
        std::optional<TKind> leave, resign;
    } cases[] = {
        {"no opponent", [this] { match = std::make_unique<TMatch>(view); },
         std::nullopt, std::nullopt},
        {"a Dramlet, no move yet", [this] { Playing(Hello); }, std::nullopt,
         TKind::Resign},
        {"a Dramlet, moves played",
         [this] {
             Playing(Hello);
             Moves();
         },
         TKind::ResignOrLeave, TKind::Resign},
        {"a Dramlet, only a pass played",
         [this] {
             Playing(Hello);
             match->Pass();
         },
         TKind::ResignOrLeave, TKind::Resign},
        {"a Dramlet that keeps no games to go on with later",
         [this] {
             Playing(QByteArray(HelloMessage) +
                     Ext(TExtension::Features, "name,chat,resign,draw,rematch,takeback"));
             Moves();
         },
         TKind::ResignOrLeaveUnkept, TKind::Resign},
        {"a Dramlet that takes no resignation",
         [this] {
             Playing(QByteArray(HelloMessage) + Ext(TExtension::Features, "draw"));
             Moves();
         },
         TKind::Leave, std::nullopt},
        {"a classic program",
         [this] {
             Playing({});
             Moves();
         },
         TKind::Leave, std::nullopt},
        {"a decided game",
         [this] {
             Playing(Hello);
             Moves();
             match->DecideForTest(true);
         },
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        TLeaving leaving(*match);
        EXPECT_EQ(leaving.AskLeave(), c.leave);
        EXPECT_EQ(leaving.AskResign(), c.resign);
        match.reset();
    }
}

// The game goes on while the question is open: an answer resigns only the
// game it was asked about, and only while it can still be resigned; leaving
// leaves whatever happened meanwhile, and Cancel does nothing at all.
TEST_F(LeavingTest, AnAnswerIsCarriedOutOnTheMatchAsItIsThen) {
    const struct {
        const char* what;
        bool resignQuestion;
        std::function<void(TMatch&)> meanwhile;
        TLeaveDialog::TAnswer answer;
        bool resigns; // the resignation goes to the peer
        int wins, losses;
        bool leaves;
    } cases[] = {
        {"resign and leave", false, [](TMatch&) {}, TLeaveDialog::ResignAndLeave,
         true, 0, 1, true},
        {"leave", false, [](TMatch&) {}, TLeaveDialog::Leave, false, 0, 0, true},
        {"cancel", false, [](TMatch&) {}, TLeaveDialog::Cancel, false, 0, 0, false},
        {"resign and leave once the opponent resigned", false,
         [](TMatch& m) { m.ReceiveText(Ext(TExtension::Resign)); }, TLeaveDialog::ResignAndLeave,
         false, 1, 0, true},
        {"resign and leave in a new game begun meanwhile", false,
         [](TMatch& m) {
             m.AskRematch();
             m.ReceiveText(Ext(TExtension::RematchAccept));
         },
         TLeaveDialog::ResignAndLeave, false, 0, 0, true},
        {"resign", true, [](TMatch&) {}, TLeaveDialog::Resign, true, 0, 1, false},
        {"resign cancelled", true, [](TMatch&) {}, TLeaveDialog::Cancel, false, 0, 0, false},
        {"resign once the opponent resigned", true,
         [](TMatch& m) { m.ReceiveText(Ext(TExtension::Resign)); }, TLeaveDialog::Resign, false, 1,
         0, false},
        {"resign once the game was won", true, [](TMatch& m) { m.DecideForTest(true); },
         TLeaveDialog::Resign, false, 1, 0, false},
        {"resign in a new game begun meanwhile", true,
         [](TMatch& m) {
             m.AskRematch();
             m.ReceiveText(Ext(TExtension::RematchAccept));
         },
         TLeaveDialog::Resign, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Playing(Hello);
        Moves();
        TLeaving leaving(*match);
        ASSERT_TRUE(c.resignQuestion ? leaving.AskResign() : leaving.AskLeave());
        const int turns = match->Game().TurnCount();
        c.meanwhile(*match);
        sent.clear();
        const bool newGame = match->Game().TurnCount() == 0;
        EXPECT_EQ(leaving.Answer(c.answer), c.leaves);
        EXPECT_EQ(sent.contains(Ext(TExtension::Resign)), c.resigns) << sent.toStdString();
        EXPECT_EQ(match->Wins(), c.wins);
        EXPECT_EQ(match->Losses(), c.losses);
        if (c.wins == 0 && c.losses == 0) {
            EXPECT_FALSE(match->GameDecided());
            EXPECT_EQ(match->Game().TurnCount(), newGame ? 0 : turns);
        }
        match.reset();
        ClearScoreStore();
    }
}

// --- The window, against a scripted peer --------------------------------------

namespace {

enum class TWayOut { Exit, CloseButton, CtrlQ, Resign };
enum class TPeerKind { Dramlet, Classic, None };
// The button the player presses; Nothing: no question should come.
enum class TPress { Resign, Leave, Cancel, Nothing };

const char* Named(TWayOut way) {
    switch (way) {
    case TWayOut::Exit: return "Exit";
    case TWayOut::CloseButton: return "the close button";
    case TWayOut::CtrlQ: return "Ctrl+Q";
    case TWayOut::Resign: return "Ctrl+R";
    }
    return "";
}
const char* Named(TPeerKind kind) {
    switch (kind) {
    case TPeerKind::Dramlet: return "a Dramlet";
    case TPeerKind::Classic: return "a classic program";
    case TPeerKind::None: return "no opponent";
    }
    return "";
}

} // namespace

class LeavingWindowTest : public GameTest {
protected:
    // The peer says it is a Dramlet; what the copy answers (its features,
    // its name, what it keeps of the game) is read over, up to a chat line
    // of its own that follows it.
    void SayHello() {
        peer.Send(Hello);
        dramletPeer = true;
        ASSERT_TRUE(Synced());
        const QString mark = QStringLiteral("hello %1").arg(syncs);
        TypeChat(mark);
        const QByteArray line = Ext(TExtension::Chat, mark.toUtf8());
        ASSERT_TRUE(WaitFor([&] {
            peer.buffer += peer.socket->readAll();
            return peer.buffer.contains(line);
        }));
        peer.buffer.remove(0, peer.buffer.indexOf(line) + line.size());
    }
    // A shown, active window as the starting copy in a game in progress
    // against the peer (both sides have moved), or with no opponent at all.
    TDramlet& Playing(TPeerKind Kind) {
        TDramlet& w = Kind == TPeerKind::None ? Open() : Host();
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        if (Kind == TPeerKind::None) {
            w.FormActivate();
            return w;
        }
        if (Kind == TPeerKind::Dramlet) SayHello();
        peer.Send("C0010         0         ");
        EXPECT_TRUE(w.Match().TryMove(5, 0, 4, 1));
        EXPECT_TRUE(peer.Expect("5,0,4,1,00,N"));
        peer.Send("2,1,3,0,00,N");
        EXPECT_TRUE(WaitFor([&] { return BlackToMove(); }));
        EXPECT_EQ(w.ResignAction->isEnabled(), Kind == TPeerKind::Dramlet);
        return w;
    }
    void TakeWayOut(TWayOut Way) {
        switch (Way) {
        case TWayOut::Exit:
            window->findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
            break;
        case TWayOut::CloseButton:
            // What the window manager does when the close button is pressed.
            window->windowHandle()->close();
            break;
        case TWayOut::CtrlQ:
            QTest::keyClick(window->Memo2, Qt::Key_Q, Qt::ControlModifier);
            break;
        case TWayOut::Resign:
            QTest::keyClick(window->Memo2, Qt::Key_R, Qt::ControlModifier);
            break;
        }
        QApplication::processEvents();
    }
    static QPushButton* ButtonFor(TLeaveDialog& Question, TPress Press) {
        switch (Press) {
        case TPress::Resign: return Question.ResignButton;
        case TPress::Leave: return Question.LeaveButton;
        default: return Question.CancelButton;
        }
    }
};

// Every way out of a game in progress asks first, and each answer does what
// it says: what reaches the peer, the counts kept, whether the window closes.
TEST_F(LeavingWindowTest, EveryWayOutAsksAndEachAnswerDoesWhatItSays) {
    const QByteArray resign = Ext(TExtension::Resign);
    const struct TCase {
        TWayOut way;
        TPeerKind peer;
        TPress press;
        std::optional<TKind> asked;
        QByteArray sent; // before the connection closes, if it does
        int losses;
        bool closes;
    } cases[] = {
        {TWayOut::Exit, TPeerKind::Dramlet, TPress::Resign, TKind::ResignOrLeave,
         resign + LeaveMessage, 1, true},
        {TWayOut::Exit, TPeerKind::Dramlet, TPress::Leave, TKind::ResignOrLeave, LeaveMessage, 0,
         true},
        {TWayOut::Exit, TPeerKind::Dramlet, TPress::Cancel, TKind::ResignOrLeave, "", 0, false},
        {TWayOut::Exit, TPeerKind::Classic, TPress::Leave, TKind::Leave, LeaveMessage, 0, true},
        {TWayOut::Exit, TPeerKind::Classic, TPress::Cancel, TKind::Leave, "", 0, false},
        {TWayOut::Exit, TPeerKind::None, TPress::Nothing, std::nullopt, "", 0, true},
        {TWayOut::CloseButton, TPeerKind::Dramlet, TPress::Resign, TKind::ResignOrLeave,
         resign + LeaveMessage, 1, true},
        {TWayOut::CloseButton, TPeerKind::Dramlet, TPress::Leave, TKind::ResignOrLeave,
         LeaveMessage, 0, true},
        {TWayOut::CloseButton, TPeerKind::Dramlet, TPress::Cancel, TKind::ResignOrLeave, "", 0,
         false},
        {TWayOut::CloseButton, TPeerKind::Classic, TPress::Leave, TKind::Leave, LeaveMessage, 0,
         true},
        {TWayOut::CloseButton, TPeerKind::Classic, TPress::Cancel, TKind::Leave, "", 0, false},
        {TWayOut::CloseButton, TPeerKind::None, TPress::Nothing, std::nullopt, "", 0, true},
        {TWayOut::CtrlQ, TPeerKind::Dramlet, TPress::Resign, TKind::ResignOrLeave,
         resign + LeaveMessage, 1, true},
        {TWayOut::CtrlQ, TPeerKind::Dramlet, TPress::Leave, TKind::ResignOrLeave, LeaveMessage, 0,
         true},
        {TWayOut::CtrlQ, TPeerKind::Dramlet, TPress::Cancel, TKind::ResignOrLeave, "", 0, false},
        {TWayOut::CtrlQ, TPeerKind::Classic, TPress::Leave, TKind::Leave, LeaveMessage, 0, true},
        {TWayOut::CtrlQ, TPeerKind::Classic, TPress::Cancel, TKind::Leave, "", 0, false},
        {TWayOut::CtrlQ, TPeerKind::None, TPress::Nothing, std::nullopt, "", 0, true},
        {TWayOut::Resign, TPeerKind::Dramlet, TPress::Resign, TKind::Resign, resign, 1, false},
        {TWayOut::Resign, TPeerKind::Dramlet, TPress::Cancel, TKind::Resign, "", 0, false},
        {TWayOut::Resign, TPeerKind::Classic, TPress::Nothing, std::nullopt, "", 0, false},
        {TWayOut::Resign, TPeerKind::None, TPress::Nothing, std::nullopt, "", 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(Named(c.way)) + " against " + Named(c.peer) + ", pressing " +
                     (c.press == TPress::Resign  ? "Resign"
                      : c.press == TPress::Leave ? "Leave"
                      : c.press == TPress::Cancel ? "Cancel"
                                                  : "nothing"));
        ClearScoreStore();
        TDramlet& w = Playing(c.peer);
        const QString before = BoardState(w);
        TakeWayOut(c.way);
        TLeaveDialog* question = w.LeaveQuestion();
        ASSERT_EQ(question != nullptr, c.asked.has_value());
        if (question) {
            EXPECT_EQ(question->Kind(), *c.asked);
            EXPECT_TRUE(question->isVisible());
            EXPECT_TRUE(w.isVisible()) << "the window closed before the answer";
            QPushButton* button = ButtonFor(*question, c.press);
            ASSERT_TRUE(button);
            button->click();
            QApplication::processEvents();
            EXPECT_FALSE(w.LeaveQuestion());
        }
        EXPECT_EQ(!w.isVisible(), c.closes);
        EXPECT_EQ(w.Match().IsClosed(), c.closes);
        if (c.peer != TPeerKind::None) {
            if (c.closes) {
                EXPECT_TRUE(peer.Closed());
                EXPECT_EQ(peer.buffer, c.sent);
            } else {
                EXPECT_TRUE(peer.Expect(c.sent));
                EXPECT_TRUE(NothingSent());
            }
        }
        EXPECT_EQ(Stored("Losses").toInt(), c.losses);
        if (!c.closes) {
            EXPECT_EQ(w.Match().Losses(), c.losses);
            if (c.losses == 0) {
                EXPECT_EQ(BoardState(w), before) << "Cancel changed the game";
            }
        }
        window.reset();
        peer.socket.reset();
        peer.buffer.clear();
        dramletPeer = false;
    }
}

// Before the first move, or once the game is decided, the window closes at
// once: there is nothing to lose by leaving.
TEST_F(LeavingWindowTest, NothingAsksOutsideAGameInProgress) {
    const struct {
        const char* what;
        bool moves;
        bool decided;
    } cases[] = {{"no move yet", false, false}, {"a decided game", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDramlet& w = Host();
        SayHello();
        if (c.moves) {
            ASSERT_TRUE(w.Match().TryMove(5, 0, 4, 1));
            ASSERT_TRUE(peer.Expect("5,0,4,1,00,N"));
        }
        if (c.decided) {
            peer.Send(Ext(TExtension::Resign));
            ASSERT_TRUE(WaitFor([&] { return w.Match().GameDecided(); }));
        }
        w.Exit1Click();
        EXPECT_FALSE(w.LeaveQuestion());
        EXPECT_TRUE(w.Match().IsClosed());
        EXPECT_TRUE(peer.Closed());
        EXPECT_EQ(peer.buffer, LeaveMessage);
        window.reset();
        peer.socket.reset();
        peer.buffer.clear();
        dramletPeer = false;
    }
}

// The question stays open while the game goes on: when the opponent resigns
// or the link drops meanwhile, the answer resigns nothing, and still leaves
// where it says so. Asking again while it is open opens no second question.
TEST_F(LeavingWindowTest, TheGameEndingWhileTheQuestionIsOpen) {
    const struct {
        const char* what;
        TWayOut way;
        bool linkDrops; // else the opponent resigns
        TPress press;
        int wins;
        bool closes;
    } cases[] = {
        {"the opponent resigns, then Resign and leave", TWayOut::Exit, false, TPress::Resign, 1,
         true},
        {"the link drops, then Resign and leave", TWayOut::CloseButton, true, TPress::Resign, 0,
         true},
        {"the opponent resigns, then Resign", TWayOut::Resign, false, TPress::Resign, 1, false},
        {"the link drops, then Resign", TWayOut::Resign, true, TPress::Resign, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScoreStore();
        TDramlet& w = Playing(TPeerKind::Dramlet);
        TakeWayOut(c.way);
        QPointer<TLeaveDialog> question = w.LeaveQuestion();
        ASSERT_TRUE(question);
        // A second request to leave while it is open.
        w.Exit1Click();
        EXPECT_EQ(w.findChildren<TLeaveDialog*>().size(), 1);
        EXPECT_EQ(w.LeaveQuestion(), question);
        if (c.linkDrops) {
            peer.socket->disconnectFromHost();
            peer.socket.reset();
            ASSERT_TRUE(WaitFor([&] { return !Connected(); }));
        } else {
            peer.Send(Ext(TExtension::Resign));
            ASSERT_TRUE(WaitFor([&] { return w.Match().GameDecided(); }));
        }
        ButtonFor(*question, c.press)->click();
        QApplication::processEvents();
        EXPECT_EQ(!w.isVisible(), c.closes);
        EXPECT_EQ(Stored("Wins").toInt(), c.wins);
        EXPECT_EQ(Stored("Losses").toInt(), 0);
        if (!c.linkDrops) {
            if (c.closes) {
                EXPECT_TRUE(peer.Closed());
                EXPECT_EQ(peer.buffer, LeaveMessage);
            } else {
                EXPECT_TRUE(NothingSent());
            }
        }
        window.reset();
        peer.socket.reset();
        peer.buffer.clear();
        dramletPeer = false;
    }
}
