// The board's picture as the window grows and as it is turned for the red
// player: the same picture at every size, the whole board at the smallest
// window, and the pointer mapped through the same size and turn.
#include "support/window_fixture.h"

#include "app/GameMenu.h"
#include "protocol/Messages.h"
#include "session/DisplaySettings.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

namespace {

// The board as the screen shows it, pieces included (the cursor's frame,
// shown only with the focus, is not).
QImage BoardShot(TDramlet& w) {
    QApplication::processEvents();
    return w.panel11->grab(w.Board->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// How far two pictures of one size are apart: the share of pixels of which
// some colour differs by more than a quarter of its range.
double FarApart(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                    std::abs(qBlue(p[x]) - qBlue(q[x]))});
            if (d > 64) ++differing;
        }
    }
    return double(differing) / (a.width() * a.height());
}

void SendMouse(QWidget* shape, QEvent::Type type, QPoint local) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, shape->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(shape, &event);
}

// A scene with every kind of thing the board shows, in a game of the given
// side: men of both sides, a king of each, a piece taken off, and the marks
// of black's jump that was the last move (from, landed, taken).
void SetScene(TDramlet& w, bool Host) {
    w.Match().PlayOffline(Host);
    w.Match().ArrangeForTest([](TGame& g) {
        g.Place(1, 9, 3, 2, true);
        g.Place(0, 4, 4, 5, true);
        g.Place(0, 10, 4, 3);
        g.Remove(0, 12);
        g.Remove(1, 12);
    });
    if (Host)
        ASSERT_TRUE(w.Match().TryMove(5, 2, 3, 4));
    else
        w.Match().ReceiveText(MakeMoveMessage(5, 2, 3, 4, 10, false));
    ASSERT_EQ(w.Match().Game().TurnCount(), 1);
    ASSERT_TRUE(w.Match().Game().At(4, 3).Empty());
}

void OpenWithOwnAtBottom(bool On) {
    QSettings store(TSettingsStore::Location(), TSettingsStore::Format());
    store.setValue("Display/OwnAtBottom", On ? "true" : "false");
}

} // namespace

using BoardViewTest = WindowTest;

// The smallest window the desktop can make of it still shows the whole board,
// at the default size, above the status bar.
TEST_F(BoardViewTest, SmallestWindowShowsTheWholeBoard) {
    TDramlet& w = Open();
    w.show();
    w.resize(1, 1);
    QApplication::processEvents();
    EXPECT_EQ(w.size(), w.minimumSize());
    EXPECT_EQ(w.Board->size(), QSize(256, 256));
    const QRect board(w.Board->mapTo(&w, QPoint()), w.Board->size());
    const QRect room(w.Panel2->mapTo(&w, QPoint()), w.Panel2->size());
    EXPECT_TRUE(room.contains(board)) << room.height();
    EXPECT_LE(board.bottom(), w.StatusBar1->y());
    EXPECT_TRUE(w.Board->visibleRegion().contains(w.Board->rect()));
}

TEST_F(BoardViewTest, OwnAtBottomIsKeptAndOffUntilSwitchedOn) {
    {
        TDramlet& w = Open();
        ASSERT_NE(w.GameMenu->OwnAtBottomAction, nullptr);
        QAction* turn = w.GameMenu->OwnAtBottomAction;
        EXPECT_FALSE(turn->isChecked());
        EXPECT_TRUE(w.ViewMenu1->actions().contains(turn));
        EXPECT_TRUE(turn->text().contains(u'&'));
        EXPECT_FALSE(turn->shortcut().isEmpty());
        turn->setChecked(true);
        EXPECT_TRUE(TDisplaySettings::Load(TSettingsStore::Location()).OwnAtBottom);
        window.reset();
    }
    EXPECT_TRUE(Open().GameMenu->OwnAtBottomAction->isChecked());
    window.reset();
    // What the store holds, as the switch reads it.
    const struct {
        const char* stored;
        bool on;
    } cases[] = {{nullptr, false}, {"true", true}, {" TRUE ", true}, {"false", false}, {"yes", false}};
    for (const auto& c : cases) {
        QSettings store(TSettingsStore::Location(), TSettingsStore::Format());
        if (c.stored)
            store.setValue("Display/OwnAtBottom", c.stored);
        else
            store.remove("Display/OwnAtBottom");
        store.sync();
        EXPECT_EQ(TDisplaySettings::Load(TSettingsStore::Location()).OwnAtBottom, c.on) << (c.stored ? c.stored : "none");
    }
    // Saved and read back with the other switches.
    TDisplaySettings settings;
    settings.OwnAtBottom = true;
    settings.Sound = false;
    ASSERT_TRUE(settings.Save(TSettingsStore::Location()));
    const TDisplaySettings read = TDisplaySettings::Load(TSettingsStore::Location());
    EXPECT_TRUE(read.OwnAtBottom);
    EXPECT_FALSE(read.Sound);
    EXPECT_TRUE(read.LastMove);
}

// Turned, the red player's pieces stand at the bottom; the mouse and the game
// still agree on every square, and black's board is never turned.
TEST_F(BoardViewTest, TurnedBoardShowsAndTakesTheSquaresTurned) {
    OpenWithOwnAtBottom(true);
    TDramlet& w = Open();
    w.show();
    w.Match().PlayOffline(false); // red
    QApplication::processEvents();
    // Red's piece 9 rests on (2, 1): shown on the screen's (5, 6).
    EXPECT_EQ(w.PieceShown(0, 9).Body.topLeft(), w.Board->pos() + QPoint(6 * 32 + 4, 5 * 32 + 4));
    EXPECT_EQ(w.PieceShown(1, 12).Body.topLeft(), w.Board->pos() + QPoint(1 * 32 + 4, 0 * 32 + 4));
    w.Match().ReceiveText(MakeMoveMessage(5, 0, 4, 1, 0, false)); // black's 12-16
    // Dragged from the screen's (5, 6) to the screen's (4, 5): the game's (2, 1) to (3, 2).
    const auto body = [&] { return w.PieceShown(0, 9).Body.topLeft(); };
    const QPoint target(5 * 32 + 16, 4 * 32 + 16);
    SendMouse(w.Board, QEvent::MouseButtonPress, body() - w.Board->pos() + QPoint(12, 12));
    ASSERT_TRUE(w.Drag().Holding());
    EXPECT_EQ(w.Drag().FromRow(), 2);
    EXPECT_EQ(w.Drag().FromCol(), 1);
    SendMouse(w.Board, QEvent::MouseMove, target);
    SendMouse(w.Board, QEvent::MouseButtonRelease, target);
    ASSERT_EQ(w.Match().Game().TurnCount(), 2);
    EXPECT_EQ(w.Match().Game().At(3, 2).Side, 0);
    EXPECT_EQ(body(), w.Board->pos() + QPoint(5 * 32 + 4, 4 * 32 + 4));
    // Switched off, the board is shown as the game counts it at once.
    w.GameMenu->OwnAtBottomAction->setChecked(false);
    EXPECT_EQ(body(), w.Board->pos() + QPoint(2 * 32 + 4, 3 * 32 + 4));
    window.reset();

    TDramlet& black = Open();
    black.show();
    black.Match().PlayOffline(true);
    EXPECT_EQ(black.PieceShown(1, 12).Body.topLeft(), black.Board->pos() + QPoint(6 * 32 + 4, 7 * 32 + 4));
}

// The turned picture is the picture as the game counts it, turned half round:
// squares, pieces, kings and the last move's marks alike.
TEST_F(BoardViewTest, TurnedPictureIsThePictureTurnedRound) {
    OpenWithOwnAtBottom(true);
    TDramlet& w = Open();
    w.show();
    SetScene(w, false);
    const QImage straight = [&] {
        w.GameMenu->OwnAtBottomAction->setChecked(false);
        return BoardShot(w);
    }();
    w.GameMenu->OwnAtBottomAction->setChecked(true);
    const QImage turned = BoardShot(w);
    ASSERT_EQ(turned.size(), QSize(256, 256));
    EXPECT_NE(turned, straight);
    // Antialiased edges may fall a pixel's share otherwise: a few pixels apart at most.
    EXPECT_LT(FarApart(turned, straight.mirrored(true, true)), 0.002);
}

namespace {

// The window sizes the board is drawn at: the default, the smallest, two
// larger, and one whose squares are twice the default's at scale 1.
struct TShotSize {
    const char* Name;
    int Width, Height; // the height below the menu bar
};
const TShotSize ShotSizes[] = {{"default", 574, 359},  {"small", 1, 1},        {"medium", 800, 560},
                               {"large", 1280, 900},   {"double", 900, 615}};

} // namespace

// Run by the test below in a process of its own, at the screen scale it was
// given: writes the board's picture at each size into $DRAMLET_BOARD_SHOTS.
TEST_F(BoardViewTest, DISABLED_DrawsTheBoardForTheTestBelow) {
    const QString folder = qEnvironmentVariable("DRAMLET_BOARD_SHOTS");
    ASSERT_FALSE(folder.isEmpty());
    TDramlet& w = Open();
    w.show();
    SetScene(w, true);
    for (const TShotSize& size : ShotSizes) {
        w.resize(size.Width, size.Height + w.MainMenu1->height());
        ASSERT_TRUE(BoardShot(w).save(folder + u'/' + QLatin1String(size.Name) + ".png"));
    }
}

// At every size and screen scale the board is the default-size picture grown:
// the same squares, pieces, kings and marks in the same places, drawn sharp
// for the screen's pixels.
TEST_F(BoardViewTest, BoardIsTheSamePictureAtEverySizeAndScale) {
    QTemporaryDir shots;
    for (const char* scale : {"1", "2"}) {
        const QString folder = shots.filePath(QLatin1String(scale));
        ASSERT_TRUE(QDir().mkpath(folder));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_SCALE_FACTOR", scale);
        environment.insert("DRAMLET_BOARD_SHOTS", folder);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=BoardViewTest.DISABLED_DrawsTheBoardForTheTestBelow",
                     "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(child.waitForFinished(-1));
        ASSERT_EQ(child.exitCode(), 0) << "scale " << scale;
    }
    const auto shot = [&](const char* scale, const char* name) {
        return QImage(shots.filePath(QLatin1String(scale) + u'/' + QLatin1String(name) + ".png"))
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage reference = shot("1", "default");
    ASSERT_EQ(reference.size(), QSize(256, 256));
    // The smallest window shows the board at its default size.
    EXPECT_EQ(shot("1", "small"), reference);
    for (const char* scale : {"1", "2"})
        for (const char* name : {"default", "small", "medium", "large"}) {
            SCOPED_TRACE(std::string(name) + " at scale " + scale);
            const QImage drawn = shot(scale, name);
            ASSERT_FALSE(drawn.isNull());
            EXPECT_EQ(drawn.width() % 8, 0);
            if (std::string(name) == "medium" || std::string(name) == "large") {
                EXPECT_GT(drawn.width(), 256 * std::atoi(scale));
            }
            // Shrunk back to the default size, each pixel the average of the
            // pixels it covers. Pieces' sizes are rounded to whole pixels at
            // each size, which moves the antialiased rim of some of them by
            // less than a pixel of the default size: those rim pixels (about
            // under 0.2% measured) may come out a quarter of the colour range apart.
            // One piece out of place makes 2%, an outline or a mark that did
            // not grow over 1%, pieces that did not grow 10%.
            const QImage shrunk =
                drawn.scaled(reference.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const double apart = FarApart(shrunk, reference);
            EXPECT_LT(apart, 0.008) << apart;
        }
    // Sharp: at scale 2 the board has a pixel of its own for each of the
    // screen's, as a board of twice the squares at scale 1 has.
    const QImage doubled = shot("1", "double");
    ASSERT_EQ(doubled.size(), QSize(512, 512));
    const double apart = FarApart(shot("2", "default"), doubled);
    EXPECT_LT(apart, 0.001) << apart;
}
