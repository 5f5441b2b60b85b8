#include "cliport.h"

#include "datadispatcher.h"
#include "hostsfile.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("rureruvud-cli", text);
}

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
    const QList<QPair<QString, QSerialPort::BaudRate>> bauds{
        {"1200", QSerialPort::Baud1200},   {"2400", QSerialPort::Baud2400},
        {"4800", QSerialPort::Baud4800},   {"9600", QSerialPort::Baud9600},
        {"19200", QSerialPort::Baud19200}, {"38400", QSerialPort::Baud38400},
        {"57600", QSerialPort::Baud57600}, {"115200", QSerialPort::Baud115200}};
    const QList<QPair<QString, QSerialPort::Parity>> parities{{"none", QSerialPort::NoParity},
                                                              {"even", QSerialPort::EvenParity},
                                                              {"odd", QSerialPort::OddParity},
                                                              {"space", QSerialPort::SpaceParity},
                                                              {"mark", QSerialPort::MarkParity}};
    const QList<QPair<QString, QSerialPort::DataBits>> dataBitsTable{{"5", QSerialPort::Data5},
                                                                     {"6", QSerialPort::Data6},
                                                                     {"7", QSerialPort::Data7},
                                                                     {"8", QSerialPort::Data8}};
    const QList<QPair<QString, QSerialPort::StopBits>> stopBitsTable{
        {"1", QSerialPort::OneStop},
        {"1.5", QSerialPort::OneAndHalfStop},
        {"2", QSerialPort::TwoStop}};
    const QList<QPair<QString, QSerialPort::FlowControl>> flows{
        {"none", QSerialPort::NoFlowControl},
        {"hardware", QSerialPort::HardwareControl},
        {"software", QSerialPort::SoftwareControl}};
    if (!lookup(baud, bauds, &line->baud)) {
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
    if (!lookup(flow, flows, &line->flow)) {
        *error = tr("Unknown --flow: %1").arg(flow);
        return false;
    }
    return true;
}

bool parseHostPort(const QString &text, QString *host, int *port)
{
    return HostsFile::parseHostPort(text, host, port);
}

void configure(DataDispatcher *dispatcher, const Port &port)
{
    dispatcher->setPortType(port.type);
    switch (port.type) {
    case DataChannel::USB:
        dispatcher->setDefaultPrinter(port.usbIndex);
        break;
    case DataChannel::SERIAL:
        dispatcher->setSerialProperties(port.device, port.serial.baud, port.serial.parity,
                                        port.serial.dataBits, port.serial.stopBits,
                                        port.serial.flow);
        break;
    case DataChannel::LPT:
        dispatcher->setLptDevice(port.device);
        break;
    case DataChannel::WIFI:
        dispatcher->setWificonfig(port.host, port.tcpPort);
        break;
    }
}

QString describe(const Port &port)
{
    switch (port.type) {
    case DataChannel::USB:
        return QStringLiteral("usb:%1").arg(port.usbIndex);
    case DataChannel::SERIAL:
        return QStringLiteral("serial:") + port.device;
    case DataChannel::LPT:
        return QStringLiteral("lpt:") + port.device;
    case DataChannel::WIFI:
        break;
    }
    const QString host = port.host.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + port.host + QLatin1Char(']')
                             : port.host;
    return QStringLiteral("tcp:%1:%2").arg(host).arg(port.tcpPort);
}

} // namespace CliPort
