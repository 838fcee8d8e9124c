// The AvahiPoll on Qt's event loop, driven as libavahi-client drives it.
#include "net/AvahiQtPoll.h"

#include "support/test_support.h"

#include <avahi-common/timeval.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Pair {
    Pair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0); }
    ~Pair() {
        close(fd[0]);
        close(fd[1]);
    }
    void Send() { ASSERT_EQ(write(fd[1], "x", 1), 1); }
    int fd[2] = {-1, -1};
};

// What one watch's callbacks saw.
struct Seen {
    const AvahiPoll* api = nullptr;
    int calls = 0;
    AvahiWatchEvent event = AvahiWatchEvent(0);
    AvahiWatchEvent reported = AvahiWatchEvent(0); // watch_get_events inside the callback
    bool freeItself = false;
    bool drain = true;
};

void OnWatch(AvahiWatch* w, int fd, AvahiWatchEvent event, void* userdata) {
    auto* seen = static_cast<Seen*>(userdata);
    ++seen->calls;
    seen->event = event;
    seen->reported = seen->api->watch_get_events(w);
    char byte;
    if (seen->drain && (event & AVAHI_WATCH_IN)) {
        EXPECT_EQ(read(fd, &byte, 1), 1);
    }
    if (seen->freeItself) seen->api->watch_free(w);
}

} // namespace

TEST(AvahiQtPoll, WatchReportsReadableDataAndWhatHappenedOnlyDuringItsCallback) {
    TAvahiQtPoll poll;
    const AvahiPoll* api = poll.Api();
    Pair pair;
    Seen seen{api};
    AvahiWatch* w = api->watch_new(api, pair.fd[0], AVAHI_WATCH_IN, OnWatch, &seen);
    DeliverPosted();
    EXPECT_EQ(seen.calls, 0); // nothing to read yet
    pair.Send();
    ASSERT_TRUE(WaitFor([&] { return seen.calls == 1; }));
    EXPECT_EQ(seen.event, AVAHI_WATCH_IN);
    EXPECT_EQ(seen.reported, AVAHI_WATCH_IN);
    EXPECT_EQ(api->watch_get_events(w), 0);
    api->watch_free(w);
}

TEST(AvahiQtPoll, WatchFollowsTheEventsItIsUpdatedTo) {
    TAvahiQtPoll poll;
    const AvahiPoll* api = poll.Api();
    Pair pair;
    Seen seen{api};
    seen.drain = false;
    AvahiWatch* w = api->watch_new(api, pair.fd[0], AvahiWatchEvent(0), OnWatch, &seen);
    pair.Send();
    DeliverPosted();
    EXPECT_EQ(seen.calls, 0); // data waits, but nobody asked for it
    api->watch_update(w, AVAHI_WATCH_OUT);
    ASSERT_TRUE(WaitFor([&] { return seen.calls > 0; }));
    EXPECT_EQ(seen.event, AVAHI_WATCH_OUT);
    api->watch_update(w, AVAHI_WATCH_IN);
    seen.calls = 0;
    seen.drain = true;
    ASSERT_TRUE(WaitFor([&] { return seen.calls > 0; }));
    EXPECT_EQ(seen.event, AVAHI_WATCH_IN);
    api->watch_free(w);
}

TEST(AvahiQtPoll, WatchThatFreesItselfInItsCallbackIsNeverCalledAgain) {
    TAvahiQtPoll poll;
    const AvahiPoll* api = poll.Api();
    Pair pair;
    Seen seen{api};
    seen.freeItself = true;
    seen.drain = false;
    api->watch_new(api, pair.fd[0], AvahiWatchEvent(AVAHI_WATCH_IN | AVAHI_WATCH_OUT), OnWatch,
                   &seen);
    pair.Send();
    ASSERT_TRUE(WaitFor([&] { return seen.calls > 0; }));
    DeliverPosted();
    EXPECT_EQ(seen.calls, 1);
}

namespace {

struct Fired {
    explicit Fired(const AvahiPoll* a) : api(a) {}
    const AvahiPoll* api = nullptr;
    int calls = 0;
    qint64 atMs = -1;
    QElapsedTimer clock;
    bool freeItself = false;
};

void OnTimeout(AvahiTimeout* t, void* userdata) {
    auto* fired = static_cast<Fired*>(userdata);
    ++fired->calls;
    fired->atMs = fired->clock.elapsed();
    if (fired->freeItself) fired->api->timeout_free(t);
}

timeval In(int ms) {
    timeval tv;
    avahi_elapse_time(&tv, ms < 0 ? 0 : unsigned(ms), 0);
    if (ms < 0) avahi_timeval_add(&tv, AvahiUsec(ms) * 1000);
    return tv;
}

// Runs the event loop until a timeout of the adapter due Ms from now has
// fired: whatever it had due before then has fired by that time.
void RunUntilDue(const AvahiPoll* api, int ms) {
    Fired marker(api);
    const timeval when = In(ms);
    AvahiTimeout* t = api->timeout_new(api, &when, OnTimeout, &marker);
    EXPECT_TRUE(WaitFor([&] { return marker.calls > 0; }, 5000));
    api->timeout_free(t);
}

} // namespace

TEST(AvahiQtPoll, TimeoutFiresOnceAtItsWallClockTimeAndFollowsUpdates) {
    TAvahiQtPoll poll;
    const AvahiPoll* api = poll.Api();
    struct Case {
        const char* what;
        int inMs;       // when it is due; past times fire at once
        int firesAfter; // at the earliest, in ms
    } cases[] = {{"due in 80 ms", 80, 70}, {"due now", 0, 0}, {"long past", -5000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fired fired(api);
        fired.clock.start();
        const timeval when = In(c.inMs);
        AvahiTimeout* t = api->timeout_new(api, &when, OnTimeout, &fired);
        ASSERT_TRUE(WaitFor([&] { return fired.calls > 0; }, 2000));
        EXPECT_GE(fired.atMs, c.firesAfter);
        EXPECT_LT(fired.atMs, c.firesAfter + 500);
        RunUntilDue(api, 150);
        EXPECT_EQ(fired.calls, 1);
        api->timeout_free(t);
    }

    // Disarmed, it stays quiet; armed again, it fires again.
    Fired fired(api);
    fired.clock.start();
    const timeval soon = In(30);
    AvahiTimeout* t = api->timeout_new(api, nullptr, OnTimeout, &fired);
    RunUntilDue(api, 100);
    EXPECT_EQ(fired.calls, 0);
    api->timeout_update(t, &soon);
    ASSERT_TRUE(WaitFor([&] { return fired.calls == 1; }, 2000));
    const timeval later = In(40);
    api->timeout_update(t, &later);
    api->timeout_update(t, nullptr);
    RunUntilDue(api, 150);
    EXPECT_EQ(fired.calls, 1);
    api->timeout_free(t);
}

TEST(AvahiQtPoll, TimeoutThatFreesItselfInItsCallbackIsSafe) {
    TAvahiQtPoll poll;
    const AvahiPoll* api = poll.Api();
    Fired fired(api);
    fired.freeItself = true;
    fired.clock.start();
    const timeval now = In(0);
    api->timeout_new(api, &now, OnTimeout, &fired);
    ASSERT_TRUE(WaitFor([&] { return fired.calls == 1; }, 2000));
    RunUntilDue(api, 100);
    EXPECT_EQ(fired.calls, 1);
}
