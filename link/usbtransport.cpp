/*
 * Forwards each transport operation to one PosixDevice opened read-write on the chosen device
 * path, and copies the device's error text into m_lastError when open or write fails. Outside
 * Linux, open() always fails with a reason.
 */
#include "usbtransport.h"

bool UsbTransport::open(const ChannelConfig &config)
{
#ifdef Q_OS_LINUX
    if (config.path.isEmpty()) {
        m_lastError = QStringLiteral("no USB printer chosen");
        return false;
    }
    if (!m_device.open(config.path, PosixDevice::ReadWrite)) {
        m_lastError = m_device.lastError();
        return false;
    }
    m_lastError.clear();
    return true;
#else
    m_lastError =
        QStringLiteral("%1: USB printers are not supported on this platform yet").arg(config.path);
    return false;
#endif
}

void UsbTransport::close()
{
    m_device.close();
}

bool UsbTransport::isOpen() const
{
    return m_device.isOpen();
}

bool UsbTransport::write(const QByteArray &data)
{
    if (!m_device.write(data, WriteTimeoutMs)) {
        m_lastError = m_device.lastError();
        return false;
    }
    return true;
}

QByteArray UsbTransport::read(int maxBytes, int minBytes, int timeoutMs)
{
    // m_lastError is not touched here, so a failed read shows only as a short or empty result.
    return m_device.read(maxBytes, minBytes, timeoutMs);
}

QString UsbTransport::lastError() const
{
    return m_lastError;
}
