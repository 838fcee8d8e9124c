#pragma once

#include <QFrame>

class QPainter;

// Draws Frame's frame when it is a shaded panel (the Panel shape, raised or
// sunken, one pixel wide) under the Fusion style at scale 1: the same pixels
// the style draws, as two filled rows and two columns where the style draws
// lines pixel by pixel. False, drawing nothing, for any other frame, style
// or scale: the style must draw it.
bool DrawShadedPanel(QPainter& Painter, const QFrame& Frame);

// A framed panel that draws a shaded panel's frame as DrawShadedPanel does,
// any other frame as the style does.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr) : QFrame(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
