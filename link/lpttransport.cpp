#include "lpttransport.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

bool LptTransport::open(const ChannelConfig &config)
{
    const QString path =
        config.lptDevice.isEmpty() ? QString::fromLatin1(DefaultDevice) : config.lptDevice;
    bool fifo = false;
#ifdef Q_OS_UNIX
    struct stat st
    {
    };
    fifo = ::stat(path.toLocal8Bit().constData(), &st) == 0 && S_ISFIFO(st.st_mode);
#endif
    bool ok = false;
    if (fifo) {
        // Without a reader at the other end this fails at once (nobody there to print).
        ok = m_device.open(path, PosixDevice::WriteOnly);
    } else {
        // Some parallel ports cannot be read: then the port is still good for writing.
        ok = m_device.open(path, PosixDevice::ReadWrite) ||
             m_device.open(path, PosixDevice::WriteOnly);
    }
    m_lastError = ok ? QString() : m_device.lastError();
    return ok;
}

void LptTransport::close()
{
    m_device.close();
}

bool LptTransport::isOpen() const
{
    return m_device.isOpen();
}

bool LptTransport::write(const QByteArray &data)
{
    if (!m_device.write(data, WriteTimeoutMs)) {
        m_lastError = m_device.lastError();
        return false;
    }
    return true;
}

QByteArray LptTransport::read(int maxBytes, int minBytes, int timeoutMs)
{
    return m_device.read(maxBytes, minBytes, timeoutMs);
}

QString LptTransport::lastError() const
{
    return m_lastError;
}
