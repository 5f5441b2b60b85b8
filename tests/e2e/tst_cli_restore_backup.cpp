// rureruvud-cli restore and backup against simulated printers on loopback ports (the fast link):
// a version of the history journal written back by the rules of apply, versions of a whole fleet
// taken in one run, and the command line's writes kept on the printer's own time line.

#include "clirun.h"
#include "clisession.h"
#include "journal.h"
#include "protocoltrace.h"
#include "settingsfile.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"
#include "testfolders.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int ExitUsage = CliSession::ExitUsage;
constexpr int ExitFleetFailed = CliSession::ExitFleetFailed;
constexpr int ExitJournal = CliSession::ExitJournal;

// A simulated printer on a loopback port of its own; each with its own serial number, so that
// the journal tells them apart.
struct Printer
{
    std::shared_ptr<SimulatedPrinter> sim = std::make_shared<SimulatedPrinter>();
    std::unique_ptr<SimTcpServer> server;
    QString address; // 127.0.0.1:PORT
    QString serial;

    explicit Printer(const QString &serialNumber = QString())
    {
        QJsonObject info = sim->deviceInfo();
        if (!serialNumber.isEmpty()) {
            info.insert(QStringLiteral("serialNumber"), serialNumber);
            sim->setData(info, sim->menuTemplate(), sim->values());
        }
        serial = info.value(QStringLiteral("serialNumber")).toString();
        server = std::make_unique<SimTcpServer>(sim);
        if (server->listen(QHostAddress::LocalHost, 0))
            address = QStringLiteral("127.0.0.1:%1").arg(server->port());
    }
};

// A loopback port that nobody listens on (taken, then freed).
QString closedAddress()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return QString();
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

QList<Journal::Entry> entriesOf(const QString &path)
{
    Journal journal;
    if (!journal.open(path, Journal::OpenMode::ExistingOnly))
        return {};
    return journal.entries();
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCliRestoreBackup : public QObject
{
    Q_OBJECT

private:
    // The user's own journal is looked for there, never in the tester's home.
    TemporaryUserFolders m_userFolders;
    QTemporaryDir m_dir;
    int m_journals = 0;

    // A journal of its own for each case.
    QString newJournal() { return m_dir.filePath(QStringLiteral("j%1.sqlite").arg(++m_journals)); }

    // On the fast link, but for the history commands (which talk to no printer).
    CliRun cli(const QStringList &args, bool fast = true) const
    {
        return CliRun::run(fast ? QStringList{QStringLiteral("--fast")} + args : args);
    }

    // A version of the printer as it is now, taken by the command line itself.
    qint64 backUp(const Printer &printer, const QString &journal)
    {
        const CliRun run = cli({"--journal", journal, "--tcp", printer.address, "backup"});
        if (run.exitCode != 0)
            return 0;
        return qint64(run.json().object().value("version").toDouble());
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The version is judged against the printer's own form now: only what differs from what
    // the printer holds is written, settings of one printer stay unless asked for, a secret is
    // written but never printed, and the write is kept as a "restore".
    void restoreWritesOnlyWhatDiffers_data()
    {
        QTest::addColumn<QJsonObject>("changed"); // on the printer after the version was taken
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QJsonObject>("written");             // what reaches the printer
        QTest::addColumn<QStringList>("skippedDeviceUnique"); // left as the printer has them
        // Restored from a copy of the journal exported without secrets, which holds "***" for each.
        QTest::addColumn<bool>("maskedCopy");

        const Printer sample;
        const QString darkness = sample.sim->value("darkness");
        const QString ip = sample.sim->value("ipAddress");
        const QString passphrase = sample.sim->value("wifiPassphrase");
        QTest::newRow("one setting changed")
            << QJsonObject{{"darkness", "22"}} << QStringList()
            << QJsonObject{{"darkness", darkness}} << QStringList() << false;
        QTest::newRow("nothing changed")
            << QJsonObject() << QStringList() << QJsonObject() << QStringList() << false;
        QTest::newRow("a setting of one printer changed too")
            << QJsonObject{{"darkness", "22"}, {"ipAddress", "10.0.0.9"}} << QStringList()
            << QJsonObject{{"darkness", darkness}} << QStringList{"ipAddress"} << false;
        QTest::newRow("--include-unique")
            << QJsonObject{{"darkness", "22"}, {"ipAddress", "10.0.0.9"}}
            << QStringList{"--include-unique"}
            << QJsonObject{{"darkness", darkness}, {"ipAddress", ip}} << QStringList() << false;
        QTest::newRow("a passphrase")
            << QJsonObject{{"wifiPassphrase", "changed-secret-9"}}
            << QStringList{"--include-unique"} << QJsonObject{{"wifiPassphrase", passphrase}}
            << QStringList() << false;
        QTest::newRow("--dry-run") << QJsonObject{{"darkness", "22"}} << QStringList{"--dry-run"}
                                   << QJsonObject() << QStringList() << false;
        QTest::newRow("a copy without secrets")
            << QJsonObject{{"darkness", "22"}, {"wifiPassphrase", "changed-secret-9"}}
            << QStringList{"--include-unique"} << QJsonObject{{"darkness", darkness}}
            << QStringList() << true;
    }

    void restoreWritesOnlyWhatDiffers()
    {
        QFETCH(QJsonObject, changed);
        QFETCH(QStringList, options);
        QFETCH(QJsonObject, written);
        QFETCH(QStringList, skippedDeviceUnique);
        QFETCH(bool, maskedCopy);
        Printer printer;
        QVERIFY(!printer.address.isEmpty());
        QString journal = newJournal();
        const qint64 id = backUp(printer, journal);
        QVERIFY(id > 0);
        if (maskedCopy) {
            const QString copy = newJournal();
            QCOMPARE(cli({"history", "--journal", journal, "export", copy}, false).exitCode, 0);
            journal = copy;
        }
        QJsonObject before;
        for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
            before.insert(it.key(), printer.sim->value(it.key()));
            printer.sim->setValue(it.key(), it.value().toString());
        }
        const int writesBefore = printer.sim->stats().writes;
        const bool dryRun = options.contains("--dry-run");

        const CliRun run = cli(QStringList{"--journal", journal, "--tcp", printer.address,
                                           "restore", QString::number(id)} +
                               options);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject report = run.json().object();
        QCOMPARE(qint64(report.value("version").toDouble()), id);
        QCOMPARE(report.value("skippedDeviceUnique").toArray(),
                 QJsonArray::fromStringList(skippedDeviceUnique));
        // What the copy does not hold is left out and named, never written as "***".
        QCOMPARE(report.value("skippedMasked").toArray().contains("wifiPassphrase"), maskedCopy);

        // Only what differs is sent, in one write.
        QCOMPARE(printer.sim->stats().writes, writesBefore + (written.isEmpty() ? 0 : 1));
        if (!written.isEmpty())
            QCOMPARE(printer.sim->stats().lastWrite, written);
        QCOMPARE(report.value(dryRun ? "wouldApply" : "applied").toObject(),
                 ProtocolTrace::masked(dryRun ? QJsonObject{{"darkness", before.value("darkness")}}
                                              : written));
        for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
            const bool restored = written.contains(it.key());
            QCOMPARE(printer.sim->value(it.key()),
                     restored ? before.value(it.key()).toString() : it.value().toString());
        }
        // A secret reaches the printer and nobody's terminal.
        const QByteArray secret = printer.sim->value("wifiPassphrase").toUtf8();
        QVERIFY(!run.out.contains(secret) && !run.err.contains(secret));
        QVERIFY(!printer.sim->stats().inConfigMode);

        // Kept like every write, on the printer's own time line.
        const QList<Journal::Entry> entries = entriesOf(journal);
        QCOMPARE(entries.size(), written.isEmpty() ? 1 : 2);
        if (!written.isEmpty()) {
            const Journal::Entry &kept = entries.last();
            QCOMPARE(kept.operation, Journal::operationName(Journal::Operation::Restore));
            QCOMPARE(kept.outcome, Journal::outcomeName(Journal::Outcome::Succeeded));
            QCOMPARE(kept.printer.serialNumber, printer.serial);
            QCOMPARE(kept.printerId, entries.first().printerId);
            Journal reader;
            QVERIFY(reader.open(journal, Journal::OpenMode::ExistingOnly));
            Journal::Version version;
            QVERIFY(reader.version(kept.id, &version));
            QCOMPARE(version.written, written);
        }
    }

    // Nothing is sent to the printer when the version cannot be had or the command line is
    // wrong; the journal is left as it was.
    void restoreRefused_data()
    {
        QTest::addColumn<QString>("journal");  // "good", "missing", "damaged", "damaged version"
        QTest::addColumn<QStringList>("args"); // PRINTER: the printer's address; ID: a version
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QStringList restoreId{"--tcp", "PRINTER", "restore", "ID"};
        QTest::newRow("unknown version")
            << "good" << QStringList{"--tcp", "PRINTER", "restore", "999"} << ExitUsage
            << "holds no version 999";
        QTest::newRow("not a version id")
            << "good" << QStringList{"--tcp", "PRINTER", "restore", "x1"} << ExitUsage
            << "restore needs a version id";
        QTest::newRow("a firmware update")
            << "good" << QStringList{"--tcp", "PRINTER", "restore", "FW"} << ExitUsage << "";
        QTest::newRow("no journal")
            << "missing" << restoreId << ExitUsage << "there is no history journal";
        QTest::newRow("damaged journal") << "damaged" << restoreId << ExitJournal << "is damaged";
        QTest::newRow("damaged version")
            << "damaged version" << restoreId << ExitJournal << "cannot be read";
        QTest::newRow("no port") << "good" << QStringList{"restore", "ID"} << ExitUsage
                                 << "Give exactly one of";
        QTest::newRow("a fleet") << "good" << QStringList{"--hosts", "HOSTS", "restore", "ID"}
                                 << ExitUsage << "--hosts takes values";
        QTest::newRow("two ids") << "good" << QStringList{"--tcp", "PRINTER", "restore", "ID", "ID"}
                                 << ExitUsage << "Wrong number of arguments for restore";
        QTest::newRow("no id") << "good" << QStringList{"--tcp", "PRINTER", "restore"} << ExitUsage
                               << "Wrong number of arguments for restore";
        QTest::newRow("a firmware option")
            << "good" << (restoreId + QStringList{"--target", "wifi"}) << ExitUsage
            << "--target belongs to the firmware command";
        QTest::newRow("--show-secrets") << "good" << (restoreId + QStringList{"--show-secrets"})
                                        << ExitUsage << "--show-secrets does not belong to restore";
        QTest::newRow("a history option") << "good" << (restoreId + QStringList{"--printer", "A"})
                                          << ExitUsage << "--printer belongs to the history";
    }

    void restoreRefused()
    {
        QFETCH(QString, journal);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        Printer printer;
        QVERIFY(!printer.address.isEmpty());
        QString path = newJournal();
        qint64 id = 1;
        qint64 firmwareId = 0;
        if (journal == QLatin1String("good") || journal == QLatin1String("damaged version")) {
            id = backUp(printer, path);
            QVERIFY(id > 0);
            Journal writer;
            QVERIFY(writer.open(path));
            firmwareId = writer.beginFirmware({"LP-4T", printer.serial, printer.address, "tcp"},
                                              {"fw.bin", 16, "ab", "printer", "1.0", {}});
            QVERIFY(firmwareId > 0);
        }
        if (journal == QLatin1String("damaged version")) {
            // The journal opens; what it keeps of the version's values is not what was packed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "damage");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("UPDATE contents SET data = x'0102030405'")));
            query.finish();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("damage");
        } else if (journal == QLatin1String("damaged")) {
            path = writeFile(m_dir, "damaged.sqlite",
                             QByteArray("not a journal at all\n").repeated(300));
        }
        const QByteArray kept = contentOf(path);
        const QString hosts = writeFile(m_dir, "hosts.txt", printer.address.toUtf8() + "\n");
        QStringList line{"--journal", path};
        for (const QString &arg : std::as_const(args)) {
            if (arg == QLatin1String("PRINTER"))
                line << printer.address;
            else if (arg == QLatin1String("ID"))
                line << QString::number(id);
            else if (arg == QLatin1String("FW"))
                line << QString::number(firmwareId);
            else if (arg == QLatin1String("HOSTS"))
                line << hosts;
            else
                line << arg;
        }
        printer.sim->clearCommandLog();

        const CliRun run = cli(line);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QVERIFY2(printer.sim->stats().commandLog.isEmpty(),
                 qPrintable(printer.sim->stats().commandLog.join(' ')));
        if (journal != QLatin1String("missing"))
            QCOMPARE(contentOf(path), kept);
    }

    // A backup of several printers at once, run after run: the first keeps a version of each,
    // the next finds nothing changed and keeps none, a change on one printer gives that one a
    // new version. Every version is kept by the one thread that holds the journal.
    void backupOfAFleet()
    {
        std::vector<std::unique_ptr<Printer>> printers;
        QByteArray hosts = "# the fleet\n";
        for (int i = 0; i < 4; ++i) {
            printers.push_back(std::make_unique<Printer>(QStringLiteral("SN-FLEET-%1").arg(i)));
            QVERIFY(!printers.back()->address.isEmpty());
            hosts += printers.back()->address.toUtf8() + "\n";
        }
        const QString hostsPath = writeFile(m_dir, "fleet.txt", hosts);
        const QString journal = newJournal();
        const auto backup = [&] {
            return cli({"--journal", journal, "--hosts", hostsPath, "--parallel", "4", "backup"});
        };

        QList<qint64> versions;
        const QList<QStringList> outcomes{
            {"backed-up", "backed-up", "backed-up", "backed-up"},
            {"unchanged", "unchanged", "unchanged", "unchanged"},
            {"unchanged", "backed-up", "unchanged", "unchanged"},
        };
        for (int round = 0; round < outcomes.size(); ++round) {
            if (round == 2)
                printers[1]->sim->setValue("darkness", "27");
            const CliRun run = backup();
            QVERIFY2(run.exitCode == 0, run.err.constData());
            const QJsonArray report = run.json().array();
            QCOMPARE(report.size(), 4);
            for (int i = 0; i < 4; ++i) {
                const QJsonObject host = report.at(i).toObject();
                QCOMPARE(QStringLiteral("%1:%2")
                             .arg(host.value("host").toString())
                             .arg(host.value("port").toInt()),
                         printers[i]->address);
                QCOMPARE(host.value("outcome").toString(), outcomes.at(round).at(i));
                QCOMPARE(host.value("serial").toString(), printers[i]->serial);
                QVERIFY(!host.value("model").toString().isEmpty());
                const qint64 version = qint64(host.value("version").toDouble());
                if (round == 0) {
                    versions.append(version);
                } else if (outcomes.at(round).at(i) == QLatin1String("unchanged")) {
                    QCOMPARE(version, versions.at(i));
                } else {
                    QVERIFY(version > versions.at(i));
                    versions[i] = version;
                }
                QVERIFY(!printers[i]->sim->stats().inConfigMode);
            }
            // No printer's journal write was lost or said to fail.
            QVERIFY2(!run.err.contains("journal"), run.err.constData());
            const QList<Journal::Entry> entries = entriesOf(journal);
            QCOMPARE(entries.size(), round == 2 ? 5 : 4);
            for (const Journal::Entry &entry : entries)
                QCOMPARE(entry.operation, Journal::operationName(Journal::Operation::Backup));
        }
        QCOMPARE(QSet<qint64>(versions.cbegin(), versions.cend()).size(), 4);
    }

    // A printer that cannot be reached fails alone; the others are kept and the exit code says
    // that something failed.
    void backupWithAnUnreachableHost()
    {
        Printer a(QStringLiteral("SN-A"));
        Printer b(QStringLiteral("SN-B"));
        const QString closed = closedAddress();
        QVERIFY(!a.address.isEmpty() && !b.address.isEmpty() && !closed.isEmpty());
        const QString hostsPath =
            writeFile(m_dir, "partly.txt",
                      a.address.toUtf8() + "\n" + closed.toUtf8() + "\n" + b.address.toUtf8());
        const QString journal = newJournal();
        const CliRun run =
            cli({"--journal", journal, "--hosts", hostsPath, "--parallel", "3", "backup"});
        QCOMPARE(run.exitCode, ExitFleetFailed);
        const QJsonArray report = run.json().array();
        QCOMPARE(report.size(), 3);
        QCOMPARE(report.at(0).toObject().value("outcome").toString(), QString("backed-up"));
        QCOMPARE(report.at(2).toObject().value("outcome").toString(), QString("backed-up"));
        const QJsonObject failed = report.at(1).toObject();
        QCOMPARE(failed.value("outcome").toString(), QString("failed"));
        QCOMPARE(failed.value("error").toString(), QString("Open Port Error"));
        QVERIFY(!failed.contains("version"));
        const QList<Journal::Entry> entries = entriesOf(journal);
        QCOMPARE(entries.size(), 2);
        const QSet<QString> kept{entries.at(0).printer.serialNumber,
                                 entries.at(1).printer.serialNumber};
        QCOMPARE(kept, (QSet<QString>{"SN-A", "SN-B"}));
    }

    // One printer by its port option, as every command.
    void backupOfOnePrinter()
    {
        Printer printer;
        const QString journal = newJournal();
        const QStringList line{"--journal", journal, "--tcp", printer.address, "backup"};
        const CliRun first = cli(line);
        QVERIFY2(first.exitCode == 0, first.err.constData());
        QCOMPARE(first.json().object().value("outcome").toString(), QString("backed-up"));
        QCOMPARE(first.json().object().value("serial").toString(), printer.serial);
        const CliRun second = cli(line);
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.json().object().value("outcome").toString(), QString("unchanged"));
        QCOMPARE(second.json().object().value("version"), first.json().object().value("version"));
        QCOMPARE(entriesOf(journal).size(), 1);
    }

    // The writes of the command line are kept on the time line of the printer a backup knows:
    // its device information is read once before the write. One that cannot be read leaves the
    // write going on, kept under the printer's address alone; nothing is read for a write that
    // sends nothing.
    void writesLandOnThePrinterBackupKnows_data()
    {
        QTest::addColumn<QStringList>("args");  // FILE: a settings file setting darkness to 21
        QTest::addColumn<QString>("operation"); // empty: the write sends nothing
        QTest::addColumn<bool>("infoReadable");
        QTest::newRow("set") << QStringList{"set", "darkness=21"} << "set" << true;
        QTest::newRow("apply") << QStringList{"apply", "FILE"} << "apply" << true;
        QTest::newRow("reset") << QStringList{"reset"} << "reset" << true;
        QTest::newRow("set --dry-run")
            << QStringList{"set", "--dry-run", "darkness=21"} << QString() << true;
        QTest::newRow("set, information unreadable")
            << QStringList{"set", "darkness=21"} << "set" << false;
    }

    void writesLandOnThePrinterBackupKnows()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, operation);
        QFETCH(bool, infoReadable);
        Printer printer(QStringLiteral("SN-WRITES-1"));
        QVERIFY(!printer.address.isEmpty());
        const QString journal = newJournal();
        QJsonObject known; // the backup's printer, as history lists it
        if (infoReadable) {
            QVERIFY(backUp(printer, journal) > 0);
            const QJsonArray listed =
                cli({"history", "--journal", journal, "--printer", printer.serial}, false)
                    .json()
                    .array();
            QCOMPARE(listed.size(), 1);
            known = listed.first().toObject();
            QVERIFY(!known.value("model").toString().isEmpty());
        } else {
            // The printer answers with no information at all; its settings read as ever.
            QVERIFY(printer.sim->setData(QJsonObject(), printer.sim->menuTemplate(),
                                         printer.sim->values()));
        }
        QString error;
        const QString file = m_dir.filePath("darkness.cfg");
        QVERIFY2(SettingsFile::write(file, {{"darkness", "21"}}, &error), qPrintable(error));
        QStringList line{"--journal", journal, "--tcp", printer.address};
        for (const QString &arg : std::as_const(args))
            line << (arg == QLatin1String("FILE") ? file : arg);
        printer.sim->clearCommandLog();

        const CliRun run = cli(line);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QStringList commands = printer.sim->stats().commandLog;
        QCOMPARE(commands.count("ReadDeviceInfo"), operation.isEmpty() ? 0 : 1);
        if (!operation.isEmpty()) {
            const auto written =
                std::max(commands.indexOf("WriteSettings"), commands.indexOf("ResetSettings"));
            QVERIFY2(written > commands.indexOf("ReadDeviceInfo"), qPrintable(commands.join(' ')));
        }
        QVERIFY(!printer.sim->stats().inConfigMode);

        const QJsonArray all = cli({"history", "--journal", journal}, false).json().array();
        QCOMPARE(all.size(), (infoReadable ? 1 : 0) + (operation.isEmpty() ? 0 : 1));
        if (operation.isEmpty())
            return;
        const QJsonObject kept = all.last().toObject();
        QCOMPARE(kept.value("operation").toString(), operation);
        QCOMPARE(kept.value("outcome").toString(),
                 Journal::outcomeName(Journal::Outcome::Succeeded));
        if (!infoReadable) {
            QVERIFY(kept.value("serial").toString().isEmpty());
            QVERIFY(kept.value("model").toString().isEmpty());
            QVERIFY(printer.address.startsWith(kept.value("address").toString()));
            return;
        }
        // Listed under the backup's serial number, as the same printer.
        const QJsonArray listed =
            cli({"history", "--journal", journal, "--printer", printer.serial}, false)
                .json()
                .array();
        QCOMPARE(listed.size(), 2);
        for (const char *field : {"serial", "model", "address", "portKind"})
            QCOMPARE(kept.value(field), known.value(field));
        const QList<Journal::Entry> entries = entriesOf(journal);
        QCOMPARE(entries.last().printerId, entries.first().printerId);
    }

    // A journal that cannot be used, and a command line that does not belong, leave every
    // printer alone.
    void backupRefused_data()
    {
        QTest::addColumn<bool>("foreignJournal");
        QTest::addColumn<QStringList>("args"); // HOSTS: a hosts file of the printer
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a journal, fleet")
            << true << QStringList{"--hosts", "HOSTS", "backup"} << ExitJournal << "";
        QTest::newRow("not a journal, one printer")
            << true << QStringList{"--tcp", "PRINTER", "backup"} << ExitJournal << "";
        QTest::newRow("--no-journal, fleet")
            << false << QStringList{"--hosts", "HOSTS", "--no-journal", "backup"} << ExitUsage
            << "--no-journal does not belong to backup";
        QTest::newRow("--no-journal, one printer")
            << false << QStringList{"--tcp", "PRINTER", "--no-journal", "backup"} << ExitUsage
            << "--no-journal does not belong to backup";
        QTest::newRow("--include-unique")
            << false << QStringList{"--hosts", "HOSTS", "--include-unique", "backup"} << ExitUsage
            << "--include-unique belongs to the apply";
        QTest::newRow("--dry-run")
            << false << QStringList{"--tcp", "PRINTER", "--dry-run", "backup"} << ExitUsage
            << "--dry-run belongs to the apply";
        QTest::newRow("--show-secrets")
            << false << QStringList{"--hosts", "HOSTS", "--show-secrets", "backup"} << ExitUsage
            << "--show-secrets does not belong to backup";
        QTest::newRow("an argument") << false << QStringList{"--tcp", "PRINTER", "backup", "x"}
                                     << ExitUsage << "Wrong number of arguments for backup";
        QTest::newRow("too many at once")
            << false << QStringList{"--hosts", "HOSTS", "--parallel", "65", "backup"} << ExitUsage
            << "--parallel needs a number from 1 to 64";
    }

    void backupRefused()
    {
        QFETCH(bool, foreignJournal);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        Printer printer;
        QVERIFY(!printer.address.isEmpty());
        const QByteArray foreign("not a journal, and it stays as it is");
        const QString journal =
            foreignJournal ? writeFile(m_dir, "foreign.sqlite", foreign) : newJournal();
        const QString hosts = writeFile(m_dir, "one.txt", printer.address.toUtf8() + "\n");
        QStringList line{"--journal", journal};
        for (const QString &arg : std::as_const(args))
            line << (arg == QLatin1String("HOSTS")     ? hosts
                     : arg == QLatin1String("PRINTER") ? printer.address
                                                       : arg);
        printer.sim->clearCommandLog();
        const CliRun run = cli(line);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QVERIFY(printer.sim->stats().commandLog.isEmpty());
        if (foreignJournal)
            QCOMPARE(contentOf(journal), foreign);
        else
            QVERIFY(entriesOf(journal).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliRestoreBackup)
#include "tst_cli_restore_backup.moc"
