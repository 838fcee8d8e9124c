#pragma once

#include <QByteArray>
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPen>
#include <QWidget>

#include <functional>

class QMouseEvent;
class QPainter;

// A filled circle with an outline, the control the pieces and colour swatches
// are made of. Mouse events are reported with the pointer relative to the
// control; after a button-down the control keeps the mouse, so the movements
// and the button-up reach it even outside its bounds. Only one button at a
// time is reported: the down of the first button held and its own up.
class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    QColor Brush() const { return FBrush; }
    void SetBrush(const QColor& colour);
    QPen Pen() const { return FPen; }
    void SetPen(const QPen& pen);
    int Tag = 0;

    // Takes parent, cursor, enabled state, geometry, outline, tag and visibility
    // (not the fill) from a template, as the pieces are made from theirs.
    void CopyLookFrom(const TShape& from);

    using TMouseHandler = std::function<void(TShape* Sender, int X, int Y)>;
    TMouseHandler OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor FBrush = Qt::white;
    QPen FPen{Qt::black, 1};
    Qt::MouseButton FButton = Qt::NoButton; // the button whose down was reported
};

// Paints the circle a shape of Area's size, fill and outline shows, at Area
// in the painter's pixels, of which Dirty is being painted: the pixels are
// those the shape itself would paint there.
void PaintRound(QPainter& painter, const QRect& area, const QRegion& dirty, const QColor& brush,
                const QPen& pen);

// An image control with a drawing surface: what is drawn on Canvas stays there
// and is shown at the control's top left. Once DrawImage has grown the canvas
// to the control's size the control paints itself whole (it is opaque), so
// the panels behind it are not repainted for what moves over it.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    QImage Canvas;
    void DrawImage(int x, int y, const QImage& picture);
    // Shows Picture whole in place of the canvas; a picture with a device
    // pixel ratio is shown at its size in the control's pixels.
    void SetCanvas(const QImage& Picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// A framed panel that paints its own background and shows its frame from a
// picture it keeps of itself, drawn once for its size, palette and frame: a
// small part repainted (a child shown or hidden on it) copies those pixels
// instead of drawing the whole frame again. At a scale other than 1 it draws
// as a plain panel.
class TKeptPanel : public QFrame {
    Q_OBJECT
public:
    explicit TKeptPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FLook;
    QByteArray FLookKey; // what FLook was drawn for
};
