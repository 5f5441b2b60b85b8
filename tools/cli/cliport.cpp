/*
 * Turns the command line's texts into printer port choices. parseSerialLine checks its five texts
 * in a fixed order against fixed tables and stops at the first one with no match, returning its
 * usage message. The port builders each fill one PortChoice, setting its kind and only the fields
 * that kind uses. parseHostPort hands its text to the hosts file's parser.
 */
#include "cliport.h"

#include "hostsfile.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>

namespace {

QString tr(const char *text)
{
    // Uses the same translation context as the session's own messages, so all of the command
    // line's texts share one catalogue.
    return QCoreApplication::translate("rureruvud-cli", text);
}

// Returns the value of the first row whose text matches, ignoring case, so "EVEN" finds even
// parity; *out is left untouched when no row matches.
template <typename Enum>
bool lookup(const QString &text, const QList<QPair<QString, Enum>> &table, Enum *out)
{
    for (const auto &row : table) {
        if (row.first.compare(text, Qt::CaseInsensitive) == 0) {
            *out = row.second;
            return true;
        }
    }
    return false;
}

} // namespace

namespace CliPort {

bool parseSerialLine(const QString &baud, const QString &parity, const QString &dataBits,
                     const QString &stopBits, const QString &flow, SerialLine *line, QString *error)
{
    // The values are QSerialPort's own enum values (space and mark parity are 4 and 5).
    constexpr int SpaceParity = 4;
    constexpr int MarkParity = 5;
    // Only these eight rates are accepted, so "250000" or "9600.0" fails with the --baud message.
    const QList<QPair<QString, int>> bauds{{"1200", 1200},   {"2400", 2400},    {"4800", 4800},
                                           {"9600", 9600},   {"19200", 19200},  {"38400", 38400},
                                           {"57600", 57600}, {"115200", 115200}};
    const QList<QPair<QString, int>> parities{{"none", SerialLine::NoParity},
                                              {"even", SerialLine::EvenParity},
                                              {"odd", SerialLine::OddParity},
                                              {"space", SpaceParity},
                                              {"mark", MarkParity}};
    const QList<QPair<QString, int>> dataBitsTable{{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}};
    const QList<QPair<QString, int>> stopBitsTable{{"1", SerialLine::OneStop},
                                                   {"1.5", SerialLine::OneAndHalfStop},
                                                   {"2", SerialLine::TwoStop}};
    const QList<QPair<QString, int>> flows{{"none", SerialLine::NoFlowControl},
                                           {"hardware", SerialLine::HardwareControl},
                                           {"software", SerialLine::SoftwareControl}};
    // The checks write into *line as they go, so after a failure the fields checked before it
    // already hold their new values.
    if (!lookup(baud, bauds, &line->baudRate)) {
        *error = tr("Unsupported --baud: %1").arg(baud);
        return false;
    }
    if (!lookup(parity, parities, &line->parity)) {
        *error = tr("Unknown --parity: %1").arg(parity);
        return false;
    }
    if (!lookup(dataBits, dataBitsTable, &line->dataBits)) {
        *error = tr("Unsupported --data-bits: %1").arg(dataBits);
        return false;
    }
    if (!lookup(stopBits, stopBitsTable, &line->stopBits)) {
        *error = tr("Unsupported --stop-bits: %1").arg(stopBits);
        return false;
    }
    if (!lookup(flow, flows, &line->flowControl)) {
        *error = tr("Unknown --flow: %1").arg(flow);
        return false;
    }
    return true;
}

bool parseHostPort(const QString &text, QString *host, int *port)
{
    return HostsFile::parseHostPort(text, host, port);
}

Port tcp(const QString &host, int port)
{
    Port out;
    out.kind = PortSettings::Network;
    out.host = host;
    out.tcpPort = port;
    return out;
}

Port serial(const QString &device, const SerialLine &line)
{
    Port out;
    out.kind = PortSettings::Serial;
    out.line = line;
    // The device is set after the line is copied, so it replaces any port name the given line
    // held.
    out.line.portName = device;
    return out;
}

Port lpt(const QString &device)
{
    Port out;
    out.kind = PortSettings::Lpt;
    out.lptName = device;
    return out;
}

Port usb(int index)
{
    Port out;
    out.kind = PortSettings::Usb;
    out.usbIndex = index;
    return out;
}

} // namespace CliPort
