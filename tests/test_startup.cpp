#include "app/Errors.h"
#include "app/Startup.h"
#include "app/boardclass.h"
#include "dialogs/Simpleabout.h"
#include "protocol/Messages.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

// A termination signal that came while a message box was open waited until
// the box was dismissed: the counts were neither saved nor the program ended.
TEST(StartupTest, TerminationSignalSavesAndEndsAlsoUnderAModalBox) {
    const struct {
        const char* name;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    int wins = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TProgram program;
        program.Start();
        TDramlet* w = program.Window();
        ASSERT_TRUE(w->isVisible());
        w->Match().SetCounts(++wins, w->Match().Losses()); // a count the store does not hold yet
        QTimer::singleShot(100, [&] { raise(c.signal); });
        // Should the signal not end the box, the test fails instead of hanging.
        QTimer::singleShot(30000, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->hide();
        });
        QElapsedTimer timer;
        timer.start();
        ShowErrorBox(QStringLiteral("Something went wrong"));
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_FALSE(w->isVisible());
        QSettings store(TSettingsStore::Location(), TSettingsStore::Format());
        EXPECT_EQ(store.value("Scores/Wins").toString(), QString::number(wins));
    }
}

// A burst of signals while the event loop is busy elsewhere must neither
// block the handler on a full wake-up pipe (the process would hang in it) nor
// change errno under the code it interrupted; one wake-up still ends the run.
TEST(StartupTest, SignalBurstNeverBlocksTheHandlerAndKeepsErrno) {
    TProgram program;
    program.Start();
    TDramlet* w = program.Window();
    ASSERT_TRUE(w->isVisible());
    // A watchdog: should the handler block, the test ends with a failure
    // rather than hang the suite.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            std::fprintf(stderr, "the signal handler blocked on its wake-up pipe\n");
            std::_Exit(3);
        }
    });
    bool errnoKept = true;
    for (int i = 0; i < 20000; ++i) {
        errno = ERANGE;
        raise(SIGTERM);
        if (errno != ERANGE) errnoKept = false;
    }
    done = true;
    watchdog.join();
    EXPECT_TRUE(errnoKept) << "the handler changed errno";
    QElapsedTimer timer;
    timer.start();
    while (w->isVisible() && timer.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(w->isVisible());
}

// A signal in the middle of a game asks nothing, also while the question to
// leave is already open: the counts are saved as they are, nothing is
// resigned, and the window goes.
TEST(StartupTest, TerminationSignalInAGameLeavesWithoutAsking) {
    const QByteArray hello = QByteArray(HelloMessage) +
                             MakeExtensionMessage(TExtension::Features, TPeerChannel::OwnFeatures());
    for (bool questionOpen : {false, true}) {
        SCOPED_TRACE(questionOpen ? "with the question open" : "with no question");
        ClearScoreStore();
        TProgram program;
        program.Start();
        TDramlet* w = program.Window();
        ASSERT_TRUE(w->isVisible());
        QByteArray sent;
        w->Match().PlayOffline(true, [&](const QByteArray& bytes) { sent += bytes; });
        w->Match().ReceiveText(hello);
        ASSERT_TRUE(w->Match().TryMove(5, 0, 4, 1));
        w->Match().SetCounts(7, 3); // counts the store does not hold yet
        if (questionOpen) {
            w->Exit1Click();
            ASSERT_TRUE(w->LeaveQuestion());
            ASSERT_TRUE(w->isVisible());
        }
        sent.clear();
        raise(SIGTERM);
        ASSERT_TRUE(WaitFor([&] { return !w->isVisible(); }));
        EXPECT_FALSE(w->LeaveQuestion());
        EXPECT_TRUE(w->Match().IsClosed());
        EXPECT_EQ(sent, "") << "something was sent to the peer, a resignation?";
        QSettings store(TSettingsStore::Location(), TSettingsStore::Format());
        EXPECT_EQ(store.value("Scores/Wins").toString(), "7");
        EXPECT_EQ(store.value("Scores/Losses").toString(), "3");
    }
}

// Most runs never open the About window: it is made when first asked for,
// on the main window, and goes with it.
TEST(StartupTest, AboutWindowIsMadeWhenFirstAskedFor) {
    {
        TProgram program;
        program.Start();
        EXPECT_EQ(AboutBox, nullptr);
        QString caption;
        QTimer::singleShot(0, [&] {
            if (AboutBox) caption = AboutBox->windowTitle();
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        program.Window()->About1Click();
        ASSERT_NE(AboutBox, nullptr);
        EXPECT_EQ(AboutBox->parent(), program.Window());
        EXPECT_EQ(caption, "About Dramlet");
    }
    EXPECT_EQ(AboutBox, nullptr);
    // A window without the program: its box goes with it all the same.
    {
        TDramlet window;
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        window.About1Click();
        EXPECT_NE(AboutBox, nullptr);
    }
    EXPECT_EQ(AboutBox, nullptr);
}
