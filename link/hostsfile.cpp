#include "hostsfile.h"

#include "boundedfile.h"
#include "hostname.h"
#include "printabletext.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

namespace {

// The texts are the command line's (its context), and the window shows them as well: each call
// names the context itself, so that lupdate files them under it.

bool hasSpaceOrControl(const QString &text)
{
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

namespace HostsFile {

bool parseHostPort(const QString &text, QString *host, int *port)
{
    QString h = text.trimmed();
    int p = DefaultTcpPort;
    // A colon always introduces a port, so "HOST:" is refused rather than read as HOST on the
    // default port. Outside brackets only one colon may stand: in "fe80::1:9100" nobody can tell
    // the port from the address, so an IPv6 address is written in brackets, [ADDRESS] or
    // [ADDRESS]:PORT.
    bool hasPort = false;
    QString portText;
    if (h.startsWith(QLatin1Char('['))) {
        const int close = h.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        const QString rest = h.mid(close + 1);
        h = h.mid(1, close - 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return false;
            hasPort = true;
            portText = rest.mid(1);
        }
    } else {
        const int colons = h.count(QLatin1Char(':'));
        if (colons > 1)
            return false;
        if (colons == 1) {
            const int colon = h.indexOf(QLatin1Char(':'));
            hasPort = true;
            portText = h.mid(colon + 1);
            h.truncate(colon);
        }
    }
    if (hasPort) {
        bool ok = false;
        // Digits only: toInt() would also take a sign or surrounding spaces.
        for (const QChar c : qAsConst(portText)) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        p = portText.toInt(&ok);
        if (!ok)
            return false;
    }
    if (h.isEmpty() || p < 1 || p > 65535)
        return false;
    *host = h;
    *port = p;
    return true;
}

bool isValidHostName(const QString &text)
{
    return HostName::isValid(text);
}

bool parse(const QByteArray &content, QList<Host> *hosts, QString *error)
{
    hosts->clear();
    const QList<QByteArray> lines = content.split('\n');
    QHash<QString, int> seen; // "host:port" -> line
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        QString text = QString::fromUtf8(lines.at(i));
        const int hash = text.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            text.truncate(hash);
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        Host host;
        host.line = lineNumber;
        if (hasSpaceOrControl(text) || text.contains(QChar::ReplacementCharacter) ||
            !parseHostPort(text, &host.host, &host.port)) {
            // The line is echoed only in part: it may be anything at all.
            *error = QCoreApplication::translate("rureruvud-cli",
                                                 "hosts file line %1: not HOST or HOST:PORT: %2")
                         .arg(lineNumber)
                         .arg(printableText(text.left(80)));
            return false;
        }
        const QString id = QStringLiteral("%1 %2").arg(host.host.toLower()).arg(host.port);
        const auto earlier = seen.constFind(id);
        if (earlier != seen.constEnd()) {
            *error = QCoreApplication::translate("rureruvud-cli",
                                                 "hosts file line %1: the same printer as line %2")
                         .arg(lineNumber)
                         .arg(*earlier);
            return false;
        }
        if (hosts->size() == MaxHosts) {
            *error = QCoreApplication::translate("rureruvud-cli",
                                                 "hosts file line %1: more than %2 hosts")
                         .arg(lineNumber)
                         .arg(MaxHosts);
            return false;
        }
        seen.insert(id, lineNumber);
        hosts->append(host);
    }
    if (hosts->isEmpty()) {
        *error = QCoreApplication::translate("rureruvud-cli", "hosts file names no host");
        return false;
    }
    return true;
}

bool read(const QString &path, QList<Host> *hosts, QString *error)
{
    QByteArray bytes;
    QString why;
    if (!BoundedFile::read(path, MaxFileSize,
                           QCoreApplication::translate("rureruvud-cli", "a hosts file"), bytes,
                           &why)) {
        *error = why;
        return false;
    }
    return parse(bytes, hosts, error);
}

} // namespace HostsFile
