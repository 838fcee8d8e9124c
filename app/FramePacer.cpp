#include "app/FramePacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

int FrameOf(const QWidget* window) {
    const QScreen* screen = window->screen();
    const qreal rate = screen ? screen->refreshRate() : 0;
    if (rate < 1) return 16;
    return qBound(4, int(1000 / rate), 33);
}

} // namespace

TFramePacer::TFramePacer(QWidget* Window, int IntervalMs, TTimerSource& Timers)
    : QObject(Window), FWindow(Window), FInterval(IntervalMs > 0 ? IntervalMs : FrameOf(Window)),
      FTimers(Timers), FHeld(Timers.Make([this] { PaintHeld(); })) {
    Window->installEventFilter(this);
}

bool TFramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FWindow || event->type() != QEvent::UpdateRequest || FPassing) return false;
    if (FHeld->IsActive()) return true;
    const long long now = FTimers.NowMs();
    const long long since = FPaintedAt ? now - *FPaintedAt : FInterval;
    if (since >= FInterval) {
        FPaintedAt = now;
        return false;
    }
    FHeld->Start(int(FInterval - since));
    return true;
}

void TFramePacer::PaintHeld() {
    FPassing = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(FWindow, &request);
    FPassing = false;
    FPaintedAt = FTimers.NowMs();
}
