#include "app/BandedScrollBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionSlider>

TBandedScrollBar::TBandedScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void TBandedScrollBar::paintEvent(QPaintEvent* event) {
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
    QPainter painter(this);
    const QRect dirty = event->rect();
    for (int top = dirty.top(); top <= dirty.bottom(); top += BandRows) {
        painter.setClipRect(
            QRect(dirty.left(), top, dirty.width(), std::min(BandRows, dirty.bottom() + 1 - top)));
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    }
}
