#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// A stand-in for the sibling template tool: listens on its pipe, answers every
// "RequestConnect" with a fixed reply ("Bussy" to refuse) and records every message received.
class PipeStubServer : public QObject
{
    Q_OBJECT
public:
    explicit PipeStubServer(QObject *parent = nullptr);
    ~PipeStubServer() override;

    bool listen(const QString &name);
    void close();
    void setReply(const QString &reply) { m_reply = reply; }
    QString reply() const { return m_reply; }
    QStringList received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

signals:
    void messageReceived(const QString &text);

private:
    void onNewConnection();

    QLocalServer *m_server = nullptr;
    QString m_reply = QStringLiteral("Free");
    QStringList m_received;
};
