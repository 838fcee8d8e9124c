#pragma once

#include <functional>
#include <memory>

// A one-shot timer: Start calls Fire once, Ms from now (a Start while it runs
// begins the wait afresh); Stop or the timer's end means Fire is not called.
class TTimer {
public:
    virtual ~TTimer() = default;
    virtual void Start(int Ms) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// Where code that waits gets its timers and its clock. The program uses the
// event loop's timers and a monotonic clock (Real); a test hands in timers
// whose time it moves by hand, so that what happens after a wait is checked
// without waiting for it.
class TTimerSource {
public:
    virtual ~TTimerSource() = default;
    virtual std::unique_ptr<TTimer> Make(std::function<void()> Fire) = 0;
    // Milliseconds on a clock that never goes back, from an arbitrary start.
    virtual long long NowMs() const = 0;
    static TTimerSource& Real();
};
