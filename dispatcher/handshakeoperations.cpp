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

HandshakeOperations::Echo HandshakeOperations::enter(const ReadStep &echo, ReplyResult *reply)
{
    const bool written = m_link.write(PrinterAPI::request(EnterConfigMode));
    qCDebug(lcDefault) << "write: " << boolText(written);
    const ReplyResult result = m_link.read(echo, ReplyShape::Echo, "echo:");
    if (reply)
        *reply = result;
    // Over the parallel port nothing can be read: the handshake fails.
    if (result.nothing())
        return Echo::ReadFailed;
    const bool entered = PrinterAPI::matchesReply(EnterConfigMode, result.bytes);
    qCDebug(lcDefault) << "isEnteredConfigMode: " << boolText(entered);
    return entered ? Echo::Matched : Echo::NoMatch;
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
                m_link.fail(DataDispatcher::ERR_TIMEOUT);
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
    if (enter(m_link.port().connectEcho) != Echo::Matched) {
        m_link.fail(DataDispatcher::ERR_OPEN_PORT);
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
    if (PrinterAPI::readJsonObject(ReadDeviceInfo, frame.bytes, m_link.sessionKey(), info) !=
        LinkError::None) {
        m_link.fail(DataDispatcher::ERR_READ_MENU);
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
        m_link.fail(DataDispatcher::ERR_READ_KEY);
        m_link.closeAfterFailure();
        return false;
    }
    // Over USB the rest of the key reply is a read of its own (the printer's second transfer);
    // when that does not bring it, the failure is "Read Data Error".
    if (!reply.complete() && m_link.port().transfers) {
        m_link.fail(DataDispatcher::ERR_READ_DATA);
        return false;
    }
    QByteArray session;
    const bool ok = PrinterAPI::checkKeyReply(reply.bytes, session) == LinkError::None;
    qCDebug(lcDefault) << "isEnteredConfigMode: " << boolText(ok);
    if (ok)
        m_link.setSessionKey(session);
    if (!ok) {
        m_link.fail(DataDispatcher::ERR_READ_KEY);
        m_link.closeAfterFailure();
        return false;
    }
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

    const Echo result = enter(m_link.port().disconnectEcho);
    if (result == Echo::ReadFailed && m_link.port().keepsChannelOnFailure) {
        m_link.fail(DataDispatcher::ERR_OPEN_PORT);
        chosen = DeviceListSink::NoChoice;
        return false;
    }
    bool ok = false;
    if (result != Echo::Matched) {
        m_link.fail(DataDispatcher::ERR_OPEN_PORT);
    } else {
        const bool written = m_link.write(PrinterAPI::request(Disconnect));
        qCDebug(lcDefault) << "write: " << boolText(written);
        m_link.wait(DisconnectSettleMs);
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
            m_link.fail(DataDispatcher::ERR_OPEN_PORT);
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
    const Echo echo = enter(m_link.port().writeEcho);
    if (echo == Echo::Matched)
        return true;
    m_link.fail(DataDispatcher::ERR_OPEN_PORT);
    // A wrong echo closes the channel on every port; a read that failed leaves it with a USB
    // printer.
    if (echo == Echo::ReadFailed)
        m_link.closeAfterFailure();
    else
        m_link.close();
    return false;
}
