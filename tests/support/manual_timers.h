#pragma once

#include "net/Timers.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Timers whose time moves only when the test says so: Advance fires, in time
// order, every timer that falls due on the way (including ones a firing
// starts), each at its own moment. Nothing fires on its own.
class TManualTimers : public TTimerSource {
public:
    std::unique_ptr<TTimer> Make(std::function<void()> Fire) override {
        return std::make_unique<TManualTimer>(*this, std::move(Fire));
    }
    long long NowMs() const override { return Now; }
    void Advance(long long Ms) {
        const long long until = Now + Ms;
        for (;;) {
            TManualTimer* next = nullptr;
            for (TManualTimer* t : Live)
                if (t->Active && t->Due <= until && (!next || t->Due < next->Due)) next = t;
            if (!next) break;
            Now = next->Due;
            next->Active = false;
            next->Fire();
        }
        Now = until;
    }
    // When the next running timer falls due, or -1 when none runs.
    long long NextDueMs() const {
        long long next = -1;
        for (const TManualTimer* t : Live)
            if (t->Active && (next < 0 || t->Due < next)) next = t->Due;
        return next;
    }
    // How many timers are running now.
    int Running() const {
        return int(std::count_if(Live.begin(), Live.end(), [](auto* t) { return t->Active; }));
    }

private:
    struct TManualTimer : TTimer {
        TManualTimer(TManualTimers& Owner_, std::function<void()> Fire_)
            : Owner(Owner_), Fire(std::move(Fire_)) {
            Owner.Live.push_back(this);
        }
        ~TManualTimer() override { std::erase(Owner.Live, this); }
        void Start(int Ms) override {
            Active = true;
            Due = Owner.Now + Ms;
        }
        void Stop() override { Active = false; }
        bool IsActive() const override { return Active; }
        TManualTimers& Owner;
        std::function<void()> Fire;
        bool Active = false;
        long long Due = 0;
    };
    long long Now = 0;
    std::vector<TManualTimer*> Live;
};
