#pragma once

#include <memory>

class QSocketNotifier;
class TDramlet;

// The program's windows for one run: the main window, then the Help and About
// windows, all shown from the main window. A termination signal (SIGTERM,
// SIGINT, SIGHUP: logout, kill, Ctrl+C) saves the counts at once, dismisses
// any modal window that is open and closes the main window in order, as at
// Exit but never asking (even in a game in progress), so the program ends
// even while a message box waits for an answer.
class TProgram {
public:
    TProgram();
    ~TProgram();
    void Start();
    TDramlet* Window() const { return FWindow.get(); }
    // What a termination signal does, run from the event loop.
    void EndOnSignal();

private:
    std::unique_ptr<TDramlet> FWindow;
    QSocketNotifier* FSignals = nullptr;
};
