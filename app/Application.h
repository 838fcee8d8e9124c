#pragma once

#include "app/DisplayCheck.h"

#include <QApplication>

#include <functional>

// The application object: an error that escapes any event handler is shown in
// the error box, and the program goes on with the next event. Without a
// display it ends the program with one line saying so (the guard, a base
// class, is in place before the window system starts).
class TDramletApplication : private TDisplayGuard, public QApplication {
public:
    TDramletApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the sockets' messages ("WINSOCK ERROR" and the like) in a modal box
// with OK and Cancel, as the program does from its start.
void InstallSocketMessageBox();

// Runs Handler; an error escaping it is shown in the error box and gives
// false.
bool RunGuarded(const std::function<bool()>& Handler);
