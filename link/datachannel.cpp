/*
 * Routes every printer read and write to one transport per port type. Each transport is created on
 * first request by createDefaultTransport() or installed by setTransport(). openChannel() closes
 * whatever is open, stores the path in the shared ChannelConfig and opens the chosen transport;
 * m_open then points at it until closeChannel(). Reads and writes reach it through current(),
 * which opens an LPT port on first use. The serial, Wi-Fi and LPT setters only change m_config, so
 * they take effect at the next open; the baud-rate calls are the exception and act on the open
 * transport.
 */
#include "datachannel.h"

#include "defaulttransports.h"
#include "logcategory.h"

// USB listing starts as the platform lister. setUsbLister() may replace it, and an empty function
// makes queryUSBDevices() return an empty list.
DataChannel::DataChannel() : m_usbLister(&listUsbPrinters) {}

DataChannel::~DataChannel()
{
    // Closes the port still open, if any, before the transports are released.
    closeChannel();
}

DataChannel *DataChannel::instance()
{
    static DataChannel channel;
    return &channel;
}

void DataChannel::setPortType(Type type)
{
    m_type = type;
}

DataChannel::Type DataChannel::portType() const
{
    return m_type;
}

QList<USBDeviceInfo> DataChannel::queryUSBDevices()
{
    return m_usbLister ? m_usbLister() : QList<USBDeviceInfo>();
}

std::shared_ptr<Transport> DataChannel::transport(Type type)
{
    const int index = int(type);
    // An out-of-range type gives null, which openChannel() reports as no transport for that port
    // type.
    if (index < 0 || index >= int(m_transports.size()))
        return nullptr;
    // Created once and kept, so later calls and the open channel share the same object.
    if (!m_transports[index])
        m_transports[index] = createDefaultTransport(type);
    return m_transports[index];
}

void DataChannel::setTransport(Type type, std::shared_ptr<Transport> transport)
{
    const int index = int(type);
    if (index < 0 || index >= int(m_transports.size()))
        return;
    // m_open is a raw pointer into the shared transport, so the open one is closed before it is
    // replaced and possibly released.
    if (m_open && m_transports[index] && m_open == m_transports[index].get())
        closeChannel();
    m_transports[index] = std::move(transport);
}

void DataChannel::setUsbLister(std::function<QList<USBDeviceInfo>()> lister)
{
    m_usbLister = std::move(lister);
}

Transport *DataChannel::current()
{
    if (m_open)
        return m_open;
    // The parallel port has no open step in the protocol: writes go straight to the device, so
    // the channel opens it on first use.
    if (m_type == LPT) {
        auto lpt = transport(LPT);
        if (lpt && lpt->open(m_config)) {
            m_open = lpt.get();
            return m_open;
        }
        if (lpt)
            qCWarning(lcDefault) << "LPT open failed:" << lpt->lastError();
    }
    return nullptr;
}

bool DataChannel::openChannel(const QString &path, Type type)
{
    // Any earlier port is closed even when this open then fails, so a failed open leaves no
    // channel open.
    closeChannel();
    auto t = transport(type);
    if (!t) {
        qCWarning(lcDefault) << "no transport for port type" << int(type);
        m_lastOpenError = QStringLiteral("no transport for port type %1").arg(int(type));
        return false;
    }
    m_config.path = path;
    if (!t->open(m_config)) {
        m_lastOpenError = t->lastError();
        qCWarning(lcDefault) << "open failed:" << m_lastOpenError;
        return false;
    }
    m_lastOpenError.clear();
    m_open = t.get();
    return true;
}

void DataChannel::closeChannel()
{
    if (m_open) {
        m_open->close();
        m_open = nullptr;
    }
}

bool DataChannel::isOpen() const
{
    // Needs both a transport marked open here and that transport's own isOpen().
    return m_open && m_open->isOpen();
}

bool DataChannel::writeData(uchar *data, uint length, QByteArray bytes)
{
    Q_UNUSED(bytes);
    Transport *t = current();
    if (!t)
        return false;
    // An empty write succeeds without reaching the transport, but only once a transport is
    // available; a null pointer with a non-zero length fails.
    if (length == 0)
        return true;
    if (!data)
        return false;
    return t->write(QByteArray(reinterpret_cast<const char *>(data), int(length)));
}

bool DataChannel::readData(uchar *buffer, uint length, uint *received)
{
    if (received)
        *received = 0;
    Transport *t = current();
    if (!t || !buffer || length == 0)
        return false;
    const int timeoutMs = m_type == LPT ? LptReadTimeoutMs : UsbReadTimeoutMs;
    // Asks for at most length bytes, capped at INT_MAX for the int parameter. It returns once one
    // byte has come, waiting up to the time-out of m_type, the configured type.
    const QByteArray got = t->read(int(qMin<uint>(length, uint(INT_MAX))), 1, timeoutMs);
    // Nothing within the time-out is a failed read, never a successful read of zero bytes:
    // the read loops of the protocol end on false.
    if (got.isEmpty())
        return false;
    // Copies no more than length bytes, even if the transport returned more.
    const int n = qMin(got.size(), int(length));
    std::copy(got.constBegin(), got.constBegin() + n, buffer);
    if (received)
        *received = uint(n);
    return true;
}

QByteArray DataChannel::SerialReadData()
{
    Transport *t = current();
    if (!t)
        return {};
    // A serialReadSize of zero or less is treated as 1.
    const int wanted = qMax(1, serialReadSize);
    // Wait for the read size, but return everything that has arrived (at most a generous bound)
    // so that a frame larger than the size is never cut.
    return t->read(qMax(wanted, 1 << 20), wanted, SerialReadTimeoutMs);
}

QByteArray DataChannel::WifiReadData(int maxBytes)
{
    Transport *t = current();
    if (!t || maxBytes <= 0)
        return {};
    return t->read(maxBytes, 1, WifiFirstByteTimeoutMs);
}

QByteArray DataChannel::read(int maxBytes, int minBytes, int timeoutMs)
{
    Transport *t = current();
    if (!t || maxBytes <= 0)
        return {};
    // minBytes is clamped to 1..maxBytes and a negative time-out to 0; for example, read(10, 50,
    // -5) waits for 10 bytes with a time-out of 0.
    return t->read(maxBytes, qBound(1, minBytes, maxBytes), qMax(0, timeoutMs));
}

bool DataChannel::atEnd()
{
    Transport *t = current();
    // With no usable transport no byte can come, so this reports true.
    return !t || t->atEnd();
}

void DataChannel::setSerialProperty(QString portName, QSerialPort::BaudRate baudRate,
                                    QSerialPort::Parity parity, QSerialPort::DataBits dataBits,
                                    QSerialPort::StopBits stopBits,
                                    QSerialPort::FlowControl flowControl)
{
    m_config.serial.portName = portName;
    m_config.serial.baudRate = int(baudRate);
    m_config.serial.parity = parity;
    m_config.serial.dataBits = dataBits;
    m_config.serial.stopBits = stopBits;
    m_config.serial.flowControl = flowControl;
}

void DataChannel::setSerialBaudRate(int baudRate)
{
    // Changes only the open transport's rate; m_config keeps the configured rate, which
    // setOrgSerialBaudRate() restores.
    if (m_open)
        m_open->setBaudRate(baudRate);
}

void DataChannel::setOrgSerialBaudRate()
{
    if (m_open)
        m_open->setBaudRate(m_config.serial.baudRate);
}

void DataChannel::setWifiConfig(QString host, int port)
{
    m_config.host = host;
    m_config.port = port;
}

void DataChannel::setLptDevice(const QString &device)
{
    m_config.lptDevice = device;
}
