#include "serialtransport.h"

#include "logcategory.h"

#include <QDeadlineTimer>
#include <QSerialPort>

SerialTransport::~SerialTransport()
{
    close();
}

bool SerialTransport::open(const ChannelConfig &config)
{
    close();
    m_buffer.clear();
    const SerialLineSettings &line = config.serial;
    if (line.portName.isEmpty()) {
        m_lastError = QStringLiteral("no serial port chosen");
        return false;
    }
    m_port = new QSerialPort;
    m_port->setPortName(line.portName);
    // Busy (another program holds the port), missing and forbidden ports all fail here.
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_lastError = QStringLiteral("%1: %2").arg(line.portName, m_port->errorString());
        delete m_port;
        m_port = nullptr;
        return false;
    }
    if (!m_port->setBaudRate(line.baudRate) || !m_port->setParity(line.parity) ||
        !m_port->setDataBits(line.dataBits) || !m_port->setStopBits(line.stopBits) ||
        !m_port->setFlowControl(line.flowControl)) {
        m_lastError = QStringLiteral("%1: line settings refused: %2")
                          .arg(line.portName, m_port->errorString());
        m_port->close();
        delete m_port;
        m_port = nullptr;
        return false;
    }
    m_baudRate = line.baudRate;
    // Each operation starts on a clean line: a late reply to the previous operation must not be
    // taken for the answer to this one.
    m_port->clear(QSerialPort::Input);
    m_lastError.clear();
    return true;
}

void SerialTransport::close()
{
    if (!m_port)
        return;
    m_port->close();
    delete m_port;
    m_port = nullptr;
    m_buffer.clear();
}

bool SerialTransport::isOpen() const
{
    return m_port && m_port->isOpen();
}

bool SerialTransport::write(const QByteArray &data)
{
    if (!isOpen()) {
        m_lastError = QStringLiteral("port not open");
        return false;
    }
    if (m_port->write(data) != data.size()) {
        m_lastError = m_port->errorString();
        return false;
    }
    const qint64 lineMs =
        m_baudRate > 0 ? qint64(data.size()) * BitsPerByteOnLine * 1000 / m_baudRate : 0;
    QDeadlineTimer deadline(WriteBaseTimeoutMs + 2 * lineMs);
    while (m_port->bytesToWrite() > 0) {
        if (deadline.hasExpired() || !m_port->waitForBytesWritten(int(deadline.remainingTime()))) {
            m_lastError = QStringLiteral("write timed out: %1").arg(m_port->errorString());
            return false;
        }
    }
    return true;
}

QByteArray SerialTransport::read(int maxBytes, int minBytes, int timeoutMs)
{
    if (maxBytes <= 0)
        return {};
    const int wanted = qBound(1, minBytes, maxBytes);
    if (isOpen()) {
        m_buffer.append(m_port->readAll());
        QDeadlineTimer deadline(qMax(0, timeoutMs));
        // Wait for the wanted count; each round brings bytes or ends on the time-out.
        while (m_buffer.size() < wanted && !deadline.hasExpired()) {
            if (!m_port->waitForReadyRead(int(deadline.remainingTime())))
                break;
            m_buffer.append(m_port->readAll());
        }
        m_buffer.append(m_port->readAll());
    }
    // Everything that has arrived (up to the caller's bound), so a frame is never cut.
    const QByteArray out = m_buffer.left(maxBytes);
    m_buffer.remove(0, out.size());
    return out;
}

bool SerialTransport::setBaudRate(int baudRate)
{
    if (!isOpen())
        return false;
    if (!m_port->setBaudRate(baudRate)) {
        m_lastError =
            QStringLiteral("baud rate %1 refused: %2").arg(baudRate).arg(m_port->errorString());
        qCWarning(lcDefault) << "serial:" << m_lastError;
        return false;
    }
    m_baudRate = baudRate;
    return true;
}

bool SerialTransport::atEnd() const
{
    // A serial line has no end of its own; an adapter pulled out of its socket does.
    if (!m_buffer.isEmpty())
        return false;
    return !isOpen() || m_port->error() == QSerialPort::ResourceError;
}
