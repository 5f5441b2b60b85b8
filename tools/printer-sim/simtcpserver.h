#pragma once

#include "replyqueue.h"
#include "simulatedprinter.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

// The simulated printer's raw network port. Like a printer it serves one connection at a time:
// a further connection waits, unserved, until the current one ends; closing the connection is the
// end of a channel for the printer, which completes a firmware download. Listen on port 0 for an
// ephemeral port.
class SimTcpServer : public QObject
{
    Q_OBJECT

public:
    // The host's bytes are read in pieces of at most this size, and the socket buffers no more
    // than this while the printer takes no input.
    static constexpr qint64 ReadChunkSize = 65536;

    explicit SimTcpServer(std::shared_ptr<SimulatedPrinter> printer, QObject *parent = nullptr);
    ~SimTcpServer() override;

    bool listen(const QHostAddress &address, quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    QString errorString() const { return m_server.errorString(); }
    int connectionCount() const { return m_connections; }
    // The reply queue of the connection (see ReplyQueue: a host that does not read its replies
    // is not read from either, until it does).
    qint64 queuedBytes() const { return m_replies.queuedBytes(); }
    qint64 peakQueuedBytes() const { return m_replies.peakQueuedBytes(); }
    bool isInputPaused() const { return m_inputPaused; }

    // Stop accepting (the "printer" is switched off); a connection in progress is dropped.
    void close();

private:
    void onNewConnection();
    void onReadyRead();
    void takeInput();
    void onDisconnected();
    void serve(QTcpSocket *socket);

    std::shared_ptr<SimulatedPrinter> m_printer;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QList<QPointer<QTcpSocket>> m_waiting;
    ReplyQueue m_replies;
    // Read from the socket but not yet taken by the printer.
    QByteArray m_pending;
    bool m_inputPaused = false;
    int m_connections = 0;
};
