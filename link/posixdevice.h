#pragma once

#include <QByteArray>
#include <QString>

// A device node opened with open(2) and driven with poll(2): the USB printer-class device and
// the parallel port on Unix-like systems. Non-blocking underneath; every wait has a time-out.
class PosixDevice
{
public:
    PosixDevice() = default;
    ~PosixDevice();
    PosixDevice(const PosixDevice &) = delete;
    PosixDevice &operator=(const PosixDevice &) = delete;

    enum Access { ReadWrite, WriteOnly };
    bool open(const QString &path, Access access);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // Writes every byte or fails when the device takes none for timeoutMs.
    bool write(const QByteArray &data, int timeoutMs);
    // Waits up to timeoutMs until minBytes have arrived; returns what arrived (at most maxBytes).
    QByteArray read(int maxBytes, int minBytes, int timeoutMs);
    QString lastError() const { return m_lastError; }
    // True once a read saw the device hang up or fail: nothing more will come on it.
    bool atEnd() const { return m_fd < 0 || m_gone; }

private:
    int m_fd = -1;
    bool m_gone = false;
    QString m_path;
    QString m_lastError;
};
