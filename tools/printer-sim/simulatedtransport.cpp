/*
 * Puts a SimulatedPrinter behind the Transport interface. write() hands the host's bytes to the
 * printer and queues each reply as a Pending entry with the time it becomes readable; read() waits
 * until enough of those bytes have arrived, on the VirtualClock or in real time, then takes them
 * in order. With a byte rate set, m_linkFreeAt chains the replies so each starts after the one
 * before has crossed the link, and arrived() meters bytes out from readyAt. A dropped line either
 * fails the write at once or, when a reply carries lineDropsAfter, lets that reply through and
 * marks the channel ended once it has been read.
 */
#include "simulatedtransport.h"

#include <QMutexLocker>
#include <QThread>

SimulatedTransport::SimulatedTransport(std::shared_ptr<SimulatedPrinter> printer,
                                       DataChannel::Type kind, VirtualClock *clock)
    : m_printer(std::move(printer)), m_kind(kind), m_clock(clock)
{
    m_realClock.start();
}

std::shared_ptr<SimulatedTransport>
SimulatedTransport::attach(DataChannel &channel, DataChannel::Type kind,
                           std::shared_ptr<SimulatedPrinter> printer, VirtualClock *clock)
{
    auto transport = std::make_shared<SimulatedTransport>(printer, kind, clock);
    channel.setTransport(kind, transport);
    if (kind == DataChannel::USB) {
        // The lister holds only a weak reference, so the process-wide channel does not keep the
        // printer alive; once the printer is gone the lister reports an empty list.
        std::weak_ptr<SimulatedPrinter> weak = printer;
        channel.setUsbLister([weak]() {
            QList<USBDeviceInfo> list;
            if (auto p = weak.lock())
                list.append(p->usbDeviceInfo(QString::fromLatin1(SimulatedUsbPath)));
            return list;
        });
    }
    return transport;
}

qint64 SimulatedTransport::now() const
{
    // The virtual clock wins when given; otherwise the time is ms since construction.
    return m_clock ? m_clock->now() : m_realClock.elapsed();
}

bool SimulatedTransport::open(const ChannelConfig &config)
{
    QMutexLocker lock(&m_mutex);
    // Recorded before the failure check, so lastConfig() also shows what a refused open was given.
    m_lastConfig = config;
    if (!m_openFailure.isEmpty()) {
        m_lastError = m_openFailure;
        return false;
    }
    m_open = true;
    // A fresh open drops stale replies and clears m_ended, so a channel that ended after a line
    // drop can be read again.
    m_pending.clear();
    m_ended = false;
    ++m_openCount;
    m_lastError.clear();
    // The printer is told only after this transport's lock is released.
    lock.unlock();
    if (m_printer)
        m_printer->channelOpened();
    return true;
}

void SimulatedTransport::close()
{
    QMutexLocker lock(&m_mutex);
    // Only an open channel notifies the printer, so a second close() does not call channelClosed()
    // again.
    if (!m_open)
        return;
    m_open = false;
    // Replies the host never read are gone with the connection.
    m_pending.clear();
    lock.unlock();
    if (m_printer)
        m_printer->channelClosed();
}

bool SimulatedTransport::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

bool SimulatedTransport::write(const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    if (!m_open) {
        m_lastError = QStringLiteral("not open");
        return false;
    }
    // Recorded before the writable and line checks, so writes() also lists refused writes.
    m_writes.append(data);
    m_writeTimes.append(now());
    if (!m_writable) {
        m_lastError = QStringLiteral("write refused");
        return false;
    }
    // Without a printer a write succeeds and nothing is ever replied.
    if (!m_printer)
        return true;
    if (m_printer->lineDown()) {
        m_lastError = QStringLiteral("line dropped");
        return false;
    }
    const qint64 t = now();
    const auto link =
        m_kind == DataChannel::USB ? SimulatedPrinter::UsbLink : SimulatedPrinter::StreamLink;
    const QList<SimulatedPrinter::Reply> replies = m_printer->receive(data, link);
    for (const SimulatedPrinter::Reply &r : replies) {
        Pending p;
        p.bytes = r.bytes;
        // A reply waits for the link to carry the one before it.
        p.readyAt = qMax(t + r.delayMs, m_bytesPerSecond > 0 ? m_linkFreeAt : 0);
        p.lineDropsAfter = r.lineDropsAfter;
        if (m_bytesPerSecond > 0)
            m_linkFreeAt = p.readyAt + (qint64(p.bytes.size()) * 1000 + m_bytesPerSecond - 1) /
                                           m_bytesPerSecond;
        m_pending.append(p);
    }
    // receive() may have made the printer drop the line during these bytes.
    if (m_printer->lineDown()) {
        bool cutReply = false;
        for (const Pending &p : qAsConst(m_pending))
            cutReply = cutReply || p.lineDropsAfter;
        // A line that drops in the middle of a reply delivers its first part, then ends.
        if (cutReply)
            return true;
        // The bytes up to the drop went out; the host sees the failure on this write.
        m_pending.clear();
        m_lastError = QStringLiteral("line dropped");
        return false;
    }
    return true;
}

// Without a rate a reply arrives whole at readyAt; with one it arrives linearly, e.g. at 500 B/s,
// 40 ms after readyAt gives 20 bytes, capped at its size.
int SimulatedTransport::arrived(const Pending &p, qint64 t) const
{
    if (t < p.readyAt)
        return 0;
    if (m_bytesPerSecond <= 0)
        return p.bytes.size();
    return int(qMin<qint64>(p.bytes.size(), (t - p.readyAt) * m_bytesPerSecond / 1000));
}

int SimulatedTransport::readableCount(qint64 t) const
{
    // Bytes already taken are subtracted, so the count is what the next takeReadable() at t could
    // return.
    int count = 0;
    for (const Pending &p : m_pending) {
        const int available = arrived(p, t) - p.taken;
        count += qMax(0, available);
        // Replies leave in order, and a USB read ends with its transfer.
        if (p.taken + available < p.bytes.size() || m_kind == DataChannel::USB)
            break;
    }
    return count;
}

bool SimulatedTransport::endsBy(qint64 t) const
{
    for (const Pending &p : m_pending) {
        if (p.lineDropsAfter && arrived(p, t) >= p.bytes.size())
            return true;
    }
    return false;
}

qint64 SimulatedTransport::readableBy(int wanted, qint64 until) const
{
    // A read waits for its bytes, or until the line drops: then nothing more can come.
    const auto enough = [&](qint64 t) { return readableCount(t) >= wanted || endsBy(t); };
    // The search runs over [now, until]; when even until is not enough, the whole time-out passes.
    qint64 low = now();
    if (!enough(until))
        return until;
    qint64 high = until;
    // Neither condition ever turns false again as time goes on: search the first moment.
    while (low < high) {
        // Example: wanted 4, now 100, until 250, a 4-byte reply ready at 130 gives 130.
        const qint64 mid = low + (high - low) / 2;
        if (enough(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return high;
}

// The caller holds m_mutex. A partial take, e.g. 3 of a 5-byte reply, leaves the entry queued with
// taken = 3.
QByteArray SimulatedTransport::takeReadable(int maxBytes)
{
    QByteArray out;
    const qint64 t = now();
    while (!m_pending.isEmpty() && out.size() < maxBytes) {
        Pending &p = m_pending.first();
        const int available = arrived(p, t) - p.taken;
        if (available <= 0)
            break;
        const int take = qMin(maxBytes - out.size(), available);
        out.append(p.bytes.mid(p.taken, take));
        p.taken += take;
        const bool whole = p.taken >= p.bytes.size();
        if (whole) {
            // Once the reply before the drop is fully read, later reads return nothing and atEnd()
            // is true.
            if (p.lineDropsAfter)
                m_ended = true;
            m_pending.removeFirst();
        }
        // Replies leave in order; a USB read ends with its transfer.
        if (!whole || m_kind == DataChannel::USB)
            break;
    }
    return out;
}

QByteArray SimulatedTransport::read(int maxBytes, int minBytes, int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    if (!m_open || maxBytes <= 0 || m_ended)
        return {};
    // minBytes of 0 or less waits for 1 byte; more than maxBytes waits for maxBytes.
    const int wanted = qBound(1, minBytes, maxBytes);
    // A dropped line with nothing readable returns empty at once, unless a cut reply is still on
    // its way; then the read waits for it like any other.
    if (m_printer && m_printer->lineDown() && readableCount(now()) == 0 && !m_ended) {
        bool cutReply = false;
        for (const Pending &p : qAsConst(m_pending))
            cutReply = cutReply || p.lineDropsAfter;
        if (!cutReply)
            return {};
    }
    if (m_clock) {
        // Virtual time: the read waits, as a device would, until its bytes are there or its
        // time-out has passed.
        const qint64 t = now();
        if (readableCount(t) < wanted)
            m_clock->advance(int(readableBy(wanted, t + qMax(0, timeoutMs)) - t));
    } else {
        // Real time: wait until enough has arrived or the time-out ends, in short slices.
        QElapsedTimer waited;
        waited.start();
        while (readableCount(now()) < wanted && waited.elapsed() < timeoutMs) {
            // The lock is released while sleeping so writes and close() from other threads can
            // proceed; a close seen after relocking ends the read empty.
            lock.unlock();
            QThread::msleep(RealTimePollMs);
            lock.relock();
            if (!m_open)
                return {};
        }
    }
    // On time-out this returns whatever has arrived, possibly fewer than minBytes or nothing.
    return takeReadable(maxBytes);
}

bool SimulatedTransport::setBaudRate(int baudRate)
{
    QMutexLocker lock(&m_mutex);
    // Every call is recorded, even on a closed channel, which then returns false.
    m_baudRates.append(baudRate);
    return m_open;
}

bool SimulatedTransport::atEnd() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_open || m_ended)
        return true;
    // A line dropped while nothing of a cut reply is on its way has nothing more to bring.
    if (m_printer && m_printer->lineDown()) {
        for (const Pending &p : m_pending) {
            if (p.lineDropsAfter)
                return false;
        }
        return true;
    }
    return false;
}

void SimulatedTransport::setBytesPerSecond(int bytesPerSecond)
{
    QMutexLocker lock(&m_mutex);
    // Negative rates become 0, which delivers each reply whole at its ready time.
    m_bytesPerSecond = qMax(0, bytesPerSecond);
}

QString SimulatedTransport::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

QList<QByteArray> SimulatedTransport::writes() const
{
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

QList<qint64> SimulatedTransport::writeTimes() const
{
    QMutexLocker lock(&m_mutex);
    return m_writeTimes;
}

QByteArray SimulatedTransport::writtenBytes() const
{
    QMutexLocker lock(&m_mutex);
    QByteArray all;
    for (const QByteArray &w : m_writes)
        all.append(w);
    return all;
}

void SimulatedTransport::clearWrites()
{
    QMutexLocker lock(&m_mutex);
    m_writes.clear();
    m_writeTimes.clear();
}

int SimulatedTransport::openCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_openCount;
}

ChannelConfig SimulatedTransport::lastConfig() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastConfig;
}

QList<int> SimulatedTransport::baudRates() const
{
    QMutexLocker lock(&m_mutex);
    return m_baudRates;
}

int SimulatedTransport::pendingBytes() const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    // Counts every unread byte, including bytes that have not crossed the link yet.
    for (const Pending &p : m_pending)
        n += p.bytes.size() - p.taken;
    return n;
}

void SimulatedTransport::setOpenFailure(const QString &reason)
{
    QMutexLocker lock(&m_mutex);
    // An empty reason lets later opens succeed again.
    m_openFailure = reason;
}

void SimulatedTransport::setWritable(bool writable)
{
    QMutexLocker lock(&m_mutex);
    m_writable = writable;
}
