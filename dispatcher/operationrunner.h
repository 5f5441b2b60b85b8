#pragma once

#include "datadispatcher.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <functional>

// Runs dispatcher operations one at a time on the dispatcher's own worker thread, for the window
// and the command line alike. The mode (and its data) is set while the worker is idle, the
// thread is started, the operation runs there and its dispatchCompleted() quits the thread;
// every error code, reason, success and progress signal reaches this object's thread as a
// queued call, and finished() comes after all of them with what the operation read. Nobody
// reads the dispatcher's members while it works.
//
// The printer session starts operations and chains its next step on finished(); nothing waits
// for a run in an event loop of its own. While one operation runs, start() refuses another and
// whenIdle() keeps reactions for its end.
class OperationRunner : public QObject
{
    Q_OBJECT
public:
    // The dispatcher must not have a parent; it is moved to the runner's worker thread and
    // stays owned by the caller.
    explicit OperationRunner(DataDispatcher *dispatcher, QObject *parent = nullptr);
    ~OperationRunner() override;

    DataDispatcher *dispatcher() const { return m_dispatcher; }
    QThread *workerThread() { return &m_thread; }
    bool isBusy() const { return m_busy; }

    // Starts one operation; false, and nothing started, while another is running or someone
    // else holds the runner. Without a reservation the runner is idle again after finished().
    bool start(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data = QByteArray());
    // What the last (or running) operation raised: its codes in order, one reason per code
    // (empty where the dispatcher gave none), what it read and how it ended.
    QList<int> codes() const { return m_codes; }
    QStringList reasons() const { return m_reasons; }
    const DispatchResult &result() const { return m_result; }
    int savedCount() const { return m_saved; }
    int resetCount() const { return m_reset; }

    // Holds the runner for a sequence of the caller's own: an operation and what is done with
    // its result, or work of another kind (the window's form engine). While held, only the
    // holder starts operations (start() still runs one at a time) and reactions wait until
    // release(). False while already busy.
    bool reserve();
    void release();

    // Runs the reaction now when no operation runs, else right after the running one has
    // ended (after finished()). A reaction may start an operation of its own.
    void whenIdle(std::function<void()> reaction);

    // Called with the bytes counted as sent, during a firmware transfer.
    void setProgressHandler(std::function<void(int)> handler) { m_progress = std::move(handler); }

signals:
    void busyChanged(bool busy);
    // One error of the running operation, as it arrives, with its reason (may be empty).
    void errorRaised(int code, const QString &reason);
    // The running operation ended; failed when it raised any error code. The result is what it
    // read, with its error code and reason (the same as result()).
    void finished(DataDispatcher::DISPATCH_MODE mode, bool failed, const DispatchResult &result);

private:
    void onThreadFinished();
    void becomeIdle();

    DataDispatcher *m_dispatcher = nullptr;
    QThread m_thread;
    bool m_busy = false;    // an operation runs, or the runner is held
    bool m_held = false;    // reserve()d: busy until release()
    bool m_running = false; // an operation's thread runs or its end is not yet handled
    DataDispatcher::DISPATCH_MODE m_mode = DataDispatcher::DISCONNECT;
    QList<int> m_codes;
    QStringList m_reasons;
    DispatchResult m_result;
    int m_reasonCode = 0; // the code the pending reason belongs to; 0: none
    QString m_pendingReason;
    int m_saved = 0;
    int m_reset = 0;
    std::function<void(int)> m_progress;
    QList<std::function<void()>> m_deferred;
};
