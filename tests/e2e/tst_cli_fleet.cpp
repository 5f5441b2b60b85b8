/*
 * Runs the command-line program end to end through CliRun and checks its exit code, its standard
 * output (often JSON) and its standard error. Most cases start simulated printers served over
 * loopback TCP. Printer pairs a SimulatedPrinter with a SimTcpServer, so a case can set values
 * before a run and read the simulator's values and stats after it. Settings and hosts files are
 * written into one temporary directory shared by all cases, which initTestCase checks first. The
 * _data slots feed rows of refused command lines whose message, and sometimes exit code, must show
 * up on standard error while standard output stays empty.
 */
#include "clirun.h"
#include "settingsfile.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"
#include "testfolders.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// diff and fleet runs of rureruvud-cli against several simulated printers, each on a loopback
// port of its own, on the fast link.
class TestCliFleet : public QObject
{
    Q_OBJECT

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;

    // Exit codes the program must return, compared exactly; --help is also expected to list 40 for
    // diff and 30 for fleet.
    static constexpr int ExitUsage = 1;
    static constexpr int ExitFleetFailed = 30;
    static constexpr int ExitDifferent = 40;
    static constexpr int ExitFirmwareUnreadable = 21;

    struct Printer
    {
        // Passed to the server built in the constructor, so the test and the server work on the
        // same simulator: values set here are what the program reads.
        std::shared_ptr<SimulatedPrinter> sim = std::make_shared<SimulatedPrinter>();
        std::unique_ptr<SimTcpServer> server;
        QString address; // 127.0.0.1:PORT

        Printer()
        {
            server = std::make_unique<SimTcpServer>(sim);
            // Port 0 lets the system choose a free port. If listening fails, address stays empty,
            // and cases check that before building sources from it.
            if (server->listen(QHostAddress::LocalHost, 0))
                address = QStringLiteral("127.0.0.1:%1").arg(server->port());
        }
        // The "tcp:" prefix is the source form that diff accepts for a printer, as opposed to a
        // settings file or "defaults".
        QString source() const { return QStringLiteral("tcp:") + address; }
    };

    QTemporaryDir m_dir;

    // A loopback port that nobody listens on (taken, then freed).
    static QString closedAddress()
    {
        // Listening on port 0 reserves a free port. Closing it again leaves a port where
        // connections are refused. An empty string means no port could be taken, and the caller
        // checks for it.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return QString();
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("127.0.0.1:%1").arg(port);
    }

    // Returns the full path, or an empty string if SettingsFile::write fails. Cases that reuse a
    // name overwrite the earlier file.
    QString writeSettings(const QString &name, const QJsonObject &values)
    {
        const QString path = m_dir.filePath(name);
        return SettingsFile::write(path, values) ? path : QString();
    }

    // Every run except the --help check gets --fast in front of its own arguments.
    static CliRun cli(const QStringList &args)
    {
        return CliRun::run(QStringList{QStringLiteral("--fast")} + args);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void diffOfTwoPrintersWithOneChangedValue()
    {
        Printer a;
        Printer b;
        QVERIFY(!a.address.isEmpty() && !b.address.isEmpty());
        // Only b changes, so exactly one difference is expected. Its "a" value is read from the
        // simulator, so the case does not depend on the default darkness.
        b.sim->setValue(QStringLiteral("darkness"), QStringLiteral("22"));

        const CliRun json = cli({"diff", a.source(), b.source(), "--json"});
        QVERIFY(json.finished);
        QCOMPARE(json.exitCode, ExitDifferent);
        const QJsonObject report = json.json().object();
        // The default of true makes a missing "equal" key fail the comparison instead of passing
        // it.
        QCOMPARE(report.value("equal").toBool(true), false);
        QCOMPARE(report.value("differences").toArray(),
                 (QJsonArray{QJsonObject{{"key", "darkness"},
                                         {"page", "Print Quality"},
                                         {"label", "Darkness"},
                                         {"a", a.sim->value("darkness")},
                                         {"b", "22"}}}));
        // Reading the settings must leave both simulators out of config mode.
        QVERIFY(!a.sim->stats().inConfigMode && !b.sim->stats().inConfigMode);

        const CliRun table = cli({"diff", a.source(), b.source()});
        QCOMPARE(table.exitCode, ExitDifferent);
        const QList<QByteArray> lines = table.out.trimmed().split('\n');
        // Output is trimmed before splitting, so a trailing newline does not add an empty fifth
        // line.
        QCOMPARE(lines.size(), 4); // A:, B:, the header and one row
        // simplified() collapses the table's column padding to single spaces, so the row compares
        // the same whatever the column widths.
        QCOMPARE(lines.at(3).simplified(), QByteArray("darkness Print Quality Darkness ") +
                                               a.sim->value("darkness").toUtf8() + " 22");
    }

    void equalPrintersExitZero()
    {
        Printer a;
        Printer b;
        const CliRun run = cli({"diff", a.source(), b.source()});
        QCOMPARE(run.exitCode, 0);
        // Equal sources print nothing at all, not even a header.
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.isEmpty(), run.err.constData());
    }

    // A file holds a part of the settings: only its keys are compared, numbers at the item's
    // decimals, and a passphrase reads *** unless asked for.
    void diffOfFileAndPrinter()
    {
        Printer printer;
        // Written back as gap + "00", for example "3.000". At the item's decimals that equals
        // "3.0", so gapLength must not be among the two differences.
        const QString gap = printer.sim->value("gapLength"); // "3.0"
        const QString path =
            writeSettings("part.cfg", QJsonObject{{"darkness", "20"},
                                                  {"gapLength", gap + "00"},
                                                  {"wifiPassphrase", "other-secret-1"}});
        QVERIFY(!path.isEmpty());
        const CliRun run = cli({"diff", path, printer.source(), "--json"});
        QCOMPARE(run.exitCode, ExitDifferent);
        const QJsonArray rows = run.json().object().value("differences").toArray();
        // Rows come in the order darkness, then wifiPassphrase, and both sides of the passphrase
        // row are masked.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).toObject().value("key").toString(), QString("darkness"));
        QCOMPARE(rows.at(0).toObject().value("a").toString(), QString("20"));
        QCOMPARE(rows.at(1).toObject().value("key").toString(), QString("wifiPassphrase"));
        QCOMPARE(rows.at(1).toObject().value("a").toString(), QString("***"));
        QCOMPARE(rows.at(1).toObject().value("b").toString(), QString("***"));
        // Searches the whole output, not just the row fields, for either passphrase.
        QVERIFY(!run.out.contains("other-secret-1"));
        QVERIFY(!run.out.contains(printer.sim->value("wifiPassphrase").toUtf8()));

        const CliRun shown = cli({"diff", path, printer.source(), "--json", "--show-secrets"});
        QCOMPARE(shown.exitCode, ExitDifferent);
        QVERIFY(shown.out.contains("other-secret-1"));
    }

    void diffRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Each message only has to occur somewhere in standard error.
        QTest::newRow("defaults against a file")
            << QStringList{"diff", "defaults", "x.cfg"} << "needs a printer on the other side";
        QTest::newRow("defaults twice")
            << QStringList{"diff", "defaults", "defaults"} << "needs a printer on the other side";
        QTest::newRow("one source") << QStringList{"diff", "tcp:127.0.0.1"} << "diff A B";
        // 70000 is above the largest TCP port, 65535.
        QTest::newRow("bad tcp port")
            << QStringList{"diff", "tcp:127.0.0.1:70000", "defaults"} << "tcp: needs HOST";
        // --tcp cannot be combined with diff's own sources.
        QTest::newRow("port option")
            << QStringList{"--tcp", "127.0.0.1", "diff", "a.cfg", "b.cfg"} << "not with --tcp";
        QTest::newRow("json elsewhere")
            << QStringList{"--json", "--tcp", "127.0.0.1", "values"} << "--json belongs to diff";
    }

    void diffRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const CliRun run = cli(args);
        QCOMPARE(run.exitCode, ExitUsage);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    }

    // One printer of the list cannot be reached: the others are written all the same, the
    // report names the failure, and the exit code says that something failed.
    void fleetApplyWithOneUnreachableHost()
    {
        // Each Printer lives on the heap, so its object keeps one address while the vector grows.
        std::vector<std::unique_ptr<Printer>> printers;
        for (int i = 0; i < 3; ++i)
            printers.push_back(std::make_unique<Printer>());
        const QString closed = closedAddress();
        QVERIFY(!closed.isEmpty());
        // The file mixes a comment line, a blank line and a trailing comment after an address. The
        // unreachable host is the second entry, and the report must follow the file's order.
        const QByteArray hosts = "# test fleet\n" + printers[0]->address.toUtf8() + "\n\n" +
                                 closed.toUtf8() + "   # switched off\n" +
                                 printers[1]->address.toUtf8() + "\n" +
                                 printers[2]->address.toUtf8() + "\n";
        const QString hostsPath = writeFile(m_dir, "hosts.txt", hosts);
        const QString settings = writeSettings("fleet.cfg", QJsonObject{{"darkness", "24"}});
        QVERIFY(!hostsPath.isEmpty() && !settings.isEmpty());

        // --parallel 4 is more than the four hosts, yet the report must still come in file order,
        // as the loop below checks.
        const CliRun run = cli({"--hosts", hostsPath, "--parallel", "4", "apply", settings});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, ExitFleetFailed);
        const QJsonArray report = run.json().array();
        QCOMPARE(report.size(), 4);
        const QStringList order{printers[0]->address, closed, printers[1]->address,
                                printers[2]->address};
        for (int i = 0; i < report.size(); ++i) {
            const QJsonObject host = report.at(i).toObject();
            // The report gives host and port as separate fields, which are joined back into the
            // file's HOST:PORT form.
            QCOMPARE(QStringLiteral("%1:%2")
                         .arg(host.value("host").toString())
                         .arg(host.value("port").toInt()),
                     order.at(i));
            QVERIFY(host.value("seconds").isDouble());
            // Index 1 is the closed address. It has an error and a reason but no result.
            if (i == 1) {
                QCOMPARE(host.value("outcome").toString(), QString("failed"));
                QCOMPARE(host.value("error").toString(), QString("Open Port Error"));
                QVERIFY(host.value("reason").toString().contains(closed));
                QVERIFY(!host.contains("result"));
            } else {
                QCOMPARE(host.value("outcome").toString(), QString("ok"));
                QCOMPARE(host.value("result").toObject().value("applied").toObject(),
                         (QJsonObject{{"darkness", "24"}}));
            }
        }
        // The failure of one host must not stop the writes to the three reachable printers.
        for (const auto &printer : printers) {
            QCOMPARE(printer->sim->value("darkness"), QString("24"));
            QVERIFY(!printer->sim->stats().inConfigMode);
        }
        // One line of progress per printer.
        QCOMPARE(run.err.count('\n'), 4);
        // The progress line for a failed host reads ADDRESS: failed: ERROR.
        QVERIFY2(run.err.contains(closed.toUtf8() + ": failed: Open Port Error"),
                 run.err.constData());
    }

    // Each printer against the same file: the one that holds another value differs.
    void fleetDiffAgainstFile()
    {
        Printer a;
        Printer b;
        b.sim->setValue(QStringLiteral("darkness"), QStringLiteral("9"));
        const QString hostsPath =
            writeFile(m_dir, "diff-hosts.txt", (a.address + "\n" + b.address + "\n").toUtf8());
        const QString settings = writeSettings(
            "diff.cfg", QJsonObject{{"darkness", a.sim->value(QStringLiteral("darkness"))}});
        const CliRun run = cli({"--hosts", hostsPath, "--parallel", "2", "diff", settings});
        // One differing host gives exit 40, not the fleet failure code 30.
        QCOMPARE(run.exitCode, ExitDifferent);
        const QJsonArray report = run.json().array();
        QCOMPARE(report.size(), 2);
        // In each host's result the printer is side a and the file is side b, so the differing
        // row's "a" reads b's "9".
        QCOMPARE(report.at(0).toObject().value("result").toObject().value("equal").toBool(), true);
        const QJsonObject second = report.at(1).toObject().value("result").toObject();
        QCOMPARE(second.value("equal").toBool(true), false);
        QCOMPARE(second.value("differences").toArray().size(), 1);
        QCOMPARE(second.value("differences").toArray().at(0).toObject().value("a").toString(),
                 QString("9"));
    }

    void malformedHostsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("space inside") << QByteArray("# list\n127.0.0.1\nprinter one\n")
                                      << "hosts file line 3: not HOST or HOST:PORT";
        QTest::newRow("port out of range")
            << QByteArray("127.0.0.1:65536\n") << "hosts file line 1: not HOST or HOST:PORT";
        QTest::newRow("twice") << QByteArray("a.example:9100\n\nA.example\n")
                               << "line 3: the same printer as line 1";
        // A file with only comments and blank lines is refused as naming no host.
        QTest::newRow("no host") << QByteArray("# nothing yet\n\n") << "names no host";
    }

    void malformedHostsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString path = writeFile(m_dir, "bad-hosts.txt", content);
        const CliRun run = cli({"--hosts", path, "values"});
        QCOMPARE(run.exitCode, ExitUsage);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    }

    // Refused before any printer is contacted (the one host listens nowhere: a run that tried
    // it would end with the fleet's failure code instead).
    void fleetRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("parallel 0") << QStringList{"--parallel", "0", "values"}
                                    << "--parallel needs a number from 1 to 64" << ExitUsage;
        QTest::newRow("parallel 65") << QStringList{"--parallel", "65", "values"}
                                     << "--parallel needs a number from 1 to 64" << ExitUsage;
        // reset is not among the commands that --hosts accepts.
        QTest::newRow("reset") << QStringList{"reset"} << "--hosts takes values, apply"
                               << ExitUsage;
        QTest::newRow("port option") << QStringList{"--tcp", "127.0.0.1", "values"}
                                     << "--hosts takes the place of --tcp" << ExitUsage;
        QTest::newRow("set without =")
            << QStringList{"set", "darkness"} << "Not a setting: \"darkness\"" << ExitUsage;
        QTest::newRow("apply: no such file") << QStringList{"apply", "missing.cfg"}
                                             << "The settings file cannot be used" << ExitUsage;
        // An unreadable firmware file has its own exit code, 21, not the usage code.
        QTest::newRow("firmware: no such file")
            << QStringList{"firmware", "missing.bin"} << "Firmware cannot be read!"
            << ExitFirmwareUnreadable;
    }

    void fleetRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(int, exitCode);
        const QString path = writeFile(m_dir, "one-host.txt", "127.0.0.1:9\n");
        const CliRun run = cli(QStringList{"--hosts", path} + args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    }

    // The fleet as an operator runs it: one simulator program per printer, each on a free port
    // it announces, written to all at once and read back.
    void fleetOfSimulatorPrograms()
    {
        constexpr int Programs = 3;
        std::vector<std::unique_ptr<QProcess>> sims;
        QByteArray hosts;
        // Each process gets terminate() and up to 5 seconds to finish. This runs on the failure
        // path and after the runs, so no simulator outlives the case.
        const auto stopAll = [&sims] {
            for (const auto &sim : sims) {
                sim->terminate();
                sim->waitForFinished(5000);
            }
        };
        for (int i = 0; i < Programs; ++i) {
            sims.push_back(std::make_unique<QProcess>());
            QProcess &sim = *sims.back();
            // RRV_SIM names the simulator program. Port 0 makes it pick a free port, which it
            // announces in its banner.
            sim.setProgram(QStringLiteral(RRV_SIM));
            sim.setArguments({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")});
            sim.start();
            QByteArray banner;
            // Waits up to 50 times 200 ms for "ready", collecting output as it arrives, possibly
            // in pieces.
            for (int tries = 0; tries < 50 && !banner.contains("ready"); ++tries) {
                sim.waitForReadyRead(200);
                banner += sim.readAllStandardOutput();
            }
            // Captures the HOST:PORT that follows "tcp: " in the banner.
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("tcp: ([0-9.]+:[0-9]+)"))
                    .match(QString::fromUtf8(banner));
            // QFAIL returns from the case, so the simulators are stopped first. The banner becomes
            // the failure message.
            if (!match.hasMatch()) {
                stopAll();
                QFAIL(banner.constData());
            }
            hosts += match.captured(1).toUtf8() + '\n';
        }
        const QString hostsPath = writeFile(m_dir, "programs.txt", hosts);
        // Both runs happen while the simulators are up. The checks come only after stopAll,
        // because a failing QCOMPARE returns early and would leave the processes running.
        const CliRun set = cli({"--hosts", hostsPath, "--parallel", "3", "set", "darkness=23"});
        const CliRun values = cli({"--hosts", hostsPath, "--parallel", "3", "values"});
        stopAll();
        QCOMPARE(set.exitCode, 0);
        QCOMPARE(values.exitCode, 0);
        const QJsonArray written = set.json().array();
        const QJsonArray read = values.json().array();
        QCOMPARE(written.size(), Programs);
        QCOMPARE(read.size(), Programs);
        for (int i = 0; i < Programs; ++i) {
            QCOMPARE(
                written.at(i).toObject().value("result").toObject().value("written").toObject(),
                (QJsonObject{{"darkness", "23"}}));
            // Counts the darkness items, so the value must appear exactly once in each printer's
            // listing and read 23.
            int darkness = 0;
            for (const QJsonValue &item : read.at(i).toObject().value("result").toArray()) {
                if (item.toObject().value("key").toString() == QLatin1String("darkness")) {
                    QCOMPARE(item.toObject().value("val").toString(), QString("23"));
                    ++darkness;
                }
            }
            QCOMPARE(darkness, 1);
        }
    }

    void helpNamesDiffAndFleetRuns()
    {
        // Runs without --fast, directly through CliRun::run.
        const CliRun run = CliRun::run({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        // The indented "40" and "30" entries check the exit code table in the help text.
        for (const char *text : {"diff A B", "tcp:HOST[:PORT]", "defaults", "--hosts <FILE>",
                                 "--parallel <N>", "--json", "   40  diff", "   30  fleet"})
            QVERIFY2(run.out.contains(text), text);
    }

    void parallelWithoutHosts()
    {
        // --parallel is refused without --hosts, even when --tcp names a printer.
        const CliRun run = cli({"--parallel", "2", "--tcp", "127.0.0.1", "values"});
        QCOMPARE(run.exitCode, ExitUsage);
        QVERIFY(run.err.contains("--parallel belongs to --hosts"));
    }
};

// QTEST_MAIN supplies main. The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestCliFleet)
#include "tst_cli_fleet.moc"
