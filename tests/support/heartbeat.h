#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// A heartbeat on the thread that makes it: a timer ticks every few
// milliseconds while the event loop runs, and Longest() is the longest time
// between two ticks (or since the last one), which is how long the thread
// could not serve its events.
class THeartbeat {
public:
    // The longest gap that still counts as served, for tests whose fault
    // would hold the thread on a silent or hung peer for a second or more:
    // shorter gaps are a busy machine's scheduling, not a held thread.
    static constexpr qint64 HeldMs = 500;

    explicit THeartbeat(int IntervalMs = 5) {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(IntervalMs);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
        FSince.start();
        FTimer.start();
    }
    qint64 Longest() {
        Tick();
        return FLongest;
    }

private:
    void Tick() {
        FLongest = std::max(FLongest, FSince.restart());
    }
    QTimer FTimer;
    QElapsedTimer FSince;
    qint64 FLongest = 0;
};
