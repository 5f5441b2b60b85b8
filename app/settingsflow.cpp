#include "settingsflow.h"

#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "configfile.h"
#include "errortexts.h"
#include "filechoice.h"
#include "flowhost.h"
#include "importpreview.h"
#include "logcategory.h"
#include "placement.h"
#include "printerinfo.h"
#include "printersession.h"
#include "readableexport.h"
#include "settingsfile.h"
#include "tipwidget.h"
#include "widgetengine.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

#include <memory>

namespace {

// At most this many lines of a list go into a message box; the rest are counted.
constexpr int MaxListedLines = 12;

QString shortList(const QStringList &lines)
{
    if (lines.size() <= MaxListedLines)
        return lines.join(QLatin1Char('\n'));
    return lines.mid(0, MaxListedLines).join(QLatin1Char('\n')) + QLatin1Char('\n') +
           SettingsFlow::tr("... and %1 more").arg(lines.size() - MaxListedLines);
}

} // namespace

SettingsFlow::SettingsFlow(FlowHost *host, PrinterSession *session, WidgetEngine *engine,
                           PrinterInfo *printerInfo, ConfigFile *config, QObject *parent)
    : QObject(parent), m_host(host), m_session(session), m_engine(engine),
      m_printerInfo(printerInfo), m_config(config)
{
    // The form engine reports a template it cannot build (code 7); the operator hears it once.
    connect(m_engine, &WidgetEngine::communicateError, this, [this](int code) {
        m_formFailed = true;
        if (ErrorTexts::isShown(code))
            m_host->showTip(TipKind::Error, ErrorTexts::message(code));
    });
    // The dialogs start in the folder of the last settings file (kept in config.ini) and the
    // export suggests a name from the printer's model, serial number and the date.
    m_chooseSaveFile = [this] {
        const std::unique_ptr<QFileDialog> dialog(
            createSaveDialog(m_host->dialogParent(), lastFolder()));
        dialog->selectFile(FileChoice::suggestedName(
            m_printerInfo->value(QStringLiteral("model")),
            m_printerInfo->value(QStringLiteral("serialNumber")), QDate::currentDate()));
        const QString name =
            dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        rememberFolder(name);
        return name;
    };
    m_chooseOpenFile = [this] {
        const QString name = QFileDialog::getOpenFileName(
            m_host->dialogParent(), tr("load"), lastFolder(), QStringLiteral("cfg(*.cfg)"));
        rememberFolder(name);
        return name;
    };
}

AdminSettingsWidget *SettingsFlow::pages()
{
    if (m_pages != nullptr)
        return m_pages;
    m_pages = new AdminSettingsWidget;
    m_engine->SetadminSetWidget(m_pages);
    m_host->addPage(m_pages);
    connect(m_pages, &AdminSettingsWidget::saveSettings, this, [this](bool) { onSaveSettings(); });
    connect(m_pages, &AdminSettingsWidget::refreshSettings, this, &SettingsFlow::onRefreshSettings);
    connect(m_pages, &AdminSettingsWidget::resetSettings, this, &SettingsFlow::onResetSettings);
    connect(m_pages, &AdminSettingsWidget::exportSettings, this, &SettingsFlow::onExportSettings);
    connect(m_pages, &AdminSettingsWidget::importSettings, this, &SettingsFlow::onImportSettings);
    connect(m_pages, &AdminSettingsWidget::printTestSettings, this, &SettingsFlow::printTestPage);
    connect(m_pages, &AdminSettingsWidget::lablePositionSettings, this,
            &SettingsFlow::labelPositioning);
    return m_pages;
}

bool SettingsFlow::isShown() const
{
    return m_pages != nullptr && m_host->currentPage() == m_pages;
}

bool SettingsFlow::hasUnsavedChanges() const
{
    return isShown() && !m_engine->unsavedChanges().isEmpty();
}

void SettingsFlow::fillSettingsHeader()
{
    pages()->modelValueLabel()->setText(m_printerInfo->printerName());
    pages()->firmwareValueLabel()->setText(m_printerInfo->firmwareVersion());
    // The port the printer is really reached through, not always "USB".
    pages()->portValueLabel()->setText(m_host->portName());
}

void SettingsFlow::readSettings(Then then)
{
    // The busy dialog stays up from the read through the building of the form.
    m_host->holdBusy(true);
    const bool started = m_session->readSettings(
        [this, then](const DispatchResult &result) { onSettingsRead(result, then); });
    if (!started) {
        m_host->holdBusy(false);
        if (then)
            then(false);
    }
}

void SettingsFlow::onSettingsRead(const DispatchResult &result, const Then &then)
{
    if (!result.ok) {
        m_host->holdBusy(false);
        // The read stopped half-way (the session has told the operator why): do not leave the
        // printer in its configuration mode unless the settings pages are up (their "Back to
        // Home." leaves it).
        if (!isShown() && m_session->isConnected())
            m_session->exitConfigMode();
        if (then)
            then(false);
        return;
    }
    m_readValues = QJsonObject();
    const QJsonArray values = QJsonDocument::fromJson(result.realData.toUtf8()).array();
    for (const QJsonValue &value : values) {
        const QJsonObject item = value.toObject();
        const QString key = item.value(QStringLiteral("key")).toString();
        if (!key.isEmpty())
            m_readValues.insert(key, item.value(QStringLiteral("val")));
    }
    // The form is built here, on the GUI thread where its widgets must be made; a large one
    // takes a moment, which the busy dialog names.
    m_host->showBusyPhase(tr("Building the form..."));
    m_engine->analysisSettingsAndDefault(result.realData);
    m_engine->analysisReadMenu(result.templateData);
    m_engine->clearOptions();
    m_formFailed = false;
    m_engine->setEngineMode(GENERATE_OPTIONS);
    m_engine->startEngine();
    m_host->holdBusy(false);
    if (m_formFailed) {
        discardForm();
        if (!isShown())
            m_session->exitConfigMode();
        if (then)
            then(false);
        return;
    }
    m_host->showWorkPage(pages());
    m_pages->setSectionList(m_engine->pageTitleList);
    m_pages->setPages(&m_engine->pageWidgetList);
    fillSettingsHeader();
    if (m_engine->pageWidgetList.isEmpty()) {
        // The earlier form is gone and saving, exporting and importing are off: say why
        // rather than show an empty page as if all were well.
        m_host->showTip(TipKind::Error, tr("The printer's menu holds no settings pages: there is "
                                           "nothing to show or save."));
        if (then)
            then(false);
        return;
    }
    if (then)
        then(true);
}

void SettingsFlow::discardForm()
{
    // The pages of a generation that failed (or during which another step failed) are shown
    // nowhere and have no parent: deleted here, or nobody would. The engine forgets them and
    // their rows.
    const QList<AdminSettingsOption *> made = m_engine->pageWidgetList;
    m_engine->clearOptions();
    qDeleteAll(made);
    // The form shown before is let go as well: the engine forgot its rows when it began the
    // new one, so it could neither be saved nor exported any more.
    if (m_pages != nullptr) {
        m_pages->setSectionList(QStringList());
        m_pages->setPages(&m_engine->pageWidgetList);
    }
}

void SettingsFlow::openSettingsPage()
{
    if (!m_host->connectedGuard(false))
        return;
    readSettings([this](bool shown) {
        if (!shown || m_setupNoticeShown)
            return;
        m_setupNoticeShown = true;
        auto *notice = new TipWidget(m_host->dialogParent());
        Placement::centreOn(notice, m_host->dialogParent());
        notice->setMessage(tr("The printer is in setup mode and cannot print!"), TipKind::Notice);
        notice->exec();
        delete notice;
    });
}

void SettingsFlow::settleUnsavedChanges(Then then)
{
    if (!hasUnsavedChanges()) {
        then(true);
        return;
    }
    const int answer = m_host->askTip(TipKind::SaveChoice,
                                      tr("Some paramter not be saved\nDo you want to save ?"));
    if (answer == TipWidget::DiscardResult) {
        then(true); // the operator lets the edits go
        return;
    }
    if (answer != 1) {
        then(false); // Cancel, or the box closed: the operator stays with the edits
        return;
    }
    // A save that did not happen keeps the edits on the page: the operator has been told why.
    onSaveSettings(then);
}

void SettingsFlow::onRefreshSettings()
{
    // Reading again replaces the form: unsaved edits are asked about first, as on leaving.
    settleUnsavedChanges([this](bool goOn) {
        if (goOn)
            emit freshAdmin();
    });
}

void SettingsFlow::returnHome(bool askUnsaved, Then then)
{
    if (!askUnsaved) {
        goHome();
        if (then)
            then(true);
        return;
    }
    settleUnsavedChanges([this, then](bool goOn) {
        if (goOn)
            goHome();
        if (then)
            then(goOn);
    });
}

void SettingsFlow::goHome()
{
    m_host->showHomePage();
    // The settings and firmware pages are reached through the configuration mode: leaving them
    // takes the printer out of it (unless it is being disconnected already: a restart).
    if (m_session->inConfigurationMode() && !m_session->isBusy())
        m_session->exitConfigMode();
}

QJsonObject SettingsFlow::printerValues(const QJsonObject &keys) const
{
    QJsonObject known;
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
        if (m_readValues.contains(it.key()))
            known.insert(it.key(), m_readValues.value(it.key()));
    }
    return known;
}

void SettingsFlow::onSaveSettings(Then then)
{
    // The pages stay up after a disconnect: without a printer nothing is sent (the port may
    // reach another printer now), and nothing is kept in the journal as a write.
    if (!m_host->connectedGuard(false)) {
        if (then)
            then(false);
        return;
    }
    if (!m_engine->CheckOptions()) {
        if (then)
            then(false); // the engine has told the operator what to correct
        return;
    }
    QJsonObject values;
    m_engine->getCurrentOptions(values, false);
    if (values.isEmpty()) {
        // Nothing was changed: nothing is sent, and nothing is reported as written.
        m_host->showTip(TipKind::Notice,
                        tr("There is nothing to save: no setting has been changed."));
        if (then)
            then(true);
        return;
    }
    const bool started = m_session->save(
        values, printerValues(values),
        [this, then, values](const DispatchResult &result) { onSaved(result, values, then); });
    if (!started && then)
        then(false);
}

void SettingsFlow::onSaved(const DispatchResult &result, const QJsonObject &written,
                           const Then &then)
{
    if (!result.ok) {
        if (then)
            then(false);
        return;
    }
    // The printer acknowledged the write: what was sent is now the printer's value.
    for (auto it = written.constBegin(); it != written.constEnd(); ++it)
        m_readValues.insert(it.key(), it.value());
    m_engine->acceptSavedValues();
    auto *tip = new TipWidget(m_host->dialogParent());
    Placement::centreOn(tip, m_host->dialogParent());
    tip->setMessage(tr("Parameter setting succeeded!"), TipKind::RestartChoice);
    tip->exec();
    const bool restart = tip->isConfirmed();
    delete tip;
    if (restart) {
        m_host->disconnectAfterRestart();
        returnHome(false);
    }
    if (then)
        then(true);
}

void SettingsFlow::onResetSettings()
{
    if (!m_host->connectedGuard(false))
        return;
    // The network settings go back too: a printer reached over the network may come back at
    // another address, and the operator must know before choosing. With the form open the
    // question names what will change (the printer's values, not the unsaved edits).
    QString question = tr("Restoring default values will restart the printer") + QLatin1Char('\n') +
                       tr("Every setting goes back to its default, the network settings "
                          "too: a printer reached over the network may not be found at its "
                          "address afterwards.");
    if (isShown())
        question += QLatin1Char('\n') + resetChangesText();
    if (m_host->askTip(TipKind::RestoreChoice, question) != 1)
        return;
    // A failed reset leaves the pages as they are (the session has said why).
    m_session->restoreDefaults([this](const DispatchResult &result) {
        if (!result.ok)
            return;
        // The printer restarts: it is disconnected, and the window goes home.
        m_host->disconnectAfterRestart();
        returnHome(false);
        m_host->showTip(TipKind::Success,
                        tr("The printer's settings are back to their defaults; it restarts now."));
    });
}

QString SettingsFlow::resetChangesText() const
{
    const QList<FormModel::DefaultChange> changes = m_engine->model().resetChanges();
    if (changes.isEmpty())
        return tr("Every value the printer shows is at its default already.");
    QStringList lines;
    for (const FormModel::DefaultChange &change : changes) {
        const auto shown = [&change](const QString &value) {
            if (change.secret)
                return QStringLiteral("***");
            return value.isEmpty() ? tr("(empty)") : value;
        };
        lines.append(tr("%1 (%2): %3 becomes %4")
                         .arg(change.place.label.isEmpty() ? change.key : change.place.label,
                              change.place.pageTitle, shown(change.printerValue),
                              shown(change.defaultValue)));
    }
    return tr("These values change:") + QLatin1Char('\n') + shortList(lines);
}

void SettingsFlow::onExportSettings()
{
    // An edit the rule refuses would make a file that no import accepts.
    if (!m_engine->CheckOptions())
        return;
    const QString name = m_chooseSaveFile ? m_chooseSaveFile() : QString();
    if (name.isEmpty())
        return;
    // The file dialog owns the suffix (".cfg" unless the operator typed another or chose the
    // readable copy), so its question before overwriting covers the very name written here:
    // nothing is appended. A name ending in ".json" asks for the readable copy, as on the
    // command line.
    const bool readable = name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
    // Asked once per readable export; anything but an explicit Yes keeps them masked.
    const bool showSecrets =
        readable &&
        m_host->askTip(TipKind::Question,
                       tr("Write passwords and passphrases into the readable copy as they are?\n"
                          "With Cancel they read ***.")) == 1;
    QJsonObject values;
    m_engine->getCurrentOptions(values, true);
    QString error;
    if (values.isEmpty()) {
        error = tr("The form holds no settings.");
    } else if (readable) {
        TemplateModel::ReadableSource source;
        source.form = m_engine->model();
        source.values = values;
        source.model = m_printerInfo->value(QStringLiteral("model"));
        source.serialNumber = m_printerInfo->value(QStringLiteral("serialNumber"));
        source.firmware = m_printerInfo->firmwareVersion();
        source.exported = QDateTime::currentDateTimeUtc();
        source.showSecrets = showSecrets;
        SettingsFile::writeReadable(
            name, TemplateModel::readableSettings(source).toJson(QJsonDocument::Indented), &error);
    } else {
        SettingsFile::write(name, values, &error);
    }
    if (!error.isEmpty()) {
        qCWarning(lcDefault) << "export failed:" << error;
        m_host->showTip(TipKind::Error, tr("Export fail") + QLatin1Char('\n') + error);
        return;
    }
    QString text = tr("Export Successfully") + QLatin1Char('\n') + QDir::toNativeSeparators(name);
    // Named by their captions, as the form shows them; the key only for an item without one.
    QStringList leftOut;
    for (const QString &key : m_engine->exportLeftOut()) {
        const QString caption = m_engine->model().place(key).label;
        leftOut.append(caption.isEmpty() ? key : caption);
    }
    if (!leftOut.isEmpty()) {
        text += QLatin1Char('\n') +
                tr("Not in the file, since the printer reports no value for them: %1")
                    .arg(leftOut.join(QStringLiteral(", ")));
    }
    m_host->showTip(TipKind::Success, text);
}

QString SettingsFlow::lastFolder() const
{
    const QString last = m_config != nullptr
                             ? m_config->getValue(QLatin1String(FileChoice::LastFolderKey))
                             : QString();
    return FileChoice::startFolder(last);
}

void SettingsFlow::rememberFolder(const QString &file)
{
    if (file.isEmpty() || m_config == nullptr)
        return;
    const QString key = QLatin1String(FileChoice::LastFolderKey);
    const int slash = key.indexOf(QLatin1Char('/'));
    m_config->setValue(key.left(slash), key.mid(slash + 1), QFileInfo(file).absolutePath());
}

QFileDialog *SettingsFlow::createSaveDialog(QWidget *parent, const QString &folder)
{
    const QString settingsFilter = tr("Settings file (*.cfg)");
    const QString readableFilter = tr("Readable settings (*.json)");
    auto *dialog = new QFileDialog(parent, tr("Save as"), folder, settingsFilter);
    dialog->setNameFilters({settingsFilter, readableFilter});
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the chosen kind's suffix to a name without one before it asks about
    // overwriting; choosing the other kind changes a typed suffix as well.
    dialog->setDefaultSuffix(QStringLiteral("cfg"));
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog, readableFilter](const QString &filter) {
                         dialog->setDefaultSuffix(filter == readableFilter ? QStringLiteral("json")
                                                                           : QStringLiteral("cfg"));
                     });
    return dialog;
}

void SettingsFlow::importRefused(const QString &why)
{
    // The window's own message box, as for every other message.
    m_host->showTip(TipKind::Warning, QCoreApplication::translate("QObject", "Import error！") +
                                          QLatin1Char('\n') + why);
}

void SettingsFlow::onImportSettings()
{
    if (!m_host->connectedGuard(false))
        return;
    const QString name = m_chooseOpenFile ? m_chooseOpenFile() : QString();
    // A readable copy is for people: it is never imported, and the operator is told so rather
    // than left wondering why nothing happened.
    if (name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        importRefused(tr("A readable copy of settings (.json) cannot be imported: "
                         "choose the settings file (.cfg)."));
        return;
    }
    if (name.isEmpty())
        return; // the operator chose no file
    // Anything else the operator chose is answered: a silent window looks as if the import had
    // been forgotten.
    if (!name.endsWith(QLatin1String(".cfg"), Qt::CaseInsensitive)) {
        importRefused(tr("%1 is not a settings file (.cfg).").arg(QDir::toNativeSeparators(name)));
        return;
    }
    // Whether the file can be read at all is asked without opening it: opening a pipe given a
    // ".cfg" name would block the window. The settings-file reader judges the rest.
    if (!QFileInfo(name).isReadable()) {
        qCDebug(lcDefault) << "open fail~";
        importRefused(tr("%1 cannot be read.").arg(QDir::toNativeSeparators(name)));
        return;
    }
    QJsonObject fileValues;
    QString error;
    if (!SettingsFile::read(name, fileValues, &error)) {
        qCWarning(lcDefault) << "import failed:" << error;
        importRefused(error);
        return;
    }
    // The operator sees what the file would change and chooses; the values are judged by the
    // same rule as the form's, and nothing is written before the choice.
    const ImportPreview::Decision decision =
        ImportPreview::ask(m_host->dialogParent(), fileValues, *m_engine);
    QString detail;
    switch (decision.choice) {
    case ImportPreview::Choice::Apply:
        break;
    case ImportPreview::Choice::Cancelled:
        qCDebug(lcDefault) << "import cancelled";
        return;
    case ImportPreview::Choice::AllEqual:
        m_host->showTip(TipKind::Success, tr("The printer already holds every value of the file."));
        return;
    case ImportPreview::Choice::Refused:
        detail = tr("Nothing was written. These values cannot be written to this printer:") +
                 QLatin1Char('\n') + shortList(decision.refusedLines);
        break;
    case ImportPreview::Choice::NothingApplies:
        qCWarning(lcDefault) << "import failed:" << error;
        detail = error.isEmpty() ? tr("Nothing in the file applies to this printer.") : error;
        break;
    }
    if (!detail.isEmpty()) {
        importRefused(detail);
        return;
    }
    const QJsonObject &values = decision.values;

    const QList<QJsonObject> batches = TemplateModel::writeBatches(values, m_engine->model());
    const int count = int(values.size());
    m_session->importValues(
        batches, printerValues(values), [this, count](const DispatchResult &result) {
            if (!result.ok)
                return;
            // The form is read again, then the operator is told.
            readSettings([this, count](bool) {
                m_host->showTip(TipKind::Success, tr("Imported %n setting(s).", nullptr, count));
            });
        });
}

// The printer's status reply says only that it took the command; no reply within the wait and
// the first-byte time-out leaves the job unconfirmed: it may have been done, and the operator
// looks before trying again.
void SettingsFlow::actionDone(const DispatchResult &result, const QString &confirmed)
{
    if (result.ok)
        m_host->showTip(TipKind::Success, confirmed);
    else if (result.outcome == DispatchResult::Outcome::NotConfirmed)
        m_host->showTip(TipKind::Warning, ErrorTexts::describe(result).message);
}

void SettingsFlow::labelPositioning()
{
    // The log label keeps the name operators and support grep for.
    qCDebug(lcDefault) << "MainWindow::labelPositioning()";
    m_session->positionLabel([this](const DispatchResult &result) {
        actionDone(result, tr("The printer took the label positioning command."));
    });
}

void SettingsFlow::printTestPage()
{
    m_session->printTestPage([this](const DispatchResult &result) {
        actionDone(result, tr("The printer took the test page command."));
    });
}
