#include "clisession.h"

#include "errortexts.h"
#include "printabletext.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

CliSession::CliSession()
    : m_dispatcher(new DataDispatcher(DataChannel::instance(), nullptr)),
      m_runner(std::make_unique<OperationRunner>(m_dispatcher))
{
}

CliSession::CliSession(std::unique_ptr<DataChannel> channel)
    : m_channel(std::move(channel)), m_dispatcher(new DataDispatcher(m_channel.get(), nullptr)),
      m_runner(std::make_unique<OperationRunner>(m_dispatcher))
{
}

CliSession::~CliSession()
{
    m_runner.reset(); // the worker thread has ended: the dispatcher can go
    delete m_dispatcher;
}

int CliSession::exitCodeFor(int errorCode)
{
    switch (errorCode) {
    case DataDispatcher::ERR_OPEN_PORT:
    case DataDispatcher::ERR_WRITE_PORT:
    case DataDispatcher::ERR_READ_PORT:
    case DataDispatcher::ERR_READ_TEMPLATE:
    case DataDispatcher::ERR_READ_MENU:
    case DataDispatcher::ERR_READ_KEY:
    case DataDispatcher::ERR_READ_DATA:
    case DataDispatcher::ERR_TIMEOUT:
    case DataDispatcher::ERR_NO_PRINTER_CHOSEN:
        return errorCode;
    case DataDispatcher::ERR_PRINT_TOOL_BUSY:
        return ExitPrintToolBusy;
    default:
        return ExitOtherError;
    }
}

bool CliSession::run(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data)
{
    const QList<int> codes = m_runner->run(mode, data);
    const QStringList reasons = m_runner->reasons();
    for (int i = 0; i < codes.size(); ++i) {
        const int code = codes.at(i);
        // The window shows nothing for 13 (the operator cancelled the choice); here nobody
        // chose, so say so.
        if (m_capture) {
            failure(ErrorTexts::isShown(code)
                        ? ErrorTexts::text(code)
                        : QCoreApplication::translate("rureruvud-cli", "No printer chosen"),
                    reasons.value(i));
        } else {
            printError(ErrorTexts::isShown(code)
                           ? ErrorTexts::message(code, reasons.value(i))
                           : QCoreApplication::translate("rureruvud-cli", "No printer chosen"));
        }
    }
    // The first code is the cause; later ones follow from it.
    if (!codes.isEmpty() && m_exitCode == ExitOk)
        m_exitCode = exitCodeFor(codes.first());
    return codes.isEmpty();
}

void CliSession::leaveConfigMode()
{
    m_runner->run(DataDispatcher::EXIT_CONFIG_MODE);
}

void CliSession::printJson(const QJsonValue &value)
{
    const QJsonDocument doc =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    const QByteArray text = doc.toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

void CliSession::printError(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void CliSession::fail(int exitCode, const QString &text)
{
    if (!text.isEmpty()) {
        if (m_capture)
            failure(text, QString());
        else
            printError(text);
    }
    if (m_exitCode == ExitOk)
        m_exitCode = exitCode;
}

void CliSession::failure(const QString &text, const QString &reason)
{
    // The first failure is the cause; later ones follow from it and are kept as remarks.
    if (m_error.isEmpty()) {
        m_error = text;
        m_reason = reason;
    } else {
        m_notes.append(reason.isEmpty() ? text : text + QLatin1Char('\n') + reason);
    }
}

void CliSession::report(const QJsonValue &value)
{
    if (m_capture)
        m_result = value;
    else
        printJson(value);
}

void CliSession::note(const QString &text)
{
    if (m_capture)
        m_notes.append(text);
    else
        printError(text);
}

QString CliSession::printable(const QString &text)
{
    return printableText(text);
}
