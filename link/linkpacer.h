#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QtGlobal>

// Every fixed wait of the printer protocol (the 150 ms, 500 ms, 1000 ms, 3000 ms and 15 s waits
// and the pauses between packets) goes through a pacer owned by the dispatcher. The product
// sleeps the worker thread; tests use a virtual clock that records each wait and advances time
// at once, so the exact pacing can be asserted without real sleeping.
class LinkPacer
{
public:
    virtual ~LinkPacer() = default;
    // Waits the given milliseconds (on the worker thread).
    virtual void wait(int ms) = 0;
    // Milliseconds on this pacer's clock since it was created.
    virtual qint64 now() const = 0;
};

// Real time: sleeps the calling thread.
class ThreadPacer : public LinkPacer
{
public:
    ThreadPacer();
    void wait(int ms) override;
    qint64 now() const override;

private:
    QElapsedTimer m_clock;
};

// Real time, scaled: every wait sleeps ms * scale (end-to-end tests at a faster pace).
class ScaledPacer : public ThreadPacer
{
public:
    explicit ScaledPacer(double scale) : m_scale(scale) {}
    void wait(int ms) override;

private:
    double m_scale = 1.0;
};

// Virtual time: records each wait and advances the clock at once. Thread-safe, since the
// dispatcher waits on its worker while a test may read the record afterwards.
class VirtualClock : public LinkPacer
{
public:
    void wait(int ms) override;
    qint64 now() const override;

    // Moves the clock without recording a protocol wait (for example a transport's own read
    // time-out, or a test stepping time).
    void advance(int ms);
    QList<int> waits() const;
    void clearWaits();

private:
    mutable QMutex m_mutex;
    qint64 m_now = 0;
    QList<int> m_waits;
};
