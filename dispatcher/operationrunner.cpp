#include "operationrunner.h"

OperationRunner::OperationRunner(DataDispatcher *dispatcher, QObject *parent)
    : QObject(parent), m_dispatcher(dispatcher)
{
    m_thread.setObjectName(QStringLiteral("dispatcher"));
    m_dispatcher->moveToThread(&m_thread);
    connect(&m_thread, &QThread::started, m_dispatcher, &DataDispatcher::startDispatch);
    connect(m_dispatcher, &DataDispatcher::dispatchCompleted, &m_thread, &QThread::quit,
            Qt::DirectConnection);
    // Queued: it arrives after every signal the operation emitted before it ended.
    connect(&m_thread, &QThread::finished, this, &OperationRunner::onThreadFinished,
            Qt::QueuedConnection);
    // A reason arrives right before its code.
    connect(m_dispatcher, &DataDispatcher::communicateErrorReason, this,
            [this](int code, const QString &reason) {
                m_reasonCode = code;
                m_pendingReason = reason;
            });
    connect(m_dispatcher, &DataDispatcher::communicateError, this, [this](int code) {
        const QString reason = m_reasonCode == code ? m_pendingReason : QString();
        m_codes.append(code);
        m_reasons.append(reason);
        m_reasonCode = 0;
        m_pendingReason.clear();
        emit errorRaised(code, reason);
    });
    connect(m_dispatcher, &DataDispatcher::operationCompleted, this,
            [this](const DispatchResult &result) { m_result = result; });
    connect(m_dispatcher, &DataDispatcher::signalSaveEdsSucceedTips, this, [this] { ++m_saved; });
    connect(m_dispatcher, &DataDispatcher::signalResetEdsSucceedTips, this, [this] { ++m_reset; });
    connect(m_dispatcher, &DataDispatcher::transferDataCount, this, [this](int count) {
        if (m_progress)
            m_progress(count);
    });
}

OperationRunner::~OperationRunner()
{
    // Every operation is bounded (reads time out, loops are counted), so this wait ends.
    m_thread.quit();
    m_thread.wait();
}

bool OperationRunner::start(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data)
{
    if (m_running || (m_busy && !m_held))
        return false;
    m_running = true;
    m_mode = mode;
    m_codes.clear();
    m_reasons.clear();
    m_result = DispatchResult();
    m_reasonCode = 0;
    m_pendingReason.clear();
    m_saved = 0;
    m_reset = 0;
    // The worker is idle here: the mode and its data are set before its thread starts.
    if (data.isNull())
        m_dispatcher->setDispatchMode(mode);
    else
        m_dispatcher->setDispatchMode(mode, data);
    if (!m_busy) {
        m_busy = true;
        emit busyChanged(true);
    }
    m_thread.start(QThread::InheritPriority);
    return true;
}

bool OperationRunner::reserve()
{
    if (m_busy)
        return false;
    m_busy = true;
    m_held = true;
    emit busyChanged(true);
    return true;
}

void OperationRunner::release()
{
    if (!m_held)
        return;
    m_held = false;
    // An operation still running ends the busy time itself.
    if (!m_running)
        becomeIdle();
}

void OperationRunner::whenIdle(std::function<void()> reaction)
{
    if (m_busy)
        m_deferred.append(std::move(reaction));
    else
        reaction();
}

void OperationRunner::onThreadFinished()
{
    // The thread has left its event loop; wait() only collects it.
    m_thread.wait();
    m_running = false;
    // Still busy while finished() is handled: what follows an operation goes through
    // whenIdle(), in order.
    emit finished(m_mode, !m_codes.isEmpty(), m_result);
    if (!m_held)
        becomeIdle();
}

void OperationRunner::becomeIdle()
{
    m_busy = false;
    emit busyChanged(false);
    // A reaction may start an operation of its own; the rest then waits for that one's end.
    while (!m_deferred.isEmpty() && !m_busy) {
        const std::function<void()> reaction = m_deferred.takeFirst();
        reaction();
    }
}
