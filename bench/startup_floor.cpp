// The floor for a Qt Widgets program on this machine: an empty main window of
// Dramlet's size (574 x 359 client area below the menu bar) with a menu bar and
// a status bar, quitting as soon as it has been shown.
#include "StartupProbe.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    window.statusBar()->showMessage(QString());
    window.resize(574, window.menuBar()->sizeHint().height() + 359);
    window.show();
    new TQuitWhenShown(&window, [] { return true; });
    return app.exec();
}
