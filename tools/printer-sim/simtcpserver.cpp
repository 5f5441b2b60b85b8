#include "simtcpserver.h"

#include <QTcpSocket>

SimTcpServer::SimTcpServer(std::shared_ptr<SimulatedPrinter> printer, QObject *parent)
    : QObject(parent), m_printer(std::move(printer)),
      m_replies([this](const QByteArray &bytes) -> qint64 {
          if (!m_client || m_client->state() != QAbstractSocket::ConnectedState)
              return -1;
          return m_client->write(bytes);
      })
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimTcpServer::onNewConnection);
}

SimTcpServer::~SimTcpServer()
{
    close();
}

bool SimTcpServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void SimTcpServer::close()
{
    m_server.close();
    for (const QPointer<QTcpSocket> &socket : qAsConst(m_waiting)) {
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
    }
    m_waiting.clear();
    if (m_client) {
        m_client->abort();
        onDisconnected();
    }
}

void SimTcpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (m_client) {
            // One host at a time, as on a printer's raw port; the next one waits its turn.
            m_waiting.append(socket);
            continue;
        }
        serve(socket);
    }
}

void SimTcpServer::serve(QTcpSocket *socket)
{
    m_client = socket;
    ++m_connections;
    m_printer->channelOpened();
    connect(socket, &QTcpSocket::readyRead, this, &SimTcpServer::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &SimTcpServer::onDisconnected);
    if (socket->bytesAvailable() > 0)
        onReadyRead();
    if (socket->state() != QAbstractSocket::ConnectedState)
        onDisconnected();
}

void SimTcpServer::onReadyRead()
{
    if (!m_client)
        return;
    const QByteArray bytes = m_client->readAll();
    m_replies.add(m_printer->receive(bytes, SimulatedPrinter::StreamLink));
    if (m_printer->lineDown()) {
        m_replies.clear();
        m_client->abort();
    }
}

void SimTcpServer::onDisconnected()
{
    if (!m_client)
        return;
    QTcpSocket *socket = m_client;
    m_client = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    m_replies.clear();
    m_printer->channelClosed();
    while (!m_waiting.isEmpty() && !m_client) {
        QPointer<QTcpSocket> next = m_waiting.takeFirst();
        if (next)
            serve(next);
    }
}
