#include "pipestubserver.h"

#include "siblingpipe.h"

#include <QLocalServer>
#include <QLocalSocket>

PipeStubServer::PipeStubServer(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &PipeStubServer::onNewConnection);
}

PipeStubServer::~PipeStubServer() = default;

bool PipeStubServer::listen(const QString &name)
{
    // A socket file left by a stopped stand-in would make listen() fail.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void PipeStubServer::close()
{
    m_server->close();
}

void PipeStubServer::onNewConnection()
{
    // One newConnection signal may stand for several pending sockets, so all of them are taken
    // here.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QString text = SiblingPipe::decode(socket->readAll());
            m_received.append(text);
            emit messageReceived(text);
            if (text == QLatin1String("RequestConnect")) {
                socket->write(SiblingPipe::encode(m_reply));
                socket->flush();
            }
        });
    }
}
