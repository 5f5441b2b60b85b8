#include "datadispatcher.h"

#include "configfile.h"
#include "logcategory.h"

#include <QTimerEvent>

DataDispatcher::DataDispatcher(QObject *parent) : DataDispatcher(nullptr, nullptr, parent) {}

DataDispatcher::DataDispatcher(DataChannel *channel, LinkPacer *pacer, QObject *parent)
    : QObject(parent), m_channel(channel ? channel : DataChannel::instance()),
      m_link(m_channel, nullptr, m_defaultPrinter, m_usbDevices)
{
    setPacer(pacer);
    m_channel->setPortType(DataChannel::USB);
    m_link.setErrorSink([this](int code, LinkError why) { reportLinkError(code, why); });
    m_link.setProgressSink([this](int count) { emit transferDataCount(count); });
}

DataDispatcher::~DataDispatcher() = default;

void DataDispatcher::setPacer(LinkPacer *pacer)
{
    if (pacer) {
        m_pacer = pacer;
    } else {
        if (!m_ownPacer)
            m_ownPacer = std::make_unique<ThreadPacer>();
        m_pacer = m_ownPacer.get();
    }
    m_link.setPacer(m_pacer);
}

void DataDispatcher::setDispatchMode(DISPATCH_MODE mode)
{
    m_mode = mode;
}

void DataDispatcher::setDispatchMode(DISPATCH_MODE mode, QByteArray data)
{
    m_mode = mode;
    m_modeData = data;
}

void DataDispatcher::SetParameters(QJsonObject parameters)
{
    m_parameters = parameters;
}

void DataDispatcher::setDefaultPrinter(int index)
{
    m_defaultPrinter = index;
}

void DataDispatcher::resetDefaultPrinter()
{
    m_defaultPrinter = -1;
}

void DataDispatcher::setPortType(DataChannel::Type type)
{
    m_channel->setPortType(type);
}

void DataDispatcher::loadPortType()
{
    const QString type = m_config ? m_config->getValue(QStringLiteral("Port/type")) : QString();
    // "Network" and "Wifi" are both TCP connections to the printer. A paired Bluetooth printer
    // shows up as a serial port, so "Bluetooth" takes the serial transport.
    if (type == QLatin1String("Serial Port") || type == QLatin1String("Bluetooth"))
        setPortType(DataChannel::SERIAL);
    else if (type == QLatin1String("LPT"))
        setPortType(DataChannel::LPT);
    else if (type == QLatin1String("Network") || type == QLatin1String("Wifi"))
        setPortType(DataChannel::WIFI);
    else
        setPortType(DataChannel::USB);
}

void DataDispatcher::loadLinkSettings()
{
    if (!m_config)
        return;
    bool ok = false;
    const int firstByteMs =
        m_config->getValue(QStringLiteral("Link/firstByteTimeout")).trimmed().toInt(&ok);
    if (ok)
        setFirstByteTimeout(firstByteMs);
    qCDebug(lcDefault) << "first byte time-out:" << firstByteTimeout() << "ms";
}

void DataDispatcher::setSerialProperties(QString portName, QSerialPort::BaudRate baudRate,
                                         QSerialPort::Parity parity, QSerialPort::DataBits dataBits,
                                         QSerialPort::StopBits stopBits,
                                         QSerialPort::FlowControl flowControl)
{
    m_channel->setSerialProperty(portName, baudRate, parity, dataBits, stopBits, flowControl);
}

void DataDispatcher::setWificonfig(QString host, int port)
{
    m_channel->setWifiConfig(host, port);
}

void DataDispatcher::setLptDevice(const QString &device)
{
    m_channel->setLptDevice(device);
}

void DataDispatcher::setDeviceDialog(QDialog *dialog, DeviceListSink *list)
{
    m_deviceDialog = dialog;
    m_deviceChoice.setDialog(dialog, list);
}

void DataDispatcher::startDispatch()
{
    dispatch();
}

void DataDispatcher::dispatch()
{
    m_lastErrorReason.clear();
    switch (m_mode) {
    case CONNECT:
        connectToPrinter();
        break;
    case DISCONNECT:
        disConnectToPrinter();
        break;
    case READ_TEMPLATE:
        readAdminTemplateData();
        break;
    case READ_REAL_DATA:
        readAdminRealData();
        break;
    case WRITE:
        writeSettings();
        break;
    case WRITE_NO_TIPS:
        writeSettingsNoTips();
        break;
    case RESET:
        resetSettings();
        break;
    case UPDATE_FIRMWARE:
        updateFirmware();
        break;
    case UPDATE_WIFI:
        updateWIFI();
        break;
    case UPDATE_ETHERNET:
        updateEther();
        break;
    case ENTER_CONFIG_MODE:
        m_configModeEntered = false;
        m_configModeEntered = enterConfigMode();
        break;
    case TEST_PAGE:
        printTestPage();
        break;
    case LABEL_POSITION:
        labelPosition();
        break;
    case EXIT_CONFIG_MODE:
        exit_config_mode();
        break;
    }
    emit dispatchCompleted();
}

// No operation starts this watchdog: while an operation runs it blocks the worker, whose event
// loop therefore cannot deliver a timer. Every read has its own time-out and every loop a bound
// instead, so each operation ends in bounded time; the one open-ended wait, the operator's
// device choice, has its own limit (ERR_TIMEOUT).
void DataDispatcher::timerEvent(QTimerEvent *event)
{
    if (m_timerId != 0 && event->timerId() == m_timerId) {
        emit dispatchCompleted();
        reportError(ERR_TIMEOUT);
        return;
    }
    QObject::timerEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Errors

void DataDispatcher::reportError(int code, const QString &reason)
{
    m_lastErrorReason = reason;
    if (!reason.isEmpty())
        emit communicateErrorReason(code, reason);
    emit communicateError(code);
}

QString DataDispatcher::writeFailureReason(bool replied, PrinterAPI::WriteAck ack)
{
    if (!replied)
        return tr("No reply came from the printer.");
    if (ack == PrinterAPI::WriteAck::Refused)
        return tr("The printer refused the settings.");
    return tr("The printer's reply was incomplete or not an acknowledgement.");
}

QString DataDispatcher::notWrittenReason()
{
    return tr("The command could not be written to the printer.");
}

void DataDispatcher::reportLinkError(int code, LinkError why)
{
    qCWarning(lcDefault) << "failure" << code << linkErrorName(why);
    switch (why) {
    case LinkError::NotWritten:
        reportError(code, notWrittenReason());
        return;
    case LinkError::Refused:
        reportError(code, writeFailureReason(true, PrinterAPI::WriteAck::Refused));
        return;
    case LinkError::NotAcknowledged:
        reportError(code, writeFailureReason(true, PrinterAPI::WriteAck::Malformed));
        return;
    case LinkError::TimeOut:
        if (code == ERR_WRITE_PORT) {
            reportError(code, writeFailureReason(false, PrinterAPI::WriteAck::Malformed));
            return;
        }
        break;
    default:
        break;
    }
    reportError(code);
}

// ---------------------------------------------------------------------------------------------
// The operations, in their groups

bool DataDispatcher::findUSBPrinter()
{
    if (m_link.queryUsb().isEmpty()) {
        reportError(ERR_OPEN_PORT);
        return false;
    }
    return true;
}

bool DataDispatcher::connectToPrinter()
{
    QString info;
    if (!m_handshake.connect(&info))
        return false;
    m_deviceInfo = info;
    return true;
}

bool DataDispatcher::disConnectToPrinter()
{
    return m_handshake.disconnect();
}

bool DataDispatcher::enterConfigMode()
{
    return m_handshake.enterConfigMode();
}

bool DataDispatcher::exit_config_mode()
{
    return m_handshake.exitConfigMode();
}

bool DataDispatcher::getEncryptKey()
{
    return m_handshake.exchangeKeys();
}

bool DataDispatcher::readAdminTemplateData()
{
    return m_settings.readTemplate(&m_templateData);
}

bool DataDispatcher::readAdminRealData()
{
    return m_settings.readValues(&m_realData);
}

bool DataDispatcher::writeSettings()
{
    if (!writeSettingsNoTips())
        return false;
    emit signalSaveEdsSucceedTips();
    return true;
}

bool DataDispatcher::writeSettingsNoTips()
{
    return m_settings.write(m_parameters);
}

bool DataDispatcher::resetSettings()
{
    if (!m_settings.reset())
        return false;
    emit signalResetEdsSucceedTips();
    return true;
}

bool DataDispatcher::printTestPage()
{
    if (!m_actions.printTestPage())
        return false;
    emit dispatchCompleted();
    return true;
}

bool DataDispatcher::labelPosition()
{
    if (!m_actions.labelPosition())
        return false;
    emit dispatchCompleted();
    return true;
}

bool DataDispatcher::enterUpdateFirmwareMode()
{
    return m_firmware.enterUpdateMode(FirmwareOperations::Target::Printer);
}

bool DataDispatcher::enterUpdateWifiMode()
{
    return m_firmware.enterUpdateMode(FirmwareOperations::Target::Wifi);
}

bool DataDispatcher::enterUpdateEthernetMode()
{
    return m_firmware.enterUpdateMode(FirmwareOperations::Target::Ethernet);
}

bool DataDispatcher::updateFirmware()
{
    m_transferResult = false;
    m_transferResult = m_firmware.update(FirmwareOperations::Target::Printer, m_modeData);
    return m_transferResult;
}

bool DataDispatcher::updateWIFI()
{
    m_transferResult = false;
    m_transferResult = m_firmware.update(FirmwareOperations::Target::Wifi, m_modeData);
    return m_transferResult;
}

bool DataDispatcher::updateEther()
{
    m_transferResult = false;
    m_transferResult = m_firmware.update(FirmwareOperations::Target::Ethernet, m_modeData);
    return m_transferResult;
}

bool DataDispatcher::sendBuffer(QByteArray data)
{
    return m_firmware.sendPackets(data, Packets::Small.packetSize, Packets::Small.pauseMs);
}

bool DataDispatcher::sendBuffer2(QByteArray data)
{
    return m_firmware.sendPackets(data, Packets::Large.packetSize, Packets::Large.pauseMs);
}

bool DataDispatcher::sendBuffer3(QByteArray data)
{
    return m_firmware.sendPackets(data, Packets::SlowLarge.packetSize, Packets::SlowLarge.pauseMs);
}
