#pragma once

#include "transport.h"

#include <QByteArray>
#include <QString>

class QSerialPort;

// The serial port with the operator's line settings. The port object is created in open() on
// the calling (worker) thread and destroyed in close().
class SerialTransport : public Transport
{
public:
    // A write waits for the bytes to leave the driver: this much, plus twice the time the bytes
    // take on the line at the current speed (11 bit times per byte covers start, parity and
    // stop bits), so a 1 KiB firmware packet at 9600 baud still fits.
    static constexpr int WriteBaseTimeoutMs = 1000;
    static constexpr int BitsPerByteOnLine = 11;

    SerialTransport() = default;
    ~SerialTransport() override;
    SerialTransport(const SerialTransport &) = delete;
    SerialTransport &operator=(const SerialTransport &) = delete;

    bool open(const ChannelConfig &config) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray &data) override;
    QByteArray read(int maxBytes, int minBytes, int timeoutMs) override;
    bool atEnd() const override;
    bool setBaudRate(int baudRate) override;
    QString lastError() const override { return m_lastError; }

private:
    QSerialPort *m_port = nullptr;
    QByteArray m_buffer;
    int m_baudRate = 0;
    QString m_lastError;
};
