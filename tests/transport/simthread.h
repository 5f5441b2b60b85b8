#pragma once

#include <QSemaphore>
#include <QThread>

#include <functional>

// Runs the simulated printer's front ends on an event loop of their own, so the test thread can
// block in the host's transports exactly as the dispatcher's worker does.
class SimThread : public QThread
{
public:
    // setup runs on the new thread before its event loop; objects it creates there live until
    // the thread ends (teardown runs on the thread after the loop).
    explicit SimThread(std::function<void()> setup, std::function<void()> teardown = {})
        : m_setup(std::move(setup)), m_teardown(std::move(teardown))
    {
        start();
        m_ready.acquire();
    }
    ~SimThread() override
    {
        quit();
        wait();
    }

protected:
    void run() override
    {
        m_setup();
        m_ready.release();
        exec();
        if (m_teardown)
            m_teardown();
    }

private:
    std::function<void()> m_setup;
    std::function<void()> m_teardown;
    QSemaphore m_ready;
};
