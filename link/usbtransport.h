#pragma once

#include "posixdevice.h"
#include "transport.h"

// A USB printer-class device. On Linux this is the usblp node (/dev/usb/lpN) named by the
// device path of the chosen printer; every read is one read(2) of the node, which returns one
// transfer of the printer. Other platforms need their own backend behind this class (on
// Windows: the printer's device interface path opened with CreateFile); until then open()
// fails with a reason.
class UsbTransport : public Transport
{
public:
    // A printer takes a bulk transfer at once unless its buffer is full; a printer that takes
    // nothing for this long is stuck, and the write fails instead of hanging the operation.
    static constexpr int WriteTimeoutMs = 5000;
    // Stale bytes dropped at open: at most this many reads of this size, none of them waiting.
    static constexpr int MaxStaleReads = 64;
    static constexpr int StaleReadSize = 4096;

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
