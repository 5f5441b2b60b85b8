#include "clirun.h"
#include "clisession.h"
#include "journal.h"
#include "keystore.h"
#include "printerapi.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"
#include "testfolders.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// rureruvud-cli against the simulated printer over TCP on loopback, at the real pacing.
class TestCliTcp : public QObject
{
    Q_OBJECT

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;

    // A number far beyond what any setting holds, and still within one command-line argument.
    static constexpr int LongNumberDigits = 100000;

    std::shared_ptr<SimulatedPrinter> m_printer;
    std::unique_ptr<SimTcpServer> m_server;
    QString m_address;

    QStringList port() const { return {QStringLiteral("--tcp"), m_address}; }

    static QString valueOf(const QJsonArray &values, const QString &key)
    {
        for (const QJsonValue &item : values) {
            if (item.toObject().value(QStringLiteral("key")).toString() == key)
                return item.toObject().value(QStringLiteral("val")).toString();
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        m_printer = std::make_shared<SimulatedPrinter>();
        m_server = std::make_unique<SimTcpServer>(m_printer);
        QVERIFY2(m_server->listen(QHostAddress::LocalHost, 0), qPrintable(m_server->errorString()));
        m_address = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
    }

    void info()
    {
        const CliRun run = CliRun::run(port() << QStringLiteral("info"));
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, CliSession::ExitOk);
        QCOMPARE(run.json().object(), m_printer->deviceInfo());
        QVERIFY(!m_printer->stats().inConfigMode); // left after the command
    }

    void valuesSetAndReadBack()
    {
        const QString before = m_printer->value(QStringLiteral("gapLength"));
        const CliRun values =
            CliRun::run(port() << QStringLiteral("values") << QStringLiteral("--show-secrets"));
        QCOMPARE(values.exitCode, CliSession::ExitOk);
        QCOMPARE(values.json().array(), m_printer->values());

        const CliRun set =
            CliRun::run(port() << QStringLiteral("set") << QStringLiteral("gapLength=4.5"));
        QCOMPARE(set.exitCode, CliSession::ExitOk);
        QCOMPARE(set.json().object().value(QStringLiteral("written")).toObject(),
                 (QJsonObject{{"gapLength", "4.5"}}));
        QCOMPARE(m_printer->value(QStringLiteral("gapLength")), QStringLiteral("4.5"));

        const CliRun again = CliRun::run(port() << QStringLiteral("values"));
        QCOMPARE(again.exitCode, CliSession::ExitOk);
        QCOMPARE(valueOf(again.json().array(), QStringLiteral("gapLength")), QStringLiteral("4.5"));
        // Without --show-secrets a passphrase reads ***.
        const QString passphrase = m_printer->value(QStringLiteral("wifiPassphrase"));
        QVERIFY(!passphrase.isEmpty());
        QCOMPARE(valueOf(again.json().array(), QStringLiteral("wifiPassphrase")),
                 QStringLiteral("***"));
        QVERIFY(!again.out.contains(passphrase.toUtf8()));

        const CliRun reset = CliRun::run(port() << QStringLiteral("reset"));
        QCOMPARE(reset.exitCode, CliSession::ExitOk);
        QCOMPARE(reset.json().object(), (QJsonObject{{"reset", true}}));
        QCOMPARE(m_printer->value(QStringLiteral("gapLength")), before);
    }

    // Every write of the command line is kept in the history journal, named after its command;
    // --no-journal keeps nothing, and a journal that cannot be used is said on stderr while the
    // write goes on and the file is left as it was.
    void writesAreKeptInTheJournal_data()
    {
        QTest::addColumn<QString>("journal"); // "journal", "none" (--no-journal), "foreign"
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("operation"); // empty: no version kept
        QTest::newRow("set") << "journal"
                             << "set" << Journal::operationName(Journal::Operation::Set);
        QTest::newRow("reset") << "journal"
                               << "reset" << Journal::operationName(Journal::Operation::Reset);
        QTest::newRow("--no-journal") << "none"
                                      << "set" << QString();
        QTest::newRow("not a journal") << "foreign"
                                       << "set" << QString();
    }
    void writesAreKeptInTheJournal()
    {
        QFETCH(QString, journal);
        QFETCH(QString, command);
        QFETCH(QString, operation);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
        const QByteArray foreign("not a journal, and it stays as it is");
        if (journal == QLatin1String("foreign")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(foreign);
        }
        const QString before = m_printer->value(QStringLiteral("gapLength"));
        QStringList args = port() << QStringLiteral("--journal") << path << command;
        if (command == QLatin1String("set"))
            args << QStringLiteral("gapLength=4.5");
        if (journal == QLatin1String("none"))
            args << QStringLiteral("--no-journal");
        const CliRun run = CliRun::run(args);
        QCOMPARE(run.exitCode, CliSession::ExitOk);
        // The write went on in every case.
        QCOMPARE(m_printer->value(QStringLiteral("gapLength")),
                 command == QLatin1String("set") ? QStringLiteral("4.5") : before);

        if (journal == QLatin1String("none")) {
            QVERIFY(!QFile::exists(path));
        } else if (journal == QLatin1String("foreign")) {
            QVERIFY2(run.err.contains("Going on without the history journal."), run.err);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), foreign);
        } else {
            Journal kept;
            QVERIFY(kept.open(path, Journal::OpenMode::ExistingOnly));
            const QList<Journal::Entry> entries = kept.entries();
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries.first().operation, operation);
            QCOMPARE(entries.first().outcome, Journal::outcomeName(Journal::Outcome::Succeeded));
            QCOMPARE(entries.first().printer.address, m_address);
            Journal::Version version;
            QVERIFY(kept.version(entries.first().id, &version));
            if (command == QLatin1String("set")) {
                QCOMPARE(version.written, (QJsonObject{{"gapLength", "4.5"}}));
                // What the printer held before the write.
                QCOMPARE(
                    valueOf(QJsonDocument::fromJson(version.values.valuesReply.toUtf8()).array(),
                            QStringLiteral("gapLength")),
                    before);
            }
        }
        // The printer as it was, for the cases after this one.
        m_printer->setValue(QStringLiteral("gapLength"), before);
    }

    // The template is several kilobytes: more than one read of the network link.
    void menuTemplate()
    {
        const CliRun run = CliRun::run(port() << QStringLiteral("template"));
        QCOMPARE(run.exitCode, CliSession::ExitOk);
        QCOMPARE(run.json().object(), m_printer->menuTemplate());
        QVERIFY(run.out.size() > 4096);
    }

    // Every value is judged by the printer's template before anything is sent: one refused value
    // and nothing is written, and each refused key is named with the reason.
    void refusedSettingsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number")
            << QStringList{"gapLength=abc"} << "gapLength: must be a number";
        QTest::newRow("unknown setting")
            << QStringList{"noSuchSetting=1"} << "noSuchSetting: is not a setting of this printer";
        QTest::newRow("not a choice") << QStringList{"cutterMode=Batch2"}
                                      << "cutterMode: must be one of: Off, Every label, End of job";
        QTest::newRow("above the maximum")
            << QStringList{"darkness=31"} << "darkness: must be at most 30";
        QTest::newRow("too long") << QStringList{"jobPrefix=TOOLONG1"}
                                  << "jobPrefix: must be at most 6 characters long";
        QTest::newRow("too short") << QStringList{"printerLocation=A"}
                                   << "printerLocation: must be at least 2 characters long";
        QTest::newRow("incomplete address")
            << QStringList{"ipAddress=192.168.1."} << "ipAddress: must be a complete IPv4 address";
        QTest::newRow("read-only") << QStringList{"serialNumber=X"} << "serialNumber: is read-only";
        QTest::newRow("empty number") << QStringList{"darkness="} << "darkness: must be a number";
        QTest::newRow("control character")
            << QStringList{"hostName=LP\t4T"} << "hostName: must not contain control characters";
        QTest::newRow("100000 digits")
            << QStringList{"labelCounter=" + QString(LongNumberDigits, QLatin1Char('7'))}
            << "labelCounter: must have at most 15 digits";
        QTest::newRow("too many decimals")
            << QStringList{"darknessFine=1.1255"} << "darknessFine: must have at most 3 decimals";
        QTest::newRow("one good, one bad")
            << QStringList{"darkness=20", "cutterMode=Batch2"} << "cutterMode: must be one of";
        // The label may be no wider than the print width, the new one included.
        QTest::newRow("bound that follows another item")
            << QStringList{"printWidth=50", "labelWidth=60"}
            << "labelWidth: must be at most 50, the value of \"Print Width\"";
        // The printer would hold the new width with its own label width: judged although not
        // given (it once wrote the width alone, the label wider than the print).
        QTest::newRow("bound of a setting not given")
            << QStringList{"printWidth=50"}
            << "labelWidth: must be at most 50, the value of \"Print Width\"";
        // Which one was meant? Neither is written (the last one once was, silently).
        QTest::newRow("a key given twice")
            << QStringList{"darkness=40", "darkness=5"} << "darkness: is given more than once";
    }

    void refusedSettingsWriteNothing()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, message);
        const QJsonArray before = m_printer->values();
        const int writes = m_printer->stats().writes;
        m_printer->clearCommandLog();
        const CliRun run = CliRun::run(port() << QStringLiteral("set") << settings);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, CliSession::ExitUsage);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains("Nothing was written"), run.err.constData());
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.left(500).constData());
        // Only the refused key is named: the good one of a mixed command is not.
        QCOMPARE(run.err.count(": must "), message.contains(": must ") ? 1 : 0);
        QVERIFY(!m_printer->stats().commandLog.contains(QStringLiteral("WriteSettings")));
        QCOMPARE(m_printer->stats().writes, writes);
        QCOMPARE(m_printer->values(), before);
    }

    // What the rule accepts is written in its plain form, and the printer stores exactly that.
    void acceptedSettingsStoredExactly()
    {
        const QJsonObject wanted{{"darknessFine", "1.126"}, {"feedAdjust", "-0.25"},
                                 {"labelCounter", "1"},     {"printerLocation", "Back office"},
                                 {"jobPrefix", "ABCDEF"},   {"cutterMode", "Every label"}};
        QStringList settings;
        for (auto it = wanted.begin(); it != wanted.end(); ++it)
            settings << it.key() + QLatin1Char('=') + it.value().toString();
        const int writes = m_printer->stats().writes;
        const CliRun run = CliRun::run(port() << QStringLiteral("set") << settings);
        QVERIFY2(run.exitCode == CliSession::ExitOk, run.err.constData());
        QCOMPARE(run.json().object().value(QStringLiteral("written")).toObject(), wanted);
        QCOMPARE(m_printer->stats().writes, writes + 1);
        QCOMPARE(m_printer->stats().lastWrite, wanted);
        for (auto it = wanted.begin(); it != wanted.end(); ++it)
            QCOMPARE(m_printer->value(it.key()), it.value().toString());
    }

    // --dry-run reads and judges as a write would, and writes nothing.
    void dryRunWritesNothing()
    {
        const QString before = m_printer->value(QStringLiteral("darkness"));
        QVERIFY(before != QLatin1String("17"));
        const int writes = m_printer->stats().writes;
        const CliRun run =
            CliRun::run(port() << QStringLiteral("--dry-run") << QStringLiteral("set")
                               << QStringLiteral("darkness=17"));
        QVERIFY2(run.exitCode == CliSession::ExitOk, run.err.constData());
        QCOMPARE(run.json().object().value(QStringLiteral("wouldWrite")).toObject(),
                 QJsonObject({{"darkness", "17"}}));
        QCOMPARE(m_printer->stats().writes, writes);
        QCOMPARE(m_printer->value(QStringLiteral("darkness")), before);
        QVERIFY(!m_printer->stats().inConfigMode);
    }

    // --trace prints the protocol on stderr, with the values of secret settings masked.
    void traceMasksSecrets()
    {
        const QString secret = QStringLiteral("N3wPassphrase42");
        const CliRun run = CliRun::run(port() << QStringLiteral("--trace") << QStringLiteral("set")
                                              << QStringLiteral("wifiPassphrase=") + secret);
        QVERIFY2(run.exitCode == CliSession::ExitOk, run.err.constData());
        QCOMPARE(m_printer->value(QStringLiteral("wifiPassphrase")), secret);
        QVERIFY(run.err.contains("EnterConfigMode") || run.err.contains("isEnteredConfigMode"));
        QVERIFY(run.err.contains("***"));
        QVERIFY(!run.err.contains(secret.toUtf8()));
        QVERIFY(!run.out.contains(secret.toUtf8()));
    }

    void firmware()
    {
        QTemporaryDir dir;
        QByteArray image(5000, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((i * 37) ^ (i >> 7));
        const QString path = dir.filePath(QStringLiteral("module.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(image);
        file.close();
        const int completed = m_printer->stats().completedDownloads;

        const CliRun run =
            CliRun::run(port() << QStringLiteral("firmware") << path << QStringLiteral("--target")
                               << QStringLiteral("wifi"));
        QCOMPARE(run.exitCode, CliSession::ExitOk);
        QCOMPARE(run.json().object().value(QStringLiteral("bytes")).toInt(), image.size());
        QTRY_COMPARE(m_printer->stats().completedDownloads, completed + 1);
        QCOMPARE(m_printer->stats().capturedImage, image);
        QCOMPARE(m_printer->stats().capturedTarget, SimulatedPrinter::WifiTarget);
        QVERIFY(run.err.contains("100% 5000/5000 bytes"));
    }

    // A values frame of 90 KB over a real socket is read whole as it arrives (when each KiB cost
    // a wait of its own, at most sixty of them, no frame beyond about 62 KB could be read).
    void largeValuesFrame()
    {
        constexpr int EntryBytes = 136; // one entry on the wire, roughly, once compressed
        constexpr int FrameKiB = 90;
        QRandomGenerator random(FrameKiB);
        QJsonArray bulk;
        for (int i = 0; i < FrameKiB * 1024 / EntryBytes; ++i) {
            QByteArray noise(96, '\0');
            for (char &c : noise)
                c = char(random.bounded(256));
            bulk.append(QJsonObject{{"key", QStringLiteral("bulk%1").arg(i)},
                                    {"val", QString::fromLatin1(noise.toBase64())},
                                    {"dflt", ""}});
        }
        auto printer = std::make_shared<SimulatedPrinter>();
        QVERIFY(printer->setData(printer->deviceInfo(), printer->menuTemplate(), bulk));
        SimTcpServer server(printer);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const CliRun run =
            CliRun::run({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
                         QStringLiteral("values")});
        QVERIFY2(run.finished && run.exitCode == CliSession::ExitOk, run.err.constData());
        QCOMPARE(run.json().array(), bulk);
    }

    // The fast link reads the same settings without the protocol's fixed waits.
    void fastLink()
    {
        const CliRun values =
            CliRun::run(port() << QStringLiteral("--fast") << QStringLiteral("values")
                               << QStringLiteral("--show-secrets"));
        QVERIFY2(values.exitCode == CliSession::ExitOk, values.err.constData());
        QCOMPARE(values.json().array(), m_printer->values());
        const CliRun menu =
            CliRun::run(port() << QStringLiteral("--fast") << QStringLiteral("template"));
        QVERIFY2(menu.exitCode == CliSession::ExitOk, menu.err.constData());
        QCOMPARE(menu.json().object(), m_printer->menuTemplate());
        QVERIFY(!m_printer->stats().inConfigMode);
    }

    void noPrinterThere()
    {
        QTcpServer spare;
        QVERIFY(spare.listen(QHostAddress::LocalHost, 0));
        const quint16 unused = spare.serverPort();
        spare.close();
        const CliRun run =
            CliRun::run({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(unused),
                         QStringLiteral("info")});
        QCOMPARE(run.exitCode, int(DataDispatcher::ERR_OPEN_PORT));
        // The operator's text, then why on a line of its own.
        const QList<QByteArray> lines = run.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QByteArray("communicate Error: Open Port Error"));
        QVERIFY2(lines.at(1).startsWith("The port could not be opened. (127.0.0.1:"),
                 lines.at(1).constData());
        QVERIFY(run.out.isEmpty());
    }

    // The installation's key of the key exchange ([Security] key1 in config.ini) replaces the
    // built-in one on the command line as in the window: a printer set up with it answers.
    void securityKeysFromConfig()
    {
        const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        QVERIFY(m_printer->setKey1(key));
        const auto restore = qScopeGuard([this] { m_printer->setKey1(KeyStore::defaultKey1()); });
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("config.ini"));
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Security]\nkey1=00112233 44556677 8899AABB CCDDEEFF\n");
        }
        const CliRun withKey =
            CliRun::run(port() << QStringLiteral("--config") << ini << QStringLiteral("info"));
        QVERIFY(withKey.finished);
        QCOMPARE(withKey.exitCode, CliSession::ExitOk);
        QCOMPARE(withKey.json().object(), m_printer->deviceInfo());
        // The key is never shown, not even when the trace is on.
        QVERIFY(!withKey.err.contains("00112233"));

        const CliRun builtIn = CliRun::run(port() << QStringLiteral("info"));
        QVERIFY(builtIn.finished);
        QVERIFY(builtIn.exitCode != CliSession::ExitOk);
        QVERIFY(builtIn.out.isEmpty());

        const CliRun missing = CliRun::run(port() << QStringLiteral("--config")
                                                  << dir.filePath(QStringLiteral("none.ini"))
                                                  << QStringLiteral("info"));
        QCOMPARE(missing.exitCode, CliSession::ExitUsage);
    }

    // A printer that answers a test page later than the protocol's wait and the first-byte
    // time-out has not confirmed it: the command line says the page may have been printed and
    // has an exit code of its own; a longer --first-byte-timeout takes the late answer.
    void lateTestPage()
    {
        // The test page waits 3 s at the real pacing: answered after 3.5 s.
        m_printer->setReplyDelay(PrintTestPage, 3500);
        const auto restore = qScopeGuard([this] {
            m_printer->setReplyDelay(PrintTestPage, SimulatedPrinter::DefaultActionDelayMs);
        });
        const int before = m_printer->stats().testPages;
        const CliRun late =
            CliRun::run(port() << QStringLiteral("--first-byte-timeout") << QStringLiteral("200")
                               << QStringLiteral("test-page"));
        QVERIFY(late.finished);
        QCOMPARE(late.exitCode, CliSession::ExitNotConfirmed);
        QVERIFY2(late.err.contains("did not confirm"), late.err.constData());
        QVERIFY(!late.err.contains("communicate Error"));
        QVERIFY(late.out.isEmpty());
        // The printer did print it.
        QCOMPARE(m_printer->stats().testPages, before + 1);

        const CliRun waited =
            CliRun::run(port() << QStringLiteral("--first-byte-timeout") << QStringLiteral("2000")
                               << QStringLiteral("test-page"));
        QVERIFY(waited.finished);
        QCOMPARE(waited.exitCode, CliSession::ExitOk);
        QCOMPARE(waited.json().object().value(QStringLiteral("testPage")).toBool(), true);
    }

    void badCommandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no port") << QStringList{"info"};
        QTest::newRow("two ports") << QStringList{"--tcp", "h", "--usb", "0", "info"};
        QTest::newRow("no command") << QStringList{"--tcp", "h"};
        QTest::newRow("unknown command") << QStringList{"--tcp", "h", "print-money"};
        QTest::newRow("set without value") << QStringList{"--tcp", "h", "set", "gapLength"};
        QTest::newRow("dry run elsewhere") << QStringList{"--tcp", "h", "--dry-run", "values"};
        QTest::newRow("bad port number") << QStringList{"--tcp", "h:99999", "info"};
        QTest::newRow("bad usb index") << QStringList{"--usb", "-1", "info"};
        QTest::newRow("serial option alone") << QStringList{"--tcp", "h", "--baud", "9600", "info"};
        QTest::newRow("odd baud") << QStringList{"--serial", "/dev/x", "--baud", "12", "info"};
        QTest::newRow("unknown option") << QStringList{"--tcp", "h", "--frobnicate", "info"};
        QTest::newRow("firmware target elsewhere")
            << QStringList{"--tcp", "h", "info", "--target", "wifi"};
        QTest::newRow("unknown firmware target")
            << QStringList{"--tcp", "h", "firmware", "/dev/null", "--target", "toaster"};
        QTest::newRow("discover with a hosts file")
            << QStringList{"discover", "--hosts", "/dev/null"};
        QTest::newRow("discover with --json") << QStringList{"discover", "--json"};
        QTest::newRow("first-byte time-out not a number")
            << QStringList{"--tcp", "h", "--first-byte-timeout", "soon", "info"};
        QTest::newRow("first-byte time-out too short")
            << QStringList{"--tcp", "h", "--first-byte-timeout", "5", "info"};
        QTest::newRow("discover with a first-byte time-out")
            << QStringList{"discover", "--first-byte-timeout", "1000"};
    }

    void badCommandLines()
    {
        QFETCH(QStringList, args);
        const CliRun run = CliRun::run(args);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, CliSession::ExitUsage);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
    }

    void help()
    {
        const CliRun run = CliRun::run({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, CliSession::ExitOk);
        for (const char *text :
             {"--usb", "--serial", "--tcp", "--lpt", "--trace", "--fast", "--first-byte-timeout",
              "firmware", "label-position", "Exit codes", "Open Port Error", "did not confirm"})
            QVERIFY2(run.out.contains(text), text);
    }
};

QTEST_GUILESS_MAIN(TestCliTcp)
#include "tst_cli_tcp.moc"
