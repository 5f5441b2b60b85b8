/*
 * ThreadPacer sleeps and reads a timer started when it is built. ScaledPacer scales each wait
 * before sleeping, and VirtualClock only records waits and moves a counter under its mutex.
 */
#include "linkpacer.h"

#include <QMutexLocker>
#include <QThread>

ThreadPacer::ThreadPacer()
{
    m_clock.start();
}

void ThreadPacer::wait(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

qint64 ThreadPacer::now() const
{
    return m_clock.elapsed();
}

void ScaledPacer::wait(int ms)
{
    // With a scale of 0.1, 1500 ms becomes 150 ms. Small waits may round to 0 and not sleep.
    ThreadPacer::wait(qRound(ms * m_scale));
}

void VirtualClock::wait(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_waits.append(ms);
    // A negative wait is recorded as given but never moves the clock back.
    m_now += qMax(0, ms);
}

qint64 VirtualClock::now() const
{
    QMutexLocker lock(&m_mutex);
    return m_now;
}

void VirtualClock::advance(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_now += qMax(0, ms);
}

QList<int> VirtualClock::waits() const
{
    QMutexLocker lock(&m_mutex);
    return m_waits;
}

void VirtualClock::clearWaits()
{
    QMutexLocker lock(&m_mutex);
    m_waits.clear();
}
