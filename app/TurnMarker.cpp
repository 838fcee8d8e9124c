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

void TTurnMarker::TellName() {
    // Qt tells screen readers of the new name.
    if (!FNames[FShown].isEmpty() && accessibleName() != FNames[FShown])
        setAccessibleName(FNames[FShown]);
}

void TTurnMarker::SetNames(const QString& Shown, const QString& Unshown) {
    FNames[1] = Shown;
    FNames[0] = Unshown;
    setAccessibleName(FNames[FShown]);
}

void TTurnMarker::paintEvent(QPaintEvent* event) {
    // Unshown, the marker paints nothing and what is behind it shows through.
    if (FShown) QToolButton::paintEvent(event);
}
