#include "replyqueue.h"

ReplyQueue::ReplyQueue(Sender sender, QObject *parent)
    : QObject(parent), m_sender(std::move(sender))
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReplyQueue::pump);
}

void ReplyQueue::add(const QList<SimulatedPrinter::Reply> &replies)
{
    const qint64 now = m_clock.elapsed();
    for (const SimulatedPrinter::Reply &r : replies) {
        // In order: never before the reply ahead of it.
        const qint64 due = qMax(now + r.delayMs, m_items.isEmpty() ? 0 : m_items.last().dueAt);
        m_items.append({r.bytes, due});
    }
    pump();
}

void ReplyQueue::clear()
{
    m_items.clear();
    m_timer.stop();
}

void ReplyQueue::pump()
{
    while (!m_items.isEmpty()) {
        Item &head = m_items.first();
        const qint64 wait = head.dueAt - m_clock.elapsed();
        if (wait > 0) {
            m_timer.start(int(wait));
            return;
        }
        if (m_gate && !m_gate()) {
            m_timer.start(RetryMs);
            return;
        }
        const qint64 sent = m_sender(head.bytes);
        if (sent < 0) {
            clear();
            return;
        }
        head.bytes.remove(0, int(sent));
        if (!head.bytes.isEmpty()) {
            m_timer.start(RetryMs);
            return;
        }
        m_items.removeFirst();
    }
}
