#include "app/FramePacer.h"

#include "support/manual_timers.h"
#include "support/test_support.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The frame's length; the test moves the pacer's time by hand.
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
    // Lets a whole frame go by, with the event loop turning, and delivers
    // any paint held or asked for meanwhile.
    void Settle() {
        Pass(FrameMs + 10);
        DeliverPosted();
    }
    // Moves the pacer's time by Ms, then lets the event loop deliver what
    // that asked for.
    void Pass(int Ms) {
        timers.Advance(Ms);
        Turn();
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

    TManualTimers timers;
    TCountingWindow window;
    TFramePacer* pacer = new TFramePacer(&window, FrameMs, timers);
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
    Change(1);
    Turn();
    const int afterFirst = window.Paints;
    // Six changes spread over the frame of the first one's paint.
    for (int value = 2; value <= 7; ++value) {
        Pass(FrameMs / 8);
        Change(value);
        Turn();
    }
    EXPECT_EQ(window.Paints, afterFirst) << "no paint before the frame is over";
    EXPECT_TRUE(pacer->Holding());
    Pass(FrameMs - 6 * (FrameMs / 8) - 1);
    EXPECT_EQ(window.Paints, afterFirst) << "held to the end of the frame";
    Pass(1);
    EXPECT_EQ(window.Paints, afterFirst + 1) << "painted when the frame is over";
    EXPECT_EQ(window.Shown, 7) << "the held paint shows every change made meanwhile";
    Settle();
    EXPECT_EQ(window.Paints, afterFirst + 1) << "and nothing is painted again after it";
}

TEST_F(FramePacer, AStreamOfChangesIsPaintedOnceAFrame) {
    const int before = window.Paints;
    // A change every millisecond for six frames.
    int value = 100;
    for (int ms = 0; ms < 6 * FrameMs; ++ms) {
        Change(++value);
        Pass(1);
    }
    Pass(FrameMs);
    EXPECT_FALSE(pacer->Holding());
    // At once for the first change, then at the end of each of the six frames.
    EXPECT_EQ(window.Paints - before, 7) << "one paint a frame, not one per change";
    EXPECT_EQ(window.Shown, value) << "the last change is on the screen";
}
