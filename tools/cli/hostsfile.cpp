/*
 * Reads a hosts file of bounded size and turns it into a list of printers, one HOST or HOST:PORT
 * per line. read() loads the bytes through BoundedFile and passes them to parse(). parse() drops
 * '#' comments and surrounding blanks and skips empty lines. It stops the whole file at the first
 * unreadable line, repeated printer or host past MaxHosts, and it also fails when no host is left.
 * Each accepted Host keeps its line number, so later messages can point back to it.
 */
#include "hostsfile.h"

#include "boundedfile.h"
#include "cliport.h"
#include "clisession.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// Uses the same translation context as the command line's main, so one set of translations covers
// both files.
QString tr(const char *text)
{
    return QCoreApplication::translate("rureruvud-cli", text);
}

// True if any character is whitespace or a control character. parse() calls it after trimming, so
// it catches blanks inside a line, such as "host 9100".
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

bool parse(const QByteArray &content, QList<Host> *hosts, QString *error)
{
    // The list is cleared first. On failure the caller holds only the hosts accepted before the
    // bad line, never what the list held before the call.
    hosts->clear();
    // Splitting on '\n' alone leaves the '\r' of a CRLF file at each line's end; trimmed() below
    // removes it.
    const QList<QByteArray> lines = content.split('\n');
    QHash<QString, int> seen; // "host:port" -> line
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        QString text = QString::fromUtf8(lines.at(i));
        // Everything from the first '#' on is a comment, so a host can never contain '#'.
        const int hash = text.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            text.truncate(hash);
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        Host host;
        host.line = lineNumber;
        // fromUtf8 puts the replacement character where bytes were not valid UTF-8, so such a line
        // is refused rather than parsed. parseHostPort is the same check --tcp uses.
        if (hasSpaceOrControl(text) || text.contains(QChar::ReplacementCharacter) ||
            !CliPort::parseHostPort(text, &host.host, &host.port)) {
            // The line is echoed only in part: it may be anything at all.
            *error = tr("hosts file line %1: not HOST or HOST:PORT: %2")
                         .arg(lineNumber)
                         .arg(CliSession::printable(text.left(80)));
            return false;
        }
        // The key lower-cases the host and appends the port. "Printer:9100" and "printer:9100" are
        // therefore one printer, while the same host on two ports is two.
        const QString id = QStringLiteral("%1 %2").arg(host.host.toLower()).arg(host.port);
        const auto earlier = seen.constFind(id);
        if (earlier != seen.constEnd()) {
            *error =
                tr("hosts file line %1: the same printer as line %2").arg(lineNumber).arg(*earlier);
            return false;
        }
        // Checked after the duplicate test and before appending. Exactly MaxHosts distinct hosts
        // pass, and the next valid, distinct line fails with its line number.
        if (hosts->size() == MaxHosts) {
            *error = tr("hosts file line %1: more than %2 hosts").arg(lineNumber).arg(MaxHosts);
            return false;
        }
        seen.insert(id, lineNumber);
        hosts->append(host);
    }
    // A file holding only comments and blank lines fails here.
    if (hosts->isEmpty()) {
        *error = tr("hosts file names no host");
        return false;
    }
    return true;
}

bool read(const QString &path, QList<Host> *hosts, QString *error)
{
    QByteArray bytes;
    QString why;
    // BoundedFile refuses a file over MaxFileSize before anything is parsed, and its reason is
    // passed on as the error unchanged.
    if (!BoundedFile::read(path, MaxFileSize, tr("a hosts file"), bytes, &why)) {
        *error = why;
        return false;
    }
    return parse(bytes, hosts, error);
}

} // namespace HostsFile
