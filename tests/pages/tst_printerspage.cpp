#include "datadispatcher.h"
#include "errortexts.h"
#include "fleetrunner.h"
#include "printerdiscovery.h"
#include "printerspage.h"
#include "settingsfile.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"
#include "testfolders.h"
#include "testpaths.h"
#include "uilanguage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>
#include <vector>

// The printers page: filling its list (an address, a hosts file), and runs of rureruvud-cli
// children against simulated printers on loopback, each on a port of its own, on the fast link.
class TestPrintersPage : public QObject
{
    Q_OBJECT

public:
    // Set in a child's environment: the program waits until it is killed.
    static constexpr const char *HangVariable = "RRV_TEST_HANG";

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;
    // The hung child's time-out: any time at all would do, the child never ends by itself.
    static constexpr int HungChildTimeoutMs = 500;
    // Generous: each child runs at the real process start-up plus a fast-link session.
    static constexpr int RunWaitMs = 120000;

    struct Printer
    {
        std::shared_ptr<SimulatedPrinter> sim = std::make_shared<SimulatedPrinter>();
        std::unique_ptr<SimTcpServer> server;
        int port = 0;

        Printer()
        {
            server = std::make_unique<SimTcpServer>(sim);
            if (server->listen(QHostAddress::LocalHost, 0))
                port = server->port();
        }
    };

    QTemporaryDir m_dir;
    QTranslator m_english;

    // A loopback port that nobody listens on (taken, then freed).
    static int closedPort()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        const int port = probe.serverPort();
        probe.close();
        return port;
    }

    static QStringList rows(const PrintersPage &page)
    {
        QStringList out;
        QTableWidget *table = page.table();
        for (int row = 0; row < table->rowCount(); ++row)
            out << table->item(row, PrintersPage::HostColumn)->text() + QLatin1Char(' ') +
                       table->item(row, PrintersPage::PortColumn)->text();
        return out;
    }

    static QString result(const PrintersPage &page, int row)
    {
        return page.table()->item(row, PrintersPage::ResultColumn)->text();
    }

    static int percent(const PrintersPage &page, int row)
    {
        return page.table()
            ->item(row, PrintersPage::ProgressColumn)
            ->data(PrintersPage::PercentRole)
            .toInt();
    }

    // A page that runs the CLI of this build, on the fast link, and records its question.
    static void prepare(PrintersPage &page, QStringList *questions)
    {
        page.runner()->setProgram(QStringLiteral(RRV_CLI));
        page.runner()->setFastLink(true);
        page.setConfirmer([questions](const QString &question) {
            questions->append(question);
            return true;
        });
    }

private slots:
    // The window's English texts, plural forms included.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(UiLanguage::loadEmbedded(m_english, QStringLiteral("en")));
        QCoreApplication::installTranslator(&m_english);
    }

    // The window finds the command line in its own folder (installed) or where the build tree
    // puts it; a file that cannot be run is no program.
    void findProgram()
    {
        QCOMPARE(FleetRunner::findProgram(testBinaryDir()),
                 QFileInfo(QStringLiteral(RRV_CLI)).canonicalFilePath());

        const QString installed = m_dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(installed));
        QCOMPARE(FleetRunner::findProgram(installed), QString());
        QFile program(installed + QStringLiteral("/rureruvud-cli"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        QCOMPARE(FleetRunner::findProgram(installed), QString()); // not executable
        QVERIFY(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));
        QCOMPARE(FleetRunner::findProgram(installed), QFileInfo(program).canonicalFilePath());
    }

    void progressLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("percent");
        QTest::newRow("bar") << "[################------------------------]  42% 2100/5000 bytes"
                             << 42;
        QTest::newRow("empty bar")
            << "[----------------------------------------]   0% 0/5000 bytes" << 0;
        QTest::newRow("full bar")
            << "[########################################] 100% 5000/5000 bytes" << 100;
        QTest::newRow("phase line") << "Sending the firmware" << -1;
        QTest::newRow("percent in a message") << "Disk 100% full" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void progressLines()
    {
        QFETCH(QString, line);
        QFETCH(int, percent);
        QCOMPARE(FleetRunner::progressOf(line), percent);
    }

    // A child's exit code, JSON and stderr become the row's line: the window's own texts for
    // what it knows, the child's last words for the rest.
    void resultTexts_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");

        const int apply = FleetRunner::ApplySettings;
        const int firmware = FleetRunner::LoadFirmware;
        QTest::newRow("applied two")
            << apply << 0 << QByteArray(R"({"applied":{"a":"1","b":"2"},"unchanged":[]})")
            << QByteArray() << true << "Applied 2 settings";
        QTest::newRow("nothing to write")
            << apply << 0 << QByteArray(R"({"applied":{},"unchanged":["a"]})") << QByteArray()
            << true << "Unchanged";
        QTest::newRow("no report") << apply << 0 << QByteArray("{\"applied") << QByteArray()
                                   << false << "rureruvud-cli gave no report";
        QTest::newRow("firmware report")
            << firmware << 0 << QByteArray(R"({"firmware":"wifi","bytes":3,"transferred":true})")
            << QByteArray() << true << "Firmware loaded";
        QTest::newRow("apply report for firmware")
            << firmware << 0 << QByteArray(R"({"applied":{}})") << QByteArray() << false
            << "rureruvud-cli gave no report";
        QTest::newRow("printer error") << apply << int(DataDispatcher::ERR_READ_KEY) << QByteArray()
                                       << QByteArray("communicate Error: ...\nwhy\n") << false
                                       << ErrorTexts::text(DataDispatcher::ERR_READ_KEY);
        QTest::newRow("firmware refused")
            << firmware << 20 << QByteArray() << QByteArray() << false
            << QCoreApplication::translate("MainWindow", "Firmware Update Error!");
        QTest::newRow("the child's words")
            << apply << 1 << QByteArray()
            << QByteArray("Import error: nothing in the file applies to this printer\n") << false
            << "Import error: nothing in the file applies to this printer";
        QTest::newRow("settings refused, by their captions")
            << apply << 1
            << QByteArray(R"({"refused":[{"key":"dk","setting":"Darkness","reason":"too dark"},)"
                          R"({"key":"tag","setting":"","reason":"too long"}]})")
            << QByteArray("Nothing was written: ...\ndk: too dark\n") << false
            << "Nothing was written: the printer refuses 2 settings of the file: Darkness, tag";
        QTest::newRow("nothing applies")
            << apply << 1 << QByteArray(R"({"refused":[],"applies":false})")
            << QByteArray("Nothing was written: ...\n") << false
            << "Nothing was written: nothing in the file applies to this printer.";
        QTest::newRow("no words") << apply << 3 << QByteArray() << QByteArray("\n\n") << false
                                  << "rureruvud-cli ended with code 3";
    }

    void resultTexts()
    {
        QFETCH(int, command);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        bool succeeded = !ok;
        QCOMPARE(
            FleetRunner::resultText(FleetRunner::Command(command), exitCode, out, err, &succeeded),
            text);
        QCOMPARE(succeeded, ok);
    }

    // The "Add" field: the connection dialog's address rule, an optional port, no twins.
    void addAddress_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("expected"); // the rows, "host port"
        QTest::addColumn<QString>("message");      // part of the last message; empty: none

        QTest::newRow("address, default port")
            << QStringList{"192.168.1.20"} << QStringList{"192.168.1.20 9100"} << QString();
        QTest::newRow("host name with port") << QStringList{" printer-7.local:9101 "}
                                             << QStringList{"printer-7.local 9101"} << QString();
        QTest::newRow("typing slip")
            << QStringList{"192.168.1."} << QStringList() << "Not a printer address";
        QTest::newRow("five parts")
            << QStringList{"10.0.0.1.5"} << QStringList() << "Not a printer address";
        QTest::newRow("port out of range")
            << QStringList{"10.0.0.1:70000"} << QStringList() << "Not a printer address";
        QTest::newRow("space inside")
            << QStringList{"my printer"} << QStringList() << "Not a printer address";
        QTest::newRow("empty") << QStringList{""} << QStringList() << "Not a printer address";
        QTest::newRow("same printer twice, case aside")
            << QStringList{"Printer-A.local", "printer-a.local:9100"}
            << QStringList{"Printer-A.local 9100"} << "in the list already";
        QTest::newRow("same host, other port")
            << QStringList{"10.0.0.9", "10.0.0.9:9101"}
            << QStringList{"10.0.0.9 9100", "10.0.0.9 9101"} << QString();
    }

    void addAddress()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);

        PrintersPage page;
        for (const QString &input : inputs) {
            page.addressEdit()->setText(input);
            page.addButton()->click();
        }
        QCOMPARE(rows(page), expected);
        if (message.isEmpty()) {
            QVERIFY2(page.messageLabel()->text().isEmpty(),
                     qPrintable(page.messageLabel()->text()));
            QVERIFY(page.addressEdit()->text().isEmpty()); // taken, so cleared
        } else {
            QVERIFY2(page.messageLabel()->text().contains(message),
                     qPrintable(page.messageLabel()->text()));
            QCOMPARE(page.addressEdit()->text(), inputs.last()); // kept for correcting
        }
        // A new row is checked: the operator picks out, not in.
        for (int row = 0; row < page.table()->rowCount(); ++row)
            QCOMPARE(page.table()->item(row, PrintersPage::HostColumn)->checkState(), Qt::Checked);
    }

    // A hosts file is read by the command line's parser: a malformed line refuses the file
    // and adds nothing; printers listed already are counted, not added twice.
    void hostsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("message");

        QTest::newRow("comments, ports, one listed already")
            << QByteArray("# floor 2\n10.0.0.7\n10.0.0.8:9101  # back room\n\n[fe80::1]:9102\n")
            << QStringList{"10.0.0.7 9100", "10.0.0.8 9101", "fe80::1 9102"}
            << "2 printers added from hosts.txt. 1 already in the list.";
        QTest::newRow("malformed line") << QByteArray("10.0.0.8\nnot a host\n")
                                        << QStringList{"10.0.0.7 9100"} << "hosts file line 2";
        QTest::newRow("twice in the file")
            << QByteArray("10.0.0.8\n10.0.0.8:9100\n") << QStringList{"10.0.0.7 9100"}
            << "the same printer as line 1";
        QTest::newRow("no host") << QByteArray("# nothing yet\n") << QStringList{"10.0.0.7 9100"}
                                 << "names no host";
    }

    void hostsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);

        PrintersPage page;
        QVERIFY(page.addAddress(QStringLiteral("10.0.0.7")));
        const QString path = writeFile(m_dir, QStringLiteral("hosts.txt"), content);
        QVERIFY(!path.isEmpty());
        page.setFileChooser([path](const QString &, const QString &) { return path; });
        page.hostsButton()->click();
        QCOMPARE(rows(page), expected);
        QVERIFY2(page.messageLabel()->text().contains(message),
                 qPrintable(page.messageLabel()->text()));
    }

    // Without an mDNS daemon (a build machine) "Find printers" says so on the page's line, never
    // in a message box, and printers can still be added by address.
    void discoveryUnavailableIsALine()
    {
        PrintersPage page;
        page.show();
        page.findButton()->click();
        QVERIFY(page.discovery());
        QTRY_VERIFY(page.discovery()->state() != PrinterDiscovery::Starting);
        if (page.discovery()->state() != PrinterDiscovery::Unavailable)
            QSKIP("an mDNS daemon answers on this machine");
        QVERIFY2(page.messageLabel()->text().contains(QStringLiteral("unavailable")),
                 qPrintable(page.messageLabel()->text()));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(page.addAddress(QStringLiteral("10.0.0.1")));
        QCOMPARE(page.table()->rowCount(), 1);
    }

    // Three printers checked, one of them unreachable, one more left unchecked: the reachable
    // ones store the file's value and report it, the unreachable one names the failure, the
    // unchecked one is not touched, and the summary counts them.
    void applyToCheckedPrinters()
    {
        std::vector<std::unique_ptr<Printer>> printers;
        for (int i = 0; i < 3; ++i) {
            printers.push_back(std::make_unique<Printer>());
            QVERIFY(printers.back()->port != 0);
        }
        const int closed = closedPort();
        QVERIFY(closed != 0);
        const QString untouched = printers[2]->sim->value(QStringLiteral("darkness"));
        QVERIFY(untouched != QLatin1String("24"));
        // One setting the printer holds already: counted as unchanged, not as applied.
        const QString settings = m_dir.filePath(QStringLiteral("fleet.cfg"));
        QVERIFY(SettingsFile::write(
            settings,
            QJsonObject{{"darkness", "24"},
                        {"printSpeed", printers[0]->sim->value(QStringLiteral("printSpeed"))}}));

        PrintersPage page;
        QStringList questions;
        prepare(page, &questions);
        const QString host = QStringLiteral("127.0.0.1");
        QVERIFY(page.addPrinter(host, printers[0]->port));
        QVERIFY(page.addPrinter(host, closed));
        QVERIFY(page.addPrinter(host, printers[1]->port));
        QVERIFY(page.addPrinter(host, printers[2]->port));
        page.table()->item(3, PrintersPage::HostColumn)->setCheckState(Qt::Unchecked);
        page.parallelSpin()->setValue(2);

        QSignalSpy done(page.runner(), &FleetRunner::allFinished);
        page.setFileChooser([settings](const QString &, const QString &) { return settings; });
        page.applyButton()->click();
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().contains(QStringLiteral("fleet.cfg")),
                 qPrintable(questions.first()));
        QVERIFY2(questions.first().contains(QStringLiteral("3 printers")),
                 qPrintable(questions.first()));
        QVERIFY(page.runner()->isRunning());
        QVERIFY(page.stopButton()->isEnabled());
        QVERIFY(!page.applyButton()->isEnabled());
        QVERIFY(done.wait(RunWaitMs));

        QCOMPARE(result(page, 0), QStringLiteral("Applied 1 setting"));
        QCOMPARE(percent(page, 0), 100);
        // The window's own text of the failure, the child's words beside it.
        QCOMPARE(result(page, 1), ErrorTexts::text(DataDispatcher::ERR_OPEN_PORT));
        const QString tip = page.table()->item(1, PrintersPage::ResultColumn)->toolTip();
        QVERIFY2(tip.contains(QStringLiteral("127.0.0.1:%1").arg(closed)), qPrintable(tip));
        QVERIFY(percent(page, 1) < 100);
        QCOMPARE(result(page, 2), QStringLiteral("Applied 1 setting"));
        QCOMPARE(percent(page, 2), 100);
        QCOMPARE(result(page, 3), QString());
        QCOMPARE(percent(page, 3), -1);
        QCOMPARE(page.summaryLabel()->text(), QStringLiteral("2 of 3 printers done, 1 failed"));
        QVERIFY(!page.stopButton()->isEnabled());
        QVERIFY(page.applyButton()->isEnabled());

        QCOMPARE(printers[0]->sim->value(QStringLiteral("darkness")), QStringLiteral("24"));
        QCOMPARE(printers[1]->sim->value(QStringLiteral("darkness")), QStringLiteral("24"));
        QCOMPARE(printers[2]->sim->value(QStringLiteral("darkness")), untouched);
        for (const auto &printer : printers)
            QVERIFY(!printer->sim->stats().inConfigMode);

        // Again: every checked printer holds the file's values now.
        QVERIFY(page.applySettingsFile(settings));
        QVERIFY(done.wait(RunWaitMs));
        QCOMPARE(result(page, 0), QStringLiteral("Unchanged"));
        QCOMPARE(result(page, 2), QStringLiteral("Unchanged"));
        QCOMPARE(result(page, 3), QString());
    }

    // A printer that names its settings its own way (not the sample printer's): the settings of
    // one printer in a file taken from another stay this printer's own unless the operator
    // includes them. Printer 1's static address once landed on printer 2, two printers with
    // one address.
    void settingsOfOnePrinterStayUnlessIncluded_data()
    {
        QTest::addColumn<bool>("include");
        QTest::newRow("left out") << false;
        QTest::newRow("included") << true;
    }
    void settingsOfOnePrinterStayUnlessIncluded()
    {
        QFETCH(bool, include);
        const QJsonObject menu{
            {"template",
             QJsonArray{QJsonObject{
                 {"section", "Setup"},
                 {"params", QJsonArray{QJsonObject{{"key", "print_density"},
                                                   {"ctrl", "number"},
                                                   {"range", QJsonObject{{"min", 1}, {"max", 15}}}},
                                       QJsonObject{{"key", "ip_address"}, {"ctrl", "ipv4"}},
                                       QJsonObject{{"key", "asset_tag"}, {"ctrl", "text"}},
                                       QJsonObject{{"key", "serial_number"}, {"ctrl", "text"}},
                                       QJsonObject{{"key", "wlan.psk"}, {"ctrl", "text"}}}}}}}};
        const auto values = [](const char *density, const char *address, const char *tag,
                               const char *serial, const char *psk) {
            return QJsonArray{QJsonObject{{"key", "print_density"}, {"val", density}},
                              QJsonObject{{"key", "ip_address"}, {"val", address}},
                              QJsonObject{{"key", "asset_tag"}, {"val", tag}},
                              QJsonObject{{"key", "serial_number"}, {"val", serial}},
                              QJsonObject{{"key", "wlan.psk"}, {"val", psk}}};
        };
        Printer second;
        QString error;
        QVERIFY2(second.sim->setData(second.sim->deviceInfo(), menu,
                                     values("4", "10.0.0.2", "T-2", "S2", "psk-two"), &error),
                 qPrintable(error));
        // The first printer's values, as its export holds them.
        const QString file = m_dir.filePath(QStringLiteral("first.cfg"));
        QVERIFY(SettingsFile::write(file, QJsonObject{{"print_density", "9"},
                                                      {"ip_address", "10.0.0.1"},
                                                      {"asset_tag", "T-1"},
                                                      {"serial_number", "S1"},
                                                      {"wlan.psk", "psk-one"}}));
        PrintersPage page;
        QStringList questions;
        prepare(page, &questions);
        QVERIFY(!page.includeUniqueBox()->isChecked());
        page.includeUniqueBox()->setChecked(include);
        QVERIFY(page.addPrinter(QStringLiteral("127.0.0.1"), second.port));
        QSignalSpy done(page.runner(), &FleetRunner::allFinished);
        QVERIFY(page.applySettingsFile(file));
        QVERIFY(done.wait(RunWaitMs));
        QCOMPARE(second.sim->value("print_density"), QString("9"));
        QCOMPARE(second.sim->value("ip_address"), QString(include ? "10.0.0.1" : "10.0.0.2"));
        QCOMPARE(second.sim->value("asset_tag"), QString(include ? "T-1" : "T-2"));
        QCOMPARE(second.sim->value("serial_number"), QString(include ? "S1" : "S2"));
        QCOMPARE(second.sim->value("wlan.psk"), QString(include ? "psk-one" : "psk-two"));
    }

    // Stop with one printer at a time: the one running finishes, the rest never start.
    void stopStartsNoFurtherPrinter()
    {
        std::vector<std::unique_ptr<Printer>> printers;
        for (int i = 0; i < 3; ++i)
            printers.push_back(std::make_unique<Printer>());
        const QString before = printers[1]->sim->value(QStringLiteral("darkness"));
        const QString settings = m_dir.filePath(QStringLiteral("stop.cfg"));
        QVERIFY(SettingsFile::write(settings, QJsonObject{{"darkness", "23"}}));

        PrintersPage page;
        QStringList questions;
        prepare(page, &questions);
        for (const auto &printer : printers)
            QVERIFY(page.addPrinter(QStringLiteral("127.0.0.1"), printer->port));
        page.parallelSpin()->setValue(1);
        QSignalSpy done(page.runner(), &FleetRunner::allFinished);
        QVERIFY(page.applySettingsFile(settings));
        page.stopButton()->click();
        QCOMPARE(done.count(), 0); // the first printer is still at work
        QVERIFY(done.wait(RunWaitMs));

        QCOMPARE(result(page, 0), QStringLiteral("Applied 1 setting"));
        QCOMPARE(result(page, 1), QStringLiteral("Not started"));
        QCOMPARE(result(page, 2), QStringLiteral("Not started"));
        QCOMPARE(printers[0]->sim->value(QStringLiteral("darkness")), QStringLiteral("23"));
        QCOMPARE(printers[1]->sim->value(QStringLiteral("darkness")), before);
        QCOMPARE(page.summaryLabel()->text(),
                 QStringLiteral("1 of 3 printers done, 0 failed, 2 not started"));
    }

    // A child that never ends is killed at the run's time-out and its row says so. The child is
    // this test program itself, told by its environment to wait for ever.
    void hungChildTimesOut()
    {
        const QString settings = m_dir.filePath(QStringLiteral("timeout.cfg"));
        QVERIFY(SettingsFile::write(settings, QJsonObject{{"darkness", "21"}}));
        PrintersPage page;
        QStringList questions;
        prepare(page, &questions);
        page.runner()->setProgram(QCoreApplication::applicationFilePath());
        page.runner()->setTimeoutMs(HungChildTimeoutMs);
        QVERIFY(page.addPrinter(QStringLiteral("127.0.0.1"), closedPort()));
        QSignalSpy done(page.runner(), &FleetRunner::allFinished);
        qputenv(HangVariable, "1");
        const bool started = page.applySettingsFile(settings);
        qunsetenv(HangVariable);
        QVERIFY(started);
        QVERIFY(done.wait(RunWaitMs));
        QCOMPARE(page.runner()->outcome(0), FleetRunner::TimedOut);
        QCOMPARE(result(page, 0), QStringLiteral("Timed out"));
        QCOMPARE(page.summaryLabel()->text(), QStringLiteral("0 of 1 printer done, 1 failed"));
    }

    // Firmware into the Wi-Fi module of two printers: the progress reaches its end and each
    // printer captured the image for that target.
    void firmwareIntoTwoPrinters()
    {
        Printer a;
        Printer b;
        QByteArray image(3000, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((i * 31) ^ (i >> 5));
        const QString path = writeFile(m_dir, QStringLiteral("module.bin"), image);
        QVERIFY(!path.isEmpty());

        PrintersPage page;
        QStringList questions;
        prepare(page, &questions);
        QVERIFY(page.addPrinter(QStringLiteral("127.0.0.1"), a.port));
        QVERIFY(page.addPrinter(QStringLiteral("127.0.0.1"), b.port));
        page.targetCombo()->setCurrentIndex(page.targetCombo()->findData(QStringLiteral("wifi")));
        page.setFileChooser([path](const QString &, const QString &) { return path; });
        QSignalSpy done(page.runner(), &FleetRunner::allFinished);
        page.firmwareButton()->click();
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.first().contains(QStringLiteral("module.bin")));
        QVERIFY(questions.first().contains(QStringLiteral("2 printers")));
        QVERIFY(questions.first().contains(page.targetCombo()->currentText()));
        QVERIFY(done.wait(RunWaitMs));

        for (int row = 0; row < 2; ++row) {
            QCOMPARE(result(page, row), QStringLiteral("Firmware loaded"));
            QCOMPARE(percent(page, row), 100);
        }
        for (Printer *printer : {&a, &b}) {
            QTRY_COMPARE(printer->sim->stats().completedDownloads, 1);
            QCOMPARE(printer->sim->stats().capturedImage, image);
            QCOMPARE(printer->sim->stats().capturedTarget, SimulatedPrinter::WifiTarget);
        }
    }

    // Without the command line nothing starts; a program that cannot be started fails each
    // printer with the reason, and the run still ends.
    void missingProgram()
    {
        const QString settings = m_dir.filePath(QStringLiteral("missing.cfg"));
        QVERIFY(SettingsFile::write(settings, QJsonObject{{"darkness", "20"}}));
        PrintersPage page;
        QStringList questions;
        prepare(page, &questions);
        QVERIFY(page.addPrinter(QStringLiteral("127.0.0.1"), closedPort()));
        QVERIFY(page.addPrinter(QStringLiteral("127.0.0.2"), 9100));

        page.runner()->setProgram(QString());
        QVERIFY(!page.applySettingsFile(settings));
        QVERIFY(
            page.messageLabel()->text().contains(QStringLiteral("rureruvud-cli was not found")));
        QCOMPARE(questions.size(), 0);

        page.runner()->setProgram(m_dir.filePath(QStringLiteral("no-such-program")));
        QSignalSpy done(page.runner(), &FleetRunner::allFinished);
        QVERIFY(page.applySettingsFile(settings));
        QTRY_COMPARE(done.count(), 1);
        for (int row = 0; row < 2; ++row) {
            QVERIFY2(
                result(page, row).startsWith(QStringLiteral("rureruvud-cli cannot be started")),
                qPrintable(result(page, row)));
            QCOMPARE(page.runner()->outcome(row), FleetRunner::Failed);
        }
        QCOMPARE(page.summaryLabel()->text(), QStringLiteral("0 of 2 printers done, 2 failed"));
        QVERIFY(page.applyButton()->isEnabled());
    }

    // Nothing is written without the operator's yes, nor to no printer, nor from a file every
    // printer would refuse.
    void refusedRuns()
    {
        Printer printer;
        const QString before = printer.sim->value(QStringLiteral("darkness"));
        const QString settings = m_dir.filePath(QStringLiteral("no.cfg"));
        QVERIFY(SettingsFile::write(settings, QJsonObject{{"darkness", "25"}}));
        const QString broken =
            writeFile(m_dir, QStringLiteral("broken.cfg"), "not a settings file");

        PrintersPage page;
        page.runner()->setProgram(QStringLiteral(RRV_CLI));
        int asked = 0;
        page.setConfirmer([&asked](const QString &) {
            ++asked;
            return false;
        });
        QVERIFY(!page.applySettingsFile(settings)); // an empty list
        QVERIFY(page.messageLabel()->text().contains(QStringLiteral("Check the printers")));
        QVERIFY(page.addPrinter(QStringLiteral("127.0.0.1"), printer.port));
        QVERIFY(!page.applySettingsFile(broken));
        QVERIFY(page.messageLabel()->text().contains(QStringLiteral("Import error")));
        QCOMPARE(asked, 0);
        QVERIFY(!page.applySettingsFile(settings)); // the operator says no
        QCOMPARE(asked, 1);
        QVERIFY(!page.runner()->isRunning());
        QCOMPARE(result(page, 0), QString());
        QCOMPARE(printer.sim->value(QStringLiteral("darkness")), before);
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(TestPrintersPage::HangVariable)) {
        QCoreApplication app(argc, argv);
        return app.exec(); // until killed
    }
    QApplication app(argc, argv);
    TestPrintersPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_printerspage.moc"
