#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

// Ends the event loop once Window has been exposed (and so painted once) and
// Ready holds, so that a start-up measured as a whole process stops at the
// same point for every program timed against another.
class TQuitWhenShown : public QObject {
public:
    TQuitWhenShown(QWidget* Window, std::function<bool()> Ready)
        : QObject(Window), FReady(std::move(Ready)) {
        Window->windowHandle()->installEventFilter(this);
        if (Window->windowHandle()->isExposed()) Exposed();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, this, &TQuitWhenShown::Exposed);
        return false;
    }

private:
    // Checks once per turn of the event loop; the first activation runs within
    // a turn or two of the first showing.
    void Exposed() {
        if (FDone) return;
        if (!FReady()) {
            QTimer::singleShot(0, this, &TQuitWhenShown::Exposed);
            return;
        }
        FDone = true;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

    std::function<bool()> FReady;
    bool FDone = false;
};
