#include "app/boardclass.h"
#include "game/Notation.h"
#include "protocol/Messages.h"
#include "session/PeerChannel.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <array>
#include <functional>
#include <tuple>
#include <vector>

namespace {

// A window in a game against an opponent on the line (no socket: nothing is
// sent), shown and active so that its shortcuts work as they do for a user.
class KeyboardPlayTest : public WindowTest {
protected:
    TDramlet& Playing(bool Host) {
        TDramlet& w = Open();
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.Match().PlayOffline(Host);
        QApplication::processEvents();
        return w;
    }
    void Press(const std::vector<int>& Keys) {
        window->Board->setFocus();
        for (int key : Keys)
            QTest::keyClick(window->Board, Qt::Key(key));
    }
    // The piece that rests on the square, as shown; nothing when the square is empty.
    static std::optional<TShownPiece> Resting(int Row, int Col) {
        const TCell cell = Dramlet->Match().Game().At(Row, Col);
        if (cell.Empty()) return std::nullopt;
        return Piece(cell.Side, cell.Index);
    }
};

const std::vector<TTurnRecord>& Turns(TDramlet& w) {
    return w.Match().Game().Turns();
}

} // namespace

TEST_F(KeyboardPlayTest, MoveMadeWithKeysIsPlayedAndRecordedAsADrag) {
    TDramlet& w = Playing(true);
    // The cursor starts on black's front row, at the left: square 12.
    EXPECT_EQ(SquareNumber(w.BoardCursor().Row(), w.BoardCursor().Col()), 12);
    Press({Qt::Key_Return, Qt::Key_Up});
    // Held, the piece follows the cursor but still rests where it was picked up.
    ASSERT_TRUE(w.BoardCursor().Holding());
    const TPieceDrag& held = w.Drag();
    EXPECT_EQ(held.ShownRow(), 4);
    EXPECT_EQ(held.FromRow(), 5);
    EXPECT_EQ(held.ShownCol(), 1);
    Press({Qt::Key_Space});
    EXPECT_FALSE(w.BoardCursor().Holding());
    ASSERT_EQ(Turns(w).size(), 1u);
    EXPECT_EQ(TurnNotation(Turns(w)[0]), "12-16");
    ASSERT_TRUE(Resting(4, 1));
    EXPECT_EQ(Resting(4, 1)->Side, 1);
    EXPECT_FALSE(Resting(5, 0));
    // The opponent has the turn now: nothing can be picked up.
    Press({Qt::Key_Down, Qt::Key_Right, Qt::Key_Return});
    EXPECT_FALSE(w.BoardCursor().Holding());
}

TEST_F(KeyboardPlayTest, KeysThatMakeNoMoveLeaveTheBoardAsItWas) {
    const struct {
        const char* what;
        std::vector<int> keys;
        bool holding;
    } cases[] = {
        {"Escape puts the piece back", {Qt::Key_Return, Qt::Key_Up, Qt::Key_Right, Qt::Key_Escape},
         false},
        {"a drop the rules refuse puts the piece back",
         {Qt::Key_Return, Qt::Key_Right, Qt::Key_Return}, false},
        {"a drop on its own square puts it back", {Qt::Key_Return, Qt::Key_Return}, false},
        {"an empty square gives nothing to pick up", {Qt::Key_Up, Qt::Key_Return}, false},
        {"the opponent's piece cannot be picked up",
         {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, false},
        {"the cursor stops at the board's edge",
         {Qt::Key_Left, Qt::Key_Left, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
          Qt::Key_Return, Qt::Key_Escape},
         false},
        {"a held piece stays held while the cursor moves",
         {Qt::Key_Return, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDramlet& w = Playing(true);
        Press(c.keys);
        EXPECT_EQ(w.BoardCursor().Holding(), c.holding);
        EXPECT_TRUE(Turns(w).empty());
        if (!c.holding) {
            ASSERT_TRUE(Resting(5, 0));
            EXPECT_EQ(Resting(5, 0)->Row, 5);
            EXPECT_EQ(Resting(5, 0)->Col, 0);
        }
        EXPECT_GE(w.BoardCursor().Row(), 0);
        EXPECT_LE(w.BoardCursor().Row(), 7);
        EXPECT_GE(w.BoardCursor().Col(), 0);
        window.reset();
    }
}

TEST_F(KeyboardPlayTest, CursorFrameShowsOnlyWhileTheBoardHasTheFocus) {
    TDramlet& w = Playing(true);
    w.Board->setFocus();
    QWidget* frame = w.Board->CursorFrame();
    EXPECT_TRUE(frame->isVisible());
    // Over the cursor's square, above every piece.
    EXPECT_EQ(frame->geometry(),
              QRect(w.Board->mapTo(&w, QPoint(0, 5 * SquareSize)), QSize(SquareSize, SquareSize)));
    EXPECT_EQ(w.children().indexOf(frame), w.children().size() - 1);
    Press({Qt::Key_Right});
    EXPECT_EQ(frame->x(), w.Board->mapTo(&w, QPoint(SquareSize, 0)).x());
    w.Memo2->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
}

// Every entry has its letter (Alt opens the menus); every one of the File and
// Game menus, which play, has a shortcut of its own.
TEST_F(KeyboardPlayTest, EveryMenuActionHasItsOwnShortcut) {
    TDramlet& w = Open();
    QSet<QKeySequence> seen;
    int actions = 0;
    for (QAction* menu : w.MainMenu1->actions()) {
        EXPECT_TRUE(menu->text().contains(u'&'));
        const bool plays = menu->menu() == w.GameMenu1 || menu->text() == "&File";
        for (QAction* action : menu->menu()->actions()) {
            if (action->isSeparator() || action->menu()) continue;
            SCOPED_TRACE(action->text().toStdString());
            ++actions;
            EXPECT_TRUE(action->text().contains(u'&'));
            if (!plays && action->shortcut().isEmpty()) continue;
            EXPECT_FALSE(action->shortcut().isEmpty());
            EXPECT_FALSE(seen.contains(action->shortcut()));
            seen.insert(action->shortcut());
        }
    }
    for (QAction* action : {w.JoinAction, w.PassAction})
        EXPECT_TRUE(w.GameMenu1->actions().contains(action));
    EXPECT_GT(actions, 0);
}

// Save and Open sat in the Game menu and File held only Exit; the sound's
// switch had Ctrl+Shift+S, Save As to every desktop user. File holds what
// desktop programs keep there, in their order, and the game's own switches
// take no key that the desktop gives a meaning.
TEST_F(KeyboardPlayTest, FileMenuHoldsNewOpenSaveAndExitAndNoSwitchTakesADesktopKey) {
    TDramlet& w = Open();
    QStringList file;
    for (QAction* action : w.FileMenu1->actions())
        file << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(file, (QStringList{"Start1", "OpenAction", "SaveAction", "-", "Exit1"}));
    for (QAction* action : w.GameMenu1->actions())
        EXPECT_FALSE(file.contains(action->objectName())) << action->objectName().toStdString();
    EXPECT_EQ(w.StartAction->shortcut(), QKeySequence(QKeySequence::New));

    for (const char* name : {"SoundAction", "LastMoveAction", "Name1"}) {
        SCOPED_TRACE(name);
        const QKeySequence keys = w.findChild<QAction*>(QLatin1String(name))->shortcut();
        for (int key = QKeySequence::HelpContents; key <= QKeySequence::Cancel; ++key)
            EXPECT_FALSE(QKeySequence::keyBindings(QKeySequence::StandardKey(key)).contains(keys))
                << keys.toString().toStdString() << " is standard key " << key;
        EXPECT_NE(keys, QKeySequence(QStringLiteral("Ctrl+Shift+S"))); // Save As on every desktop
    }
}

TEST_F(KeyboardPlayTest, ShortcutsWorkWhileTheChatInputHasTheFocus) {
    TDramlet& w = Playing(true);
    w.Memo2->setFocus();
    int asked = 0;
    w.AskAddress = [&](QString&) {
        ++asked;
        return false;
    };
    // Join is greyed in a game: the shortcut does nothing then.
    QTest::keyClick(w.Memo2, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(asked, 0);
    // Pass, the player's own turn: the turn goes to the opponent.
    QTest::keyClick(w.Memo2, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(Turns(w).size(), 1u);
    EXPECT_TRUE(Turns(w)[0].Passed);
    EXPECT_TRUE(w.Memo2->toPlainText().isEmpty());

    window.reset();
    TDramlet& fresh = Open();
    fresh.show();
    fresh.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
    fresh.AskAddress = [&](QString&) {
        ++asked;
        return false;
    };
    fresh.Memo2->setFocus();
    QTest::keyClick(fresh.Memo2, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
}

TEST_F(KeyboardPlayTest, TabVisitsTheControlsInReadingOrder) {
    TDramlet& w = Playing(true);
    // Typing goes to the chat from the start.
    EXPECT_EQ(QApplication::focusWidget(), w.Memo2);
    w.SpeedButton1->setEnabled(true);
    w.SpeedButton1->setFocus();
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    // Join is greyed during a game, and the request bar is hidden.
    const std::vector<QWidget*> expected{w.SpeedButton1, w.SpeedButton4, w.Edit3, w.Edit4,
                                         w.Board,        w.Memo1,        w.Memo2, w.SpeedButton1};
    EXPECT_EQ(visited, expected);
    // Back from the chat input: the transcript, then the board.
    w.Memo2->setFocus();
    QTest::keyClick(w.Memo2, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.Memo1);
    QTest::keyClick(w.Memo1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.Board);
}

TEST_F(KeyboardPlayTest, ScreenReadersSeeEachSquareAndCanPlayIt) {
    TDramlet& w = Playing(true);
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(w.Board);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->text(QAccessible::Name), "Board");
    ASSERT_EQ(board->childCount(), 32);
    const struct {
        int number;
        const char* name;
    } opening[] = {{1, "square 1, black man"},  {12, "square 12, black man"},
                   {13, "square 13, empty"},    {20, "square 20, empty"},
                   {21, "square 21, red man"},  {32, "square 32, red man"}};
    for (const auto& c : opening)
        EXPECT_EQ(board->child(c.number - 1)->text(QAccessible::Name), c.name);
    // The focus is on the cursor's square.
    w.Board->setFocus();
    ASSERT_NE(board->focusChild(), nullptr);
    EXPECT_EQ(board->focusChild()->text(QAccessible::Name), "square 12, black man");

    // Pressing square 12, then 16, plays 12-16.
    for (int number : {12, 16}) {
        QAccessibleInterface* square = board->child(number - 1);
        auto* action = square->actionInterface();
        ASSERT_NE(action, nullptr);
        action->doAction(QAccessibleActionInterface::pressAction());
    }
    ASSERT_EQ(Turns(w).size(), 1u);
    EXPECT_EQ(TurnNotation(Turns(w)[0]), "12-16");
    EXPECT_EQ(board->child(11)->text(QAccessible::Name), "square 12, empty");
    EXPECT_EQ(board->child(15)->text(QAccessible::Name), "square 16, black man");

    // The opponent's answer is told as the board's description.
    EXPECT_TRUE(board->text(QAccessible::Description).isEmpty() ||
                !board->text(QAccessible::Description).startsWith("Opponent"));
    w.Match().ReceiveText(MakeMoveMessage(2, 1, 3, 2, 0, false));
    ASSERT_EQ(Turns(w).size(), 2u);
    EXPECT_EQ(board->text(QAccessible::Description),
              "Opponent moved " + TurnNotation(Turns(w)[1]));
    // A move of the player's own is not told.
    Press({Qt::Key_Down, Qt::Key_Return, Qt::Key_Up, Qt::Key_Left, Qt::Key_Return});
    EXPECT_EQ(board->text(QAccessible::Description),
              "Opponent moved " + TurnNotation(Turns(w)[1]));

    // A step of the side to move, one row ahead.
    const auto aStep = [&](int Side) -> std::array<int, 4> {
        const TGame& game = w.Match().Game();
        const int ahead = Side == 0 ? 1 : -1;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                for (int to : {col - 1, col + 1})
                    if (game.At(row, col).Side == Side &&
                        game.Judge(row, col, row + ahead, to).Legal)
                        return {row, col, row + ahead, to};
        return {-1, -1, -1, -1};
    };
    if (w.Match().Game().SideToMove() == 1) {
        const auto own = aStep(1);
        ASSERT_TRUE(w.Match().TryMove(own[0], own[1], own[2], own[3]));
        EXPECT_EQ(board->text(QAccessible::Description),
                  "Opponent moved " + TurnNotation(Turns(w)[1]));
    }
    // The opponent's move with a pass after it in one read: the move is
    // told, though the pass (the player's turn handed on) came last.
    const size_t before = Turns(w).size();
    const auto theirs = aStep(0);
    ASSERT_GE(theirs[0], 0);
    w.Match().ReceiveText(MakeMoveMessage(theirs[0], theirs[1], theirs[2], theirs[3], 0, false) +
                          PassMessage);
    ASSERT_EQ(Turns(w).size(), before + 2);
    EXPECT_EQ(board->text(QAccessible::Description),
              "Opponent moved " + TurnNotation(Turns(w)[before]));
}

namespace {

QByteArray Ext(TExtension Kind, const QByteArray& Data = QByteArray()) {
    return MakeExtensionMessage(Kind, Data);
}

} // namespace

// While the board has the focus its cursor shows the state of the moment,
// whatever changed it: no key needs pressing for the frame to catch up.
TEST_F(KeyboardPlayTest, CursorFrameFollowsWhatTheOpponentDoes) {
    const struct {
        const char* what;
        bool host;
        std::function<void(TDramlet&)> happen;
        int row, col; // where the cursor is afterwards
        bool holding;
    } cases[] = {
        {"the opponent moves onto the cursor's square", true,
         [this](TDramlet& w) {
             Press({Qt::Key_Return, Qt::Key_Up, Qt::Key_Return, Qt::Key_Up});
             w.Match().ReceiveText(MakeMoveMessage(2, 1, 3, 2, 0, false));
             ASSERT_EQ(w.Match().Game().TurnCount(), 2);
         },
         3, 2, false},
        {"a takeback of the opponent's move puts the piece held back", true,
         [this](TDramlet& w) {
             Press({Qt::Key_Return, Qt::Key_Up, Qt::Key_Return});
             w.Match().ReceiveText(MakeMoveMessage(2, 1, 3, 0, 0, false));
             Press({Qt::Key_Return}); // picks the piece on 16 up again
             ASSERT_TRUE(w.BoardCursor().Holding());
             w.Match().ReceiveText(Ext(TExtension::TakebackAsk, "2"));
             w.Match().AcceptRequest();
             ASSERT_EQ(w.Match().Game().TurnCount(), 1);
         },
         4, 1, false},
        {"the opponent's new game puts the cursor on the own side", false,
         [this](TDramlet& w) {
             Press({Qt::Key_Right, Qt::Key_Right});
             w.Match().DecideForTest(true);
             w.Match().ReceiveText(RestartMessage);
         },
         2, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDramlet& w = Playing(c.host);
        w.Match().ReceiveText(QByteArray(HelloMessage) + Ext(TExtension::Features, TPeerChannel::OwnFeatures()));
        w.Board->setFocus();
        c.happen(w);
        QApplication::processEvents();
        EXPECT_EQ(w.BoardCursor().Row(), c.row);
        EXPECT_EQ(w.BoardCursor().Col(), c.col);
        EXPECT_EQ(w.BoardCursor().Holding(), c.holding);
        QWidget* frame = w.Board->CursorFrame();
        const auto shown = [&] {
            return std::tuple(frame->isVisible(), frame->geometry(), frame->grab().toImage());
        };
        const auto now = shown();
        EXPECT_TRUE(std::get<0>(now));
        EXPECT_EQ(std::get<1>(now), QRect(w.Board->mapTo(&w, w.Board->SquareRect(c.row, c.col).topLeft()),
                                          QSize(w.Board->Square(), w.Board->Square())));
        // As a key press would draw it.
        w.Board->CursorChanged();
        EXPECT_TRUE(now == shown());
        window.reset();
    }
}

// After Start, and after Join with an address, the focus fell to the "You"
// address box (the next control that takes it once the pressed button greys
// out), so a line typed at once went nowhere. A cancelled Join changes nothing.
TEST_F(KeyboardPlayTest, StartAndJoinLeaveTheFocusInTheChatInput) {
    const struct {
        const char* pressed;
        bool join;
        bool confirmed;
        bool chatAfter;
    } cases[] = {
        {"Start", false, true, true},
        {"Join, address given", true, true, true},
        {"Join, cancelled", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        window.reset();
        TDramlet& w = Open();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.AskAddress = [&](QString& address) {
            address = QStringLiteral("127.0.0.1");
            return c.confirmed;
        };
        QToolButton* button = c.join ? w.SpeedButton2 : w.SpeedButton1;
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        if (c.chatAfter) {
            EXPECT_EQ(QApplication::focusWidget(), w.Memo2)
                << "focus on " << qPrintable(QApplication::focusWidget()
                                                 ? QApplication::focusWidget()->objectName()
                                                 : QStringLiteral("nothing"))
                << ", " << qPrintable(w.StatusPanels[0]->text());
        } else {
            EXPECT_EQ(QApplication::focusWidget(), button);
            EXPECT_TRUE(w.SpeedButton1->isEnabled());
            EXPECT_TRUE(w.SpeedButton2->isEnabled());
        }
    }
}
