#include "datadispatcher.h"

#include "logcategory.h"

// One operation's run: the first failure in it is reported, later ones are logged. Nested
// operations (a write with tips runs the silent write) share the outermost one's run.
class DataDispatcher::OperationScope
{
public:
    explicit OperationScope(DataDispatcher *dispatcher) : m_dispatcher(dispatcher)
    {
        if (m_dispatcher->m_operationDepth++ == 0)
            m_dispatcher->m_failed = false;
    }
    ~OperationScope() { --m_dispatcher->m_operationDepth; }
    OperationScope(const OperationScope &) = delete;
    OperationScope &operator=(const OperationScope &) = delete;

private:
    DataDispatcher *m_dispatcher;
};

DataDispatcher::DataDispatcher(QObject *parent) : DataDispatcher(nullptr, nullptr, parent) {}

DataDispatcher::DataDispatcher(DataChannel *channel, LinkPacer *pacer, QObject *parent)
    : QObject(parent), m_channel(channel ? channel : DataChannel::instance()),
      m_link(m_channel, nullptr, m_defaultPrinter, m_usbDevices)
{
    qRegisterMetaType<DispatchResult>();
    setPacer(pacer);
    m_channel->setPortType(DataChannel::USB);
    m_link.setErrorSink(
        [this](int code, LinkError why, ErrorTexts::Step step, const QString &detail) {
            reportLinkError(code, why, step, detail);
        });
    m_link.setProgressSink([this](int count) { emit transferDataCount(count); });
    m_link.setPhaseSink(
        [this](LinkContext::FirmwarePhase phase, int ms) { emit firmwarePhase(int(phase), ms); });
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

// Runs the chosen operation on the worker and ends it in bounded time: every read has its own
// time-out and every loop a bound (a watchdog timer could not fire while the operation blocks
// the worker's event loop), and the one open-ended wait, the operator's device choice, has its
// own limit.
void DataDispatcher::dispatch()
{
    DispatchResult result;
    {
        const OperationScope scope(this);
        m_lastErrorReason.clear();
        m_lastLinkError = LinkError::None;
        m_firstErrorCode = 0;
        result.mode = m_mode;
        switch (m_mode) {
        case CONNECT:
            result.ok = connectToPrinter();
            result.deviceInfo = result.ok ? m_deviceInfo : QString();
            break;
        case DISCONNECT:
            result.ok = disConnectToPrinter();
            break;
        case READ_TEMPLATE:
            result.ok = readAdminTemplateData();
            result.templateData = result.ok ? m_templateData : QString();
            break;
        case READ_REAL_DATA:
            result.ok = readAdminRealData();
            result.realData = result.ok ? m_realData : QString();
            break;
        case WRITE:
            result.ok = writeSettings();
            break;
        case WRITE_NO_TIPS:
            result.ok = writeSettingsNoTips();
            break;
        case RESET:
            result.ok = resetSettings();
            break;
        case UPDATE_FIRMWARE:
            result.ok = updateFirmware();
            break;
        case UPDATE_WIFI:
            result.ok = updateWIFI();
            break;
        case UPDATE_ETHERNET:
            result.ok = updateEther();
            break;
        case ENTER_CONFIG_MODE:
            m_configModeEntered = false;
            m_configModeEntered = enterConfigMode();
            result.ok = m_configModeEntered;
            break;
        case TEST_PAGE:
            result.ok = printTestPage();
            break;
        case LABEL_POSITION:
            result.ok = labelPosition();
            break;
        case EXIT_CONFIG_MODE:
            result.ok = exit_config_mode();
            break;
        }
    }
    result.errorCode = m_firstErrorCode;
    result.reason = m_lastErrorReason;
    result.linkError = m_lastLinkError;
    result.configModeEntered = m_mode == ENTER_CONFIG_MODE && m_configModeEntered;
    const bool firmware =
        m_mode == UPDATE_FIRMWARE || m_mode == UPDATE_WIFI || m_mode == UPDATE_ETHERNET;
    result.transferResult = firmware && m_transferResult;
    emit operationCompleted(result);
    emit dispatchCompleted();
}

// ---------------------------------------------------------------------------------------------
// Errors

void DataDispatcher::reportError(int code, const QString &reason)
{
    // One failure is one error: what follows from the first failure of an operation (a step
    // that cannot go on, a cleanup that fails too) goes to the log only. Outside an operation
    // every report goes out.
    if (m_operationDepth > 0 && m_failed) {
        qCWarning(lcDefault) << "a further failure of the same operation, not reported:" << code
                             << reason;
        return;
    }
    m_failed = m_operationDepth > 0;
    if (m_firstErrorCode == 0)
        m_firstErrorCode = code;
    m_lastErrorReason = reason;
    if (!reason.isEmpty())
        emit communicateErrorReason(code, reason);
    emit communicateError(code);
}

void DataDispatcher::reportLinkError(int code, LinkError why, ErrorTexts::Step step,
                                     const QString &detail)
{
    qCWarning(lcDefault) << "failure" << code << linkErrorName(why);
    if (!(m_operationDepth > 0 && m_failed))
        m_lastLinkError = why;
    reportError(code, ErrorTexts::reason(why, step, detail));
}

// ---------------------------------------------------------------------------------------------
// The operations, in their groups

bool DataDispatcher::findUSBPrinter()
{
    const OperationScope scope(this);
    if (m_link.queryUsb().isEmpty()) {
        reportLinkError(ERR_OPEN_PORT, LinkError::NoDevice);
        return false;
    }
    return true;
}

bool DataDispatcher::connectToPrinter()
{
    const OperationScope scope(this);
    QString info;
    if (!m_handshake.connect(&info))
        return false;
    m_deviceInfo = info;
    return true;
}

bool DataDispatcher::disConnectToPrinter()
{
    const OperationScope scope(this);
    return m_handshake.disconnect();
}

bool DataDispatcher::enterConfigMode()
{
    const OperationScope scope(this);
    return m_handshake.enterConfigMode();
}

bool DataDispatcher::exit_config_mode()
{
    const OperationScope scope(this);
    return m_handshake.exitConfigMode();
}

bool DataDispatcher::getEncryptKey()
{
    const OperationScope scope(this);
    return m_handshake.exchangeKeys();
}

bool DataDispatcher::readAdminTemplateData()
{
    const OperationScope scope(this);
    return m_settings.readTemplate(&m_templateData);
}

bool DataDispatcher::readAdminRealData()
{
    const OperationScope scope(this);
    return m_settings.readValues(&m_realData);
}

bool DataDispatcher::writeSettings()
{
    const OperationScope scope(this);
    if (!writeSettingsNoTips())
        return false;
    emit signalSaveEdsSucceedTips();
    return true;
}

bool DataDispatcher::writeSettingsNoTips()
{
    const OperationScope scope(this);
    return m_settings.write(m_parameters);
}

bool DataDispatcher::resetSettings()
{
    const OperationScope scope(this);
    if (!m_settings.reset())
        return false;
    emit signalResetEdsSucceedTips();
    return true;
}

bool DataDispatcher::printTestPage()
{
    const OperationScope scope(this);
    if (!m_actions.printTestPage())
        return false;
    emit dispatchCompleted();
    return true;
}

bool DataDispatcher::labelPosition()
{
    const OperationScope scope(this);
    if (!m_actions.labelPosition())
        return false;
    emit dispatchCompleted();
    return true;
}

bool DataDispatcher::enterUpdateFirmwareMode()
{
    const OperationScope scope(this);
    return m_firmware.enterUpdateMode(FirmwareOperations::Target::Printer);
}

bool DataDispatcher::enterUpdateWifiMode()
{
    const OperationScope scope(this);
    return m_firmware.enterUpdateMode(FirmwareOperations::Target::Wifi);
}

bool DataDispatcher::enterUpdateEthernetMode()
{
    const OperationScope scope(this);
    return m_firmware.enterUpdateMode(FirmwareOperations::Target::Ethernet);
}

bool DataDispatcher::updateFirmware()
{
    const OperationScope scope(this);
    m_transferResult = false;
    m_transferResult = m_firmware.update(FirmwareOperations::Target::Printer, m_modeData);
    return m_transferResult;
}

bool DataDispatcher::updateWIFI()
{
    const OperationScope scope(this);
    m_transferResult = false;
    m_transferResult = m_firmware.update(FirmwareOperations::Target::Wifi, m_modeData);
    return m_transferResult;
}

bool DataDispatcher::updateEther()
{
    const OperationScope scope(this);
    m_transferResult = false;
    m_transferResult = m_firmware.update(FirmwareOperations::Target::Ethernet, m_modeData);
    return m_transferResult;
}

bool DataDispatcher::sendBuffer(QByteArray data)
{
    const OperationScope scope(this);
    return m_firmware.sendPackets(data, Packets::Small.packetSize, Packets::Small.pauseMs);
}

bool DataDispatcher::sendBuffer2(QByteArray data)
{
    const OperationScope scope(this);
    return m_firmware.sendPackets(data, Packets::Large.packetSize, Packets::Large.pauseMs);
}

bool DataDispatcher::sendBuffer3(QByteArray data)
{
    const OperationScope scope(this);
    return m_firmware.sendPackets(data, Packets::SlowLarge.packetSize, Packets::SlowLarge.pauseMs);
}
