#include "avahiqtpoll.h"

#include <QTest>

#include <avahi-common/timeval.h>

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

// Avahi's poll interface on the Qt event loop: what Avahi's client library relies on when it
// runs its D-Bus connection through it.
namespace {

// Long enough for a call back that is due to come; a wait that must stay empty is shorter.
constexpr int ArriveTimeoutMs = 5000;
constexpr int QuietWaitMs = 100;
constexpr int AheadMs = 30;
constexpr int BehindMs = 1000;

struct Calls
{
    int count = 0;
    int fd = -1;
    AvahiWatchEvent events = AvahiWatchEvent(0);
    AvahiWatchEvent eventsAsked = AvahiWatchEvent(0); // watch_get_events() inside the call
    const AvahiPoll *api = nullptr;
    bool drain = true;   // read what woke a read watch, as D-Bus would
    bool freeIt = false; // free the watch or timeout inside its call back
    int rearmTimes = 0;  // a timeout re-arms itself this many times
};

void onWatch(AvahiWatch *watch, int fd, AvahiWatchEvent events, void *userdata)
{
    auto *calls = static_cast<Calls *>(userdata);
    ++calls->count;
    calls->fd = fd;
    calls->events = events;
    calls->eventsAsked = calls->api->watch_get_events(watch);
    if (calls->drain && (events & AVAHI_WATCH_IN)) {
        // Drained so that the watch does not fire again; the count above shows the call.
        char byte = 0;
        const ssize_t drained = ::read(fd, &byte, 1);
        Q_UNUSED(drained);
    }
    if (calls->freeIt)
        calls->api->watch_free(watch);
}

void onTimeout(AvahiTimeout *timeout, void *userdata)
{
    auto *calls = static_cast<Calls *>(userdata);
    ++calls->count;
    if (calls->rearmTimes > 0) {
        --calls->rearmTimes;
        struct timeval now;
        avahi_elapse_time(&now, 0, 0);
        calls->api->timeout_update(timeout, &now);
    } else if (calls->freeIt) {
        calls->api->timeout_free(timeout);
    }
}

struct timeval timeFromNow(int ms)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    avahi_timeval_add(&tv, AvahiUsec(ms) * 1000);
    return tv;
}

// A pipe whose ends close with it.
struct Pipe
{
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe()
    {
        closeWrite();
        if (read >= 0)
            ::close(read);
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
};

} // namespace

class TestAvahiQtPoll : public QObject
{
    Q_OBJECT

private slots:
    void readWatchReports_data();
    void readWatchReports();
    void updateSwitchesDirection();
    void watchFreedInsideItsCallBack();
    void timeoutFiresOnce_data();
    void timeoutFiresOnce();
    void disabledTimeoutWaitsForUpdate();
    void timeoutRearmedAndFreedInsideItsCallBack();
};

void TestAvahiQtPoll::readWatchReports_data()
{
    QTest::addColumn<bool>("hangUp");
    QTest::addColumn<int>("expected");
    QTest::newRow("data to read") << false << int(AVAHI_WATCH_IN);
    // The writer's end closed: poll(2) says hang-up, which a read notifier alone cannot tell.
    QTest::newRow("writer gone") << true << int(AVAHI_WATCH_HUP);
}

void TestAvahiQtPoll::readWatchReports()
{
    QFETCH(bool, hangUp);
    QFETCH(int, expected);
    AvahiQtPoll poll;
    Pipe pipe;
    QVERIFY(pipe.read >= 0);
    Calls calls;
    calls.api = poll.api();
    // A hang-up stays until the watch goes, as poll(2) keeps reporting it: D-Bus frees the watch
    // of a connection that hung up.
    calls.freeIt = hangUp;
    AvahiWatch *watch =
        poll.api()->watch_new(poll.api(), pipe.read, AVAHI_WATCH_IN, &onWatch, &calls);
    QVERIFY(watch);
    QCOMPARE(poll.watchCount(), 1);

    if (hangUp)
        pipe.closeWrite();
    else
        QCOMPARE(::write(pipe.write, "x", 1), ssize_t(1));
    QTRY_COMPARE_WITH_TIMEOUT(calls.count, 1, ArriveTimeoutMs);
    QCOMPARE(calls.fd, pipe.read);
    QVERIFY(calls.events & expected);
    QCOMPARE(calls.eventsAsked, calls.events);

    if (!hangUp)
        poll.api()->watch_free(watch);
    QCOMPARE(poll.watchCount(), 0);
}

void TestAvahiQtPoll::updateSwitchesDirection()
{
    // D-Bus asks for "writable" only while it has something to send.
    AvahiQtPoll poll;
    Pipe pipe;
    Calls calls;
    calls.api = poll.api();
    AvahiWatch *watch =
        poll.api()->watch_new(poll.api(), pipe.write, AvahiWatchEvent(0), &onWatch, &calls);
    QTest::qWait(QuietWaitMs);
    QCOMPARE(calls.count, 0);

    poll.api()->watch_update(watch, AVAHI_WATCH_OUT);
    QTRY_VERIFY_WITH_TIMEOUT(calls.count > 0, ArriveTimeoutMs);
    QVERIFY(calls.events & AVAHI_WATCH_OUT);

    poll.api()->watch_update(watch, AvahiWatchEvent(0));
    QTest::qWait(QuietWaitMs); // a notifier retired from inside its call back goes here
    const int settled = calls.count;
    QTest::qWait(QuietWaitMs);
    QCOMPARE(calls.count, settled);
    poll.api()->watch_free(watch);
}

void TestAvahiQtPoll::watchFreedInsideItsCallBack()
{
    AvahiQtPoll poll;
    Pipe pipe;
    Calls calls;
    calls.api = poll.api();
    calls.drain = false; // the byte stays: a live watch would be called again and again
    calls.freeIt = true;
    poll.api()->watch_new(poll.api(), pipe.read, AVAHI_WATCH_IN, &onWatch, &calls);
    QCOMPARE(::write(pipe.write, "x", 1), ssize_t(1));
    QTRY_COMPARE_WITH_TIMEOUT(calls.count, 1, ArriveTimeoutMs);
    QCOMPARE(poll.watchCount(), 0);
    QTest::qWait(QuietWaitMs);
    QCOMPARE(calls.count, 1);
}

void TestAvahiQtPoll::timeoutFiresOnce_data()
{
    QTest::addColumn<int>("fromNowMs");
    QTest::newRow("now") << 0;
    QTest::newRow("ahead") << AheadMs;
    // A time already past (the loop was busy) is due at once.
    QTest::newRow("behind") << -BehindMs;
}

void TestAvahiQtPoll::timeoutFiresOnce()
{
    QFETCH(int, fromNowMs);
    AvahiQtPoll poll;
    Calls calls;
    calls.api = poll.api();
    const struct timeval due = timeFromNow(fromNowMs);
    AvahiTimeout *timeout = poll.api()->timeout_new(poll.api(), &due, &onTimeout, &calls);
    QTRY_COMPARE_WITH_TIMEOUT(calls.count, 1, ArriveTimeoutMs);
    // Never before its time.
    QVERIFY(avahi_age(&due) >= 0);
    QTest::qWait(QuietWaitMs);
    QCOMPARE(calls.count, 1);
    QCOMPARE(poll.timeoutCount(), 1); // disabled, not freed
    poll.api()->timeout_free(timeout);
    QCOMPARE(poll.timeoutCount(), 0);
}

void TestAvahiQtPoll::disabledTimeoutWaitsForUpdate()
{
    AvahiQtPoll poll;
    Calls calls;
    calls.api = poll.api();
    AvahiTimeout *timeout = poll.api()->timeout_new(poll.api(), nullptr, &onTimeout, &calls);
    QTest::qWait(QuietWaitMs);
    QCOMPARE(calls.count, 0);

    // Armed, then disabled again before it is due: nothing comes.
    const struct timeval later = timeFromNow(AheadMs);
    poll.api()->timeout_update(timeout, &later);
    poll.api()->timeout_update(timeout, nullptr);
    QTest::qWait(AheadMs + QuietWaitMs);
    QCOMPARE(calls.count, 0);

    const struct timeval now = timeFromNow(0);
    poll.api()->timeout_update(timeout, &now);
    QTRY_COMPARE_WITH_TIMEOUT(calls.count, 1, ArriveTimeoutMs);
    poll.api()->timeout_free(timeout);
}

void TestAvahiQtPoll::timeoutRearmedAndFreedInsideItsCallBack()
{
    // D-Bus's dispatch timeout re-arms itself from its call back while data remains.
    constexpr int Rearms = 2;
    AvahiQtPoll poll;
    Calls calls;
    calls.api = poll.api();
    calls.rearmTimes = Rearms;
    calls.freeIt = true;
    const struct timeval now = timeFromNow(0);
    poll.api()->timeout_new(poll.api(), &now, &onTimeout, &calls);
    QTRY_COMPARE_WITH_TIMEOUT(calls.count, Rearms + 1, ArriveTimeoutMs);
    QCOMPARE(poll.timeoutCount(), 0);
    QTest::qWait(QuietWaitMs);
    QCOMPARE(calls.count, Rearms + 1);
}

QTEST_GUILESS_MAIN(TestAvahiQtPoll)
#include "tst_avahiqtpoll.moc"
