#include "net/AvahiQtPoll.h"

#include <QSocketNotifier>
#include <QTimer>

#include <avahi-common/timeval.h>

#include <sys/time.h>

// The library's handles. A callback may free its own watch or timeout; Freed
// then points at a flag of the running dispatch, which stops touching the
// handle, and the Qt object that signalled is deleted once its signal is over.
struct AvahiWatch {
    int Fd = -1;
    AvahiWatchEvent Wanted = AvahiWatchEvent(0);
    AvahiWatchEvent Happened = AvahiWatchEvent(0);
    AvahiWatchCallback Callback = nullptr;
    void* Userdata = nullptr;
    QSocketNotifier* Reading = nullptr;
    QSocketNotifier* Writing = nullptr;
    bool* Freed = nullptr;
};

struct AvahiTimeout {
    QTimer* Timer = nullptr;
    AvahiTimeoutCallback Callback = nullptr;
    void* Userdata = nullptr;
    bool* Freed = nullptr;
};

namespace {

void DropLater(QObject* object, bool dispatching) {
    if (!object) return;
    object->disconnect();
    if (dispatching)
        object->deleteLater();
    else
        delete object;
}

void Dispatch(AvahiWatch* w, AvahiWatchEvent event) {
    bool freed = false;
    w->Freed = &freed;
    w->Happened = event;
    w->Callback(w, w->Fd, event, w->Userdata);
    if (freed) return;
    w->Freed = nullptr;
    w->Happened = AvahiWatchEvent(0);
}

void WatchUpdate(AvahiWatch* w, AvahiWatchEvent event) {
    w->Wanted = event;
    w->Reading->setEnabled(event & (AVAHI_WATCH_IN | AVAHI_WATCH_ERR | AVAHI_WATCH_HUP));
    w->Writing->setEnabled(event & AVAHI_WATCH_OUT);
}

AvahiWatch* WatchNew(const AvahiPoll*, int fd, AvahiWatchEvent event, AvahiWatchCallback callback,
                     void* userdata) {
    auto* w = new AvahiWatch;
    w->Fd = fd;
    w->Callback = callback;
    w->Userdata = userdata;
    w->Reading = new QSocketNotifier(fd, QSocketNotifier::Read);
    w->Writing = new QSocketNotifier(fd, QSocketNotifier::Write);
    // A hang-up or error makes the descriptor readable: the library then
    // reads, fails and tells its own state callback.
    QObject::connect(w->Reading, &QSocketNotifier::activated, [w] { Dispatch(w, AVAHI_WATCH_IN); });
    QObject::connect(w->Writing, &QSocketNotifier::activated,
                     [w] { Dispatch(w, AVAHI_WATCH_OUT); });
    WatchUpdate(w, event);
    return w;
}

AvahiWatchEvent WatchGetEvents(AvahiWatch* w) {
    return w->Happened;
}

void WatchFree(AvahiWatch* w) {
    const bool dispatching = w->Freed != nullptr;
    if (dispatching) *w->Freed = true;
    w->Reading->setEnabled(false);
    w->Writing->setEnabled(false);
    DropLater(w->Reading, dispatching);
    DropLater(w->Writing, dispatching);
    delete w;
}

void TimeoutUpdate(AvahiTimeout* t, const struct timeval* tv) {
    if (!tv) {
        t->Timer->stop();
        return;
    }
    // The library gives absolute wall-clock times (avahi_elapse_time); a time
    // already past fires on the next turn of the loop.
    const AvahiUsec left = -avahi_age(tv);
    t->Timer->start(left <= 0 ? 0 : int((left + 999) / 1000));
}

AvahiTimeout* TimeoutNew(const AvahiPoll*, const struct timeval* tv, AvahiTimeoutCallback callback,
                         void* userdata) {
    auto* t = new AvahiTimeout;
    t->Callback = callback;
    t->Userdata = userdata;
    t->Timer = new QTimer;
    t->Timer->setSingleShot(true);
    t->Timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(t->Timer, &QTimer::timeout, [t] {
        bool freed = false;
        t->Freed = &freed;
        t->Callback(t, t->Userdata);
        if (!freed) t->Freed = nullptr;
    });
    TimeoutUpdate(t, tv);
    return t;
}

void TimeoutFree(AvahiTimeout* t) {
    const bool dispatching = t->Freed != nullptr;
    if (dispatching) *t->Freed = true;
    t->Timer->stop();
    DropLater(t->Timer, dispatching);
    delete t;
}

} // namespace

TAvahiQtPoll::TAvahiQtPoll() {
    FApi.userdata = this;
    FApi.watch_new = WatchNew;
    FApi.watch_update = WatchUpdate;
    FApi.watch_get_events = WatchGetEvents;
    FApi.watch_free = WatchFree;
    FApi.timeout_new = TimeoutNew;
    FApi.timeout_update = TimeoutUpdate;
    FApi.timeout_free = TimeoutFree;
}
