#include "app/CaretRest.h"

#include "support/test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Counts the timer events that reach an input's text control: each is one
// blink of its caret.
class TBlinkCounter : public QObject {
public:
    explicit TBlinkCounter(QWidget* input) : FInput(input) { qApp->installEventFilter(this); }
    ~TBlinkCounter() override { qApp->removeEventFilter(this); }
    int Blinks = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && watched->parent() == FInput) ++Blinks;
        return false;
    }

private:
    QWidget* FInput;
};

void RunFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop for a while and says how often the caret blinked meanwhile.
int BlinksDuring(TBlinkCounter& counter, int ms) {
    counter.Blinks = 0;
    RunFor(ms);
    return counter.Blinks;
}

// The caret blinks: a few blinks come, however slowly a busy machine
// delivers them (the bound only keeps a caret that never blinks from
// hanging the test).
bool Blinking(TBlinkCounter& counter) {
    counter.Blinks = 0;
    return WaitFor([&] { return counter.Blinks > 2; }, 30000);
}

void Type(QWidget* to, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
}

void Click(QWidget* on) {
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, on->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, on->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(on, &press);
    QApplication::sendEvent(on, &release);
}

// A focused input with a fast caret (a blink every 20 ms), restored after.
class CaretRestTest : public ::testing::Test {
protected:
    void SetUp() override {
        FFlashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(40);
        Input.show();
        Input.activateWindow();
        Input.setFocus();
        ASSERT_TRUE(WaitFor([this] { return Input.hasFocus(); }));
    }
    void TearDown() override { QApplication::setCursorFlashTime(FFlashTime); }

    QPlainTextEdit Input;
    int FFlashTime = 0;
};

} // namespace

TEST_F(CaretRestTest, CaretStopsBlinkingAfterTheRestAndBlinksAgainOnInput) {
    TBlinkCounter counter(&Input);
    TCaretRest rest(nullptr, 300);
    EXPECT_TRUE(Blinking(counter)) << "the caret blinks while the user is active";
    ASSERT_TRUE(WaitFor([&] { return rest.Resting(); }, 2000));
    EXPECT_EQ(BlinksDuring(counter, 200), 0) << "no wake-ups once the rest has begun";
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);

    Type(&Input, Qt::Key_A, QStringLiteral("a"));
    EXPECT_FALSE(rest.Resting());
    EXPECT_EQ(QApplication::cursorFlashTime(), 40);
    EXPECT_TRUE(Blinking(counter)) << "a key brings the blinking back";
    EXPECT_EQ(Input.toPlainText(), QStringLiteral("a"));
}

TEST_F(CaretRestTest, InputBeforeTheRestPutsItOff) {
    TCaretRest rest(nullptr, 300);
    for (int i = 0; i < 4; ++i) {
        RunFor(150);
        Click(Input.viewport());
    }
    EXPECT_FALSE(rest.Resting()) << "600 ms with a click every 150 ms is no rest of 300 ms";
    ASSERT_TRUE(WaitFor([&] { return rest.Resting(); }, 2000));
}

TEST_F(CaretRestTest, FocusEndsTheRestAndTheBlinkPeriodComesBackWhenItGoes) {
    QPlainTextEdit other;
    {
        TCaretRest rest(nullptr, 100);
        ASSERT_TRUE(WaitFor([&] { return rest.Resting(); }, 2000));
        other.show();
        other.activateWindow();
        other.setFocus();
        ASSERT_TRUE(WaitFor([&] { return other.hasFocus(); }));
        EXPECT_FALSE(rest.Resting());
        EXPECT_EQ(QApplication::cursorFlashTime(), 40);
        ASSERT_TRUE(WaitFor([&] { return rest.Resting(); }, 2000));
    }
    EXPECT_EQ(QApplication::cursorFlashTime(), 40) << "a rest ended with its owner";
}

TEST_F(CaretRestTest, WaitsForNothingWhileNothingHasTheFocus) {
    TCaretRest rest(nullptr, 150);
    Input.clearFocus();
    RunFor(400);
    EXPECT_FALSE(rest.Resting()) << "no caret blinks, so no timer of its own fires either";
    Input.setFocus();
    ASSERT_TRUE(WaitFor([&] { return rest.Resting(); }, 2000)) << "focus arms the rest again";
}
