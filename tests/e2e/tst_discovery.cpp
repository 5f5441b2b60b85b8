#include "ciskip.h"
#include "clisession.h"
#include "discoveryrig.h"
#include "printerdiscovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

// Printer discovery against a real mDNS daemon: PrinterDiscovery in this process and
// "rureruvud-cli discover" as a child, both on a D-Bus system bus of the test's own. Without a
// bus and without a daemon it runs as any user; with the daemon it needs root, for the network
// namespace the daemon runs in, and is skipped otherwise (under CI=true such a case fails
// instead: CI must run it).
//
// libdbus reads the system bus's address once per process, so this process keeps one address
// throughout: first nothing listens there, then the test's bus does, then the daemon joins it.
class TestDiscovery : public QObject
{
    Q_OBJECT

private:
    // Bounds for what should take about a second: the daemon's first answers, a resolve.
    static constexpr int ArriveTimeoutMs = 20000;
    static constexpr int CliTimeoutMs = 30000;
    static constexpr int PrinterPort = 9100;
    static constexpr int OtherPrinterPort = 9101;
    static constexpr int LatePrinterPort = 9102;

    const QString PrinterA = QStringLiteral("Rureruvud Test Printer A");
    const QString PrinterB = QStringLiteral("Rureruvud Test Printer B");
    const QString PrinterC = QStringLiteral("Rureruvud Test Printer C");

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DiscoveryRig> m_rig;
    bool m_namespaceTried = false;
    QString m_noNamespace; // why the cases with a daemon are skipped

    struct CliResult
    {
        bool finished = false;
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    CliResult runCli(const QStringList &args, bool inNamespace) const
    {
        QStringList command = QStringList{QStringLiteral(RRV_CLI)} + args;
        if (inNamespace)
            command = m_rig->inNamespace(command);
        QProcess process;
        process.setProcessEnvironment(m_rig->environment());
        process.start(command.first(), command.mid(1));
        CliResult result;
        if (!process.waitForFinished(CliTimeoutMs)) {
            process.kill();
            process.waitForFinished(DiscoveryRig::StopTimeoutMs);
            return result;
        }
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    static QJsonObject printerJson(const QString &name, int port)
    {
        return QJsonObject{
            {QStringLiteral("name"), name},
            {QStringLiteral("host"),
             QString::fromLatin1(DiscoveryRig::HostName) + QStringLiteral(".local")},
            {QStringLiteral("address"), QString::fromLatin1(DiscoveryRig::Address)},
            {QStringLiteral("port"), port},
        };
    }

    // Empty when the namespace is there (made on first use); else why the case is skipped.
    QString namespaceMissing()
    {
        if (!m_namespaceTried) {
            m_namespaceTried = true;
            QString error;
            if (::geteuid() != 0)
                m_noNamespace = QStringLiteral(
                    "needs root: creates a network namespace and runs an mDNS daemon in it");
            else if (!m_rig->createNamespace(&error))
                m_noNamespace =
                    QStringLiteral("network namespaces are not permitted here: ") + error;
        }
        return m_noNamespace;
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_rig = std::make_unique<DiscoveryRig>(m_dir->path());
        // Never the machine's bus: this process and its children use the test's only.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_rig->busAddress().toLocal8Bit());
    }

    void cleanupTestCase() { m_rig.reset(); }

    void unavailable_data()
    {
        QTest::addColumn<bool>("withBus");
        QTest::addColumn<QString>("reasonNames");
        // In this order: the bus, once started, stays.
        QTest::newRow("no bus") << false << QStringLiteral("D-Bus");
        QTest::newRow("bus without daemon") << true << QStringLiteral("avahi-daemon");
    }

    void unavailable()
    {
        QFETCH(bool, withBus);
        QFETCH(QString, reasonNames);
        if (withBus) {
            QString error;
            QVERIFY2(m_rig->startBus(&error), qPrintable(error));
        }

        PrinterDiscovery discovery;
        QSignalSpy unavailableSpy(&discovery, &PrinterDiscovery::unavailable);
        QSignalSpy foundSpy(&discovery, &PrinterDiscovery::printerFound);
        discovery.start();
        QTRY_COMPARE_WITH_TIMEOUT(discovery.state(), PrinterDiscovery::Unavailable,
                                  ArriveTimeoutMs);
        QCOMPARE(unavailableSpy.count(), 1);
        QVERIFY2(discovery.unavailableReason().contains(reasonNames),
                 qPrintable(discovery.unavailableReason()));
        QVERIFY(discovery.printers().isEmpty());
        QCOMPARE(foundSpy.count(), 0);

        // The command line: not an error, an empty list and one line that says why.
        const CliResult run = runCli({QStringLiteral("discover")}, false);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, CliSession::ExitOk);
        const QJsonDocument doc = QJsonDocument::fromJson(run.out);
        QVERIFY2(doc.isArray(), run.out.constData());
        QCOMPARE(doc.array(), QJsonArray());
        const QString note = QString::fromLocal8Bit(run.err).trimmed();
        QVERIFY2(!note.contains(QLatin1Char('\n')), qPrintable(note));
        QVERIFY2(note.contains(QLatin1String("unavailable")) && note.contains(reasonNames),
                 qPrintable(note));
    }

    void cliListsPublishedPrinters()
    {
        const QString skip = namespaceMissing();
        if (!skip.isEmpty())
            RRV_SKIP_UNLESS_CI(skip.toLocal8Bit());
        QString error;
        QVERIFY2(m_rig->startDaemon(&error), qPrintable(error));
        QVERIFY2(m_rig->publish(PrinterA, PrinterPort, &error), qPrintable(error));
        QVERIFY2(m_rig->publish(PrinterB, OtherPrinterPort, &error), qPrintable(error));

        const CliResult run = runCli({QStringLiteral("discover"), QStringLiteral("--timeout"),
                                      QString::number(ArriveTimeoutMs)},
                                     true);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, CliSession::ExitOk);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        // Exactly the two: the daemon sees only the namespace and announces nothing else.
        const QJsonArray expected{printerJson(PrinterA, PrinterPort),
                                  printerJson(PrinterB, OtherPrinterPort)};
        QCOMPARE(QJsonDocument::fromJson(run.out).array(), expected);
    }

    void printersComeAndGo()
    {
        const QString skip = namespaceMissing();
        if (!skip.isEmpty())
            RRV_SKIP_UNLESS_CI(skip.toLocal8Bit());
        QString error;
        QVERIFY2(m_rig->startDaemon(&error), qPrintable(error));
        QVERIFY2(m_rig->publish(PrinterA, PrinterPort, &error), qPrintable(error));
        QVERIFY2(m_rig->publish(PrinterB, OtherPrinterPort, &error), qPrintable(error));

        PrinterDiscovery discovery;
        QSignalSpy foundSpy(&discovery, &PrinterDiscovery::printerFound);
        QSignalSpy removedSpy(&discovery, &PrinterDiscovery::printerRemoved);
        QSignalSpy settledSpy(&discovery, &PrinterDiscovery::settled);
        discovery.start();
        QTRY_COMPARE_WITH_TIMEOUT(settledSpy.count(), 1, ArriveTimeoutMs);
        QCOMPARE(discovery.state(), PrinterDiscovery::Browsing);
        QCOMPARE(foundSpy.count(), 2);
        QMap<QString, QList<QVariant>> found;
        for (const QList<QVariant> &args : std::as_const(foundSpy))
            found.insert(args.at(0).toString(), args);
        const QString host = QString::fromLatin1(DiscoveryRig::HostName) + QStringLiteral(".local");
        const QString address = QString::fromLatin1(DiscoveryRig::Address);
        QCOMPARE(found.value(PrinterA), (QList<QVariant>{PrinterA, host, address, PrinterPort}));
        QCOMPARE(found.value(PrinterB),
                 (QList<QVariant>{PrinterB, host, address, OtherPrinterPort}));

        // One goes: reported removed with what it was found as.
        m_rig->unpublish(PrinterB);
        QTRY_COMPARE_WITH_TIMEOUT(removedSpy.count(), 1, ArriveTimeoutMs);
        QCOMPARE(removedSpy.at(0), (QList<QVariant>{PrinterB, host, address, OtherPrinterPort}));
        QCOMPARE(discovery.printers().size(), 1);
        QCOMPARE(discovery.printers().at(0).name, PrinterA);

        // One comes after the first answers: reported as it appears.
        QVERIFY2(m_rig->publish(PrinterC, LatePrinterPort, &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(foundSpy.count(), 3, ArriveTimeoutMs);
        QCOMPARE(foundSpy.at(2), (QList<QVariant>{PrinterC, host, address, LatePrinterPort}));
        m_rig->unpublish(PrinterC);
        QTRY_COMPARE_WITH_TIMEOUT(removedSpy.count(), 2, ArriveTimeoutMs);
        QCOMPARE(removedSpy.at(1).at(0).toString(), PrinterC);
    }

    void daemonGoesAndComesBack()
    {
        const QString skip = namespaceMissing();
        if (!skip.isEmpty())
            RRV_SKIP_UNLESS_CI(skip.toLocal8Bit());
        QString error;
        QVERIFY2(m_rig->startDaemon(&error), qPrintable(error));
        QVERIFY2(m_rig->publish(PrinterA, PrinterPort, &error), qPrintable(error));

        PrinterDiscovery discovery;
        QSignalSpy removedSpy(&discovery, &PrinterDiscovery::printerRemoved);
        discovery.start();
        QTRY_VERIFY_WITH_TIMEOUT(!discovery.printers().isEmpty(), ArriveTimeoutMs);

        // Without the daemon the list cannot be kept: what was found is reported removed.
        m_rig->stopDaemon();
        QTRY_COMPARE_WITH_TIMEOUT(discovery.state(), PrinterDiscovery::Unavailable,
                                  ArriveTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(discovery.printers().isEmpty(), ArriveTimeoutMs);
        QStringList removed;
        for (const QList<QVariant> &args : std::as_const(removedSpy))
            removed.append(args.at(0).toString());
        QVERIFY2(removed.contains(PrinterA), qPrintable(removed.join(QLatin1Char(','))));

        // A daemon that starts again is used without a restart. Its publishers went with the
        // old one.
        QVERIFY2(m_rig->startDaemon(&error), qPrintable(error));
        QVERIFY2(m_rig->publish(PrinterA, PrinterPort, &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(discovery.state(), PrinterDiscovery::Browsing, ArriveTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!discovery.printers().isEmpty(), ArriveTimeoutMs);
        QCOMPARE(discovery.printers().at(0).name, PrinterA);
    }
};

QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
