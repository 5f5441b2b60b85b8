/*
 * Runs one printer operation at a time over a DataChannel and reports how it ended. Port settings
 * pass straight to the channel, and the mode and its data must be set before dispatch().
 * dispatch() then runs the mode through the handshake, settings, firmware or action helpers and
 * emits a DispatchResult with operationCompleted. Link errors arrive through sinks set on m_link.
 * reportError keeps only the first failure of a running operation, so the result carries that
 * failure's code and reason.
 */
#include "datadispatcher.h"

#include "logcategory.h"
#include "portsettings.h"

// Passes no channel and no pacer, so the shared DataChannel::instance() and an owned ThreadPacer
// are used.
DataDispatcher::DataDispatcher(QObject *parent) : DataDispatcher(nullptr, nullptr, parent) {}

// m_link is built from m_channel in this list, so m_channel must be declared before m_link for it
// to be set first.
DataDispatcher::DataDispatcher(DataChannel *channel, LinkPacer *pacer, QObject *parent)
    : QObject(parent), m_channel(channel ? channel : DataChannel::instance()),
      m_link(m_channel, nullptr)
{
    // Registering DispatchResult lets it travel through queued signal connections.
    qRegisterMetaType<DispatchResult>();
    setPacer(pacer);
    // USB is the port kind until setPort or setPortType changes it.
    m_channel->setPortType(DataChannel::USB);
    // Errors from the link become reportError calls, with a readable reason built from the error
    // kind and step.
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
    // A given pacer is used as is and not owned; without one, a ThreadPacer is created on the
    // first such call and reused after that.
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
    // chosenPrinter() is assigned through, so this sets the link's chosen USB printer index
    // directly.
    m_link.chosenPrinter() = index;
}

void DataDispatcher::resetDefaultPrinter()
{
    m_link.chosenPrinter() = LinkContext::NoChoice;
}

void DataDispatcher::setPort(const PortChoice &choice)
{
    // Every kind's settings go to the channel; the transport of the kind picks what is used.
    m_channel->setPortType(DataChannel::Type(choice.transport()));
    // The stored line codes are cast straight to QSerialPort enums; the static_asserts in the
    // serial page keep the two sets of numbers equal.
    m_channel->setSerialProperty(choice.line.portName, QSerialPort::BaudRate(choice.line.baudRate),
                                 QSerialPort::Parity(choice.line.parity),
                                 QSerialPort::DataBits(choice.line.dataBits),
                                 QSerialPort::StopBits(choice.line.stopBits),
                                 QSerialPort::FlowControl(choice.line.flowControl));
    m_channel->setWifiConfig(choice.host, choice.tcpPort);
    m_channel->setLptDevice(choice.lptDevice());
    // usbIndex replaces any index set earlier by setDefaultPrinter.
    m_link.chosenPrinter() = choice.usbIndex;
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

void DataDispatcher::startDispatch()
{
    dispatch();
}

// Runs the chosen operation on the worker and ends it in bounded time: every read has its own
// time-out and every loop a bound (a watchdog timer could not fire while the operation blocks
// the worker's event loop).
DispatchResult DataDispatcher::dispatch()
{
    // The previous run's error state is cleared, so errors are counted per run.
    DispatchResult result;
    m_running = true;
    m_failed = false;
    m_lastErrorReason.clear();
    m_lastLinkError = LinkError::None;
    m_firstErrorCode = 0;
    result.mode = m_mode;
    runMode(result);
    m_running = false;
    // An operation that returned success still fails if an error was reported during it; for
    // example a write returning true after a reported error with code 5 ends as Failed with
    // errorCode 5.
    if (result.outcome == DispatchResult::Outcome::Done && m_firstErrorCode != 0)
        result.outcome = DispatchResult::Outcome::Failed;
    result.ok = result.outcome == DispatchResult::Outcome::Done;
    result.errorCode = m_firstErrorCode;
    result.reason = m_lastErrorReason;
    result.linkError = m_lastLinkError;
    result.chosenPrinter = m_link.chosenPrinter();
    emit operationCompleted(result);
    // dispatchCompleted follows operationCompleted; for a successful test page or label position
    // it was already emitted once inside runMode.
    emit dispatchCompleted();
    return result;
}

bool DataDispatcher::update(FirmwareOperations::Target target)
{
    return m_firmware.update(target, m_modeData);
}

void DataDispatcher::runMode(DispatchResult &result)
{
    using Outcome = DispatchResult::Outcome;
    bool ok = false;
    switch (m_mode) {
    case CONNECT: {
        QString info;
        const HandshakeOperations::Connect connected = m_handshake.connect(&info);
        // When the handshake needs a printer choice, the names of the USB printers found are
        // returned and the run ends as ChoiceNeeded.
        if (connected == HandshakeOperations::Connect::ChoiceNeeded) {
            for (const USBDeviceInfo &device : m_link.usbPrinters())
                result.usbPrinters.append(device.printerName());
            result.outcome = Outcome::ChoiceNeeded;
            return;
        }
        ok = connected == HandshakeOperations::Connect::Done;
        if (ok)
            result.deviceInfo = info;
        break;
    }
    case DISCONNECT:
        ok = m_handshake.disconnect();
        break;
    case READ_TEMPLATE:
        ok = m_settings.readTemplate(&result.templateData);
        // A failed read returns no partial data.
        if (!ok)
            result.templateData.clear();
        break;
    case READ_REAL_DATA:
        ok = m_settings.readValues(&result.realData);
        if (!ok)
            result.realData.clear();
        break;
    case WRITE:
        ok = m_settings.write(m_parameters);
        if (ok)
            emit signalSaveEdsSucceedTips();
        break;
    case WRITE_NO_TIPS:
        ok = m_settings.write(m_parameters);
        break;
    case RESET:
        ok = m_settings.reset();
        if (ok)
            emit signalResetEdsSucceedTips();
        break;
    case UPDATE_FIRMWARE:
        // The update's result is both the transfer result and the run's success.
        ok = result.transferResult = update(FirmwareOperations::Target::Printer);
        break;
    case UPDATE_WIFI:
        ok = result.transferResult = update(FirmwareOperations::Target::Wifi);
        break;
    case UPDATE_ETHERNET:
        ok = result.transferResult = update(FirmwareOperations::Target::Ethernet);
        break;
    case ENTER_CONFIG_MODE:
        ok = result.configModeEntered = m_handshake.enterConfigMode();
        break;
    case TEST_PAGE:
    case LABEL_POSITION: {
        const PrinterActions::Result done =
            m_mode == TEST_PAGE ? m_actions.printTestPage() : m_actions.labelPosition();
        // Returning here keeps NotConfirmed, so dispatch() neither turns it into Failed nor checks
        // the error code.
        if (done == PrinterActions::Result::NotConfirmed) {
            result.outcome = Outcome::NotConfirmed;
            return;
        }
        ok = done == PrinterActions::Result::Done;
        // The printer's actions end their run as soon as they are done, as the protocol has it.
        if (ok)
            emit dispatchCompleted();
        break;
    }
    case EXIT_CONFIG_MODE:
        // Its result is only logged: the printer leaves the mode on its own after a while.
        ok = m_handshake.exitConfigMode();
        qCDebug(lcDefault) << "exit configuration mode:" << (ok ? "true" : "false");
        break;
    default:
        // Any other value runs nothing; the run still completes.
        break;
    }
    // Only the cases that break reach this line; ChoiceNeeded and NotConfirmed returned earlier
    // with their own outcome.
    result.outcome = ok ? Outcome::Done : Outcome::Failed;
}

// ---------------------------------------------------------------------------------------------
// Errors

void DataDispatcher::reportError(int code, const QString &reason)
{
    // One failure is one error: what follows from the first failure of a run (a step that
    // cannot go on, a cleanup that fails too) goes to the log only.
    if (m_running && m_failed) {
        qCWarning(lcDefault) << "a further failure of the same operation, not reported:" << code
                             << reason;
        return;
    }
    // m_failed is set only while a run is going on, so errors outside dispatch() are each
    // reported.
    m_failed = m_running;
    // The run's first code is kept for the result, since later errors in the same run return
    // above.
    if (m_firstErrorCode == 0)
        m_firstErrorCode = code;
    m_lastErrorReason = reason;
    // With an empty reason only the code is sent.
    if (!reason.isEmpty())
        emit communicateErrorReason(code, reason);
    emit communicateError(code);
}

void DataDispatcher::reportLinkError(int code, LinkError why, ErrorTexts::Step step,
                                     const QString &detail)
{
    qCWarning(lcDefault) << "failure" << code << linkErrorName(why);
    // The link error is kept only for the run's first failure, matching the code and reason that
    // reportError keeps.
    if (!(m_running && m_failed))
        m_lastLinkError = why;
    // ErrorTexts builds the reason from the error kind, the step and the detail.
    reportError(code, ErrorTexts::reason(why, step, detail));
}
