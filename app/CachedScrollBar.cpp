#include "app/CachedScrollBar.h"

#include <QDataStream>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace {

// Everything in the style option that can change how the bar is drawn. The
// range and the value count only as far as they are seen: where the slider
// lies and how long it is, and whether either end is reached (an arrow
// there may be drawn greyed). A transcript that gains line after line keeps
// its slider on the same pixels for many of them, and so its look.
QByteArray LookKey(const QStyleOptionSlider& option, qreal ratio, const QRect& slider) {
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << option.rect.size() << ratio << int(option.orientation) << slider
        << (option.minimum == option.maximum) << (option.sliderValue <= option.minimum)
        << (option.sliderValue >= option.maximum) << int(option.state)
        << int(option.subControls) << int(option.activeSubControls) << option.upsideDown
        << int(option.direction) << option.palette.cacheKey()
        << option.palette.currentColorGroup();
    return key;
}

// The most scan lines of a vertical bar the style draws at a time. The
// raster engine splits a fill or line of more than about a hundred spans
// across Qt's worker threads and waits for them; a tall bar's edges and
// gradients would wake them for work one thread does sooner.
constexpr int BandRows = 32;

} // namespace

QImage TCachedScrollBar::DrawLook(const QStyleOptionSlider& Option, qreal Ratio) const {
    // Drawn on a transparent picture and laid over what is behind the bar,
    // the look comes out as the style draws it on the bar itself.
    QImage picture(size() * Ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(Ratio);
    picture.fill(Qt::transparent);
    QPainter onPicture(&picture);
    // Only a vertical bar at scale 1 is drawn in bands: for it they give the
    // very pixels of one drawing, for a horizontal bar they would not.
    if (Ratio != 1 || orientation() != Qt::Vertical || height() <= BandRows) {
        style()->drawComplexControl(QStyle::CC_ScrollBar, &Option, &onPicture, this);
        return picture;
    }
    // Each band is drawn whole on a picture of its own that only holds the
    // band (a clip would not do: the style's gradients follow the clipped
    // area).
    onPicture.setCompositionMode(QPainter::CompositionMode_Source);
    for (int top = 0; top < height(); top += BandRows) {
        QImage band(width(), qMin(BandRows, height() - top), QImage::Format_ARGB32_Premultiplied);
        band.fill(Qt::transparent);
        QPainter onBand(&band);
        onBand.translate(0, -top);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &Option, &onBand, this);
        onBand.end();
        onPicture.drawImage(0, top, band);
    }
    return picture;
}

TCachedScrollBar::TCachedScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void TCachedScrollBar::paintEvent(QPaintEvent* event) {
    // While the pointer is on the bar or drags it, the style needs the part
    // under the pointer, which only the base class knows.
    if (underMouse() || isSliderDown()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const qreal ratio = devicePixelRatio();
    const QRect slider =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    const QByteArray key = LookKey(option, ratio, slider);
    auto look = FLooks.constFind(key);
    if (look == FLooks.constEnd()) {
        if (FLooks.size() >= MaxLooks) FLooks.clear();
        look = FLooks.insert(key, DrawLook(option, ratio));
    }
    QPainter(this).drawImage(0, 0, *look);
}
