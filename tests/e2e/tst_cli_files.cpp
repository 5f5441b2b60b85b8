#include "clirun.h"
#include "clisession.h"
#include "filekinds.h"
#include "filemode.h"
#include "firmwareimage.h"
#include "settingsfile.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"
#include "testfolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

// Settings files from the command line: export from one simulated printer, apply to another,
// and files the window writes (any values object in the settings-file format) applied headless.
class TestCliFiles : public QObject
{
    Q_OBJECT

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;

    struct Printer
    {
        std::shared_ptr<SimulatedPrinter> sim = std::make_shared<SimulatedPrinter>();
        std::unique_ptr<SimTcpServer> server;
        QStringList port;

        Printer()
        {
            server = std::make_unique<SimTcpServer>(sim);
            if (server->listen(QHostAddress::LocalHost, 0))
                port = QStringList{QStringLiteral("--tcp"),
                                   QStringLiteral("127.0.0.1:%1").arg(server->port())};
        }
    };

private slots:
    void exportThenApplyToAnotherPrinter()
    {
        QTemporaryDir dir;
        Printer first;
        Printer second;
        QVERIFY(!first.port.isEmpty() && !second.port.isEmpty());
        first.sim->setValue(QStringLiteral("darkness"), QStringLiteral("22"));
        first.sim->setValue(QStringLiteral("mediaType"), QStringLiteral("Black Mark"));
        // The sample printer reports two values its own template does not allow (a cutter mode
        // that is none of the choices, an empty retract distance). An export keeps them as
        // reported, and an apply refuses such a file as a whole; here they are set right first.
        first.sim->setValue(QStringLiteral("cutterMode"), QStringLiteral("End of job"));
        first.sim->setValue(QStringLiteral("retractDistance"), QStringLiteral("12"));

        const QString base = dir.filePath(QStringLiteral("lp4t"));
        const CliRun exported = CliRun::run(first.port << QStringLiteral("export") << base);
        QCOMPARE(exported.exitCode, CliSession::ExitOk);
        QCOMPARE(exported.json().object().value("exported").toString(), base + ".cfg");
        QJsonObject file;
        QVERIFY(SettingsFile::read(base + ".cfg", file));
        QCOMPARE(file.value("darkness").toString(), QString("22"));
        // It holds the printer's passwords: for its owner's eyes only.
        if (FileMode::keptIn(dir.path()))
            QCOMPARE(FileMode::of(base + ".cfg"), 0600);
        // The operator's backup: every value the printer reported, the children of the media
        // types not chosen included.
        QVERIFY(file.contains("markLength"));
        QVERIFY(file.contains("gapLength"));
        QVERIFY(!first.sim->stats().inConfigMode);

        const CliRun applied = CliRun::run(second.port << QStringLiteral("apply") << base + ".cfg");
        QCOMPARE(applied.exitCode, CliSession::ExitOk);
        QCOMPARE(second.sim->value("darkness"), QString("22"));
        QCOMPARE(second.sim->value("mediaType"), QString("Black Mark"));
        QCOMPARE(second.sim->value("cutterMode"), QString("End of job"));
        // Read-only values stay the printer's own and are listed as skipped.
        const QJsonArray skipped = applied.json().object().value("skipped").toArray();
        QVERIFY(skipped.contains(QJsonValue("macAddress")));
        QVERIFY(!second.sim->stats().lastWrite.contains("macAddress"));
        QVERIFY(!second.sim->stats().inConfigMode);
    }

    // A file exported from a printer that reports values its own template does not allow (the
    // sample printer's cutter mode and empty retract distance) applies back to it: values it
    // holds already are neither written nor judged.
    void exportAppliesBackToTheSamePrinter()
    {
        QTemporaryDir dir;
        Printer printer;
        QVERIFY(!printer.port.isEmpty());
        const QString file = dir.filePath(QStringLiteral("same.cfg"));
        QCOMPARE(
            CliRun::run(QStringList(printer.port) << QStringLiteral("export") << file).exitCode,
            CliSession::ExitOk);
        const QString darkness = printer.sim->value(QStringLiteral("darkness"));
        printer.sim->setValue(QStringLiteral("darkness"), QStringLiteral("3"));
        const CliRun applied =
            CliRun::run(QStringList(printer.port) << QStringLiteral("apply") << file);
        QVERIFY2(applied.exitCode == CliSession::ExitOk, applied.err.constData());
        QCOMPARE(printer.sim->value(QStringLiteral("darkness")), darkness);
        QCOMPARE(printer.sim->stats().lastWrite.keys(), QStringList({"darkness"}));
        const QJsonArray unchanged = applied.json().object().value("unchanged").toArray();
        QVERIFY(unchanged.contains(QJsonValue("cutterMode")));
        QVERIFY(unchanged.contains(QJsonValue("retractDistance")));
    }

    void applyWritesAnotherLanguageFirst()
    {
        QTemporaryDir dir;
        Printer printer;
        const QString path = dir.filePath(QStringLiteral("window.cfg"));
        QVERIFY(SettingsFile::write(
            path,
            QJsonObject{{"language", "Deutsch"}, {"darkness", "7"}, {"notAKeyOfThisModel", "1"}}));
        const int before = printer.sim->stats().writes;
        const CliRun run = CliRun::run(printer.port << QStringLiteral("apply") << path);
        QCOMPARE(run.exitCode, CliSession::ExitOk);
        QCOMPARE(printer.sim->stats().writes, before + 2);
        QCOMPARE(printer.sim->value("language"), QString("Deutsch"));
        QCOMPARE(printer.sim->value("darkness"), QString("7"));
        QVERIFY(run.json().object().value("skipped").toArray().contains(
            QJsonValue("notAKeyOfThisModel")));
    }

    // A value the printer reports without text (null) is left out of an export and named; one
    // it reports as a JSON number is exported as its text.
    void exportLeavesOutValuesWithoutText()
    {
        QTemporaryDir dir;
        Printer printer;
        QVERIFY(printer.sim->values().contains(
            QJsonObject{{"key", "assetTag"}, {"val", QJsonValue::Null}, {"dflt", ""}}));
        const QString path = dir.filePath(QStringLiteral("lp4t.cfg"));
        const CliRun run = CliRun::run(printer.port << QStringLiteral("export") << path);
        QVERIFY2(run.exitCode == CliSession::ExitOk, run.err.constData());
        QCOMPARE(run.json().object().value("leftOut").toArray(), QJsonArray({"assetTag"}));
        QVERIFY2(run.err.contains("Not exported: assetTag"), run.err.constData());
        QJsonObject file;
        QVERIFY(SettingsFile::read(path, file));
        QVERIFY(!file.contains("assetTag"));
        QCOMPARE(file.value("standbyTimeout"), QJsonValue("35"));
        QCOMPARE(run.json().object().value("settings").toInt(), file.size());
    }

    // A settings file may hold numbers and booleans where the rule takes their plain text.
    void applyTakesNumbersAndBooleansAsText()
    {
        QTemporaryDir dir;
        Printer printer;
        const QString path = dir.filePath(QStringLiteral("typed.cfg"));
        QVERIFY(SettingsFile::write(path, QJsonObject{{"darkness", 18},
                                                      {"feedAdjust", -0.25},
                                                      {"labelCounter", 1000},
                                                      {"printerLocation", true},
                                                      {"jobPrefix", false}}));
        const QJsonObject stored{{"darkness", "18"},
                                 {"feedAdjust", "-0.25"},
                                 {"labelCounter", "1000"},
                                 {"printerLocation", "true"},
                                 {"jobPrefix", "false"}};
        const CliRun run = CliRun::run(printer.port << QStringLiteral("apply") << path);
        QVERIFY2(run.exitCode == CliSession::ExitOk, run.err.constData());
        QCOMPARE(run.json().object().value("applied").toObject(), stored);
        QCOMPARE(printer.sim->stats().writes, 1);
        for (auto it = stored.begin(); it != stored.end(); ++it)
            QCOMPARE(printer.sim->value(it.key()), it.value().toString());
    }

    // A value without text (null, a list, an object) is refused by key, and nothing is written,
    // the file's good values included.
    void applyRefusesValuesWithoutText()
    {
        QTemporaryDir dir;
        Printer printer;
        const QString path = dir.filePath(QStringLiteral("untyped.cfg"));
        QVERIFY(SettingsFile::write(path, QJsonObject{{"darkness", "20"},
                                                      {"hostName", QJsonValue::Null},
                                                      {"jobPrefix", QJsonArray{"A"}},
                                                      {"printerLocation", QJsonObject{{"a", 1}}}}));
        const QJsonArray before = printer.sim->values();
        const CliRun run = CliRun::run(printer.port << QStringLiteral("apply") << path);
        QCOMPARE(run.exitCode, CliSession::ExitUsage);
        // The report names each refused setting with the printer's caption for it, which a
        // window running this command shows instead of the key.
        QStringList keys;
        for (const QJsonValue &item : run.json().object().value("refused").toArray()) {
            keys.append(item.toObject().value("key").toString());
            QVERIFY(!item.toObject().value("setting").toString().isEmpty());
            QVERIFY(!item.toObject().value("reason").toString().isEmpty());
        }
        keys.sort();
        QCOMPARE(keys, QStringList({"hostName", "jobPrefix", "printerLocation"}));
        for (const char *line : {"hostName: must be text, a number or true/false, not null",
                                 "jobPrefix: must be text, a number or true/false, not a list",
                                 "printerLocation: must be text, a number or true/false, not an "
                                 "object"})
            QVERIFY2(run.err.contains(line), run.err.constData());
        QVERIFY(!run.err.contains("darkness"));
        QVERIFY(!printer.sim->stats().commandLog.contains(QStringLiteral("WriteSettings")));
        QCOMPARE(printer.sim->stats().writes, 0);
        QCOMPARE(printer.sim->values(), before);
    }

    void damagedFileWritesNothing()
    {
        QTemporaryDir dir;
        Printer printer;
        const QString path = dir.filePath(QStringLiteral("broken.cfg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex("0000002000") + QByteArray(7, 'x'));
        f.close();
        const CliRun run = CliRun::run(printer.port << QStringLiteral("apply") << path);
        QCOMPARE(run.exitCode, CliSession::ExitUsage);
        QVERIFY(run.err.contains("The settings file cannot be used: "));
        QVERIFY(printer.sim->stats().commandLog.isEmpty());
    }

    // An export writes only in place of a regular file: a pipe, a socket or a folder at the
    // name is left as it was, and the export fails with the reason (the printer is left as
    // after any export, out of its configuration mode).
    void exportReplacesRegularFilesOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("settings file over a named pipe") << "named pipe"
                                                         << "lp4t.cfg"
                                                         << "not a regular file";
        QTest::newRow("readable copy over a socket") << "socket"
                                                     << "lp4t.json"
                                                     << "not a regular file";
        QTest::newRow("settings file over a folder") << "folder"
                                                     << "lp4t.cfg"
                                                     << "a folder, not a file";
    }
    void exportReplacesRegularFilesOnly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        Printer printer;
        QVERIFY(!printer.port.isEmpty());
        const QString path = dir.filePath(name);
        const QString made = FileKinds::make(kind, path);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        const mode_t typeBefore = FileKinds::typeAt(path);
        const CliRun run = CliRun::run(printer.port << QStringLiteral("export") << path);
        QCOMPARE(run.exitCode, CliSession::ExitOtherError);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains("Export fail: " + reason.toLocal8Bit()), run.err.constData());
        QCOMPARE(FileKinds::typeAt(path), typeBefore);
        QVERIFY(!printer.sim->stats().inConfigMode);
    }

    // A FILE ending in ".json" gets the readable copy: the printer named, sections with the
    // template's captions, the printer's own texts, passwords masked unless asked for. It is
    // for people only: apply refuses it before the printer is contacted.
    void exportReadableCopy_data()
    {
        QTest::addColumn<bool>("showSecrets");
        QTest::addColumn<QString>("passphrase");
        QTest::newRow("secrets masked") << false << "***";
        QTest::newRow("secrets shown") << true << "labelprint2024";
    }
    void exportReadableCopy()
    {
        QFETCH(bool, showSecrets);
        QFETCH(QString, passphrase);
        QTemporaryDir dir;
        Printer printer;
        QVERIFY(!printer.port.isEmpty());
        const QString path = dir.filePath(QStringLiteral("lp4t.json"));
        QStringList args = printer.port;
        if (showSecrets)
            args << QStringLiteral("--show-secrets");
        const CliRun run = CliRun::run(args << QStringLiteral("export") << path);
        QVERIFY2(run.exitCode == CliSession::ExitOk, run.err.constData());
        QCOMPARE(run.json().object().value("exported").toString(), path); // no ".cfg" appended
        QVERIFY(!QFile::exists(path + ".cfg"));
        QVERIFY(!printer.sim->stats().inConfigMode);
        if (FileMode::keptIn(dir.path()))
            QCOMPARE(FileMode::of(path), 0600);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(doc.value("format").toString(), QString("rureruvud-readable-settings"));
        QCOMPARE(doc.value("printer").toObject().value("model").toString(), QString("LP-4T"));
        QCOMPARE(doc.value("printer").toObject().value("firmware").toString(), QString("V2.31.7"));
        QHash<QString, QJsonObject> items;
        QHash<QString, QString> sections;
        for (const QJsonValue &section : doc.value("sections").toArray()) {
            for (const QJsonValue &item : section.toObject().value("items").toArray()) {
                const QString key = item.toObject().value("key").toString();
                items.insert(key, item.toObject());
                sections.insert(key, section.toObject().value("title").toString());
            }
        }
        QCOMPARE(sections.value("darkness"), QString("Print Quality"));
        QCOMPARE(items.value("darkness"), QJsonObject({{"key", "darkness"},
                                                       {"label", "Darkness"},
                                                       {"value", "15"},
                                                       {"default", "12"},
                                                       {"changed", true}}));
        const QJsonObject secret = items.value("wifiPassphrase");
        QCOMPARE(sections.value("wifiPassphrase"), QString("Wi-Fi"));
        QCOMPARE(secret.value("label").toString(), QString("Passphrase"));
        QCOMPARE(secret.value("value").toString(), passphrase);
        QCOMPARE(secret.contains("masked"), !showSecrets);
        QCOMPARE(secret.value("deviceUnique"), QJsonValue(true));
        // As the settings file: the children of the media type not chosen as well.
        QVERIFY(items.contains("gapLength"));
        QVERIFY(items.contains("markLength"));

        const int connections = printer.server->connectionCount();
        const CliRun applied = CliRun::run(printer.port << QStringLiteral("apply") << path);
        QCOMPARE(applied.exitCode, CliSession::ExitUsage);
        QVERIFY2(applied.err.contains("readable copy"), applied.err.constData());
        QCOMPARE(printer.server->connectionCount(), connections);
    }

    // Values of one printer (here its host name) are left out of an apply and named, unless
    // --include-unique; one the printer holds already stays "unchanged". A fleet run applies
    // the same rule.
    void applyLeavesOutDeviceUniqueValues_data()
    {
        QTest::addColumn<bool>("includeUnique");
        QTest::addColumn<bool>("fleet");
        QTest::addColumn<QString>("fileHostName");
        QTest::addColumn<QString>("hostNameAfter");
        QTest::addColumn<QStringList>("skippedUnique");
        QTest::addColumn<bool>("unchanged");
        const QString own = QStringLiteral("LP-4T-0001");
        const QString other = QStringLiteral("LP-4T-0099");
        QTest::newRow("left out") << false << false << other << own << QStringList{"hostName"}
                                  << false;
        QTest::newRow("written with --include-unique")
            << true << false << other << other << QStringList() << false;
        QTest::newRow("the printer's own value")
            << false << false << own << own << QStringList() << true;
        QTest::newRow("left out by a fleet run")
            << false << true << other << own << QStringList{"hostName"} << false;
        QTest::newRow("written by a fleet run with --include-unique")
            << true << true << other << other << QStringList() << false;
    }
    void applyLeavesOutDeviceUniqueValues()
    {
        QFETCH(bool, includeUnique);
        QFETCH(bool, fleet);
        QFETCH(QString, fileHostName);
        QFETCH(QString, hostNameAfter);
        QFETCH(QStringList, skippedUnique);
        QFETCH(bool, unchanged);
        QTemporaryDir dir;
        Printer printer;
        QVERIFY(!printer.port.isEmpty());
        QCOMPARE(printer.sim->value("hostName"), QString("LP-4T-0001"));
        const QString path = dir.filePath(QStringLiteral("other.cfg"));
        QVERIFY(
            SettingsFile::write(path, QJsonObject{{"hostName", fileHostName}, {"darkness", "7"}}));
        QStringList args;
        if (fleet) {
            const QString hosts = dir.filePath(QStringLiteral("hosts.txt"));
            QFile file(hosts);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(printer.port.last().toUtf8() + '\n');
            file.close();
            args << QStringLiteral("--hosts") << hosts;
        } else {
            args = printer.port;
        }
        if (includeUnique)
            args << QStringLiteral("--include-unique");
        const CliRun run = CliRun::run(args << QStringLiteral("apply") << path);
        QVERIFY2(run.exitCode == CliSession::ExitOk, run.err.constData());
        QCOMPARE(printer.sim->value("darkness"), QString("7"));
        QCOMPARE(printer.sim->value("hostName"), hostNameAfter);
        const QJsonObject report =
            fleet ? run.json().array().at(0).toObject().value("result").toObject()
                  : run.json().object();
        QStringList skipped;
        for (const QJsonValue &key : report.value("skippedDeviceUnique").toArray())
            skipped << key.toString();
        QCOMPARE(skipped, skippedUnique);
        QCOMPARE(report.value("unchanged").toArray().contains(QJsonValue("hostName")), unchanged);
        QCOMPARE(report.value("applied").toObject().contains("hostName"),
                 hostNameAfter != QLatin1String("LP-4T-0001"));
    }

    // Files that are no bounded regular file are refused before the printer is contacted, with
    // the reason on the same line as the operator's text.
    void filesRefusedBeforeThePrinterIsContacted_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString firmware = "Firmware cannot be read!: ";
        const QString import = QStringLiteral("The settings file cannot be used: ");
        const QString notRegular = "not a regular file (a device, a pipe or a socket)";
        QTest::newRow("firmware from an endless device")
            << "firmware"
            << "/dev/zero" << CliSession::ExitFirmwareUnreadable << firmware + notRegular;
        QTest::newRow("firmware from a pipe")
            << "firmware"
            << "pipe" << CliSession::ExitFirmwareUnreadable << firmware + notRegular;
        QTest::newRow("firmware over the cap")
            << "firmware"
            << "over the cap" << CliSession::ExitFirmwareUnreadable
            << firmware + "the file is larger than 32 MiB, the most a firmware image may be";
        QTest::newRow("firmware from an empty file")
            << "firmware"
            << "empty" << CliSession::ExitFirmwareUnreadable << firmware + "the file is empty";
        QTest::newRow("apply from an endless device")
            << "apply"
            << "/dev/zero" << CliSession::ExitUsage << import + notRegular;
        QTest::newRow("apply from a pipe")
            << "apply"
            << "pipe" << CliSession::ExitUsage << import + notRegular;
        QTest::newRow("apply over the cap")
            << "apply"
            << "over the cap" << CliSession::ExitUsage
            << import + "the file is larger than 16 MiB, the most a settings file may be";
    }
    void filesRefusedBeforeThePrinterIsContacted()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Printer printer;
        QVERIFY(!printer.port.isEmpty());
        QString path = dir.filePath("input");
        if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "over the cap" || kind == "empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == "over the cap")
                QVERIFY(f.resize(command == "firmware" ? FirmwareImage::MaxSize + 1
                                                       : SettingsFile::MaxFileSize + 1));
        } else {
            path = kind;
        }
        const CliRun run = CliRun::run(printer.port << command << path, 30000);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QString::fromLocal8Bit(run.err), message + '\n');
        QCOMPARE(printer.server->connectionCount(), 0);
        QVERIFY(printer.sim->stats().commandLog.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliFiles)
#include "tst_cli_files.moc"
