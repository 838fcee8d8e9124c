// A shaded panel's frame drawn by the panel itself has the very pixels the
// style draws, and any other frame is the style's.
#include "app/controls/ShadedPanel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A style of its own frames, over the Fusion style.
class TOwnFrames : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the style it is given, so the Fusion instance made here is
    // deleted together with this one.
    TOwnFrames() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // Only the shaped frame is replaced, by plain green, so a panel that shaded itself without
        // asking this style would differ from the stock frame.
        if (element == CE_ShapedFrame)
            painter->fillRect(option->rect, Qt::green);
        else
            QProxyStyle::drawControl(element, option, painter, widget);
    }
};

QImage Drawn(QFrame& frame) {
    QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels; clearing it makes the ones a frame leaves alone compare
    // equal.
    image.fill(Qt::transparent);
    // Without DrawWindowBackground the picture holds only what the frame itself paints.
    frame.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(ShadedPanel, DrawsTheStylesPixels) {
    // QWidget::setStyle takes no ownership, so the three styles are declared before the loops and
    // outlive the frames that use them.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    TOwnFrames own;
    ASSERT_TRUE(fusion && windows);
    // Strong red and blue for the two shades make a swapped or wrong colour show in the
    // comparison.
    QPalette distinct;
    distinct.setColor(QPalette::Light, QColor(250, 10, 10));
    distinct.setColor(QPalette::Dark, QColor(10, 10, 250));
    // The first six rows are one-pixel raised or sunken panels over Fusion; the last five each
    // change one thing: line width, shadow, shape or style.
    const struct {
        const char* what;
        QSize size;
        int style; // QFrame's shape and shadow
        int lineWidth;
        bool enabled;
        QStyle* look;
    } cases[] = {
        {"raised strip", {574, 30}, QFrame::Panel | QFrame::Raised, 1, true, fusion.get()},
        {"raised counter", {54, 29}, QFrame::Panel | QFrame::Raised, 1, true, fusion.get()},
        {"sunken status", {272, 25}, QFrame::Panel | QFrame::Sunken, 1, true, fusion.get()},
        {"greyed", {60, 20}, QFrame::Panel | QFrame::Raised, 1, false, fusion.get()},
        {"one pixel high", {9, 1}, QFrame::Panel | QFrame::Sunken, 1, true, fusion.get()},
        {"two pixels square", {2, 2}, QFrame::Panel | QFrame::Raised, 1, true, fusion.get()},
        {"wider line", {40, 30}, QFrame::Panel | QFrame::Raised, 2, true, fusion.get()},
        {"plain", {40, 30}, QFrame::Panel | QFrame::Plain, 1, true, fusion.get()},
        {"box", {40, 30}, QFrame::Box | QFrame::Raised, 1, true, fusion.get()},
        {"another style", {40, 30}, QFrame::Panel | QFrame::Raised, 1, true, windows.get()},
        {"a style over it", {40, 30}, QFrame::Panel | QFrame::Raised, 1, true, &own},
    };
    for (const auto& c : cases) {
        for (const QPalette& palette : {QApplication::palette(), distinct}) {
            QFrame stock;
            TPanel panel;
            // Both frames get the same settings in the same order, which leaves their class as the
            // only difference.
            for (QFrame* frame : {&stock, static_cast<QFrame*>(&panel)}) {
                frame->setStyle(c.look);
                frame->setPalette(palette);
                frame->resize(c.size);
                frame->setFrameStyle(c.style);
                frame->setLineWidth(c.lineWidth);
                frame->setEnabled(c.enabled);
            }
            // Comparing QImages compares their contents, so a single differing pixel fails the
            // row.
            EXPECT_EQ(Drawn(panel), Drawn(stock)) << c.what;
        }
    }
}
