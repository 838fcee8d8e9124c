#include "app/TurnMarker.h"

#include <QAccessible>

namespace {

// Qt does not tell screen readers itself of a name set in code.
void NameChanged(QObject* Object) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(Object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace

TTurnMarker::TTurnMarker(QWidget* parent) : QToolButton(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoRaise(true);
}

void TTurnMarker::SetShown(bool Shown) {
    if (FShown == Shown) return;
    FShown = Shown;
    if (!FNames[Shown].isEmpty()) {
        setAccessibleName(FNames[Shown]);
        NameChanged(this);
    }
    update();
}

void TTurnMarker::SetNames(const QString& Shown, const QString& Unshown) {
    FNames[1] = Shown;
    FNames[0] = Unshown;
    setAccessibleName(FNames[FShown]);
    NameChanged(this);
}

void TTurnMarker::paintEvent(QPaintEvent* event) {
    // Unshown, the marker paints nothing and what is behind it shows through.
    if (FShown) QToolButton::paintEvent(event);
}
