#include "historyflow.h"

#include "filechoice.h"
#include "flowhost.h"
#include "formmodel.h"
#include "historypage.h"
#include "importpreview.h"
#include "journalrecorder.h"
#include "printersession.h"
#include "settingsflow.h"
#include "tipwidget.h"
#include "versionform.h"

#include <QDate>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace {

// At most this many refused settings are named in a message; the rest are counted.
constexpr int MaxListedLines = 12;

QString printerName(const Journal::PrinterIdentity &printer)
{
    const QString which = printer.serialNumber.isEmpty() ? printer.address : printer.serialNumber;
    return printer.model.isEmpty() ? which : printer.model + QLatin1Char(' ') + which;
}

} // namespace

HistoryFlow::HistoryFlow(FlowHost *host, PrinterSession *session, JournalRecorder *recorder,
                         SettingsFlow *settings, QObject *parent)
    : QObject(parent), m_host(host), m_session(session), m_recorder(recorder), m_settings(settings)
{
    connect(m_session, &PrinterSession::stateChanged, this, &HistoryFlow::updatePrinter);
    connect(m_session, &PrinterSession::deviceInfoChanged, this, &HistoryFlow::updatePrinter);
}

HistoryPage *HistoryFlow::page()
{
    if (m_page != nullptr)
        return m_page;
    m_page = new HistoryPage;
    m_host->addPage(m_page);
    connect(m_page, &HistoryPage::restoreRequested, this, &HistoryFlow::restore);
    connect(m_page, &HistoryPage::openRequested, this,
            [this](const Journal::Version &version) { open(version); });
    updatePrinter();
    return m_page;
}

Journal::PrinterIdentity HistoryFlow::connectedPrinter() const
{
    if (!m_session->isConnected())
        return Journal::PrinterIdentity();
    return m_recorder->identity();
}

void HistoryFlow::updatePrinter()
{
    if (m_page != nullptr)
        m_page->setConnectedPrinter(m_session->isConnected(), connectedPrinter());
}

QJsonObject HistoryFlow::versionValues(const Journal::Version &version)
{
    // The values reply as the printer sent it: {key, val, dflt, ...} each. A value it reported
    // without text (null, a list) is left out, as an export leaves it out.
    QJsonObject values;
    const QJsonArray reply = QJsonDocument::fromJson(version.values.valuesReply.toUtf8()).array();
    for (const QJsonValue &item : reply) {
        const QJsonObject entry = item.toObject();
        const QString key = entry.value(QStringLiteral("key")).toString();
        const QJsonValue value = entry.value(QStringLiteral("val"));
        if (!key.isEmpty() && value.isString())
            values.insert(key, value);
    }
    return values;
}

void HistoryFlow::restore(const Journal::Version &version)
{
    if (!m_host->connectedGuard(false))
        return;
    if (version.secretsMasked) {
        // A copy of a journal made without secrets: its passphrases read "***" and must never
        // reach a printer.
        m_host->showTip(TipKind::Warning,
                        tr("This journal is a copy without passwords: its versions cannot be "
                           "restored."));
        return;
    }
    const QJsonObject values = versionValues(version);
    if (values.isEmpty()) {
        m_host->showTip(TipKind::Warning, tr("This version holds no settings to restore."));
        return;
    }
    // Another printer (another model or serial number) is asked about, not refused: copying a
    // configuration to a replacement printer is a restore too, and its own settings (address,
    // name, serial number, Wi-Fi) stay unchecked in the preview.
    const Journal::PrinterIdentity now = connectedPrinter();
    if (!HistoryPage::samePrinter(now, version.entry.printer) &&
        m_host->askTip(TipKind::Question,
                       tr("This version is of another printer (%1); the connected printer is "
                          "%2.\nRestore its settings to the connected printer? Settings of one "
                          "printer start unchecked.")
                           .arg(printerName(version.entry.printer), printerName(now))) != 1)
        return;
    // The printer's values and menu as they are now: what the preview compares with, and what
    // the journal keeps as the version the restore replaces.
    // The preview and the write follow once the read has ended: the session takes no new
    // action from inside the callback of the one still running.
    const bool started = m_session->readSettings([this, values](const DispatchResult &result) {
        m_session->whenIdle([this, result, values] { onPrinterRead(result, values); });
    });
    if (!started)
        emit restoreFinished(false);
}

void HistoryFlow::onPrinterRead(const DispatchResult &result, const QJsonObject &values)
{
    const auto leave = [this](int kind, const QString &text) {
        if (m_session->isConnected())
            m_session->exitConfigMode();
        if (!text.isEmpty())
            m_host->showTip(kind, text);
        emit restoreFinished(false);
    };
    if (!result.ok) {
        leave(TipKind::Error, QString()); // the session has said why
        return;
    }
    FormModel printer;
    if (!printer.load(result.realData, result.templateData)) {
        leave(TipKind::Error, tr("The printer's settings cannot be read: nothing was restored."));
        return;
    }
    const ImportPreview::Decision decision =
        ImportPreview::ask(m_host->dialogParent(), values, printer);
    switch (decision.choice) {
    case ImportPreview::Choice::Apply:
        break;
    case ImportPreview::Choice::Cancelled:
        leave(TipKind::Notice, QString());
        return;
    case ImportPreview::Choice::AllEqual:
        leave(TipKind::Success, tr("The printer already holds every setting of this version."));
        return;
    case ImportPreview::Choice::NothingApplies:
        leave(TipKind::Warning, tr("Nothing of this version applies to the connected printer."));
        return;
    case ImportPreview::Choice::Refused: {
        QStringList lines = decision.refusedLines.mid(0, MaxListedLines);
        if (decision.refusedLines.size() > MaxListedLines)
            lines.append(tr("... and %1 more").arg(decision.refusedLines.size() - MaxListedLines));
        leave(TipKind::Warning,
              tr("Nothing was restored. These values cannot be written to this printer:") +
                  QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
        return;
    }
    }
    QJsonObject replacing;
    const TemplateModel::ValueTable &held = printer.printerValues();
    for (auto it = held.constBegin(); it != held.constEnd(); ++it) {
        if (decision.values.contains(it.key()))
            replacing.insert(it.key(), it.value());
    }
    const int count = int(decision.values.size());
    // The session's import path writes it, so the journal keeps it like every write, named a
    // restore for the time it runs.
    m_recorder->setOperation(PrinterSession::Write::Import, Journal::Operation::Restore);
    const bool started = m_session->importValues(
        TemplateModel::writeBatches(decision.values, printer), replacing,
        [this, count](const DispatchResult &written) {
            // Taken now: the result is the session's, and the next action replaces it.
            const bool ok = written.ok;
            m_recorder->setOperation(PrinterSession::Write::Import, Journal::Operation::Import);
            if (m_session->isConnected())
                m_session->exitConfigMode();
            if (ok)
                m_host->showTip(TipKind::Success,
                                tr("Restored %n setting(s) to the printer.", nullptr, count));
            if (m_page != nullptr)
                m_page->reload();
            emit restoreFinished(ok);
        });
    if (!started) {
        m_recorder->setOperation(PrinterSession::Write::Import, Journal::Operation::Import);
        emit restoreFinished(false);
    }
}

VersionForm *HistoryFlow::open(const Journal::Version &version)
{
    auto *form = new VersionForm(version, m_host->dialogParent());
    form->setAttribute(Qt::WA_DeleteOnClose);
    const Journal::PrinterIdentity printer = version.entry.printer;
    const QDate day = version.entry.time.toLocalTime().date();
    form->setFileChooser([this, form, printer, day] {
        const std::unique_ptr<QFileDialog> dialog(
            SettingsFlow::createSaveDialog(form, m_settings->lastFolder()));
        // A settings file only: the readable copy is the settings page's.
        dialog->setNameFilter(QCoreApplication::translate("SettingsFlow", "Settings file (*.cfg)"));
        dialog->setDefaultSuffix(QStringLiteral("cfg"));
        dialog->selectFile(FileChoice::suggestedName(printer.model, printer.serialNumber, day));
        const QString name =
            dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        m_settings->rememberFolder(name);
        return name;
    });
    form->setNotifier([this](int kind, const QString &text) { m_host->showTip(kind, text); });
    form->show();
    return form;
}
