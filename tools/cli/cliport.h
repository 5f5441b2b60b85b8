#pragma once

#include "hostsfile.h"
#include "portsettings.h"

#include <QString>

// The printer ports as the command line names them, shared by the single-printer commands, diff
// and fleet runs.
namespace CliPort {

constexpr int DefaultTcpPort = HostsFile::DefaultTcpPort;

// One printer port: the session's port choice.
using Port = PortChoice;

// Reads the texts of --baud, --parity, --data-bits, --stop-bits and --flow (the numbers of
// QSerialPort's enums). False with the usage message when one is not a setting the port has.
bool parseSerialLine(const QString &baud, const QString &parity, const QString &dataBits,
                     const QString &stopBits, const QString &flow, SerialLine *line,
                     QString *error);

// HOST, HOST:PORT or [IPV6]:PORT; the port defaults to DefaultTcpPort. False when the text is
// none of these or the port is out of range.
bool parseHostPort(const QString &text, QString *host, int *port);

// The ports the command line names: a network printer at HOST:PORT, a serial device with its
// line, a parallel device node, the USB printer of the given number.
Port tcp(const QString &host, int port);
Port serial(const QString &device, const SerialLine &line);
Port lpt(const QString &device);
Port usb(int index);

} // namespace CliPort
