#include "app/controls/ShadedPanel.h"

#include "app/FirstUseIconStyle.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

bool DrawShadedPanel(QPainter& Painter, const QFrame& Frame) {
    // Only the style's own class: a subclass may draw otherwise, and so may a
    // proxy that draws frames itself (the program's own only hands out icons).
    const QStyle* style = Frame.style();
    if (const auto* own = qobject_cast<const TFirstUseIconStyle*>(style)) style = own->baseStyle();
    const QFrame::Shadow shadow = Frame.frameShadow();
    if (Frame.frameShape() != QFrame::Panel || shadow == QFrame::Plain || Frame.lineWidth() != 1 ||
        qstrcmp(style->metaObject()->className(), "QFusionStyle") != 0 ||
        Painter.device()->devicePixelRatio() != 1)
        return false;
    QStyleOption option;
    option.initFrom(&Frame);
    const QRect r = Frame.frameRect();
    if (r.width() <= 0 || r.height() <= 0) return true;
    const bool sunken = shadow == QFrame::Sunken;
    const QColor light = option.palette.light().color(), dark = option.palette.dark().color();
    const QColor& topLeft = sunken ? dark : light;
    const QColor& bottomRight = sunken ? light : dark;
    // The top row and the left column but their last pixels, then the
    // bottom row and the right column whole, over them.
    Painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    Painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    Painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    Painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    return true;
}

void TPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!DrawShadedPanel(painter, *this)) QFrame::paintEvent(event);
}
