#pragma once

#include "datadispatcher.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <functional>

// Runs dispatcher operations the way the main window does: the mode (and its data) is set while
// the worker is idle, the dispatcher's thread is started, the operation runs on that thread and
// its dispatchCompleted() quits it; this thread waits in an event loop for the thread's end,
// receiving the error codes, success signals and progress as queued calls meanwhile. What the
// operation read arrives with them, in operationCompleted(): the command line never reads the
// dispatcher's members.
class OperationRunner : public QObject
{
    Q_OBJECT
public:
    // The dispatcher must not have a parent; it is moved to the runner's worker thread.
    explicit OperationRunner(DataDispatcher *dispatcher, QObject *parent = nullptr);
    ~OperationRunner() override;

    // Runs one operation to its end and returns the error codes it raised, in order.
    QList<int> run(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data = QByteArray());
    // The reasons of those codes, one per code (empty where the dispatcher gave none).
    QStringList reasons() const { return m_reasons; }
    // What the last operation read and how it ended.
    const DispatchResult &result() const { return m_result; }

    int savedCount() const { return m_saved; }
    int resetCount() const { return m_reset; }
    // Called with the bytes counted as sent, during a firmware transfer.
    void setProgressHandler(std::function<void(int)> handler) { m_progress = std::move(handler); }

private:
    DataDispatcher *m_dispatcher = nullptr;
    QThread m_thread;
    QList<int> m_codes;
    QStringList m_reasons;
    DispatchResult m_result;
    int m_reasonCode = 0; // the code the pending reason belongs to; 0: none
    QString m_pendingReason;
    int m_saved = 0;
    int m_reset = 0;
    std::function<void(int)> m_progress;
};
