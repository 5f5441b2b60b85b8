#include "clisession.h"

#include "errortexts.h"
#include "journalrecorder.h"
#include "printabletext.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace {
// Set once by the program before any session (and any fleet thread) starts.
int g_firstByteTimeoutMs = -1;
QString g_journalPath;

// The journal the command line keeps its writes in, and what they are called on its time line.
void keepWrites(JournalRecorder &recorder)
{
    recorder.setJournalPath(g_journalPath);
    recorder.setOperation(PrinterSession::Write::Save, Journal::Operation::Set);
    recorder.setOperation(PrinterSession::Write::Import, Journal::Operation::Apply);
}
} // namespace

void CliSession::setJournalPath(const QString &path)
{
    g_journalPath = path;
}

void CliSession::setDefaultFirstByteTimeout(int ms)
{
    g_firstByteTimeoutMs = ms;
}

CliSession::CliSession()
    : m_session(std::make_unique<PrinterSession>()),
      m_recorder(std::make_unique<JournalRecorder>(m_session.get()))
{
    if (g_firstByteTimeoutMs >= 0)
        m_session->setFirstByteTimeout(g_firstByteTimeoutMs);
    keepWrites(*m_recorder);
    QObject::connect(m_recorder.get(), &JournalRecorder::journalFailed, m_recorder.get(),
                     [this](const QString &reason) { journalFailed(reason); });
}

CliSession::CliSession(std::unique_ptr<DataChannel> channel)
    : m_channel(std::move(channel)),
      m_session(std::make_unique<PrinterSession>(m_channel.get(), nullptr)),
      m_recorder(std::make_unique<JournalRecorder>(m_session.get()))
{
    if (g_firstByteTimeoutMs >= 0)
        m_session->setFirstByteTimeout(g_firstByteTimeoutMs);
    keepWrites(*m_recorder);
    QObject::connect(m_recorder.get(), &JournalRecorder::journalFailed, m_recorder.get(),
                     [this](const QString &reason) { journalFailed(reason); });
}

void CliSession::journalFailed(const QString &reason)
{
    // The write on the printer goes on: the journal is a record of it, not a condition for it.
    const QString text =
        reason + QLatin1Char('\n') +
        QCoreApplication::translate("rureruvud-cli", "Going on without the history journal.");
    if (m_capture)
        note(text);
    else
        printError(text);
}

void CliSession::setFirmwareImage(const QString &fileName, const QByteArray &image,
                                  const QString &target)
{
    m_recorder->setFirmwareImage(fileName, image, target);
}

CliSession::~CliSession()
{
    m_session.reset(); // the worker thread has ended: the channel can go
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

bool CliSession::conclude(const std::function<bool(PrinterSession::Done)> &start)
{
    // The command line has nothing else to do meanwhile: it waits for the action's end. Every
    // operation ends in bounded time (reads time out, loops are counted).
    QEventLoop loop;
    bool ended = false;
    m_last = DispatchResult();
    const bool started = start([this, &loop, &ended](const DispatchResult &result) {
        m_last = result;
        ended = true;
        loop.quit();
    });
    if (!started) {
        fail(ExitOtherError, QString());
        return false;
    }
    if (!ended)
        loop.exec();
    switch (m_last.outcome) {
    case DispatchResult::Outcome::Done:
        return true;
    case DispatchResult::Outcome::NotConfirmed: {
        const ErrorTexts::Description said = ErrorTexts::describe(m_last);
        if (m_capture)
            failure(said.title, said.message);
        else
            printError(said.message);
        if (m_exitCode == ExitOk)
            m_exitCode = ExitNotConfirmed;
        return false;
    }
    case DispatchResult::Outcome::ChoiceNeeded: {
        // Nobody can choose here: the printers are named for the next --usb INDEX.
        const QString text = QCoreApplication::translate("rureruvud-cli", "No printer chosen");
        QStringList listed;
        for (int i = 0; i < m_last.usbPrinters.size(); ++i)
            listed << QStringLiteral("  %1  %2").arg(i).arg(printable(m_last.usbPrinters.at(i)));
        const QString detail =
            QCoreApplication::translate("rureruvud-cli",
                                        "Several USB printers are attached; give --usb INDEX:") +
            QLatin1Char('\n') + listed.join(QLatin1Char('\n'));
        if (m_capture)
            failure(text, detail);
        else
            printError(text + QLatin1Char('\n') + detail);
        if (m_exitCode == ExitOk)
            m_exitCode = exitCodeFor(ErrorCodes::ERR_NO_PRINTER_CHOSEN);
        return false;
    }
    case DispatchResult::Outcome::Failed:
        break;
    }
    const int code = m_last.errorCode;
    if (code != 0) {
        const ErrorTexts::Description said = ErrorTexts::describe(m_last);
        // The window shows nothing for 13 (the operator cancelled the choice); here nobody
        // chose, so say so.
        if (m_capture) {
            failure(said.shown ? said.title
                               : QCoreApplication::translate("rureruvud-cli", "No printer chosen"),
                    said.reason);
        } else {
            printError(said.shown
                           ? said.message
                           : QCoreApplication::translate("rureruvud-cli", "No printer chosen"));
        }
    }
    // The first failure is the cause; later ones follow from it.
    if (m_exitCode == ExitOk)
        m_exitCode = code != 0 ? exitCodeFor(code) : ExitOtherError;
    return false;
}

void CliSession::keepImportsAsRestore()
{
    m_recorder->setOperation(PrinterSession::Write::Import, Journal::Operation::Restore);
}

bool CliSession::connect()
{
    // The printer settles after its connect as the window lets it; a printer on the fast link
    // answers at once and needs no such pause.
    m_session->setAfterConnectWait(m_fast ? 0 : PrinterSession::AfterConnectWaitMs);
    return conclude(
        [this](PrinterSession::Done done) { return m_session->connectPrinter(std::move(done)); });
}

void CliSession::readIdentity()
{
    if (g_journalPath.isEmpty())
        return;
    QEventLoop loop;
    bool ended = false;
    DispatchResult read;
    if (!m_session->runStep(DataDispatcher::CONNECT,
                            [&loop, &ended, &read](const DispatchResult &result) {
                                read = result;
                                ended = true;
                                loop.quit();
                            }))
        return;
    if (!ended)
        loop.exec();
    if (!read.ok) {
        // A connect that failed forgets which USB printer was chosen: the port as the operator
        // gave it, for the command's own steps.
        m_session->setPort(m_session->port());
        return;
    }
    m_recorder->setDeviceInfo(read.deviceInfo);
    // The printer is let go at once and read after, as backup does.
    leaveConfigMode();
}

bool CliSession::run(DataDispatcher::DISPATCH_MODE mode)
{
    return conclude([this, mode](PrinterSession::Done done) {
        return m_session->runStep(mode, std::move(done));
    });
}

bool CliSession::save(const QJsonObject &values, const QJsonObject &replacing)
{
    return conclude([this, &values, &replacing](PrinterSession::Done done) {
        return m_session->save(values, replacing, std::move(done));
    });
}

bool CliSession::importValues(const QList<QJsonObject> &batches, const QJsonObject &replacing)
{
    return conclude([this, &batches, &replacing](PrinterSession::Done done) {
        return m_session->importValues(batches, replacing, std::move(done));
    });
}

bool CliSession::restoreDefaults()
{
    return conclude(
        [this](PrinterSession::Done done) { return m_session->restoreDefaults(std::move(done)); });
}

bool CliSession::loadFirmware(DataDispatcher::DISPATCH_MODE mode, const QByteArray &image)
{
    return conclude([this, mode, &image](PrinterSession::Done done) {
        return m_session->loadFirmware(mode, image, std::move(done));
    });
}

void CliSession::leaveConfigMode()
{
    // Its outcome is not the command's: an error here changes neither the output nor the exit
    // code.
    QEventLoop loop;
    bool ended = false;
    if (!m_session->exitConfigMode([&loop, &ended](const DispatchResult &) {
            ended = true;
            loop.quit();
        }))
        return;
    if (!ended)
        loop.exec();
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
