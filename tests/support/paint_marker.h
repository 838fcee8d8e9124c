#pragma once

#include "support/test_support.h"

#include <QPainter>
#include <QWidget>

// A small opaque widget in a corner of a window. Asked to repaint after a
// change, it is painted in the same pass as whatever the change left to paint
// in that window, or in a later one: once it has been painted, the window
// shows the change. (Opaque, so that its repaint paints nothing beneath it.)
class TPaintMarker : public QWidget {
public:
    explicit TPaintMarker(QWidget& Window) : QWidget(&Window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(Window.width() - 2, Window.height() - 2, 2, 2);
        show();
    }
    // Repaints the marker and waits until it has been painted.
    bool WaitPainted() {
        const int before = Paints;
        update();
        const bool painted = WaitFor([&] { return Paints > before; });
        DeliverPosted();
        return painted;
    }
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::black);
        ++Paints;
    }
};
