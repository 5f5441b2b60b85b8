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
    return m_clock ? m_clock->now() : m_realClock.elapsed();
}

bool SimulatedTransport::open(const ChannelConfig &config)
{
    QMutexLocker lock(&m_mutex);
    m_lastConfig = config;
    if (!m_openFailure.isEmpty()) {
        m_lastError = m_openFailure;
        return false;
    }
    m_open = true;
    m_pending.clear();
    ++m_openCount;
    m_lastError.clear();
    lock.unlock();
    if (m_printer)
        m_printer->channelOpened();
    return true;
}

void SimulatedTransport::close()
{
    QMutexLocker lock(&m_mutex);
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
    m_writes.append(data);
    if (!m_writable) {
        m_lastError = QStringLiteral("write refused");
        return false;
    }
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
    for (const SimulatedPrinter::Reply &r : replies)
        m_pending.append({r.bytes, t + r.delayMs});
    if (m_printer->lineDown()) {
        // The bytes up to the drop went out; the host sees the failure on this write.
        m_pending.clear();
        m_lastError = QStringLiteral("line dropped");
        return false;
    }
    return true;
}

int SimulatedTransport::readableCount() const
{
    const qint64 t = now();
    int count = 0;
    for (const Pending &p : m_pending) {
        if (p.readyAt > t)
            break;
        count += p.bytes.size();
        if (m_kind == DataChannel::USB)
            break;
    }
    return count;
}

QByteArray SimulatedTransport::takeReadable(int maxBytes)
{
    QByteArray out;
    const qint64 t = now();
    while (!m_pending.isEmpty() && out.size() < maxBytes) {
        Pending &p = m_pending.first();
        // Replies leave in order: a later reply never overtakes an earlier one.
        if (p.readyAt > t)
            break;
        const int take = qMin(maxBytes - out.size(), p.bytes.size());
        out.append(p.bytes.left(take));
        p.bytes.remove(0, take);
        if (p.bytes.isEmpty())
            m_pending.removeFirst();
        // A USB read ends with its transfer.
        if (m_kind == DataChannel::USB)
            break;
    }
    return out;
}

QByteArray SimulatedTransport::read(int maxBytes, int minBytes, int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    if (!m_open || maxBytes <= 0)
        return {};
    if (m_printer && m_printer->lineDown())
        return {};
    const int wanted = qBound(1, minBytes, maxBytes);
    if (!m_clock) {
        // Real time: wait until enough has arrived or the time-out ends, in short slices.
        QElapsedTimer waited;
        waited.start();
        while (readableCount() < wanted && waited.elapsed() < timeoutMs) {
            lock.unlock();
            QThread::msleep(RealTimePollMs);
            lock.relock();
            if (!m_open)
                return {};
        }
    }
    return takeReadable(maxBytes);
}

bool SimulatedTransport::setBaudRate(int baudRate)
{
    QMutexLocker lock(&m_mutex);
    m_baudRates.append(baudRate);
    return m_open;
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
    for (const Pending &p : m_pending)
        n += p.bytes.size();
    return n;
}

void SimulatedTransport::setOpenFailure(const QString &reason)
{
    QMutexLocker lock(&m_mutex);
    m_openFailure = reason;
}

void SimulatedTransport::setWritable(bool writable)
{
    QMutexLocker lock(&m_mutex);
    m_writable = writable;
}
