/*
 * Carries printer bytes over one blocking TCP connection. open() builds and connects a fresh
 * socket. write() queues a block and waits until it is flushed. read() gathers incoming bytes into
 * m_buffer until enough have come or the time-out ends. m_buffer holds bytes received beyond what
 * a read returned, so the next read() and atEnd() see them before the socket does; open() and
 * close() both empty it, and each failure leaves its reason in m_lastError.
 */
#include "tcptransport.h"

#include "logcategory.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

TcpTransport::~TcpTransport()
{
    close();
}

bool TcpTransport::open(const ChannelConfig &config)
{
    // Reopening first drops any earlier connection and its unread bytes, so a failed open() leaves
    // the transport closed.
    close();
    m_buffer.clear();
    // Port 0, negative ports and ports above 65535 are refused before any socket exists; the
    // quint16 cast below relies on this range.
    if (config.host.isEmpty() || config.port <= 0 || config.port > 65535) {
        m_lastError = QStringLiteral("no printer address (host \"%1\", port %2)")
                          .arg(config.host)
                          .arg(config.port);
        return false;
    }
    m_socket = new QTcpSocket;
    m_socket->connectToHost(config.host, quint16(config.port));
    // Blocks the calling thread for up to ConnectTimeoutMs; on failure the socket is deleted, so
    // isOpen() stays false.
    if (!m_socket->waitForConnected(ConnectTimeoutMs)) {
        m_lastError = QStringLiteral("%1:%2: %3")
                          .arg(config.host)
                          .arg(config.port)
                          .arg(m_socket->error() == QAbstractSocket::SocketTimeoutError
                                   ? QStringLiteral("connect timed out")
                                   : m_socket->errorString());
        delete m_socket;
        m_socket = nullptr;
        return false;
    }
    m_lastError.clear();
    return true;
}

void TcpTransport::close()
{
    if (!m_socket)
        return;
    m_socket->disconnectFromHost();
    // A socket with nothing left to send may already be unconnected here; waiting only otherwise
    // keeps close() from sitting out CloseTimeoutMs for nothing.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->waitForDisconnected(CloseTimeoutMs);
    delete m_socket;
    m_socket = nullptr;
    m_buffer.clear();
}

bool TcpTransport::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool TcpTransport::write(const QByteArray &data)
{
    if (!isOpen()) {
        m_lastError = QStringLiteral("not connected");
        return false;
    }
    // A short write or a -1 result fails at once, without waiting for the flush.
    if (m_socket->write(data) != data.size()) {
        m_lastError = m_socket->errorString();
        return false;
    }
    // One deadline covers all rounds, so a block that drains in many small pieces still ends
    // within WriteTimeoutMs in total.
    QDeadlineTimer deadline(WriteTimeoutMs);
    while (m_socket->bytesToWrite() > 0) {
        if (deadline.hasExpired() ||
            !m_socket->waitForBytesWritten(int(deadline.remainingTime()))) {
            m_lastError = m_socket->bytesToWrite() > 0 &&
                                  m_socket->error() == QAbstractSocket::SocketTimeoutError
                              ? QStringLiteral("write timed out")
                              : m_socket->errorString();
            return false;
        }
    }
    return true;
}

QByteArray TcpTransport::read(int maxBytes, int minBytes, int timeoutMs)
{
    if (maxBytes <= 0)
        return {};
    // Clamps minBytes into 1..maxBytes: with maxBytes 10, a minBytes of 0 waits for 1 byte and a
    // minBytes of 50 waits for 10.
    const int wanted = qBound(1, minBytes, maxBytes);
    if (m_socket) {
        // Takes what is already waiting before any wait, so a read that is already satisfied
        // returns without blocking.
        m_buffer.append(m_socket->readAll());
        QDeadlineTimer deadline(qMax(0, timeoutMs));
        // Each round either brings new bytes or ends: waitForReadyRead() returns false on the
        // time-out and on a closed connection, so there is no spinning on empty reads.
        while (m_buffer.size() < wanted && m_socket->state() == QAbstractSocket::ConnectedState &&
               !deadline.hasExpired()) {
            if (!m_socket->waitForReadyRead(int(deadline.remainingTime())))
                break;
            m_buffer.append(m_socket->readAll());
        }
        // Whatever the last round left in the socket buffer is also ready now.
        m_buffer.append(m_socket->readAll());
    }
    // Hands out at most maxBytes from the front: with 12 bytes buffered and maxBytes 8 it returns
    // 8 and keeps 4 for the next read; without a socket only leftover buffered bytes come out.
    const QByteArray out = m_buffer.left(maxBytes);
    m_buffer.remove(0, out.size());
    return out;
}

bool TcpTransport::atEnd() const
{
    // A closed or reset connection leaves the unconnected state behind once a read has seen it;
    // bytes that arrived before the end are still read first.
    if (!m_buffer.isEmpty())
        return false;
    // No socket, whether never opened or already closed, means no byte can arrive.
    if (!m_socket)
        return true;
    return m_socket->state() == QAbstractSocket::UnconnectedState &&
           m_socket->bytesAvailable() == 0;
}
