#pragma once

#include <memory>

class QSocketNotifier;
class TDramlet;

// The program's windows for one run: the main window, then the Help and About
// windows, all shown from the main window. A termination signal (logout,
// kill) closes the main window in order, so the scores are saved as at Exit.
class TProgram {
public:
    TProgram();
    ~TProgram();
    void Start();
    TDramlet* Window() const { return FWindow.get(); }

private:
    std::unique_ptr<TDramlet> FWindow;
    QSocketNotifier* FSignals = nullptr;
};
