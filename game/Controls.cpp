#include "game/Controls.h"

#include <QMouseEvent>
#include <QPainter>

TShape::TShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TShape::SetBrush(const QColor& colour) {
    if (FBrush == colour) return;
    FBrush = colour;
    update();
}

void TShape::SetPen(const QPen& pen) {
    FPen = pen;
    update();
}

void TShape::CopyLookFrom(const TShape& from) {
    setParent(from.parentWidget());
    setCursor(from.cursor());
    setEnabled(from.isEnabled());
    setGeometry(from.geometry());
    FPen = from.FPen;
    Tag = from.Tag;
    setVisible(from.isVisibleTo(from.parentWidget()));
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(FPen);
    painter.setBrush(FBrush);
    const qreal half = FPen.widthF() / 2;
    painter.drawEllipse(QRectF(rect()).adjusted(half, half, -half, -half));
}

void TShape::mousePressEvent(QMouseEvent* event) {
    // A further button pressed while one is held is not reported: the drag
    // goes on with the first button.
    if (event->buttons() != event->button()) return;
    FButton = event->button();
    const QPoint p = event->position().toPoint();
    if (OnMouseDown) OnMouseDown(this, p.x(), p.y());
}

void TShape::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (OnMouseMove) OnMouseMove(this, p.x(), p.y());
}

void TShape::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != FButton) return;
    FButton = Qt::NoButton;
    const QPoint p = event->position().toPoint();
    if (OnMouseUp) OnMouseUp(this, p.x(), p.y());
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::DrawImage(int x, int y, const QImage& picture) {
    if (Canvas.size() != size()) {
        QImage grown(size(), QImage::Format_RGB32);
        grown.fill(Qt::white);
        QPainter(&grown).drawImage(0, 0, Canvas);
        Canvas = grown;
    }
    QPainter(&Canvas).drawImage(x, y, picture);
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Canvas);
}
