#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

#include <avahi-common/watch.h>

// Avahi's poll interface (AvahiPoll) on the Qt event loop of the thread that owns this object, so
// that Avahi's client library needs no loop of its own: a watch of a file descriptor is one
// QSocketNotifier per direction asked for, a timeout is a timer of this object. Avahi calls back
// only from this object's thread, inside its event loop.
//
// Free every Avahi object that uses the poll (the client, which frees its browsers and resolvers)
// before destroying it: Avahi keeps a pointer to api().
class AvahiQtPoll : public QObject
{
    Q_OBJECT

public:
    explicit AvahiQtPoll(QObject *parent = nullptr);
    ~AvahiQtPoll() override;

    const AvahiPoll *api() const { return &m_api; }

    // The watches and timeouts Avahi holds now.
    int watchCount() const { return m_watches.size(); }
    int timeoutCount() const { return m_timeouts.size(); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    static AvahiWatch *watchNew(const AvahiPoll *api, int fd, AvahiWatchEvent events,
                                AvahiWatchCallback callback, void *userdata);
    static void watchUpdate(AvahiWatch *watch, AvahiWatchEvent events);
    static AvahiWatchEvent watchGetEvents(AvahiWatch *watch);
    static void watchFree(AvahiWatch *watch);
    static AvahiTimeout *timeoutNew(const AvahiPoll *api, const struct timeval *tv,
                                    AvahiTimeoutCallback callback, void *userdata);
    static void timeoutUpdate(AvahiTimeout *timeout, const struct timeval *tv);
    static void timeoutFree(AvahiTimeout *timeout);

    void armNotifiers(AvahiWatch *watch);
    void dispatchWatch(AvahiWatch *watch);
    void schedule(AvahiTimeout *timeout, const struct timeval *tv);
    void unschedule(AvahiTimeout *timeout);

    AvahiPoll m_api{};
    QSet<AvahiWatch *> m_watches;
    QSet<AvahiTimeout *> m_timeouts;
    QHash<int, AvahiTimeout *> m_timers; // timer id -> the timeout it fires
};
