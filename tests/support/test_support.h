#pragma once

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#endif

#include "session/ScoreStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <functional>

// Runs the event loop until the condition holds or the time is up; says which.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Threads of this process. Qt's worker threads start on their first use and
// stay, so work handed to them leaves more threads behind.
inline int ThreadCount() {
#ifdef Q_OS_WIN
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
#else
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
#endif
}

// Empties the score store, as on a machine where the program never ran.
inline void ClearScoreStore() {
#ifdef Q_OS_WIN
    QSettings(TScoreStore::Location(), TScoreStore::Format()).clear();
#else
    QFile::remove(TScoreStore::Location());
#endif
}

// Counts the events of one type delivered to an object, or to any object of
// the program when it is given none.
class TEventCounter : public QObject {
public:
    explicit TEventCounter(QEvent::Type Type, QObject* On = nullptr)
        : FType(Type), FOn(On ? On : QCoreApplication::instance()) {
        FOn->installEventFilter(this);
    }
    ~TEventCounter() override { FOn->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == FType) ++Count;
        return false;
    }

private:
    QEvent::Type FType;
    QObject* FOn;
};
