/*
 * Talks to the sibling tool over a local socket, one short connection per message. Each call
 * connects, writes one encoded message and closes. requestConnect also waits for a single reply
 * and keeps it in m_lastReply. encode and decode convert between QString and 16-bit little-endian
 * units byte by byte, whatever the host's byte order.
 */
#include "siblingpipe.h"

#include "logcategory.h"

#include <QLocalSocket>
#include <QtEndian>

SiblingPipe::SiblingPipe(const QString &serverName) : m_serverName(serverName) {}

QByteArray SiblingPipe::encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Low byte first: 'R' (0x0052) becomes the bytes 0x52 0x00.
        out.append(char(u & 0xFF));
        out.append(char(u >> 8));
    }
    return out;
}

QString SiblingPipe::decode(const QByteArray &bytes)
{
    QString text;
    // The condition i + 1 < size drops an odd last byte: five bytes give two characters.
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        const ushort u = ushort(uchar(bytes.at(i))) | ushort(uchar(bytes.at(i + 1)) << 8);
        // A zero unit ends the text, so any bytes after a terminator are ignored.
        if (u == 0)
            break;
        text.append(QChar(u));
    }
    return text;
}

SiblingPipe::Answer SiblingPipe::requestConnect()
{
    // Cleared first, so an Absent or Failed answer leaves lastReply empty.
    m_lastReply.clear();
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    // No listener within ConnectTimeoutMs is reported as Absent, which callers treat as agreement.
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return Answer::Absent;
    qCDebug(lcDefault) << "namedCreateNamedPipe : " << m_serverName;
    const QByteArray request = encode(QStringLiteral("RequestConnect"));
    if (socket.write(request) != request.size() || !socket.waitForBytesWritten(WriteTimeoutMs)) {
        qCDebug(lcDefault) << "write failed";
        return Answer::Failed;
    }
    if (!socket.waitForReadyRead(ReplyTimeoutMs)) {
        qCDebug(lcDefault) << "read failed : " << socket.errorString();
        return Answer::Failed;
    }
    // read takes whatever bytes have arrived when waitForReadyRead returns, capped at
    // MaxReplyBytes.
    m_lastReply = decode(socket.read(MaxReplyBytes));
    qCDebug(lcDefault) << "server >" << m_lastReply;
    socket.disconnectFromServer();
    // Only the exact reply "Bussy" means Busy; any other reply, including an empty one, counts as
    // Agreed.
    return m_lastReply == QLatin1String("Bussy") ? Answer::Busy : Answer::Agreed;
}

bool SiblingPipe::notifyDisconnected()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    qCDebug(lcDefault) << "namedCreateNamedPipe : " << m_serverName;
    const QByteArray message = encode(QStringLiteral("Disconnected"));
    // A short write or a write that does not finish within WriteTimeoutMs gives false.
    const bool ok =
        socket.write(message) == message.size() && socket.waitForBytesWritten(WriteTimeoutMs);
    if (!ok)
        qCDebug(lcDefault) << "disconnect write failed";
    socket.disconnectFromServer();
    return ok;
}
