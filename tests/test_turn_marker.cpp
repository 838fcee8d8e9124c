#include "app/TurnMarker.h"

#include "support/paint_marker.h"
#include "support/test_support.h"

#include <QApplication>
#include <QFrame>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A strip like a player's, with a marker glyph button on it: a plain one that
// is shown or hidden, or a turn marker whose glyph is shown or not.
struct TStrip {
    QFrame strip;
    QToolButton* marker;
    std::unique_ptr<TPaintMarker> painted;

    template <typename TButton> static std::unique_ptr<TStrip> Make() {
        auto made = std::make_unique<TStrip>();
        made->strip.setFrameStyle(QFrame::Panel | QFrame::Raised);
        made->strip.setAutoFillBackground(true);
        made->strip.resize(120, 32);
        auto* button = new TButton(&made->strip);
        QPixmap glyph(16, 16);
        glyph.fill(QColor(0, 128, 0));
        button->setIcon(QIcon(glyph));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        button->setGeometry(1, 0, 19, 31);
        made->marker = button;
        made->painted = std::make_unique<TPaintMarker>(made->strip);
        made->strip.show();
        return made;
    }
    // What the strip's backing store holds.
    QImage Look() {
        EXPECT_TRUE(painted->WaitPainted());
        return strip.screen()->grabWindow(strip.winId()).toImage();
    }
};

} // namespace

TEST(TurnMarker, LooksExactlyAsAGlyphButtonShownOrHidden) {
    auto plain = TStrip::Make<QToolButton>();
    auto marked = TStrip::Make<TTurnMarker>();
    auto* marker = static_cast<TTurnMarker*>(marked->marker);
    for (const bool shown : {true, false, true, false}) {
        plain->marker->setVisible(shown);
        marker->SetShown(shown);
        const QImage expected = plain->Look();
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(marked->Look(), expected) << (shown ? "shown" : "hidden");
        EXPECT_EQ(marker->Shown(), shown);
    }
}

TEST(TurnMarker, TurningOverQueuesNothingForTheStrip) {
    auto marked = TStrip::Make<TTurnMarker>();
    auto* marker = static_cast<TTurnMarker*>(marked->marker);
    marked->Look();
    const TEventCounter layoutRequests(QEvent::LayoutRequest, &marked->strip);
    for (int turn = 0; turn < 10; ++turn)
        marker->SetShown(!marker->Shown());
    QApplication::processEvents();
    EXPECT_EQ(layoutRequests.Count, 0) << "a turn costs the strip no new geometry";
    EXPECT_TRUE(marker->isVisibleTo(&marked->strip)) << "the control itself stays on the strip";
}
