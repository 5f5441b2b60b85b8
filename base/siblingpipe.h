#pragma once

#include <QByteArray>
#include <QString>

// The exchange with the sibling template tool, which may hold the same printer. Before every
// connect the window asks "RequestConnect" and reads one reply ("Bussy" means the tool holds the
// printer); after every disconnect it says "Disconnected". Messages are UTF-16LE text without a
// terminator. The tool is optional: when nobody listens, connect and disconnect go on as if it
// had agreed. Every wait here is bounded to a fraction of a second, since it runs on the GUI
// thread.
class SiblingPipe
{
public:
    static constexpr const char *DefaultServerName = "Dozavuzoz";
    static constexpr int ConnectTimeoutMs = 200;
    static constexpr int WriteTimeoutMs = 200;
    static constexpr int ReplyTimeoutMs = 600;
    static constexpr int MaxReplyBytes = 65535;

    enum class Answer {
        Absent, // nobody listens: go on
        Agreed, // the tool lets go of the printer
        Busy,   // "Bussy": the tool holds the printer
        Failed, // the write or the read failed
    };

    explicit SiblingPipe(const QString &serverName = QString::fromLatin1(DefaultServerName));

    Answer requestConnect();
    // Returns false when the tool is absent or the write failed (only logged by the caller).
    bool notifyDisconnected();

    QString lastReply() const { return m_lastReply; }
    QString serverName() const { return m_serverName; }

    static QByteArray encode(const QString &text);
    // UTF-16LE up to the first zero character or the end; an odd last byte is dropped.
    static QString decode(const QByteArray &bytes);

private:
    QString m_serverName;
    QString m_lastReply;
};
