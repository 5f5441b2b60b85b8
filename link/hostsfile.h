#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The printers of a fleet run: a text file with one HOST[:PORT] a line (an IPv6 address written
// [ADDRESS] or [ADDRESS]:PORT). Blank lines and everything from a "#" to the end of its line
// are ignored. The file comes from outside, so its size and the number of hosts are bounded,
// and a malformed line refuses the whole file, naming the line. The command line's fleet runs
// and the window's printers page read it alike, so both live here, below either of them.
namespace HostsFile {

// The TCP port of a network printer when none is named.
constexpr int DefaultTcpPort = 9100;

// A few thousand lines of host names is far below this; anything larger is not a hosts file.
constexpr qint64 MaxFileSize = 1024 * 1024;
// More printers than a run could reach in any sensible time, even 64 at once.
constexpr int MaxHosts = 4096;

struct Host
{
    QString host;
    int port = 0;
    int line = 0; // where it stands in the file, from 1
};

// HOST, HOST:PORT, [IPV6] or [IPV6]:PORT; the port defaults to DefaultTcpPort. False when the
// text is none of these (an empty port after the colon, more than one colon outside brackets)
// or the port is out of range.
bool parseHostPort(const QString &text, QString *host, int *port);

// The address rule of the connection dialog (HostName::isValid).
bool isValidHostName(const QString &text);

// Parses a file's bytes (UTF-8). False with one line of text naming the offending line number,
// also when the file names no host, more than MaxHosts or one host and port twice (two
// sessions on one printer at once would garble each other's exchange).
bool parse(const QByteArray &content, QList<Host> *hosts, QString *error);

// Reads a regular file of at most MaxFileSize bytes, then parses it.
bool read(const QString &path, QList<Host> *hosts, QString *error);

} // namespace HostsFile
