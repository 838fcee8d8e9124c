#pragma once

#include <QString>

// The display the window system is asked for, in words, from QT_QPA_PLATFORM,
// WAYLAND_DISPLAY and DISPLAY: e.g. the X display ":0" (DISPLAY).
QString DisplayTried();

// The one line said when no window can be shown: that Dramlet needs a
// graphical desktop, and which display it tried.
QString NoDisplayLine();

// While one lives, a window system that cannot start ends the program with
// NoDisplayLine on stderr and exit status 1, instead of Qt's abort (a core
// and a message that suggests reinstalling); Qt's own platform warnings are
// held back meanwhile, so the user reads one clear line. Release ends the
// guard early, once the window system is up.
class TDisplayGuard {
public:
    TDisplayGuard();
    ~TDisplayGuard() { Release(); }
    TDisplayGuard(const TDisplayGuard&) = delete;
    TDisplayGuard& operator=(const TDisplayGuard&) = delete;
    void Release();

private:
    bool FActive = false;
};
