#include "app/FramePacer.h"

#include "support/test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Long enough for a handful of changes with their event processing even under
// wine on a busy machine (several milliseconds each there).
constexpr int FrameMs = 200;

// A window that counts its paints and shows a number it is told.
class TCountingWindow : public QWidget {
public:
    int Paints = 0;
    int Shown = -1;
    int Value = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++Paints;
        Shown = Value;
        QPainter(this).fillRect(rect(), QColor(Value % 256, 0, 0));
    }
};

struct FramePacer : ::testing::Test {
    void SetUp() override {
        window.resize(120, 80);
        window.show();
        ASSERT_TRUE(WaitFor([&] { return window.Paints > 0; }));
        // Past the frame of the first paint, so that each test starts quiet.
        Settle();
    }
    void Settle() {
        ASSERT_TRUE(WaitFor([&] { return !pacer->Holding(); }));
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < FrameMs + 10)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Changes the window and asks for a repaint, as a received message does.
    void Change(int value) {
        window.Value = value;
        window.update();
    }
    void Turn() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TCountingWindow window;
    TFramePacer* pacer = new TFramePacer(&window, FrameMs);
};

} // namespace

TEST_F(FramePacer, AChangeAfterAQuietFrameIsPaintedAtOnce) {
    const int before = window.Paints;
    Change(7);
    Turn();
    EXPECT_EQ(window.Paints, before + 1);
    EXPECT_EQ(window.Shown, 7);
    EXPECT_FALSE(pacer->Holding()) << "nothing waits once the change is shown";
}

TEST_F(FramePacer, ChangesWithinAFrameArePaintedOnceAtItsEndWithTheLatestState) {
    QElapsedTimer clock;
    Change(1);
    Turn();
    clock.start();
    const int afterFirst = window.Paints;
    for (int value = 2; value <= 7; ++value) {
        Change(value);
        Turn();
    }
    ASSERT_LT(clock.elapsed(), FrameMs) << "the changes must fall within one frame";
    EXPECT_EQ(window.Paints, afterFirst) << "no paint before the frame is over";
    EXPECT_TRUE(pacer->Holding());
    ASSERT_TRUE(WaitFor([&] { return window.Paints > afterFirst; }, 5 * FrameMs));
    EXPECT_GE(clock.elapsed(), FrameMs - 15) << "held to the end of the frame";
    EXPECT_EQ(window.Paints, afterFirst + 1);
    EXPECT_EQ(window.Shown, 7) << "the held paint shows every change made meanwhile";
    Settle();
    EXPECT_EQ(window.Paints, afterFirst + 1) << "and nothing is painted again after it";
}

TEST_F(FramePacer, AStreamOfChangesIsPaintedAboutOnceAFrame) {
    const int before = window.Paints;
    QElapsedTimer clock;
    clock.start();
    int value = 100;
    while (clock.elapsed() < 6 * FrameMs) {
        Change(++value);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    ASSERT_TRUE(WaitFor([&] { return !pacer->Holding(); }));
    QCoreApplication::processEvents();
    const int paints = window.Paints - before;
    EXPECT_GE(paints, 4);
    EXPECT_LE(paints, 8) << "one paint a frame, not one per change";
    EXPECT_EQ(window.Shown, value) << "the last change is on the screen";
}
