#include "handshakeoperations.h"

#include "errorcodes.h"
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

HandshakeOperations::HandshakeOperations(LinkContext &link) : m_link(link) {}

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

HandshakeOperations::Connect HandshakeOperations::connect(QString *deviceInfo)
{
    int &chosen = m_link.chosenPrinter();
    // 1. Open. Several USB printers and none chosen: the operator chooses, and connects again.
    switch (m_link.open(true)) {
    case LinkContext::Opened::Yes:
        break;
    case LinkContext::Opened::NotChosen:
    case LinkContext::Opened::Gone:
        // Never chosen, or chosen from a longer list than today's: ask again.
        chosen = LinkContext::NoChoice;
        qCDebug(lcDefault) << "several USB printers: the operator chooses one";
        return Connect::ChoiceNeeded;
    case LinkContext::Opened::NoPrinter:
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, LinkError::NoDevice);
        return Connect::Failed;
    case LinkContext::Opened::Failed:
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, LinkError::OpenFailed);
        return Connect::Failed;
    }
    // A serial line or a network address is "printer 0" once it opens.
    if (m_link.port().open == PortProfile::Open::Port)
        chosen = 0;

    // 2. Handshake. Every way it can fail is one "Open Port Error".
    LinkError why = LinkError::None;
    if (enter(m_link.port().connectEcho, &why) != Echo::Matched) {
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, why, ErrorTexts::Step::ConfigurationMode);
        m_link.close();
        chosen = LinkContext::NoChoice;
        return Connect::Failed;
    }

    // 3. Key exchange; it raises its own code.
    if (!exchangeKeys()) {
        chosen = LinkContext::NoChoice;
        return Connect::Failed;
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
        m_link.fail(ErrorCodes::ERR_READ_MENU, why, ErrorTexts::Step::DeviceInformation);
        chosen = LinkContext::NoChoice;
        m_link.closeAfterFailure();
        return Connect::Failed;
    }

    // 7. Keep the information as indented JSON text.
    *deviceInfo = QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Indented));
    if (ProtocolTrace::enabled())
        qCDebug(lcDefault).noquote()
            << "Dev Connect Info JSON: " << ProtocolTrace::maskedText(info);
    else
        qCDebug(lcDefault) << "Dev Connect Info JSON: " << info.size() << "keys";
    m_link.close();
    return Connect::Done;
}

bool HandshakeOperations::exchangeKeys()
{
    const bool written = m_link.write(PrinterAPI::request(GetEncryptKey));
    qCDebug(lcDefault) << "write: " << boolText(written);
    const ReplyResult reply = m_link.read(m_link.port().key, ReplyShape::Key, "key reply:");
    if (reply.nothing()) {
        m_link.fail(ErrorCodes::ERR_READ_KEY, reply.why(), ErrorTexts::Step::KeyExchange);
        m_link.closeAfterFailure();
        return false;
    }
    // Over USB the rest of the key reply is a read of its own (the printer's second transfer);
    // when that does not bring it, the failure is "Read Data Error".
    if (!reply.complete() && m_link.port().transfers) {
        m_link.fail(ErrorCodes::ERR_READ_DATA, reply.why(), ErrorTexts::Step::KeyExchange);
        return false;
    }
    QByteArray session;
    LinkError why = PrinterAPI::checkKeyReply(reply.bytes, session);
    qCDebug(lcDefault) << "isEnteredConfigMode: " << boolText(why == LinkError::None);
    if (why != LinkError::None) {
        why = reply.explain(why);
        m_link.fail(ErrorCodes::ERR_READ_KEY, why, ErrorTexts::Step::KeyExchange);
        m_link.closeAfterFailure();
        return false;
    }
    m_link.setSessionKey(session);
    return true;
}

bool HandshakeOperations::disconnect()
{
    int &chosen = m_link.chosenPrinter();
    // Nothing to talk to (no printer, none chosen, the chosen one gone, a port that does not
    // open): nothing is sent and nothing is reported.
    switch (m_link.open(false, true)) {
    case LinkContext::Opened::Yes:
        break;
    case LinkContext::Opened::NotChosen:
        return false;
    case LinkContext::Opened::NoPrinter:
    case LinkContext::Opened::Gone:
    case LinkContext::Opened::Failed:
        chosen = LinkContext::NoChoice;
        return false;
    }

    LinkError why = LinkError::None;
    const Echo result = enter(m_link.port().disconnectEcho, &why);
    if (result == Echo::ReadFailed && m_link.port().keepsChannelOnFailure) {
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, why, ErrorTexts::Step::ConfigurationMode);
        chosen = LinkContext::NoChoice;
        return false;
    }
    bool ok = false;
    if (result != Echo::Matched) {
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, why, ErrorTexts::Step::ConfigurationMode);
    } else {
        const bool written = m_link.write(PrinterAPI::request(Disconnect));
        qCDebug(lcDefault) << "write: " << boolText(written);
        m_link.settle(DisconnectSettleMs);
        ok = true;
    }
    m_link.close();
    chosen = LinkContext::NoChoice;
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
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, LinkError::NotWritten);
        m_link.close();
        return false;
    }
    const ReadStep &step = m_link.port().modeReply;
    if (step.reads) {
        // Any answer counts here: the echo is not compared.
        const ReplyResult reply = m_link.read(step, ReplyShape::Any, "mode reply:");
        if (reply.nothing()) {
            m_link.fail(ErrorCodes::ERR_OPEN_PORT, reply.why(),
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
    // Over the parallel port nothing is sent: the printer leaves the mode by itself there.
    if (!m_link.port().sendsExitCommand)
        return true;
    const QByteArray command = PrinterAPI::request(ExitConfigMode);
    switch (m_link.open()) {
    case LinkContext::Opened::Yes:
        break;
    case LinkContext::Opened::NotChosen: // no printer was chosen: none is in configuration mode
    case LinkContext::Opened::Failed:    // a port that does not open: nothing to leave
        return true;
    case LinkContext::Opened::NoPrinter:
    case LinkContext::Opened::Gone:
        return false;
    }
    qCDebug(lcDefault) << "LabelPosition leave config mode: " << command.toHex(' ');
    if (!m_link.port().exitEcho.reads) {
        // Over USB the echo is not read, and the channel stays with the printer.
        return m_link.write(command, false);
    }
    const bool written = m_link.write(command);
    // The echo is read so it does not linger, and ignored.
    m_link.read(m_link.port().exitEcho, ReplyShape::Echo, "exit echo:");
    m_link.close();
    return written;
}

bool HandshakeOperations::enterForSettings()
{
    if (!m_link.openStep(true))
        return false;
    LinkError why = LinkError::None;
    const Echo echo = enter(m_link.port().writeEcho, &why);
    if (echo == Echo::Matched)
        return true;
    m_link.fail(ErrorCodes::ERR_OPEN_PORT, why, ErrorTexts::Step::ConfigurationMode);
    // A wrong echo closes the channel on every port; a read that failed leaves it with a USB
    // printer.
    if (echo == Echo::ReadFailed)
        m_link.closeAfterFailure();
    else
        m_link.close();
    return false;
}
