#pragma once

#include "posixdevice.h"
#include "transport.h"

// The parallel printer port (/dev/lp0 unless the channel names another device). The protocol
// writes to it and mostly reads nothing; a read still has a short time-out, for printers whose
// port reports data back. The path may be any writable node (a FIFO or a pseudo-terminal in
// tests); a FIFO is opened for writing only, so a read never takes back the bytes just sent.
class LptTransport : public Transport
{
public:
    static constexpr const char *DefaultDevice = "/dev/lp0";
    // A parallel printer holds BUSY while its buffer is full (for example during a print); a
    // longer stall than this means it is off line or out of paper.
    static constexpr int WriteTimeoutMs = 10000;

    bool open(const ChannelConfig &config) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray &data) override;
    QByteArray read(int maxBytes, int minBytes, int timeoutMs) override;
    bool atEnd() const override { return m_device.atEnd(); }
    QString lastError() const override;

private:
    PosixDevice m_device;
    QString m_lastError;
};
