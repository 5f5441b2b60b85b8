#include "settingsoperations.h"

#include "errorcodes.h"
#include "handshakeoperations.h"
#include "linkcontext.h"
#include "logcategory.h"
#include "printerapi.h"
#include "protocoltrace.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// After leaving configuration mode on a failure, the printer settles this long.
constexpr int ExitSettleMs = 500;

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

// A values array for the log: secret values masked.
QString maskedValuesText(const QJsonArray &values)
{
    QJsonArray out;
    for (const QJsonValue &v : values) {
        QJsonObject item = v.toObject();
        if (ProtocolTrace::isSecretName(item.value(QStringLiteral("key")).toString())) {
            for (const char *field : {"val", "dflt"}) {
                if (item.contains(QLatin1String(field)))
                    item.insert(QLatin1String(field), QStringLiteral("***"));
            }
        }
        out.append(item);
    }
    return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

} // namespace

SettingsOperations::SettingsOperations(LinkContext &link, HandshakeOperations &handshake)
    : m_link(link), m_handshake(handshake)
{
}

bool SettingsOperations::readTemplate(QString *text)
{
    return read(Read::Template, text);
}

bool SettingsOperations::readValues(QString *text)
{
    return read(Read::Values, text);
}

bool SettingsOperations::read(Read what, QString *text)
{
    const bool T = what == Read::Template;
    const PortProfile &port = m_link.port();

    // 1. Open.
    if (!m_link.openStep(true))
        return false;

    // 2. and 3. Enter configuration mode and collect the echo.
    const ReadStep &echoStep = T ? port.templateEcho : port.valuesEcho;
    LinkError why = LinkError::None;
    const HandshakeOperations::Echo echo = m_handshake.enter(echoStep, &why);
    // An echo read once that brought nothing fails at once; one collected in pieces, or one
    // that cannot be read at all (the parallel port), counts as a wrong echo.
    if (echo == HandshakeOperations::Echo::ReadFailed && echoStep.reads &&
        echoStep.rest == ReplyRest::None) {
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, why, ErrorTexts::Step::ConfigurationMode);
        m_link.closeAfterFailure();
        return false;
    }

    // 4. A wrong echo: leave configuration mode, let the printer settle, report.
    if (echo != HandshakeOperations::Echo::Matched) {
        m_handshake.exitConfigMode();
        m_link.settle(ExitSettleMs);
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, why, ErrorTexts::Step::ConfigurationMode);
        m_link.close();
        return false;
    }

    // 5. The key exchange, before the values only. It reports its own failure ("Read Key
    // Error" and why): one failure is one error, so the read adds none of its own.
    if (!T && !m_handshake.exchangeKeys()) {
        m_link.close();
        return false;
    }

    // 6. The read request.
    const bool requested =
        m_link.write(PrinterAPI::request(T ? ReadMenuTemplate : ReadCurrentSettings));
    qCDebug(lcDefault) << (T ? "writeReadMenu:" : "writeReadSettingsAndDefault:")
                       << boolText(requested);

    // 7. Collect the reply frame.
    const ReadStep &frameStep = T ? port.templateFrame : port.valuesFrame;
    const ReplyResult frame =
        m_link.read(frameStep, ReplyShape::Frame, T ? "template frame:" : "values frame:");
    const ErrorTexts::Step step =
        T ? ErrorTexts::Step::MenuTemplate : ErrorTexts::Step::SettingsValues;
    if (T && frame.nothing() && port.leavesModeAfterBadTemplate) {
        m_handshake.exitConfigMode();
        m_link.settle(ExitSettleMs);
        m_link.fail(ErrorCodes::ERR_READ_MENU, frame.why(), step);
        m_link.close();
        return false;
    }
    // A values frame whose head never came whole over a stream port: the printer did not
    // answer the request.
    if (!T && frameStep.rest == ReplyRest::Streamed &&
        frame.bytes.size() < PrinterAPI::FrameFixedSize) {
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, frame.why(), step);
        m_link.close();
        return false;
    }

    // 8. Check and decode.
    bool ok = false;
    if (T) {
        QJsonObject object;
        why =
            PrinterAPI::readJsonObject(ReadMenuTemplate, frame.bytes, m_link.sessionKey(), object);
        ok = why == LinkError::None;
        if (ok) {
            const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
            if (!json.isNull())
                *text = QString::fromUtf8(json);
            qCDebug(lcDefault) << "Read menu JSON1:" << object.size() << "keys";
        }
    } else {
        QJsonArray array;
        why =
            PrinterAPI::readJsonArray(ReadCurrentSettings, frame.bytes, m_link.sessionKey(), array);
        ok = why == LinkError::None;
        if (ok) {
            const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Indented);
            if (!json.isNull())
                *text = QString::fromUtf8(json);
            if (ProtocolTrace::enabled())
                qCDebug(lcDefault).noquote() << "Read data info JSON:" << maskedValuesText(array);
            else
                qCDebug(lcDefault) << "Read data info JSON:" << array.size() << "values";
        }
    }
    if (ok) {
        m_link.close();
        return true;
    }
    why = frame.explain(why);
    m_link.fail(ErrorCodes::ERR_READ_PORT, why, step);
    if (T ? port.leavesModeAfterBadTemplate : port.leavesModeAfterBadValues) {
        m_handshake.exitConfigMode();
        m_link.settle(ExitSettleMs);
    }
    m_link.closeAfterFailure();
    return false;
}

bool SettingsOperations::write(const QJsonObject &values)
{
    if (!m_handshake.enterForSettings())
        return false;

    if (ProtocolTrace::enabled())
        qCDebug(lcDefault).noquote() << ProtocolTrace::maskedText(values);
    else
        qCDebug(lcDefault) << values.size() << "values to write";
    // Compressed and enciphered under the session key of the last key exchange (the values
    // read before): writing runs no key exchange of its own.
    const QByteArray request = PrinterAPI::buildWriteRequest(values, m_link.sessionKey());
    const bool written = m_link.write(request);
    qCDebug(lcDefault) << "write ReadMenuInfo:" << boolText(written);

    const ReadStep &step = m_link.port().writeAck;
    // A port without a reply path: the request was sent, and that is all there is to know.
    if (!step.reads) {
        m_link.close();
        return true;
    }
    const ReplyResult reply = m_link.read(step, ReplyShape::WriteAck, "write answer:");
    if (reply.nothing()) {
        m_link.fail(ErrorCodes::ERR_WRITE_PORT, reply.why());
        m_link.closeAfterFailure();
        return false;
    }
    const PrinterAPI::WriteAck ack = PrinterAPI::writeAck(reply.bytes);
    if (ack == PrinterAPI::WriteAck::Accepted) {
        m_link.close();
        return true;
    }
    m_link.fail(ErrorCodes::ERR_WRITE_PORT, ack == PrinterAPI::WriteAck::Refused
                                                ? LinkError::Refused
                                                : LinkError::NotAcknowledged);
    m_link.closeAfterFailure();
    return false;
}

bool SettingsOperations::reset()
{
    if (!m_handshake.enterForSettings())
        return false;
    const bool written = m_link.write(PrinterAPI::request(ResetSettings));
    qCDebug(lcDefault) << "write:" << boolText(written);

    const ReplyResult reply = m_link.read(m_link.port().resetReply, ReplyShape::Reset, "reset:");
    if (reply.nothing()) {
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, reply.why(), ErrorTexts::Step::Reset);
        m_link.closeAfterFailure();
        return false;
    }
    // The whole reply must be the one byte 00.
    const LinkError why = PrinterAPI::checkEcho(ResetSettings, reply.bytes);
    qCDebug(lcDefault) << "isEnteredConfigMode:" << boolText(why == LinkError::None);
    m_link.close();
    if (why != LinkError::None) {
        m_link.fail(ErrorCodes::ERR_OPEN_PORT, why, ErrorTexts::Step::Reset);
        return false;
    }
    return true;
}
