/*
 * Keeps one connection's unsent replies with due times on a single elapsed clock and pushes them
 * out through the sender from pump(), which add() and the single-shot timer both call. pump()
 * sends the head only once it is due and the gate allows. It arms the timer for the head's due
 * time or a RetryMs retry, and drops everything when the sender reports a dead link. m_itemBytes
 * counts the unsent item bytes that hasRoom() checks before feed() takes more input.
 */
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
        m_itemBytes += r.bytes.size();
    }
    m_peak = qMax(m_peak, queuedBytes());
    pump();
}

void ReplyQueue::clear()
{
    m_items.clear();
    m_itemBytes = 0;
    m_timer.stop();
}

qint64 ReplyQueue::queuedBytes() const
{
    return m_itemBytes + (m_backlog ? m_backlog() : 0);
}

int ReplyQueue::feed(SimulatedPrinter &printer, const QByteArray &input,
                     SimulatedPrinter::LinkKind link)
{
    int taken = 0;
    while (taken < input.size() && hasRoom()) {
        // A dropped line takes everything in and answers nothing.
        if (printer.lineDown())
            return input.size();
        const int step =
            printer.stats().downloadMode != SimulatedPrinter::NoDownload ? input.size() - taken : 1;
        add(printer.receive(input.mid(taken, step), link));
        taken += step;
    }
    return taken;
}

void ReplyQueue::pump()
{
    bool wentOut = false;
    while (!m_items.isEmpty()) {
        Item &head = m_items.first();
        const qint64 wait = head.dueAt - m_clock.elapsed();
        if (wait > 0) {
            m_timer.start(int(wait));
            break;
        }
        if (m_gate && !m_gate()) {
            m_timer.start(RetryMs);
            break;
        }
        const qint64 sent = m_sender(head.bytes);
        if (sent < 0) {
            clear();
            break;
        }
        wentOut = wentOut || sent > 0;
        // A partial send leaves the rest at the head, to be retried after RetryMs.
        head.bytes.remove(0, int(sent));
        m_itemBytes -= sent;
        if (!head.bytes.isEmpty()) {
            m_timer.start(RetryMs);
            break;
        }
        m_items.removeFirst();
    }
    if (wentOut)
        emit sent();
}
