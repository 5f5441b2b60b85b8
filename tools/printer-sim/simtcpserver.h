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
    explicit SimTcpServer(std::shared_ptr<SimulatedPrinter> printer, QObject *parent = nullptr);
    ~SimTcpServer() override;

    bool listen(const QHostAddress &address, quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    QString errorString() const { return m_server.errorString(); }
    int connectionCount() const { return m_connections; }
    // Stop accepting (the "printer" is switched off); a connection in progress is dropped.
    void close();

private:
    void onNewConnection();
    void onReadyRead();
    void onDisconnected();
    void serve(QTcpSocket *socket);

    std::shared_ptr<SimulatedPrinter> m_printer;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QList<QPointer<QTcpSocket>> m_waiting;
    ReplyQueue m_replies;
    int m_connections = 0;
};
