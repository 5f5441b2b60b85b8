#include "clicommands.h"

#include "clibackupjournal.h"
#include "clisession.h"
#include "firmwareimage.h"
#include "importplan.h"
#include "journal.h"
#include "journalrecorder.h"
#include "protocoltrace.h"
#include "readableexport.h"
#include "settingsfile.h"
#include "templatemodel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdio>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("rureruvud-cli", text);
}

QJsonDocument parsed(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8());
}

void info(CliSession &session, const QStringList &, const CliOptions &)
{
    if (session.run(DataDispatcher::CONNECT))
        session.report(parsed(session.result().deviceInfo).object());
    session.leaveConfigMode();
}

// The values read (mode 3) also run the key exchange that every later payload is enciphered
// with, so they come first, as in the window.
bool readValues(CliSession &session)
{
    return session.run(DataDispatcher::READ_REAL_DATA);
}

// Passwords and passphrases are not printed unless asked for: a terminal's scroll-back and a
// script's log are no place for them.
void values(CliSession &session, const QStringList &, const CliOptions &options)
{
    if (readValues(session)) {
        const QJsonArray all = parsed(session.result().realData).array();
        session.report(options.showSecrets ? all : ProtocolTrace::maskedReply(all));
    }
    session.leaveConfigMode();
}

void menuTemplate(CliSession &session, const QStringList &, const CliOptions &)
{
    if (readValues(session) && session.run(DataDispatcher::READ_TEMPLATE))
        session.report(parsed(session.result().templateData).object());
    session.leaveConfigMode();
}

} // namespace

bool readForm(CliSession &session, FormModel &form)
{
    if (!readValues(session))
        return false;
    const QString values = session.result().realData;
    if (!session.run(DataDispatcher::READ_TEMPLATE))
        return false;
    form.load(values, session.result().templateData);
    return true;
}

namespace {

// What the printer held for the keys about to be written, as the form read it.
QJsonObject replacedValues(const FormModel &form, const QJsonObject &written)
{
    QJsonObject replaced;
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        if (form.printerValues().contains(it.key()))
            replaced.insert(it.key(), form.printerValue(it.key()));
    }
    return replaced;
}

// "KEY=VALUE" arguments in their order; a key given twice is kept twice, for the form model to
// refuse (which one was meant?). False with the usage message on a malformed one.
bool parseSettings(const QStringList &args, QList<FormModel::Edit> *edits, QString *error)
{
    for (const QString &arg : args) {
        const int eq = int(arg.indexOf(QLatin1Char('=')));
        if (eq <= 0) {
            *error = tr("Not a setting: \"%1\" (expected KEY=VALUE)").arg(arg);
            return false;
        }
        edits->append({arg.left(eq), arg.mid(eq + 1)});
    }
    return true;
}

void set(CliSession &session, const QStringList &args, const CliOptions &options)
{
    QList<FormModel::Edit> edits;
    QString error;
    if (!parseSettings(args, &edits, &error)) {
        session.fail(CliSession::ExitUsage, error);
        return;
    }
    // The printer's identity for the journal, unless nothing is to be written.
    if (!options.dryRun)
        session.readIdentity();
    FormModel form;
    if (!readForm(session, form)) {
        session.leaveConfigMode();
        return;
    }
    // Judged by the printer's own form as the window judges an edit: the rule of each item,
    // and what the new values make of the printer's others (a bound that follows one of them,
    // a setting a new choice shows). One refused value and nothing is written.
    const TemplateModel::ValueCheck check =
        form.check(edits, TemplateModel::UnwritableKeys::Refuse);
    if (!check.ok()) {
        session.fail(CliSession::ExitUsage, tr("Nothing was written. Refused settings:") +
                                                QLatin1Char('\n') +
                                                check.refusedLines().join(QLatin1Char('\n')));
        session.leaveConfigMode();
        return;
    }
    QJsonObject report;
    if (!check.unchanged.isEmpty())
        report.insert(QStringLiteral("unchanged"), QJsonArray::fromStringList(check.unchanged));
    if (options.dryRun || check.accepted.isEmpty()) {
        // Nothing is sent: asked for, or the printer holds every value already.
        report.insert(options.dryRun ? QStringLiteral("wouldWrite") : QStringLiteral("written"),
                      ProtocolTrace::masked(check.accepted));
        session.report(report);
        session.leaveConfigMode();
        return;
    }
    if (session.save(check.accepted, replacedValues(form, check.accepted))) {
        report.insert(QStringLiteral("written"), ProtocolTrace::masked(check.accepted));
        session.report(report);
    }
    session.leaveConfigMode();
}

} // namespace

namespace {

void resetDefaults(CliSession &session, const QStringList &, const CliOptions &)
{
    session.readIdentity();
    if (session.restoreDefaults())
        session.report(QJsonObject{{"reset", true}});
    session.leaveConfigMode();
}

void testPage(CliSession &session, const QStringList &, const CliOptions &)
{
    if (session.run(DataDispatcher::TEST_PAGE))
        session.report(QJsonObject{{"testPage", true}});
    session.leaveConfigMode();
}

void labelPosition(CliSession &session, const QStringList &, const CliOptions &)
{
    if (session.run(DataDispatcher::LABEL_POSITION))
        session.report(QJsonObject{{"labelPosition", true}});
    session.leaveConfigMode();
}

QString firmwarePhaseLine(int phase, int ms)
{
    using Phase = LinkContext::FirmwarePhase;
    switch (Phase(phase)) {
    case Phase::Entering:
        return tr("Putting the printer into its download mode");
    case Phase::Preparing:
        return tr("The printer is preparing for the download (%1 s)").arg((ms + 999) / 1000);
    case Phase::Sending:
        return tr("Sending the firmware");
    }
    return QString();
}

void firmware(CliSession &session, const QStringList &args, const CliOptions &options)
{
    DataDispatcher::DISPATCH_MODE mode = DataDispatcher::UPDATE_FIRMWARE;
    const QString target =
        options.firmwareTarget.isEmpty() ? QStringLiteral("printer") : options.firmwareTarget;
    if (target == QLatin1String("wifi")) {
        mode = DataDispatcher::UPDATE_WIFI;
    } else if (target == QLatin1String("ethernet")) {
        mode = DataDispatcher::UPDATE_ETHERNET;
    } else if (target != QLatin1String("printer")) {
        session.fail(CliSession::ExitUsage,
                     tr("Unknown firmware target: %1 (printer, wifi or ethernet)").arg(target));
        return;
    }
    // Read and judged before the printer is contacted: a file that is refused leaves it alone.
    QByteArray image;
    QString error;
    if (!FirmwareImage::read(args.first(), image, &error)) {
        session.fail(CliSession::ExitFirmwareUnreadable,
                     QCoreApplication::translate("MainWindow", "Firmware cannot be read!") +
                         QStringLiteral(": ") + error);
        return;
    }

    session.setFirmwareImage(args.first(), image, target);

    // As the window does when it opens the firmware page: the printer must answer first.
    if (!session.run(DataDispatcher::ENTER_CONFIG_MODE) || !session.result().configModeEntered) {
        session.leaveConfigMode();
        return;
    }
    const int size = int(image.size());
    bool drawn = false;
    // A fleet run reports one line per printer instead.
    if (!session.capturing())
        session.runner().setProgressHandler([size, &drawn](int count) {
            constexpr int Width = 40;
            const int percent = size > 0 ? int(qint64(count) * 100 / size) : 100;
            const int filled = percent * Width / 100;
            std::fprintf(stderr, "\r[%s%s] %3d%% %d/%d bytes", QByteArray(filled, '#').constData(),
                         QByteArray(Width - filled, '-').constData(), percent, count, size);
            std::fflush(stderr);
            drawn = true;
        });
    // The phases on stderr, as the window shows them: the printer's preparation takes seconds
    // with nothing on the line, and a silent terminal looks hung.
    const auto printPhase = [&drawn](int phase, int ms) {
        if (drawn)
            std::fputc('\n', stderr);
        drawn = false;
        const QByteArray line = firmwarePhaseLine(phase, ms).toLocal8Bit();
        std::fprintf(stderr, "%s\n", line.constData());
    };
    QMetaObject::Connection phases;
    if (!session.capturing())
        phases = QObject::connect(session.dispatcher(), &DataDispatcher::firmwarePhase,
                                  &session.runner(), printPhase);
    session.loadFirmware(mode, image);
    QObject::disconnect(phases);
    session.runner().setProgressHandler(nullptr);
    if (drawn)
        std::fputc('\n', stderr);
    if (session.result().transferResult) {
        session.report(QJsonObject{{"firmware", target}, {"bytes", size}, {"transferred", true}});
    } else {
        session.fail(CliSession::ExitFirmwareFailed,
                     QCoreApplication::translate("MainWindow", "Firmware Update Error!"));
    }
    // Unlike the other commands, nothing follows the image: the printer restarts by itself
    // (which also ends configuration mode), and a loader still taking the image would take an
    // exit command sent at once for more image bytes. The window only sends one after the
    // operator has answered its message.
}

// The window's export rule: a name without the ".cfg" suffix gets it.
QString cfgName(const QString &name)
{
    return name.endsWith(QLatin1String(".cfg"), Qt::CaseInsensitive)
               ? name
               : name + QStringLiteral(".cfg");
}

// A name ending in ".json" asks for the readable copy instead of the settings file.
bool readableName(const QString &name)
{
    return name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
}

// A device information text, cut at a NUL as the window's information panel shows it.
QString deviceFact(const QJsonObject &info, const char *key)
{
    const QString text = TemplateModel::jsonText(info.value(QLatin1String(key)));
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

void exportSettings(CliSession &session, const QStringList &args, const CliOptions &options)
{
    const bool readable = readableName(args.first());
    // The readable copy names the printer: its device information first, as the window has it
    // from its connect.
    QJsonObject deviceInfo;
    if (readable) {
        const bool connected = session.run(DataDispatcher::CONNECT);
        deviceInfo = parsed(session.result().deviceInfo).object();
        session.leaveConfigMode();
        if (!connected)
            return;
    }
    FormModel form;
    if (!readForm(session, form)) {
        session.leaveConfigMode();
        return;
    }
    // The operator's backup, as the window's export of an untouched form: every value the
    // printer reported, settings its present choices hide included. A value the printer
    // reports without text (null, a list) is left out and named, never stored as an empty text
    // that an import would later write.
    const QJsonObject values = form.exportValues();
    const QStringList leftOut = form.exportLeftOut();
    for (const QString &key : leftOut)
        session.note(tr("Not exported: %1 (the printer reports no text for it)").arg(key));
    session.leaveConfigMode();
    const QString path = readable ? args.first() : cfgName(args.first());
    QString error;
    bool written = false;
    if (!values.isEmpty() && readable) {
        TemplateModel::ReadableSource source;
        source.form = form;
        source.values = values;
        source.model = deviceFact(deviceInfo, "model");
        source.serialNumber = deviceFact(deviceInfo, "serialNumber");
        source.firmware = deviceFact(deviceInfo, "FWVersion");
        if (source.firmware.isEmpty())
            source.firmware = deviceFact(deviceInfo, "fwVersion");
        source.exported = QDateTime::currentDateTimeUtc();
        source.showSecrets = options.showSecrets;
        written = SettingsFile::writeReadable(
            path, TemplateModel::readableSettings(source).toJson(QJsonDocument::Indented), &error);
    } else if (!values.isEmpty()) {
        written = SettingsFile::write(path, values, &error);
    }
    if (!written) {
        session.fail(CliSession::ExitOtherError,
                     QCoreApplication::translate("MainWindow", "Export fail") +
                         (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        return;
    }
    QJsonObject report{{"exported", path}, {"settings", values.size()}};
    if (readable)
        report.insert(QStringLiteral("format"), QLatin1String(TemplateModel::ReadableFormat));
    if (!leftOut.isEmpty())
        report.insert(QStringLiteral("leftOut"), QJsonArray::fromStringList(leftOut));
    session.report(report);
}

// Settings of one printer (its address, host name, Wi-Fi network and secrets...) that the file
// would change: copied from another printer they would give two printers the same one, so they
// are taken out before the rest is judged, unless the operator asks for them. Judging the set
// that is really written matters: a new choice of the file may show a setting of this kind
// (a Wi-Fi password) that then must hold a value of its own. A value the printer holds
// already is not taken out (it stays "unchanged"), nor is one the printer cannot take
// ("skipped").
QStringList takeDeviceUnique(const FormModel &form, QJsonObject &values)
{
    QStringList taken;
    for (const QString &key : values.keys()) {
        const ValueRule *rule = form.rule(key);
        QString text;
        // A value that is no text stays, for the check to refuse by name.
        if (rule == nullptr || !rule->isWritable() || !form.isDeviceUnique(key) ||
            !ValueRule::textOf(values.value(key), &text) || text == form.printerValue(key))
            continue;
        values.remove(key);
        taken.append(key);
    }
    return taken;
}

// What a write of many values takes them from, for its messages.
struct ValuesSource
{
    QString refused;        // the message's head when values are refused and nothing is written
    QString nothingApplies; // said when none of the values belongs to the printer
    QString leftOut;        // after a refused setting of one printer that was left out
};

// Writes values to the printer as the window's import does (apply of a settings file, restore of
// a version): keys the printer does not have and read-only keys are skipped, settings of one
// printer are left out unless asked for, every other value is judged by the printer's own form,
// only what differs from what it holds is sent, and a different "language" goes first. `report`
// holds what the caller adds to the JSON report.
void applyValues(CliSession &session, QJsonObject fileValues, const CliOptions &options,
                 const ValuesSource &source, QJsonObject report)
{
    FormModel form;
    if (!readForm(session, form)) {
        session.leaveConfigMode();
        return;
    }
    const QStringList deviceUnique =
        options.includeUnique ? QStringList() : takeDeviceUnique(form, fileValues);
    const TemplateModel::ValueCheck check =
        form.check(fileValues, TemplateModel::UnwritableKeys::Skip);
    if (!check.ok()) {
        QStringList lines = check.refusedLines();
        QJsonArray refused;
        for (int i = 0; i < check.refused.size(); ++i) {
            const TemplateModel::RefusedValue &value = check.refused.at(i);
            if (deviceUnique.contains(value.key))
                lines[i] += source.leftOut;
            // The caption is the printer's own word for the setting: what a window that runs
            // this command shows its operator instead of the key.
            refused.append(QJsonObject{{"key", value.key},
                                       {"setting", form.place(value.key).label},
                                       {"reason", value.reason}});
        }
        session.report(QJsonObject{{"refused", refused}});
        session.fail(CliSession::ExitUsage,
                     source.refused + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
        session.leaveConfigMode();
        return;
    }
    const QJsonObject &values = check.accepted;
    const QStringList &skipped = check.skipped;
    if (values.isEmpty() && check.unchanged.isEmpty() && deviceUnique.isEmpty()) {
        session.report(QJsonObject{{"refused", QJsonArray()}, {"applies", false}});
        session.fail(CliSession::ExitUsage, source.nothingApplies);
        session.leaveConfigMode();
        return;
    }
    report.insert(QStringLiteral("skipped"), QJsonArray::fromStringList(skipped));
    report.insert(QStringLiteral("skippedDeviceUnique"), QJsonArray::fromStringList(deviceUnique));
    report.insert(QStringLiteral("unchanged"), QJsonArray::fromStringList(check.unchanged));
    if (options.dryRun || values.isEmpty()) {
        // Nothing is sent: asked for, or the printer holds every value of the file already.
        report.insert(options.dryRun ? QStringLiteral("wouldApply") : QStringLiteral("applied"),
                      ProtocolTrace::masked(values));
        session.report(report);
        session.leaveConfigMode();
        return;
    }
    if (session.importValues(TemplateModel::writeBatches(values, form),
                             replacedValues(form, values))) {
        report.insert(QStringLiteral("applied"), ProtocolTrace::masked(values));
        session.report(report);
    }
    session.leaveConfigMode();
}

void applySettings(CliSession &session, const QStringList &args, const CliOptions &options)
{
    QJsonObject fileValues;
    QString error;
    if (!SettingsFile::read(args.first(), fileValues, &error)) {
        session.fail(CliSession::ExitUsage, tr("The settings file cannot be used: %1").arg(error));
        return;
    }
    // The printer's identity for the journal, unless nothing is to be written (a restore has
    // it from its connect).
    if (!options.dryRun)
        session.readIdentity();
    applyValues(session, fileValues, options,
                {tr("Nothing was written: the printer refuses these settings of the file:"),
                 tr("Nothing was written: nothing in the file applies to this printer."),
                 tr(" (the file's value is left out: it belongs to one printer; "
                    "--include-unique writes it)")},
                QJsonObject());
}

// The values of a version of the journal, as an export of the printer then would have held them:
// every value it reported (read with the template it was read with), for the printer's own form
// to judge now. False with the exit code and the operator's text when there is no such version
// or it cannot be read; nothing has been sent to the printer then.
struct VersionValues
{
    QJsonObject values;
    QStringList masked; // secrets a copy without them holds as "***": left out
    Journal::PrinterIdentity printer;
};

bool readVersion(const QString &journalPath, const QString &idText, VersionValues *out,
                 int *exitCode, QString *error)
{
    bool ok = false;
    const qint64 id = idText.toLongLong(&ok);
    *exitCode = CliSession::ExitUsage;
    if (!ok || id <= 0) {
        *error = tr("restore needs a version id (rureruvud-cli history lists them), got: %1")
                     .arg(CliSession::printable(idText.left(80)));
        return false;
    }
    // Restoring makes no journal where there is none.
    if (!QFileInfo::exists(journalPath)) {
        *error = tr("No version %1: there is no history journal at %2.").arg(id).arg(journalPath);
        return false;
    }
    Journal journal;
    Journal::Version version;
    Journal::Error failure;
    if (!journal.open(journalPath, Journal::OpenMode::ExistingOnly))
        failure = journal.lastError();
    else if (!journal.version(id, &version))
        failure = journal.lastError();
    else if (!version.entry.hasValues)
        failure = journal.noSettings(id);
    QJsonArray reply;
    if (failure.kind == Journal::ErrorKind::None) {
        const QJsonDocument doc = QJsonDocument::fromJson(version.values.valuesReply.toUtf8());
        if (doc.isArray())
            reply = doc.array();
        else
            failure = journal.damagedVersion(id);
    }
    if (failure.kind != Journal::ErrorKind::None) {
        // An unknown version is a wrong argument, not a journal that cannot be used.
        *exitCode = failure.kind == Journal::ErrorKind::NotFound ? CliSession::ExitUsage
                                                                 : CliSession::ExitJournal;
        *error = failure.text;
        return false;
    }
    FormModel then;
    if (!version.values.templateText.isEmpty() &&
        then.load(version.values.valuesReply, version.values.templateText))
        out->values = then.exportValues();
    if (out->values.isEmpty()) {
        // Kept without the template (a write where nothing had been read first): the values it
        // holds, each a text, for the printer's form to judge as the rest.
        for (const QJsonValue &entry : std::as_const(reply)) {
            const QJsonObject item = entry.toObject();
            const QString key = item.value(QStringLiteral("key")).toString();
            QString text;
            if (!key.isEmpty() && ValueRule::textOf(item.value(QStringLiteral("val")), &text))
                out->values.insert(key, text);
        }
    }
    // A copy made without secrets holds "***" for each: written back it would be the printer's
    // new passphrase. They are left out and named.
    if (version.secretsMasked) {
        for (const QString &key : out->values.keys()) {
            if (ProtocolTrace::isSecretName(key)) {
                out->values.remove(key);
                out->masked.append(key);
            }
        }
    }
    out->printer = version.entry.printer;
    return true;
}

void restore(CliSession &session, const QStringList &args, const CliOptions &options)
{
    // The journal is read before the printer is contacted: a version that is not there, or not
    // readable, leaves the printer alone.
    VersionValues version;
    int exitCode = CliSession::ExitOk;
    QString error;
    if (!readVersion(options.journalPath, args.first(), &version, &exitCode, &error)) {
        session.fail(exitCode, error);
        return;
    }
    // The restore is kept on the printer's own time line: its identity from a connect.
    if (!session.connect())
        return;
    QJsonObject report{{QStringLiteral("version"), args.first().toLongLong()},
                       {QStringLiteral("versionSerial"), version.printer.serialNumber},
                       {QStringLiteral("versionModel"), version.printer.model}};
    const QString serialNow =
        JournalRecorder::identityOf(session.session().port(), session.session().deviceInfo())
            .serialNumber;
    if (!version.printer.serialNumber.isEmpty() && !serialNow.isEmpty() &&
        version.printer.serialNumber != serialNow)
        session.note(tr("The version was taken from another printer (serial number %1).")
                         .arg(CliSession::printable(version.printer.serialNumber)));
    if (!version.masked.isEmpty())
        report.insert(QStringLiteral("skippedMasked"), QJsonArray::fromStringList(version.masked));
    session.keepImportsAsRestore();
    applyValues(session, version.values, options,
                {tr("Nothing was written: the printer refuses these settings of version %1:")
                     .arg(args.first()),
                 tr("Nothing was written: nothing in version %1 applies to this printer.")
                     .arg(args.first()),
                 tr(" (the version's value is left out: it belongs to one printer; "
                    "--include-unique writes it)")},
                report);
}

// A version of the printer's settings in the journal, without a write: its values and its menu
// template as it sends them, under the identity its connect reported. The journal makes no new
// version when the printer's last one holds the same settings.
void backup(CliSession &session, const QStringList &, const CliOptions &options)
{
    if (options.backupJournal == nullptr) {
        session.fail(CliSession::ExitUsage, tr("backup needs the history journal."));
        return;
    }
    // Which printer it is: its device information, as the readable export asks for it (the
    // printer is let go at once and read after, without the window's pause after a connect).
    if (!session.run(DataDispatcher::CONNECT)) {
        session.leaveConfigMode();
        return;
    }
    const Journal::PrinterIdentity printer =
        JournalRecorder::identityOf(session.session().port(), session.result().deviceInfo);
    session.leaveConfigMode();
    Journal::Snapshot snapshot;
    if (!readValues(session)) {
        session.leaveConfigMode();
        return;
    }
    snapshot.valuesReply = session.result().realData;
    if (!session.run(DataDispatcher::READ_TEMPLATE)) {
        session.leaveConfigMode();
        return;
    }
    snapshot.templateText = session.result().templateData;
    // The version is kept while the printer is let go: a fleet's printers end their reads
    // together, and their versions are kept one after the other.
    const CliBackupJournal::Ticket ticket = options.backupJournal->submit(printer, snapshot);
    session.leaveConfigMode();
    const CliBackupJournal::Kept kept = options.backupJournal->wait(ticket);
    if (kept.id == 0) {
        session.fail(CliSession::ExitJournal, kept.error);
        return;
    }
    session.report(
        QJsonObject{{QStringLiteral("outcome"),
                     kept.unchanged ? QStringLiteral("unchanged") : QStringLiteral("backed-up")},
                    {QStringLiteral("version"), kept.id},
                    {QStringLiteral("serial"), printer.serialNumber},
                    {QStringLiteral("model"), printer.model}});
}

} // namespace

const QList<CliCommand> &cliCommands()
{
    using Run = std::function<void(CliSession &, const QStringList &, const CliOptions &)>;
    const auto command = [](const char *name, const char *arguments, const char *description,
                            int minArgs, int maxArgs, Run run) {
        CliCommand c;
        c.name = QString::fromLatin1(name);
        c.arguments = QString::fromLatin1(arguments);
        c.description = QString::fromLatin1(description);
        c.minArgs = minArgs;
        c.maxArgs = maxArgs;
        c.run = std::move(run);
        return c;
    };
    static const QList<CliCommand> commands{
        command("info", "", "Connects and prints the printer's device information.", 0, 0, info),
        command("values", "", "Prints the current and default value of every setting.", 0, 0,
                values),
        command("template", "", "Prints the printer's menu template.", 0, 0, menuTemplate),
        command("set", "KEY=VALUE...",
                "Writes settings. Every value is checked against the printer's own menu template "
                "first (choices, bounds, lengths, addresses), as the window's form checks it, "
                "with what it does to the printer's other settings (a bound that follows it, a "
                "setting a new choice shows); one refused value, or a KEY given twice, and "
                "nothing is written, each refused KEY is named with the reason. With --dry-run "
                "nothing is written and wouldWrite lists what would be.",
                1, -1, set),
        command("reset", "", "Restores the printer's default settings (the printer restarts).", 0,
                0, resetDefaults),
        command("test-page", "", "Prints the printer's test page.", 0, 0, testPage),
        command("label-position", "", "Runs label positioning.", 0, 0, labelPosition),
        command("firmware", "FILE",
                "Loads a firmware image into the printer, or with --target into its Wi-Fi or "
                "Ethernet module; progress on stderr. The printer restarts afterwards; nothing "
                "more is sent.",
                1, 1, firmware),
        command("export", "FILE.cfg|FILE.json",
                "Writes every value the printer reports, settings its present choices hide "
                "included, to a settings file (\".cfg\" is appended when missing). A FILE ending "
                "in \".json\" "
                "gets a readable copy instead: sections, labels, values and defaults, with "
                "passwords and passphrases reading *** unless --show-secrets (it cannot be "
                "applied).",
                1, 1, exportSettings),
        command("apply", "FILE.cfg",
                "Writes a settings file's values to the printer as the window's import does: "
                "keys the printer does not have and read-only keys are skipped, every other value "
                "is checked against the printer's template (one refused value and nothing is "
                "written), a different \"language\" is written first on its own. Values of one "
                "printer (address, host name, MAC, serial number, Wi-Fi network and passphrase) "
                "are left out and listed as skippedDeviceUnique, unless --include-unique; the rest "
                "is judged without them. With --dry-run nothing is written and wouldApply lists "
                "what would be.",
                1, 1, applySettings),
        command("restore", "ID",
                "Writes version ID of the history journal (rureruvud-cli history lists them) back "
                "to the printer by the rules of apply: every value the version holds is judged "
                "against the printer's own template now and only what differs from what the "
                "printer holds is written; values of one printer are left out unless "
                "--include-unique; --dry-run writes nothing. The write is kept in the journal as "
                "a \"restore\". A version that does not exist or cannot be read writes nothing.",
                1, 1, restore),
        command("backup", "",
                "Keeps a version of the printer's settings (its values and menu template) in "
                "the history journal; when the printer's last version holds the same settings, "
                "none is made and the outcome is \"unchanged\". With --hosts, every printer of "
                "the file.",
                0, 0, backup),
    };
    return commands;
}

const CliCommand *findCliCommand(const QString &name)
{
    for (const CliCommand &command : cliCommands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}
