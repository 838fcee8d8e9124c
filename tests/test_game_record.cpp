// The window's "Game" menu against a scripted peer: the last move marked on
// the board, the live move list, saving the game, reviewing a file while a
// game is on (the review never sends a byte) and the sound switch.
#include "app/GameMenu.h"
#include "game/Game.h"
#include "session/GameFiles.h"
#include "support/game_fixture.h"
#include "support/played_game.h"
#include "support/turns.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// What the board picture shows on a square: the marks tell themselves apart
// by where they draw (the frame at the edge, the ring or cross in the middle).
enum class TShown { None, From, Landed, Taken };

bool Plain(const QImage& canvas, int x, int y, int row, int col) {
    const QColor expected = (row + col) % 2 == 0 ? QColor(Qt::white) : QColor(128, 128, 128);
    return canvas.pixelColor(x, y) == expected;
}

TShown ShownAt(const TDramlet& w, int number) {
    int row = 0, col = 0;
    SquareOfNumber(number, row, col);
    const QImage& canvas = w.Board->Canvas;
    const bool edge = !Plain(canvas, col * 32 + 2, row * 32 + 2, row, col);
    const bool middle = !Plain(canvas, col * 32 + 16, row * 32 + 16, row, col);
    if (edge && middle) return TShown::From;
    if (edge) return TShown::Landed;
    if (middle) return TShown::Taken;
    return TShown::None;
}

// Every square of the board that shows a mark, by number.
std::map<int, TShown> MarkedSquares(const TDramlet& w) {
    std::map<int, TShown> marked;
    for (int n = 1; n <= 32; ++n)
        if (const TShown shown = ShownAt(w, n); shown != TShown::None) marked[n] = shown;
    return marked;
}

// The opening of the played game: red's 19x10x1 is a double jump that crowns.
const char* const* const Opening = PlayedGame;

} // namespace

class GameRecordTest : public GameTest {
protected:
    // Plays the moves from the starting copy's side: black's by dragging,
    // red's sent by the peer, each one handled before the next.
    void Play(const std::vector<QString>& moves) {
        for (const QString& move : moves) {
            TTurnRecord turn;
            ASSERT_TRUE(replay.Play(PathOf(move), move.contains(u'x'), turn)) << move.toStdString();
            for (size_t i = 0; i < turn.Steps.size(); ++i) {
                const TMoveStep& s = turn.Steps[i];
                // A sequence ended by a pass had a further jump open.
                const bool more = i + 1 < turn.Steps.size() || turn.Passed;
                if (turn.Side == 1) {
                    const TCell piece = window->Match().Game().At(s.FromRow, s.FromCol);
                    ASSERT_EQ(piece.Side, 1) << move.toStdString();
                    Drag(Black(piece.Index), s.ToRow, s.ToCol);
                    ASSERT_TRUE(peer.Expect(MakeMoveMessage(s.FromRow, s.FromCol, s.ToRow, s.ToCol,
                                                            s.Captured, more)));
                } else {
                    peer.Send(MakeMoveMessage(s.FromRow, s.FromCol, s.ToRow, s.ToCol, s.Captured,
                                              more));
                }
            }
            if (turn.Passed && turn.Side == 1) {
                window->PassClick();
                ASSERT_TRUE(peer.Expect(PassMessage));
            } else if (turn.Passed) {
                peer.Send(PassMessage);
            }
            ASSERT_TRUE(Synced());
            ASSERT_EQ(window->Match().Game().Turns().back(), turn) << move.toStdString();
        }
    }
    static std::vector<QString> Moves(const char* const* first, const char* const* last) {
        return std::vector<QString>(first, last);
    }
    QStringList MoveListLines() const {
        return window->GameMenu->MoveList()->Text().split(u'\n');
    }
    TGame replay;
};

using K = TShown;

// The opponent's step marks its two squares; a jump sequence marks every
// square it landed on and where the pieces it took stood; the next move
// replaces the marks and a new game clears them.
TEST_F(GameRecordTest, LastMoveIsMarkedAfterEachMoveAndClearedByANewGame) {
    TDramlet& w = Host();
    EXPECT_TRUE(MarkedSquares(w).empty());
    Play(Moves(Opening, Opening + 2));
    EXPECT_EQ(MarkedSquares(w), (std::map<int, TShown>{{23, K::From}, {18, K::Landed}}));
    if (const char* dir = std::getenv("DRAMLET_SHOTS_DIR"))
        w.grab().save(QDir(QLatin1String(dir)).filePath(QStringLiteral("last-move-step.png")));
    Play(Moves(Opening + 2, Opening + 3));
    EXPECT_EQ(MarkedSquares(w), (std::map<int, TShown>{{10, K::From}, {14, K::Landed}}));
    Play(Moves(Opening + 3, Opening + 12));
    EXPECT_EQ(MarkedSquares(w), (std::map<int, TShown>{{19, K::From},
                                                       {15, K::Taken},
                                                       {10, K::Landed},
                                                       {6, K::Taken},
                                                       {1, K::Landed}}));
    if (const char* dir = std::getenv("DRAMLET_SHOTS_DIR"))
        w.grab().save(QDir(QLatin1String(dir)).filePath(QStringLiteral("last-move-jump.png")));

    // A new game: the winner's restart is what the starting copy sends.
    window->Match().DecideForTest(true);
    w.RestartGame();
    ASSERT_TRUE(peer.Expect(RestartMessage));
    EXPECT_TRUE(MarkedSquares(w).empty());
}

// The menu switch takes the marks off at once and is kept for the next run;
// switched on again, the last move shows again.
TEST_F(GameRecordTest, LastMoveSwitchIsKeptInTheStore) {
    TDramlet& w = Host();
    Play(Moves(Opening, Opening + 2));
    ASSERT_FALSE(MarkedSquares(w).empty());
    QAction* action = w.findChild<QAction*>(QStringLiteral("LastMoveAction"));
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isChecked());
    action->trigger();
    EXPECT_TRUE(MarkedSquares(w).empty());
    EXPECT_EQ(QSettings(TSettingsStore::Location(), TSettingsStore::Format()).value("Display/LastMove"),
              "false");
    action->trigger();
    EXPECT_EQ(MarkedSquares(w), (std::map<int, TShown>{{23, K::From}, {18, K::Landed}}));
    action->trigger();

    // The next run starts with the marks off.
    window.reset();
    peer.socket.reset();
    TDramlet& again = Open();
    EXPECT_FALSE(again.findChild<QAction*>(QStringLiteral("LastMoveAction"))->isChecked());
    EXPECT_FALSE(again.GameMenu->ShowLastMove());
}

// The move sound plays only while the switch is on, and the switch is kept.
TEST_F(GameRecordTest, SoundSwitchSilencesTheMoveSound) {
    TDramlet& w = Host();
    Play(Moves(Opening, Opening + 2));
    const int played = w.SoundPlayer->PlayCount();
    EXPECT_GE(played, 2);
    QAction* sound = w.findChild<QAction*>(QStringLiteral("SoundAction"));
    ASSERT_TRUE(sound && sound->isChecked());
    sound->trigger();
    Play(Moves(Opening + 2, Opening + 4));
    EXPECT_EQ(w.SoundPlayer->PlayCount(), played);
    EXPECT_EQ(QSettings(TSettingsStore::Location(), TSettingsStore::Format()).value("Sound/On"), "false");
    sound->trigger();
    Play(Moves(Opening + 4, Opening + 5));
    EXPECT_EQ(w.SoundPlayer->PlayCount(), played + 1);
}

// The move list opened from the menu follows the game as it is played and
// shows the result once the game is decided.
TEST_F(GameRecordTest, MoveListFollowsTheGameLive) {
    TDramlet& w = Host();
    QAction* list = w.findChild<QAction*>(QStringLiteral("MoveListAction"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    list->trigger();
    ASSERT_TRUE(w.GameMenu->MoveList());
    EXPECT_TRUE(w.GameMenu->MoveList()->isVisible());
    EXPECT_EQ(w.GameMenu->MoveList()->Text(), QString());
    Play(Moves(Opening, Opening + 3));
    EXPECT_EQ(MoveListLines(), (QStringList{"1. 12-16 23-18", "2. 10-14"}));
    Play(Moves(Opening + 3, Opening + 12));
    EXPECT_EQ(MoveListLines().last(), QStringLiteral("6. 10-15 19x10x1"));
    if (const char* dir = std::getenv("DRAMLET_SHOTS_DIR")) {
        w.GameMenu->MoveList()->move(w.geometry().topRight() + QPoint(10, 0));
        w.GameMenu->MoveList()->grab().save(
            QDir(QLatin1String(dir)).filePath(QStringLiteral("move-list.png")));
    }
    // Red takes black's last piece: the result closes the list.
    Play(Moves(Opening + 12, std::end(PlayedGame)));
    EXPECT_TRUE(w.Match().GameDecided());
    EXPECT_EQ(MoveListLines().last(), QStringLiteral("Red wins: Black has no pieces left (1-0)"));
    EXPECT_EQ(MoveListLines().size(), 21);
}

// A closed move list is left alone while the game goes on, and shows the
// whole game again when it is opened.
TEST_F(GameRecordTest, ClosedMoveListIsWrittenWhenItOpens) {
    TDramlet& w = Host();
    QAction* list = w.findChild<QAction*>(QStringLiteral("MoveListAction"));
    list->trigger();
    Play(Moves(Opening, Opening + 2));
    const QString shown = w.GameMenu->MoveList()->Text();
    EXPECT_EQ(shown, "1. 12-16 23-18");
    w.GameMenu->MoveList()->close();
    Play(Moves(Opening + 2, Opening + 5));
    EXPECT_EQ(w.GameMenu->MoveList()->Text(), shown);
    list->trigger();
    EXPECT_EQ(MoveListLines(), (QStringList{"1. 12-16 23-18", "2. 10-14 24-19", "3. 14x23"}));
}

// "Save game..." writes the game played so far to the file chosen; read back
// it is the same game.
TEST_F(GameRecordTest, SaveGameWritesTheHistoryToTheChosenFile) {
    TDramlet& w = Host();
    Play(Moves(Opening, Opening + 12));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.pdn"));
    w.GameMenu->AskSavePath = [&] { return path; };
    QStringList told;
    w.GameMenu->Tell = [&](const QString& m) { told << m; };
    w.findChild<QAction*>(QStringLiteral("SaveAction"))->trigger();
    EXPECT_TRUE(told.isEmpty()) << told.join(u' ').toStdString();
    const TPdnRead read = OpenGameFile(path);
    ASSERT_TRUE(read.Ok) << read.Error.toStdString();
    EXPECT_EQ(read.Game.Turns, w.Match().Game().Turns());
    // The players' names as the match knows them; a classic peer sends none.
    EXPECT_EQ(read.Game.Black, w.Match().PlayerName());
    EXPECT_EQ(read.Game.White, QStringLiteral("Opponent")); // the opponent plays red
    EXPECT_EQ(read.Game.Result, TGameResult::Undecided);

    // Cancelled: nothing is written.
    w.GameMenu->AskSavePath = [] { return QString(); };
    QFile::remove(path);
    w.findChild<QAction*>(QStringLiteral("SaveAction"))->trigger();
    EXPECT_FALSE(QFile::exists(path));
}

// A game opened for review while a game is on: stepping through it forward
// and back changes nothing of the running game and sends the peer nothing.
TEST_F(GameRecordTest, ReviewWhileConnectedSendsNothingAndChangesNothing) {
    TDramlet& w = Host();
    Play(Moves(Opening, Opening + 4));
    const QString before = GameState(w);
    const std::vector<TTurnRecord> history = w.Match().Game().Turns();

    w.GameMenu->AskOpenPath = [] {
        return QStringLiteral(DRAMLET_TEST_DATA "/pdn/edwards-perez-2004.pdn");
    };
    w.findChild<QAction*>(QStringLiteral("OpenAction"))->trigger();
    TReviewWindow* review = w.GameMenu->LastReview();
    ASSERT_TRUE(review);
    EXPECT_TRUE(review->isVisible());
    EXPECT_EQ(review->TurnCount(), 20);
    QAction* forward = review->findChild<QAction*>(QStringLiteral("ReviewForward"));
    QAction* back = review->findChild<QAction*>(QStringLiteral("ReviewBack"));
    ASSERT_TRUE(forward && back);
    EXPECT_EQ(forward->shortcut(), QKeySequence(Qt::Key_Right));
    for (int i = 0; i < 25; ++i) forward->trigger();
    EXPECT_EQ(review->Shown(), 20);
    EXPECT_TRUE(review->MoveText().endsWith(QLatin1String("Red 26-22. Drawn (1/2-1/2)")))
        << review->MoveText().toStdString();
    for (int i = 0; i < 12; ++i) back->trigger();
    EXPECT_EQ(review->Shown(), 8);
    if (const char* dir = std::getenv("DRAMLET_SHOTS_DIR"))
        review->grab().save(QDir(QLatin1String(dir)).filePath(QStringLiteral("review.png")));
    // After 11-15 23-18 8-11 26-23 10-14 30-26 6-10 24-19: 15 black, 19 red.
    int row = 0, col = 0;
    SquareOfNumber(15, row, col);
    EXPECT_EQ(review->Position().At(row, col).Side, 1);
    SquareOfNumber(19, row, col);
    EXPECT_EQ(review->Position().At(row, col).Side, 0);
    review->findChild<QAction*>(QStringLiteral("ReviewLast"))->trigger();
    review->findChild<QAction*>(QStringLiteral("ReviewFirst"))->trigger();
    EXPECT_EQ(review->Shown(), 0);

    EXPECT_EQ(GameState(w), before);
    EXPECT_EQ(w.Match().Game().Turns(), history);
    EXPECT_TRUE(NothingSent());
    // The game goes on as before.
    Play(Moves(Opening + 4, Opening + 6));
}

// A file the reader refuses is told to the player; no review opens and the
// game is as it was.
TEST_F(GameRecordTest, BadFileIsToldAndOpensNothing) {
    TDramlet& w = Host();
    Play(Moves(Opening, Opening + 2));
    const QString before = GameState(w);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.pdn"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Event \"x\"]\n1. 11-15 23-19 2. 9-13 19x10 *\n");
    }
    w.GameMenu->AskOpenPath = [&] { return path; };
    QStringList told;
    w.GameMenu->Tell = [&](const QString& m) { told << m; };
    w.findChild<QAction*>(QStringLiteral("OpenAction"))->trigger();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QLatin1String("bad.pdn cannot be opened")));
    EXPECT_TRUE(told[0].contains(QLatin1String("move white 19x10 is not allowed")))
        << told[0].toStdString();
    EXPECT_FALSE(w.GameMenu->LastReview());
    EXPECT_EQ(GameState(w), before);
    EXPECT_TRUE(NothingSent());
}

// Every entry of the menu has a shortcut, and the menu sits before Help.
TEST_F(GameRecordTest, GameMenuEntriesWorkFromTheKeyboard) {
    TDramlet& w = Open();
    const QList<QAction*> menus = w.MainMenu1->actions();
    ASSERT_GE(menus.size(), 3);
    EXPECT_TRUE(std::any_of(menus.begin(), menus.end(),
                            [&](QAction* menu) { return menu->menu() == w.GameMenu->Menu; }));
    for (QAction* action : w.GameMenu->Menu->actions())
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
        }
}
