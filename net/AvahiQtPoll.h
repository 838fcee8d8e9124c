#pragma once

#include <avahi-common/watch.h>

// The AvahiPoll that libavahi-client runs on: descriptor watches become
// QSocketNotifiers and timeouts single-shot QTimers, so the library's D-Bus
// traffic is served by Qt's event loop on the user-interface thread, with no
// thread and no call that waits. Every watch and timeout the library made must
// be freed by it before this object goes.
class TAvahiQtPoll {
public:
    TAvahiQtPoll();
    TAvahiQtPoll(const TAvahiQtPoll&) = delete;
    TAvahiQtPoll& operator=(const TAvahiQtPoll&) = delete;

    const AvahiPoll* Api() const { return &FApi; }

private:
    AvahiPoll FApi{};
};
