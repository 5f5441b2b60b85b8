/*
 * Drives one DataDispatcher operation at a time on a dedicated thread and gathers its outcome for
 * the caller. The dispatcher's error, reason, result, success and progress signals land in lambdas
 * on this object, which fill the members that run() returns or the accessors expose. run()
 * restarts the same thread for each operation, so calls must not overlap.
 */
#include "operationrunner.h"

#include <QEventLoop>

OperationRunner::OperationRunner(DataDispatcher *dispatcher, QObject *parent)
    : QObject(parent), m_dispatcher(dispatcher)
{
    m_thread.setObjectName(QStringLiteral("dispatcher"));
    m_dispatcher->moveToThread(&m_thread);
    connect(&m_thread, &QThread::started, m_dispatcher, &DataDispatcher::startDispatch);
    // quit() is called straight from the worker as the signal is emitted, which QThread allows
    // from any thread.
    connect(m_dispatcher, &DataDispatcher::dispatchCompleted, &m_thread, &QThread::quit,
            Qt::DirectConnection);
    // A reason arrives right before its code.
    connect(m_dispatcher, &DataDispatcher::communicateErrorReason, this,
            [this](int code, const QString &reason) {
                m_reasonCode = code;
                m_pendingReason = reason;
            });
    // A code takes the pending reason only if that reason was announced for the same code, and the
    // pending state is cleared either way. A reason for 7 followed by code 7 stores its text; a
    // reason for 7 followed by code 4 stores an empty one.
    connect(m_dispatcher, &DataDispatcher::communicateError, this, [this](int code) {
        m_codes.append(code);
        m_reasons.append(m_reasonCode == code ? m_pendingReason : QString());
        m_reasonCode = 0;
        m_pendingReason.clear();
    });
    connect(m_dispatcher, &DataDispatcher::operationCompleted, this,
            [this](const DispatchResult &result) { m_result = result; });
    connect(m_dispatcher, &DataDispatcher::signalSaveEdsSucceedTips, this, [this] { ++m_saved; });
    connect(m_dispatcher, &DataDispatcher::signalResetEdsSucceedTips, this, [this] { ++m_reset; });
    // Counts are dropped when no handler has been set.
    connect(m_dispatcher, &DataDispatcher::transferDataCount, this, [this](int count) {
        if (m_progress)
            m_progress(count);
    });
}

// Stops and joins the worker, so the dispatcher is idle before the runner is destroyed.
OperationRunner::~OperationRunner()
{
    m_thread.quit();
    m_thread.wait();
}

QList<int> OperationRunner::run(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data)
{
    // All gathered state is reset, so codes, reasons, counts and result describe only this run.
    m_codes.clear();
    m_reasons.clear();
    m_result = DispatchResult();
    m_saved = 0;
    m_reset = 0;
    // A null array picks the overload without data. An empty but non-null array is passed as data.
    if (data.isNull())
        m_dispatcher->setDispatchMode(mode);
    else
        m_dispatcher->setDispatchMode(mode, data);
    QEventLoop loop;
    // Queued: it arrives after every signal the operation emitted before it ended.
    connect(&m_thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // Starting the thread emits started, which runs startDispatch on the worker with the mode set
    // above while the thread was stopped.
    m_thread.start(QThread::InheritPriority);
    // While it waits, the loop also delivers the dispatcher's queued signals to the lambdas above.
    loop.exec();
    return m_codes;
}
