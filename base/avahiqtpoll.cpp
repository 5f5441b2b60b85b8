#include "avahiqtpoll.h"

#include "logcategory.h"

#include <QSocketNotifier>
#include <QTimerEvent>

#include <avahi-common/timeval.h>

#include <algorithm>
#include <limits>
#include <poll.h>

// Avahi declares these two types and leaves their contents to the provider of the poll.
struct AvahiWatch
{
    AvahiQtPoll *poll = nullptr; // null once the poll is gone
    int fd = -1;
    int wanted = 0;   // AvahiWatchEvent bits asked for
    int happened = 0; // AvahiWatchEvent bits of the call back in progress
    AvahiWatchCallback callback = nullptr;
    void *userdata = nullptr;
    QSocketNotifier *readNotifier = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
};

struct AvahiTimeout
{
    AvahiQtPoll *poll = nullptr; // null once the poll is gone
    int timerId = 0;             // 0: not armed
    AvahiTimeoutCallback callback = nullptr;
    void *userdata = nullptr;
};

namespace {

// Avahi's timeouts are absolute times; a QObject timer takes an interval in milliseconds. Avahi's
// waits are seconds at most; the cap only keeps the conversion in range.
constexpr AvahiUsec MaxTimerMs = std::numeric_limits<int>::max();
constexpr AvahiUsec UsecPerMs = 1000;

int msUntil(const struct timeval *tv)
{
    const AvahiUsec age = avahi_age(tv); // negative while tv lies ahead
    if (age >= 0)
        return 0;
    // Rounded up, so that the call back never comes before its time.
    return int(std::min((-age + UsecPerMs - 1) / UsecPerMs, MaxTimerMs));
}

// A notifier that Avahi no longer wants may be the one whose signal is being delivered right
// now, so it is switched off at once and deleted later.
void retire(QSocketNotifier *notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier->deleteLater();
}

} // namespace

AvahiQtPoll::AvahiQtPoll(QObject *parent) : QObject(parent)
{
    m_api.userdata = this;
    m_api.watch_new = &AvahiQtPoll::watchNew;
    m_api.watch_update = &AvahiQtPoll::watchUpdate;
    m_api.watch_get_events = &AvahiQtPoll::watchGetEvents;
    m_api.watch_free = &AvahiQtPoll::watchFree;
    m_api.timeout_new = &AvahiQtPoll::timeoutNew;
    m_api.timeout_update = &AvahiQtPoll::timeoutUpdate;
    m_api.timeout_free = &AvahiQtPoll::timeoutFree;
}

AvahiQtPoll::~AvahiQtPoll()
{
    // Only a client left alive holds watches or timeouts now; they are cut off from this object
    // (their notifiers go with it, as its children) so that nothing fires into freed memory.
    for (AvahiWatch *watch : std::as_const(m_watches)) {
        watch->poll = nullptr;
        watch->readNotifier = nullptr;
        watch->writeNotifier = nullptr;
    }
    for (AvahiTimeout *timeout : std::as_const(m_timeouts)) {
        unschedule(timeout);
        timeout->poll = nullptr;
    }
    if (!m_watches.isEmpty() || !m_timeouts.isEmpty())
        qCDebug(lcDefault) << "discovery: poll closed with watches/timeouts left:"
                           << m_watches.size() << m_timeouts.size();
}

AvahiWatch *AvahiQtPoll::watchNew(const AvahiPoll *api, int fd, AvahiWatchEvent events,
                                  AvahiWatchCallback callback, void *userdata)
{
    auto *self = static_cast<AvahiQtPoll *>(api->userdata);
    auto *watch = new AvahiWatch;
    watch->poll = self;
    watch->fd = fd;
    watch->wanted = events;
    watch->callback = callback;
    watch->userdata = userdata;
    self->m_watches.insert(watch);
    self->armNotifiers(watch);
    return watch;
}

void AvahiQtPoll::watchUpdate(AvahiWatch *watch, AvahiWatchEvent events)
{
    watch->wanted = events;
    if (watch->poll)
        watch->poll->armNotifiers(watch);
}

AvahiWatchEvent AvahiQtPoll::watchGetEvents(AvahiWatch *watch)
{
    return AvahiWatchEvent(watch->happened);
}

void AvahiQtPoll::watchFree(AvahiWatch *watch)
{
    if (watch->poll) {
        retire(watch->readNotifier);
        retire(watch->writeNotifier);
        watch->poll->m_watches.remove(watch);
    }
    delete watch;
}

AvahiTimeout *AvahiQtPoll::timeoutNew(const AvahiPoll *api, const struct timeval *tv,
                                      AvahiTimeoutCallback callback, void *userdata)
{
    auto *self = static_cast<AvahiQtPoll *>(api->userdata);
    auto *timeout = new AvahiTimeout;
    timeout->poll = self;
    timeout->callback = callback;
    timeout->userdata = userdata;
    self->m_timeouts.insert(timeout);
    self->schedule(timeout, tv);
    return timeout;
}

void AvahiQtPoll::timeoutUpdate(AvahiTimeout *timeout, const struct timeval *tv)
{
    if (timeout->poll)
        timeout->poll->schedule(timeout, tv);
}

void AvahiQtPoll::timeoutFree(AvahiTimeout *timeout)
{
    if (timeout->poll) {
        timeout->poll->unschedule(timeout);
        timeout->poll->m_timeouts.remove(timeout);
    }
    delete timeout;
}

void AvahiQtPoll::armNotifiers(AvahiWatch *watch)
{
    // Error and hang-up need no notifier of their own: poll(2) reports them whatever was asked
    // for, and Qt wakes the read or write notifier for them.
    const bool wantRead = watch->wanted & AVAHI_WATCH_IN;
    const bool wantWrite = watch->wanted & AVAHI_WATCH_OUT;
    if (wantRead && !watch->readNotifier) {
        watch->readNotifier = new QSocketNotifier(watch->fd, QSocketNotifier::Read, this);
        connect(watch->readNotifier, &QSocketNotifier::activated, watch->readNotifier,
                [this, watch]() { dispatchWatch(watch); });
    } else if (!wantRead && watch->readNotifier) {
        retire(watch->readNotifier);
        watch->readNotifier = nullptr;
    }
    if (wantWrite && !watch->writeNotifier) {
        watch->writeNotifier = new QSocketNotifier(watch->fd, QSocketNotifier::Write, this);
        connect(watch->writeNotifier, &QSocketNotifier::activated, watch->writeNotifier,
                [this, watch]() { dispatchWatch(watch); });
    } else if (!wantWrite && watch->writeNotifier) {
        retire(watch->writeNotifier);
        watch->writeNotifier = nullptr;
    }
}

void AvahiQtPoll::dispatchWatch(AvahiWatch *watch)
{
    // A notifier tells only its own direction; Avahi (and D-Bus beneath it) wants to know which
    // of in, out, error and hang-up happened, so the descriptor is asked once more, without
    // waiting.
    pollfd entry{};
    entry.fd = watch->fd;
    entry.events = short(watch->wanted & (AVAHI_WATCH_IN | AVAHI_WATCH_OUT));
    int happened = 0;
    if (::poll(&entry, 1, 0) > 0) {
        happened =
            entry.revents & (AVAHI_WATCH_IN | AVAHI_WATCH_OUT | AVAHI_WATCH_ERR | AVAHI_WATCH_HUP);
        if (entry.revents & POLLNVAL)
            happened |= AVAHI_WATCH_ERR;
    }
    if (!happened)
        return; // the other direction's call back has already taken what woke this one
    watch->happened = happened;
    // The call back may free the watch: nothing of it is touched afterwards.
    watch->callback(watch, watch->fd, AvahiWatchEvent(happened), watch->userdata);
}

void AvahiQtPoll::schedule(AvahiTimeout *timeout, const struct timeval *tv)
{
    unschedule(timeout);
    if (!tv)
        return; // disabled until updated
    // One time per timeout: Avahi re-arms it itself when it wants another call.
    const int id = startTimer(msUntil(tv), Qt::PreciseTimer);
    if (id == 0) {
        qCWarning(lcDefault) << "discovery: no timer for an Avahi timeout";
        return;
    }
    timeout->timerId = id;
    m_timers.insert(id, timeout);
}

void AvahiQtPoll::unschedule(AvahiTimeout *timeout)
{
    if (timeout->timerId == 0)
        return;
    killTimer(timeout->timerId);
    m_timers.remove(timeout->timerId);
    timeout->timerId = 0;
}

void AvahiQtPoll::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    AvahiTimeout *timeout = m_timers.value(id, nullptr);
    if (!timeout) {
        killTimer(id);
        return;
    }
    unschedule(timeout);
    // The call back may free or re-arm the timeout: nothing of it is touched afterwards.
    timeout->callback(timeout, timeout->userdata);
}
