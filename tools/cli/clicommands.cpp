#include "clicommands.h"

#include "clisession.h"
#include "firmwareimage.h"
#include "protocoltrace.h"
#include "readableexport.h"
#include "settingsfile.h"
#include "templatemodel.h"
#include "valuecompare.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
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

bool readTables(CliSession &session, PrinterTables &tables)
{
    if (!readValues(session))
        return false;
    const QString values = session.result().realData;
    if (!session.run(DataDispatcher::READ_TEMPLATE))
        return false;
    TemplateModel::readSettingsAndDefault(values, tables.current, tables.defaults, tables.options,
                                          &tables.unreadable);
    TemplateModel::readMenu(session.result().templateData, tables.sections, tables.items,
                            tables.current);
    return true;
}

namespace {

// What the printer held for the keys about to be written, as the tables read it.
QJsonObject replacedValues(const PrinterTables &tables, const QJsonObject &written)
{
    QJsonObject replaced;
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        if (tables.current.contains(it.key()))
            replaced.insert(it.key(), tables.current.value(it.key()));
    }
    return replaced;
}

void set(CliSession &session, const QStringList &args, const CliOptions &)
{
    QJsonObject wanted;
    for (const QString &arg : args) {
        const int eq = arg.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            session.fail(CliSession::ExitUsage,
                         tr("Not a setting: \"%1\" (expected KEY=VALUE)").arg(arg));
            return;
        }
        wanted.insert(arg.left(eq), arg.mid(eq + 1));
    }
    PrinterTables tables;
    if (!readTables(session, tables)) {
        session.leaveConfigMode();
        return;
    }
    // Every value is judged by the printer's own template, as the settings form judges it;
    // one refused value and nothing is written.
    const TemplateModel::ValueCheck check =
        TemplateModel::checkValues(wanted, TemplateModel::rulesByKey(tables.items, tables.options),
                                   tables.current, TemplateModel::UnwritableKeys::Refuse);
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
    if (check.accepted.isEmpty()) {
        // The printer holds every value already: nothing is sent.
        report.insert(QStringLiteral("written"), QJsonObject());
        session.report(report);
        session.leaveConfigMode();
        return;
    }
    if (session.save(check.accepted, replacedValues(tables, check.accepted))) {
        report.insert(QStringLiteral("written"), ProtocolTrace::masked(check.accepted));
        session.report(report);
    }
    session.leaveConfigMode();
}

void resetDefaults(CliSession &session, const QStringList &, const CliOptions &)
{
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
    PrinterTables tables;
    if (!readTables(session, tables)) {
        session.leaveConfigMode();
        return;
    }
    // What the window's export of an untouched form holds: the printer's reported value of
    // every item the form shows.
    // A value the printer reports without text (null, a list) is left out and named, never
    // stored as an empty text that an import would later write.
    QJsonObject values;
    QStringList leftOut;
    const QList<TemplateModel::FormRow> rows =
        TemplateModel::visibleItems(tables.sections, tables.items, tables.current, tables.options);
    for (const TemplateModel::FormRow &row : rows) {
        if (tables.unreadable.contains(row.item.getkey()))
            leftOut.append(row.item.getkey());
        else
            values.insert(row.item.getkey(), row.value);
    }
    for (const QString &key : qAsConst(leftOut))
        session.note(tr("Not exported: %1 (the printer reports no text for it)").arg(key));
    session.leaveConfigMode();
    const QString path = readable ? args.first() : cfgName(args.first());
    QString error;
    bool written = false;
    if (!values.isEmpty() && readable) {
        TemplateModel::ReadableSource source;
        source.sectionNames = tables.sections;
        source.pageItems = tables.items;
        source.showOptions = tables.options;
        source.defaultValues = tables.defaults;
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

// Items of one printer (its address, host name, Wi-Fi network and passphrase...) that a file
// would change: copied from another printer they would give two printers the same one, so they
// are taken out of the values to write unless the operator asks for them. They were judged with
// the rest: a file with a broken value is refused as a whole all the same. A value the printer
// holds already is not among them (it stays "unchanged"), nor is a read-only one ("skipped").
QStringList takeDeviceUnique(QJsonObject &accepted)
{
    QStringList taken;
    for (const QString &key : accepted.keys()) {
        if (TemplateModel::isDeviceUnique(key)) {
            accepted.remove(key);
            taken.append(key);
        }
    }
    return taken;
}

void applySettings(CliSession &session, const QStringList &args, const CliOptions &options)
{
    QJsonObject fileValues;
    QString error;
    if (!SettingsFile::read(args.first(), fileValues, &error)) {
        session.fail(CliSession::ExitUsage,
                     QCoreApplication::translate("QObject", "Import error！") +
                         QStringLiteral(": ") + error);
        return;
    }
    PrinterTables tables;
    if (!readTables(session, tables)) {
        session.leaveConfigMode();
        return;
    }
    const TemplateModel::ValueCheck check = TemplateModel::checkValues(
        fileValues, TemplateModel::rulesByKey(tables.items, tables.options), tables.current,
        TemplateModel::UnwritableKeys::Skip);
    if (!check.ok()) {
        session.fail(CliSession::ExitUsage,
                     QCoreApplication::translate("QObject", "Import error！") +
                         tr(": nothing was written. Refused settings:") + QLatin1Char('\n') +
                         check.refusedLines().join(QLatin1Char('\n')));
        session.leaveConfigMode();
        return;
    }
    QJsonObject values = check.accepted;
    const QStringList deviceUnique =
        options.includeUnique ? QStringList() : takeDeviceUnique(values);
    const QStringList &skipped = check.skipped;
    if (values.isEmpty() && check.unchanged.isEmpty() && deviceUnique.isEmpty()) {
        session.fail(CliSession::ExitUsage,
                     QCoreApplication::translate("QObject", "Import error！") +
                         tr(": nothing in the file applies to this printer"));
        session.leaveConfigMode();
        return;
    }
    QJsonObject report{{"skipped", QJsonArray::fromStringList(skipped)},
                       {"skippedDeviceUnique", QJsonArray::fromStringList(deviceUnique)},
                       {"unchanged", QJsonArray::fromStringList(check.unchanged)}};
    if (values.isEmpty()) {
        // The printer holds every value of the file already: nothing is sent.
        report.insert(QStringLiteral("applied"), QJsonObject());
        session.report(report);
        session.leaveConfigMode();
        return;
    }
    // As the window's import: a different language goes first, on its own.
    QList<QJsonObject> batches;
    const QString language = QStringLiteral("language");
    if (values.contains(language) && tables.current.contains(language) &&
        tables.current.value(language) != values.value(language).toString())
        batches.append(QJsonObject{{language, values.value(language)}});
    batches.append(values);
    if (session.importValues(batches, replacedValues(tables, values))) {
        report.insert(QStringLiteral("applied"), ProtocolTrace::masked(values));
        session.report(report);
    }
    session.leaveConfigMode();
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
                "first (choices, bounds, lengths, addresses); one refused value and nothing is "
                "written, each refused KEY is named with the reason.",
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
                "Writes the printer's reported values of every item its settings form shows to "
                "a settings file (\".cfg\" is appended when missing). A FILE ending in \".json\" "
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
                "are left out and listed as skippedDeviceUnique, unless --include-unique.",
                1, 1, applySettings),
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
