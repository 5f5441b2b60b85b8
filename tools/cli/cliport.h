#pragma once

#include "datachannel.h"
#include "hostsfile.h"

#include <QSerialPort>
#include <QString>

class DataDispatcher;

// The printer ports as the command line names them, shared by the single-printer commands, diff
// and fleet runs.
namespace CliPort {

constexpr int DefaultTcpPort = HostsFile::DefaultTcpPort;

// A serial line's settings.
struct SerialLine
{
    QSerialPort::BaudRate baud = QSerialPort::Baud9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
};

// Reads the texts of --baud, --parity, --data-bits, --stop-bits and --flow. False with the
// usage message when one is not a setting the port has.
bool parseSerialLine(const QString &baud, const QString &parity, const QString &dataBits,
                     const QString &stopBits, const QString &flow, SerialLine *line,
                     QString *error);

// HOST, HOST:PORT or [IPV6]:PORT; the port defaults to DefaultTcpPort. False when the text is
// none of these or the port is out of range.
bool parseHostPort(const QString &text, QString *host, int *port);

// One printer port.
struct Port
{
    DataChannel::Type type = DataChannel::WIFI;
    QString host; // network
    int tcpPort = DefaultTcpPort;
    QString device; // serial port or parallel device
    int usbIndex = -1;
    SerialLine serial;
};

// Points a dispatcher at a port (while its worker is idle).
void configure(DataDispatcher *dispatcher, const Port &port);

// The port as "HOST:PORT", "/dev/ttyUSB0", "usb 0" and the like, for messages.
QString describe(const Port &port);

} // namespace CliPort
