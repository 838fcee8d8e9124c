#include "dialogs/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void CentreOnScreenOf(QWidget* Window, const QWidget* Reference) {
    const QWidget* shown = Reference ? Reference->window() : nullptr;
    QScreen* screen = shown ? shown->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Before its first showing a window has no frame yet: take the frame the
    // main window has.
    QSize frame = Window->frameGeometry().size() - Window->geometry().size();
    if (frame.isEmpty() && shown) frame = shown->frameGeometry().size() - shown->geometry().size();
    const QSize outer = Window->size() + frame;
    const int left = area.left() + std::max(0, (area.width() - outer.width()) / 2);
    const int top = area.top() + std::max(0, (area.height() - outer.height()) / 2);
    Window->move(left, top);
}
