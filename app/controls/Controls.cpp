#include "app/controls/Controls.h"

#include "app/controls/ShadedPanel.h"

#include <QDataStream>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <array>
#include <cstring>

namespace {

// Where a painter writes straight into the pixels of a 32-bit image, with
// nothing but a whole-pixel offset between the control and the image (the
// backing store of a window at scale 1): that image, and the control's top
// left in it. Null for any other device or transformation.
QImage* PixelTarget(QPainter& painter, QPoint& at) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->depth() != 32) return nullptr;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != qRound(t.dx()) || t.dy() != qRound(t.dy()))
        return nullptr;
    at = QPoint(qRound(t.dx()), qRound(t.dy()));
    return image;
}

// True when the pixels of Area in Image are those of Picture, byte for byte.
bool SamePixels(const QImage& image, const QRect& area, const QImage& picture) {
    if (picture.format() != image.format() || picture.size() != area.size()) return false;
    const size_t bytes = size_t(area.width()) * 4;
    for (int y = 0; y < area.height(); ++y)
        if (std::memcmp(image.constScanLine(area.top() + y) + size_t(area.left()) * 4,
                        picture.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

// A shape's outcome on the screen: the pixels a circle of this size, fill and
// outline left on these pixels behind it. The antialiased edge blends with
// what is behind, so only the same pixels behind give the same outcome; kept
// this way, a shown look is the very pixels drawing would have made.
struct TKeptLook {
    QSize Size;
    QColor Brush;
    QPen Pen;
    QImage Behind, Shown;
};

// The looks shapes have most recently left: the pieces of both sides on their
// squares, and the king marks on them, fit with room for a few more.
class TKeptLooks {
public:
    const TKeptLook* Find(const QImage& image, const QRect& area, const QColor& brush,
                          const QPen& pen) const {
        for (const TKeptLook& look : FLooks)
            if (look.Size == area.size() && look.Brush == brush && look.Pen == pen &&
                SamePixels(image, area, look.Behind))
                return &look;
        return nullptr;
    }
    void Keep(TKeptLook look) {
        FLooks[FNext] = std::move(look);
        FNext = (FNext + 1) % FLooks.size();
    }

private:
    std::array<TKeptLook, 16> FLooks;
    size_t FNext = 0;
};

TKeptLooks& KeptLooks() {
    static TKeptLooks looks;
    return looks;
}

// The circle itself, filling Area with its outline inside.
void DrawRoundLook(QPainter& painter, const QRect& area, const QColor& brush, const QPen& pen) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(brush);
    const qreal half = pen.widthF() / 2;
    painter.drawEllipse(QRectF(area).adjusted(half, half, -half, -half));
}

} // namespace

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

void TShape::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    PaintRound(painter, rect(), event->region(), FBrush, FPen);
}

void PaintRound(QPainter& painter, const QRect& area, const QRegion& dirty, const QColor& brush,
                const QPen& pen) {
    painter.save();
    painter.translate(area.topLeft());
    const QRect local(QPoint(), area.size());
    // Drawing the antialiased circle is by far the dearest part of a move on
    // the board: where the whole shape is painted straight into the window's
    // pixels, the pixels it left on the same pixels behind are shown again.
    QPoint at;
    QImage* target = (QRegion(area) - dirty).isEmpty() ? PixelTarget(painter, at) : nullptr;
    const QRect pixels(at, area.size());
    if (!target || !target->rect().contains(pixels)) {
        DrawRoundLook(painter, local, brush, pen);
    } else if (const TKeptLook* look = KeptLooks().Find(*target, pixels, brush, pen)) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, look->Shown);
    } else {
        TKeptLook kept{area.size(), brush, pen, target->copy(pixels), QImage()};
        DrawRoundLook(painter, local, brush, pen);
        kept.Shown = target->copy(pixels);
        KeptLooks().Keep(std::move(kept));
    }
    painter.restore();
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
    // An opaque canvas as large as the control covers it: nothing behind the
    // control needs painting when a piece moves over it.
    setAttribute(Qt::WA_OpaquePaintEvent, !Canvas.hasAlphaChannel());
    update(x, y, picture.width(), picture.height());
}

void TImage::resizeEvent(QResizeEvent*) {
    if (Canvas.width() < width() || Canvas.height() < height())
        setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::paintEvent(QPaintEvent* event) {
    // Rectangle by rectangle, each the whole clip: an image drawn through a
    // clip of several rectangles goes span by span, and tall spans go to Qt's
    // worker threads, which wake for what one thread copies sooner.
    QPainter painter(this);
    const qreal ratio = Canvas.devicePixelRatio();
    for (const QRect& dirty : event->region()) {
        painter.setClipRect(dirty);
        if (ratio == 1)
            painter.drawImage(dirty.topLeft(), Canvas, dirty);
        else // the canvas has a pixel for each of the screen's
            painter.drawImage(QRectF(dirty), Canvas,
                              QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
    }
}

void TImage::SetCanvas(const QImage& Picture) {
    Canvas = Picture;
    setAttribute(Qt::WA_OpaquePaintEvent,
                 !Canvas.hasAlphaChannel() && Canvas.deviceIndependentSize().toSize() == size());
    update();
}

TKeptPanel::TKeptPanel(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
}

void TKeptPanel::paintEvent(QPaintEvent* event) {
    const QBrush background = palette().brush(backgroundRole());
    if (devicePixelRatio() != 1 || !background.isOpaque()) {
        QFrame::paintEvent(event);
        return;
    }
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << size() << palette().cacheKey() << int(backgroundRole()) << frameStyle() << lineWidth()
        << midLineWidth() << frameRect() << quintptr(style()) << isEnabled() << isActiveWindow();
    if (key != FLookKey) {
        FLook = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        QPainter onLook(&FLook);
        onLook.fillRect(FLook.rect(), background);
        if (!DrawShadedPanel(onLook, *this)) drawFrame(&onLook);
        FLookKey = key;
    }
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawImage(dirty.topLeft(), FLook, dirty);
}
