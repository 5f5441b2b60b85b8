/*
 * Runs the command-line program as a child process through CliRun and checks its exit code,
 * standard output and standard error, and what reached a SimulatedPrinter. Each test builds its
 * printer and link by itself, over one of four links. Serial and USB use a SimPtyPort
 * pseudo-terminal over a printer the test keeps a pointer to, so it can read the printer's state
 * after each run. USB also needs a device tree in a temporary folder, which two environment
 * variables point the program at. The parallel-port case names a file that is never created. The
 * last case starts the separate simulator program and talks to it over the TCP port it announces.
 */
#include "clirun.h"
#include "clisession.h"
#include "simptyport.h"
#include "simulatedprinter.h"
#include "testfolders.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// rureruvud-cli over a serial pseudo-terminal and a USB printer stand-in, and against the
// rureruvud-printer-sim program itself, at the real pacing.
class TestCliPorts : public QObject
{
    Q_OBJECT

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;

private slots:
    void serial()
    {
        auto printer = std::make_shared<SimulatedPrinter>();
        // The port and the test share the same printer, so values set through the command line can
        // be read back directly.
        SimPtyPort pty(printer, SimPtyPort::SerialMode);
        QString error;
        QVERIFY2(pty.open(&error), qPrintable(error));
        // The download is complete once no image byte has come for this long.
        pty.setDownloadIdleMs(300);
        // Each run copies this list before appending its command, so the port options stay the
        // same for every run.
        const QStringList port{QStringLiteral("--serial"), pty.slavePath()};

        const CliRun info = CliRun::run(QStringList(port) << QStringLiteral("info"));
        QCOMPARE(info.exitCode, CliSession::ExitOk);
        // The whole device information must match, not just a few fields.
        QCOMPARE(info.json().object(), printer->deviceInfo());

        const CliRun set = CliRun::run(QStringList(port)
                                       << QStringLiteral("set") << QStringLiteral("darkness=12"));
        QVERIFY2(set.exitCode == CliSession::ExitOk, set.err.constData());
        QCOMPARE(printer->value(QStringLiteral("darkness")), QStringLiteral("12"));

        QTemporaryDir dir;
        // Byte i is 255 - (i % 251): 0 gives 255, 250 gives 5, 251 gives 255 again, so a lost or
        // repeated byte shifts every byte after it and cannot go unseen.
        QByteArray image(3000, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(255 - (i % 251));
        const QString path = dir.filePath(QStringLiteral("eth.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(image);
        file.close();
        const CliRun firmware = CliRun::run(QStringList(port) << QStringLiteral("firmware") << path
                                                              << QStringLiteral("--target")
                                                              << QStringLiteral("ethernet"));
        QVERIFY2(firmware.exitCode == CliSession::ExitOk, firmware.err.constData());
        // This polls because the download only counts as complete after the 300 ms pause, which
        // may end after the program has exited.
        QTRY_COMPARE(printer->stats().completedDownloads, 1);
        const QByteArray captured = printer->stats().capturedImage;
        // firstDiff ends as the length of the common prefix; if one array is a prefix of the
        // other, it is the shorter array's length.
        int firstDiff = 0;
        while (firstDiff < qMin(captured.size(), image.size()) &&
               captured.at(firstDiff) == image.at(firstDiff))
            ++firstDiff;
        // On failure, the message gives both sizes and up to eight captured bytes in hex from the
        // first difference.
        QVERIFY2(captured == image,
                 qPrintable(QStringLiteral("%1 of %2 bytes, first difference at %3: %4")
                                .arg(captured.size())
                                .arg(image.size())
                                .arg(firstDiff)
                                .arg(QString::fromLatin1(captured.mid(firstDiff, 8).toHex(' ')))));
        // The target must come from --target ethernet.
        QCOMPARE(printer->stats().capturedTarget, SimulatedPrinter::EthernetTarget);
    }

    void usb()
    {
        auto printer = std::make_shared<SimulatedPrinter>();
        SimPtyPort node(printer, SimPtyPort::UsbMode);
        QString error;
        QVERIFY2(node.open(&error), qPrintable(error));
        QTemporaryDir dir;
        // The tree is built under the temporary folder; the program finds it only through the two
        // variables set below.
        QVERIFY2(node.createUsbTree(dir.path(), QStringLiteral("lp0"), QStringLiteral("Sim"),
                                    QStringLiteral("LP-4T"), QStringLiteral("SIM0001"), &error),
                 qPrintable(error));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RRV_USB_SYSFS_ROOT"), dir.filePath(QStringLiteral("sys")));
        env.insert(QStringLiteral("RRV_USB_DEV_DIR"), dir.filePath(QStringLiteral("dev")));

        const CliRun info = CliRun::run({"--usb", "0", "info"}, 60000, env);
        QVERIFY2(info.exitCode == CliSession::ExitOk, info.err.constData());
        QCOMPARE(info.json().object(), printer->deviceInfo());

        const CliRun values = CliRun::run({"--usb", "0", "values", "--show-secrets"}, 60000, env);
        QVERIFY2(values.exitCode == CliSession::ExitOk, values.err.constData());
        // With --show-secrets the listing must equal the simulator's values in full.
        QCOMPARE(values.json().array(), printer->values());

        // Only one printer is attached: number 1 does not exist.
        const CliRun missing = CliRun::run({"--usb", "1", "values"}, 60000, env);
        // The exit code is the dispatcher's open-port error number.
        QCOMPARE(missing.exitCode, int(DataDispatcher::ERR_OPEN_PORT));
        QVERIFY(missing.err.contains("Open Port Error"));
    }

    // A parallel port without a printer: nothing is read back over it, so the failed write
    // must be what ends the command, never a printed page or a firmware transfer.
    void lptWithoutPrinter_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("test page") << QStringList{"test-page"};
        QTest::newRow("label position") << QStringList{"label-position"};
        // IMAGE is replaced with the real image path before the run.
        QTest::newRow("firmware") << QStringList{"firmware", "IMAGE"};
    }

    void lptWithoutPrinter()
    {
        QFETCH(QStringList, command);
        QTemporaryDir dir;
        QFile image(dir.filePath(QStringLiteral("fw.bin")));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write(QByteArray(3000, 'f'));
        image.close();
        // Only the firmware row contains IMAGE; the other commands pass through unchanged.
        command.replaceInStrings(QStringLiteral("IMAGE"), image.fileName());
        const CliRun run = CliRun::run(
            QStringList{QStringLiteral("--lpt"), dir.filePath(QStringLiteral("lp9"))} + command);
        // The run must have ended by itself rather than hung.
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, int(DataDispatcher::ERR_OPEN_PORT));
        QVERIFY(run.out.isEmpty());
        // trimmed() drops the trailing line end, so the two-line message is compared exactly.
        QCOMPARE(run.err.trimmed(), QByteArray("communicate Error: Open Port Error\n"
                                               "The command could not be written to the printer."));
    }

    // The printer program as an operator starts it: a free port, announced on its output.
    void simulatorProgram()
    {
        QProcess sim;
        sim.setProgram(QStringLiteral(RRV_SIM));
        // Port 0 makes the system pick a free port, which the program then prints.
        sim.setArguments({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")});
        sim.start();
        QVERIFY(sim.waitForStarted(5000));
        QByteArray banner;
        // The loop waits at most 50 times 200 ms, about ten seconds, for the word "ready" in the
        // output.
        for (int i = 0; i < 50 && !banner.contains("ready"); ++i) {
            sim.waitForReadyRead(200);
            banner += sim.readAllStandardOutput();
        }
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("tcp: ([0-9.]+:[0-9]+)"))
                .match(QString::fromUtf8(banner));
        QVERIFY2(match.hasMatch(), banner.constData());

        const CliRun info = CliRun::run({"--tcp", match.captured(1), "info"});
        const CliRun labels = CliRun::run({"--tcp", match.captured(1), "label-position"});
        // The simulator is stopped before any check, because a failed QCOMPARE returns early from
        // the test.
        sim.terminate();
        sim.waitForFinished(5000);
        QCOMPARE(info.exitCode, CliSession::ExitOk);
        QCOMPARE(info.json().object().value(QStringLiteral("model")).toString(),
                 QStringLiteral("LP-4T"));
        QCOMPARE(labels.exitCode, CliSession::ExitOk);
        // The extra parentheses keep the braces' comma from splitting the macro's arguments.
        QCOMPARE(labels.json().object(), (QJsonObject{{"labelPosition", true}}));
    }
};

QTEST_GUILESS_MAIN(TestCliPorts)
#include "tst_cli_ports.moc"
