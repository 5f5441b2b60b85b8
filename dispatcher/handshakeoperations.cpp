#include "handshakeoperations.h"

#include "datadispatcher.h"
#include "devicechoice.h"
#include "devicelistsink.h"
#include "linkcontext.h"
#include "logcategory.h"
#include "printerapi.h"
#include "protocoltrace.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The printer takes this long to act on Disconnect before the channel closes.
constexpr int DisconnectSettleMs = 500;

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

HandshakeOperations::HandshakeOperations(LinkContext &link, const DeviceChoice &choice)
    : m_link(link), m_choice(choice)
{
}

HandshakeOperations::Echo HandshakeOperations::enter(const ReadStep &echo, LinkError *why)
{
    const bool written = m_link.write(PrinterAPI::request(EnterConfigMode));
    qCDebug(lcDefault) << "write: " << boolText(written);
    const ReplyResult result = m_link.read(echo, ReplyShape::Echo, "echo:");
    // Over the parallel port nothing can be read: the handshake fails.
    if (result.nothing()) {
        if (why)
            *why = result.why();
        return Echo::ReadFailed;
    }
    // The whole reply must be the echo: a byte more or less is no echo.
    const LinkError check = PrinterAPI::checkEcho(EnterConfigMode, result.bytes);
    qCDebug(lcDefault) << "isEnteredConfigMode: " << boolText(check == LinkError::None);
    if (why)
        *why = check == LinkError::TooShort && !result.complete() ? result.why() : check;
    return check == LinkError::None ? Echo::Matched : Echo::NoMatch;
}

bool HandshakeOperations::openForConnect()
{
    int &chosen = m_link.chosenPrinter();
    switch (m_link.port().open) {
    case PortProfile::Open::DeviceList: {
        const QList<USBDeviceInfo> devices = m_link.queryUsb();
        if (devices.isEmpty()) {
            m_link.fail(DataDispatcher::ERR_OPEN_PORT, LinkError::NoDevice);
            return false;
        }
        if (devices.size() == 1) {
            chosen = 0;
        } else if (!m_link.chosenIndexValid(devices)) {
            // Never chosen, or chosen from a longer list than today's: ask again.
            chosen = DeviceListSink::NoChoice;
            QStringList names;
            for (const USBDeviceInfo &device : devices)
                names << device.printerName();
            bool timedOut = false;
            const int index = m_choice.ask(names, &timedOut);
            qCDebug(lcDefault) << "connectToPrinter"
                               << "Finished!";
            if (timedOut) {
                m_link.fail(DataDispatcher::ERR_TIMEOUT, LinkError::TimeOut,
                            ErrorTexts::Step::DeviceChoice);
                return false;
            }
            chosen = (index >= 0 && index < devices.size()) ? index : DeviceListSink::NoChoice;
        }
        qCDebug(lcDefault) << "m_defaultPrinter: " << chosen;
        if (chosen == DeviceListSink::NoChoice) {
            m_link.fail(DataDispatcher::ERR_NO_PRINTER_CHOSEN);
            return false;
        }
        m_link.openChosenUsb(devices);
        return true;
    }
    case PortProfile::Open::Port:
        if (!m_link.openPort()) {
            m_link.fail(DataDispatcher::ERR_OPEN_PORT, LinkError::OpenFailed);
            return false;
        }
        chosen = 0;
        return true;
    case PortProfile::Open::None:
        return true;
    }
    return true;
}

bool HandshakeOperations::connect(QString *deviceInfo)
{
    int &chosen = m_link.chosenPrinter();
    // 1. Open, with the device choice.
    if (!openForConnect())
        return false;

    // 2. Handshake. Every way it can fail is one "Open Port Error".
    LinkError why = LinkError::None;
    if (enter(m_link.port().connectEcho, &why) != Echo::Matched) {
        m_link.fail(DataDispatcher::ERR_OPEN_PORT, why, ErrorTexts::Step::ConfigurationMode);
        m_link.close();
        chosen = DeviceListSink::NoChoice;
        return false;
    }

    // 3. Key exchange; it raises its own code.
    if (!exchangeKeys()) {
        chosen = DeviceListSink::NoChoice;
        return false;
    }

    // 4. and 5. Device information.
    const bool written = m_link.write(PrinterAPI::request(ReadDeviceInfo));
    qCDebug(lcDefault) << "writeReadMenuInfo: " << boolText(written);
    const ReplyResult frame =
        m_link.read(m_link.port().deviceInfo, ReplyShape::Frame, "device information:");

    // 6. Decode. Nothing at all, or a frame that fails a check, is one "Read MENU Error".
    QJsonObject info;
    why = PrinterAPI::readJsonObject(ReadDeviceInfo, frame.bytes, m_link.sessionKey(), info);
    if (why != LinkError::None) {
        why = frame.explain(why);
        m_link.fail(DataDispatcher::ERR_READ_MENU, why, ErrorTexts::Step::DeviceInformation);
        chosen = DeviceListSink::NoChoice;
        m_link.closeAfterFailure();
        return false;
    }

    // 7. Keep the information as indented JSON text.
    *deviceInfo = QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Indented));
    if (ProtocolTrace::enabled())
        qCDebug(lcDefault).noquote()
            << "Dev Connect Info JSON: " << ProtocolTrace::maskedText(info);
    else
        qCDebug(lcDefault) << "Dev Connect Info JSON: " << info.size() << "keys";
    m_link.close();
    return true;
}

bool HandshakeOperations::exchangeKeys()
{
    const bool written = m_link.write(PrinterAPI::request(GetEncryptKey));
    qCDebug(lcDefault) << "write: " << boolText(written);
    const ReplyResult reply = m_link.read(m_link.port().key, ReplyShape::Key, "key reply:");
    if (reply.nothing()) {
        m_link.fail(DataDispatcher::ERR_READ_KEY, reply.why(), ErrorTexts::Step::KeyExchange);
        m_link.closeAfterFailure();
        return false;
    }
    // Over USB the rest of the key reply is a read of its own (the printer's second transfer);
    // when that does not bring it, the failure is "Read Data Error".
    if (!reply.complete() && m_link.port().transfers) {
        m_link.fail(DataDispatcher::ERR_READ_DATA, reply.why(), ErrorTexts::Step::KeyExchange);
        return false;
    }
    QByteArray session;
    LinkError why = PrinterAPI::checkKeyReply(reply.bytes, session);
    qCDebug(lcDefault) << "isEnteredConfigMode: " << boolText(why == LinkError::None);
    if (why != LinkError::None) {
        why = reply.explain(why);
        m_link.fail(DataDispatcher::ERR_READ_KEY, why, ErrorTexts::Step::KeyExchange);
        m_link.closeAfterFailure();
        return false;
    }
    m_link.setSessionKey(session);
    return true;
}

bool HandshakeOperations::disconnect()
{
    int &chosen = m_link.chosenPrinter();
    switch (m_link.port().open) {
    case PortProfile::Open::DeviceList: {
        const QList<USBDeviceInfo> devices = m_link.queryUsb();
        if (devices.isEmpty()) {
            chosen = DeviceListSink::NoChoice;
            return false;
        }
        if (chosen == DeviceListSink::NoChoice)
            return false;
        if (!m_link.chosenIndexValid(devices)) {
            // A printer chosen from a longer list than today's: there is nothing to talk to.
            qCWarning(lcDefault) << "chosen printer" << chosen << "is gone";
            chosen = DeviceListSink::NoChoice;
            return false;
        }
        qCDebug(lcDefault) << "serialNumber: " << devices.first().serialNum();
        qCDebug(lcDefault) << "model: " << devices.first().printerName();
        m_link.openChosenUsb(devices);
        break;
    }
    case PortProfile::Open::Port:
        if (!m_link.openPort()) {
            chosen = DeviceListSink::NoChoice;
            return false;
        }
        break;
    case PortProfile::Open::None:
        break;
    }

    LinkError why = LinkError::None;
    const Echo result = enter(m_link.port().disconnectEcho, &why);
    if (result == Echo::ReadFailed && m_link.port().keepsChannelOnFailure) {
        m_link.fail(DataDispatcher::ERR_OPEN_PORT, why, ErrorTexts::Step::ConfigurationMode);
        chosen = DeviceListSink::NoChoice;
        return false;
    }
    bool ok = false;
    if (result != Echo::Matched) {
        m_link.fail(DataDispatcher::ERR_OPEN_PORT, why, ErrorTexts::Step::ConfigurationMode);
    } else {
        const bool written = m_link.write(PrinterAPI::request(Disconnect));
        qCDebug(lcDefault) << "write: " << boolText(written);
        m_link.settle(DisconnectSettleMs);
        ok = true;
    }
    m_link.close();
    chosen = DeviceListSink::NoChoice;
    return ok;
}

bool HandshakeOperations::enterConfigMode()
{
    if (!m_link.openStep())
        return false;
    const bool written = m_link.write(PrinterAPI::request(EnterConfigMode));
    qCDebug(lcDefault) << "write: " << boolText(written);
    // Over the parallel port nothing is read back: without this check a port with no printer
    // would count as entered, and the firmware page would open for it.
    if (!written) {
        m_link.fail(DataDispatcher::ERR_OPEN_PORT, LinkError::NotWritten);
        m_link.close();
        return false;
    }
    const ReadStep &step = m_link.port().modeReply;
    if (step.reads) {
        // Any answer counts here: the echo is not compared.
        const ReplyResult reply = m_link.read(step, ReplyShape::Any, "mode reply:");
        if (reply.nothing()) {
            m_link.fail(DataDispatcher::ERR_OPEN_PORT, reply.why(),
                        ErrorTexts::Step::ConfigurationMode);
            m_link.closeAfterFailure();
            return false;
        }
    }
    m_link.close();
    return true;
}

bool HandshakeOperations::exitConfigMode()
{
    const QByteArray command = PrinterAPI::request(ExitConfigMode);
    int &chosen = m_link.chosenPrinter();
    switch (m_link.port().open) {
    case PortProfile::Open::DeviceList: {
        const QList<USBDeviceInfo> devices = m_link.queryUsb();
        if (devices.isEmpty())
            return false;
        qCDebug(lcDefault) << "m_defaultPrinter: " << chosen;
        if (chosen < 0)
            return true;
        if (chosen >= devices.size()) {
            qCWarning(lcDefault) << "chosen printer" << chosen << "is gone";
            return false;
        }
        m_link.openChosenUsb(devices);
        qCDebug(lcDefault) << "LabelPosition leave config mode: " << command.toHex(' ');
        // Over USB the echo is not read, and the channel stays with the printer.
        return m_link.write(command, false);
    }
    case PortProfile::Open::Port: {
        if (!m_link.openPort())
            return true;
        qCDebug(lcDefault) << "LabelPosition leave config mode: " << command.toHex(' ');
        const bool written = m_link.write(command);
        // The echo is read so it does not linger, and ignored.
        m_link.read(m_link.port().exitEcho, ReplyShape::Echo, "exit echo:");
        m_link.close();
        return written;
    }
    case PortProfile::Open::None:
        return true;
    }
    return true;
}

bool HandshakeOperations::enterForSettings()
{
    if (!m_link.openStep(true))
        return false;
    LinkError why = LinkError::None;
    const Echo echo = enter(m_link.port().writeEcho, &why);
    if (echo == Echo::Matched)
        return true;
    m_link.fail(DataDispatcher::ERR_OPEN_PORT, why, ErrorTexts::Step::ConfigurationMode);
    // A wrong echo closes the channel on every port; a read that failed leaves it with a USB
    // printer.
    if (echo == Echo::ReadFailed)
        m_link.closeAfterFailure();
    else
        m_link.close();
    return false;
}
