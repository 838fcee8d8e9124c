/*
 * Puts the timer interface on Qt: each timer is a single-shot QTimer run by the event loop, and
 * the one source that Real hands out carries a clock that starts when Real is first called.
 */
#include "net/Timers.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class TQtTimer : public TTimer {
public:
    explicit TQtTimer(std::function<void()> Fire) {
        Timer.setSingleShot(true);
        QObject::connect(&Timer, &QTimer::timeout, [Fire = std::move(Fire)] { Fire(); });
    }
    void Start(int Ms) override { Timer.start(Ms); }
    void Stop() override { Timer.stop(); }
    bool IsActive() const override { return Timer.isActive(); }

private:
    QTimer Timer;
};

class TQtTimers : public TTimerSource {
public:
    std::unique_ptr<TTimer> Make(std::function<void()> Fire) override {
        return std::make_unique<TQtTimer>(std::move(Fire));
    }
    long long NowMs() const override { return Clock.elapsed(); }

private:
    // Started in its own initializer, since elapsed() means nothing on a clock that was never
    // started.
    QElapsedTimer Clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
};

} // namespace

TTimerSource& TTimerSource::Real() {
    static TQtTimers timers;
    return timers;
}
