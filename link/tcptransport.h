#pragma once

#include "transport.h"

#include <QByteArray>
#include <QString>

class QTcpSocket;

// The network port: one TCP connection to the printer's raw port. The socket is created in
// open() on the calling (worker) thread and destroyed in close(), so it never crosses threads.
class TcpTransport : public Transport
{
public:
    // A printer on the local network accepts a connection within milliseconds; three seconds
    // cover a Wi-Fi module waking from power save, and keep a dead address from holding the
    // operator's busy dialog for long.
    static constexpr int ConnectTimeoutMs = 3000;
    // A write is flushed before it returns; the printer's receive window drains 32 KiB (the
    // largest firmware packet) well within this on any working link.
    static constexpr int WriteTimeoutMs = 5000;
    // A polite close: pending bytes were flushed by write(), so this only bounds the FIN.
    static constexpr int CloseTimeoutMs = 200;

    TcpTransport() = default;
    ~TcpTransport() override;
    TcpTransport(const TcpTransport &) = delete;
    TcpTransport &operator=(const TcpTransport &) = delete;

    bool open(const ChannelConfig &config) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray &data) override;
    QByteArray read(int maxBytes, int minBytes, int timeoutMs) override;
    bool atEnd() const override;
    QString lastError() const override { return m_lastError; }

private:
    QTcpSocket *m_socket = nullptr;
    QByteArray m_buffer; // bytes received beyond what the last read returned
    QString m_lastError;
};
