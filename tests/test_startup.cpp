#include "app/Errors.h"
#include "app/Startup.h"
#include "app/boardclass.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <csignal>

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
        QTimer::singleShot(5000, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->hide();
        });
        QElapsedTimer timer;
        timer.start();
        ShowErrorBox(QStringLiteral("Something went wrong"));
        EXPECT_LT(timer.elapsed(), 4000);
        EXPECT_FALSE(w->isVisible());
        QSettings store(TScoreStore::Location(), QSettings::IniFormat);
        EXPECT_EQ(store.value("Scores/Wins").toString(), QString::number(wins));
    }
}
