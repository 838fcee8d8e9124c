#include "app/TurnMarker.h"

TTurnMarker::TTurnMarker(QWidget* parent) : QToolButton(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoRaise(true);
}

void TTurnMarker::SetShown(bool Shown) {
    if (FShown == Shown) return;
    FShown = Shown;
    update();
}

void TTurnMarker::paintEvent(QPaintEvent* event) {
    // Unshown, the marker paints nothing and what is behind it shows through.
    if (FShown) QToolButton::paintEvent(event);
}
