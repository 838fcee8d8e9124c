#include "app/CaretRest.h"

#include <QApplication>
#include <QEvent>

TCaretRest::TCaretRest(QObject* parent, int RestMs) : QObject(parent) {
    FFlashTime = QApplication::cursorFlashTime();
    FQuiet.setSingleShot(true);
    FQuiet.setInterval(RestMs);
    connect(&FQuiet, &QTimer::timeout, this, &TCaretRest::Rest);
    qApp->installEventFilter(this);
    FQuiet.start();
}

TCaretRest::~TCaretRest() {
    qApp->removeEventFilter(this);
    if (FResting) QApplication::setCursorFlashTime(FFlashTime);
}

bool TCaretRest::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        Wake();
        break;
    case QEvent::FocusOut:
        // With nothing focused no caret blinks: there is nothing to stop later.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!QApplication::focusWidget()) FQuiet.stop();
            },
            Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TCaretRest::Rest() {
    if (FResting) return;
    FResting = true;
    FFlashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // a flash time of 0: lit, no blinking
}

void TCaretRest::Wake() {
    if (FResting) {
        FResting = false;
        QApplication::setCursorFlashTime(FFlashTime);
    }
    FQuiet.start();
}
