#include "app/CachedScrollBar.h"

#include <QDataStream>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace {

// Everything in the style option that can change how the bar is drawn.
QByteArray LookKey(const QStyleOptionSlider& option, qreal ratio) {
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << option.rect.size() << ratio << int(option.orientation) << option.minimum
        << option.maximum << option.sliderPosition << option.sliderValue << option.singleStep
        << option.pageStep << int(option.state) << int(option.subControls)
        << int(option.activeSubControls) << option.upsideDown << int(option.direction)
        << option.palette.cacheKey() << option.palette.currentColorGroup();
    return key;
}

} // namespace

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
    const QByteArray key = LookKey(option, ratio);
    auto look = FLooks.constFind(key);
    if (look == FLooks.constEnd()) {
        if (FLooks.size() >= MaxLooks) FLooks.clear();
        // Drawn on a transparent picture and laid over what is behind the bar,
        // the look comes out as the style draws it on the bar itself.
        QImage picture(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &onPicture, this);
        onPicture.end();
        look = FLooks.insert(key, picture);
    }
    QPainter(this).drawImage(0, 0, *look);
}
