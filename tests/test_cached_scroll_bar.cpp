#include "app/CachedScrollBar.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/test_support.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct TBarState {
    const char* what;
    Qt::Orientation orientation;
    int maximum, page, value;
    bool enabled;
};

// Shows a plain scroll bar and a cached one side by side in the same state
// and returns what each looks like.
void Render(const TBarState& state, QImage& plain, QImage& cached) {
    QWidget window;
    QScrollBar reference(state.orientation, &window);
    auto* bar = new TCachedScrollBar(state.orientation, &window);
    const QSize size = state.orientation == Qt::Vertical ? QSize(16, 224) : QSize(224, 16);
    for (QScrollBar* b : {&reference, static_cast<QScrollBar*>(bar)}) {
        b->resize(size);
        b->setRange(0, state.maximum);
        b->setPageStep(state.page);
        b->setValue(state.value);
        b->setEnabled(state.enabled);
    }
    bar->move(40, 0);
    window.resize(300, 300);
    window.show();
    plain = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
    cached = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A second look at the same state comes from the kept picture.
    cached = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(CachedScrollBar, LooksExactlyAsTheStyleDrawsABar) {
    const TBarState states[] = {
        {"vertical, empty range", Qt::Vertical, 0, 10, 0, true},
        {"vertical, top", Qt::Vertical, 100, 14, 0, true},
        {"vertical, middle", Qt::Vertical, 100, 14, 50, true},
        {"vertical, bottom", Qt::Vertical, 236, 14, 236, true},
        {"vertical, disabled", Qt::Vertical, 100, 14, 30, false},
        {"horizontal, empty range", Qt::Horizontal, 0, 10, 0, true},
        {"horizontal, scrolled", Qt::Horizontal, 400, 200, 120, true},
    };
    for (const TBarState& state : states) {
        QImage plain, cached;
        Render(state, plain, cached);
        ASSERT_FALSE(plain.isNull()) << state.what;
        EXPECT_EQ(plain, cached) << state.what;
    }
}

TEST(CachedScrollBar, KeepsOneLookPerStateAndNeverMoreThanItsLimit) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new TCachedScrollBar(Qt::Vertical);
    layout->addWidget(bar);
    window.resize(40, 240);
    window.show();
    bar->setRange(0, 10);
    bar->grab();
    bar->grab();
    EXPECT_EQ(bar->LooksKept(), 1) << "the same state again draws from the kept look";

    const QImage before = bar->grab().toImage();
    bar->setValue(5);
    const QImage after = bar->grab().toImage();
    EXPECT_NE(before, after) << "a new state is drawn anew, not taken from an old look";
    EXPECT_EQ(bar->LooksKept(), 2);

    for (int maximum = 11; maximum < 11 + 2 * TCachedScrollBar::MaxLooks; ++maximum) {
        bar->setRange(0, maximum);
        bar->grab();
        ASSERT_LE(bar->LooksKept(), TCachedScrollBar::MaxLooks);
    }
}

// A transcript gaining line after line, emptied past 250 lines and filled
// again: each state of its bar looks exactly as the style draws a bar in
// that state, and a look is kept for each picture the
// style draws, not for each state, so that most lines draw nothing anew.
TEST(CachedScrollBar, KeepsALookForEachPictureOfAGrowingTranscript) {
    QWidget window;
    QScrollBar reference(Qt::Vertical, &window);
    auto* bar = new TCachedScrollBar(Qt::Vertical, &window);
    for (QScrollBar* b : {&reference, static_cast<QScrollBar*>(bar)}) {
        b->resize(16, 224);
        b->setPageStep(14);
    }
    bar->move(40, 0);
    window.resize(100, 240);
    window.show();
    std::vector<QImage> pictures;
    for (int round = 0; round < 2; ++round)
        for (int lines = 1; lines <= 251; ++lines) {
            const int maximum = std::max(0, lines - 14);
            for (QScrollBar* b : {&reference, static_cast<QScrollBar*>(bar)}) {
                b->setRange(0, maximum);
                b->setValue(maximum);
            }
            const QImage plain = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(bar->grab().toImage().convertToFormat(QImage::Format_RGB32), plain)
                << lines << " lines";
            if (std::find(pictures.begin(), pictures.end(), plain) == pictures.end())
                pictures.push_back(plain);
        }
    EXPECT_EQ(bar->LooksKept(), int(pictures.size()));
    EXPECT_LT(pictures.size(), 251u);
}

// The transcript's bar is as tall as the window lets it be; its looks are
// drawn on this thread. Qt's worker threads start on their first use and
// stay, so a look that handed its fills to them leaves more threads behind.
TEST(CachedScrollBar, DrawsATallBarWithoutWorkerThreads) {
    const int before = ThreadCount();
    QWidget window;
    // Away from the pointer: under it the bar is drawn as the base class draws it.
    window.setGeometry(300, 100, 100, 700);
    auto* bar = new TCachedScrollBar(Qt::Vertical, &window);
    bar->setGeometry(60, 40, 16, 600);
    bar->setRange(0, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return window.isActiveWindow(); }));
    for (int value : {0, 50, 100}) {
        bar->setValue(value);
        bar->grab();
    }
    EXPECT_EQ(bar->LooksKept(), 3);
    EXPECT_EQ(ThreadCount(), before);
}
