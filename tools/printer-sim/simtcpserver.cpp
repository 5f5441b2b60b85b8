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
    // Replies handed to the socket still wait for the host until the system has taken them.
    m_replies.setBacklog([this]() -> qint64 { return m_client ? m_client->bytesToWrite() : 0; });
    // Queued: room may come back while the input is being taken.
    connect(&m_replies, &ReplyQueue::sent, this, &SimTcpServer::takeInput, Qt::QueuedConnection);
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
    m_pending.clear();
    m_inputPaused = false;
    m_printer->channelOpened();
    // While the printer takes no input, the socket stops reading too: the host's writes then
    // wait in the system's buffers and, once those are full, in the host.
    socket->setReadBufferSize(ReadChunkSize);
    connect(socket, &QTcpSocket::readyRead, this, &SimTcpServer::onReadyRead);
    connect(socket, &QTcpSocket::bytesWritten, this, &SimTcpServer::takeInput);
    connect(socket, &QTcpSocket::disconnected, this, &SimTcpServer::onDisconnected);
    if (socket->bytesAvailable() > 0)
        onReadyRead();
    if (socket->state() != QAbstractSocket::ConnectedState)
        onDisconnected();
}

void SimTcpServer::onReadyRead()
{
    takeInput();
}

void SimTcpServer::takeInput()
{
    while (m_client && m_replies.hasRoom()) {
        if (m_pending.isEmpty())
            m_pending = m_client->read(ReadChunkSize);
        if (m_pending.isEmpty())
            break;
        const int taken = m_replies.feed(*m_printer, m_pending, SimulatedPrinter::StreamLink);
        m_pending.remove(0, taken);
        if (m_printer->lineDown()) {
            m_pending.clear();
            m_replies.clear();
            m_client->abort();
            return;
        }
    }
    m_inputPaused = m_client && !m_replies.hasRoom();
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
    m_pending.clear();
    m_inputPaused = false;
    m_printer->channelClosed();
    while (!m_waiting.isEmpty() && !m_client) {
        QPointer<QTcpSocket> next = m_waiting.takeFirst();
        if (next)
            serve(next);
    }
}
