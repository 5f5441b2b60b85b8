#include "datadispatcher.h"
#include "keystore.h"
#include "printerapi.h"
#include "protocoltrace.h"
#include "simulatedprinter.h"
#include "simulatedtransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(DataChannel::Type)
Q_DECLARE_METATYPE(SimulatedPrinter::Fault)

namespace {

// n copies of a wait (Qt 5's QList has no such constructor).
QList<int> repeated(int n, int value)
{
    QList<int> out;
    for (int i = 0; i < n; ++i)
        out.append(value);
    return out;
}

using Mode = DataDispatcher::DISPATCH_MODE;

QList<int> toInts(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toInt());
    return out;
}

int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

// The dispatcher against the simulated printer, in process, on a virtual clock.
struct SimRig
{
    explicit SimRig(DataChannel::Type type)
    {
        KeyStore::resetSession();
        printer = std::make_shared<SimulatedPrinter>();
        transport = SimulatedTransport::attach(channel, type, printer, &clock);
        dispatcher = std::make_unique<DataDispatcher>(&channel, &clock);
        dispatcher->setPortType(type);
        dispatcher->setDefaultPrinter(0);
        errors = std::make_unique<QSignalSpy>(dispatcher.get(), &DataDispatcher::communicateError);
    }
    ~SimRig() { channel.closeChannel(); }

    // Runs one mode as the window does between its steps; returns the codes it raised.
    QList<int> run(Mode mode, const QByteArray &data = QByteArray())
    {
        errors->clear();
        clock.clearWaits();
        if (data.isNull())
            dispatcher->setDispatchMode(mode);
        else
            dispatcher->setDispatchMode(mode, data);
        dispatcher->dispatch();
        return toInts(*errors);
    }

    // Size of the frame the printer sends for a JSON document under its session key.
    int frameSize(int id, const QJsonDocument &doc) const
    {
        return PrinterAPI::buildReplyFrame(id, doc.toJson(QJsonDocument::Compact),
                                           printer->sessionKey(), true)
            .size();
    }

    VirtualClock clock;
    DataChannel channel;
    std::shared_ptr<SimulatedPrinter> printer;
    std::shared_ptr<SimulatedTransport> transport;
    std::unique_ptr<DataDispatcher> dispatcher;
    std::unique_ptr<QSignalSpy> errors;
};

QStringList g_log;
QMutex g_logMutex;
void collectLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&g_logMutex);
    g_log.append(text);
}

// Debug output of the "default" category on, whatever the environment's rules say.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;
void debugOn(QLoggingCategory *category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    if (qstrcmp(category->categoryName(), "default") == 0)
        category->setEnabled(QtDebugMsg, true);
}

} // namespace

class TestDispatcherSim : public QObject
{
    Q_OBJECT

private:
    static void addPorts()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::newRow("usb") << DataChannel::USB;
        QTest::newRow("serial") << DataChannel::SERIAL;
        QTest::newRow("tcp") << DataChannel::WIFI;
    }

private slots:
    void connectAndLeave_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<QList<int>>("exitWaits");
        // Over USB the key reply comes in two transfers: 150 ms, then 100 ms for its tail.
        QTest::newRow("usb") << DataChannel::USB << QList<int>{150, 150, 100, 150} << QList<int>();
        QTest::newRow("serial") << DataChannel::SERIAL << QList<int>{1000, 1000, 1000}
                                << QList<int>();
        QTest::newRow("tcp") << DataChannel::WIFI << QList<int>{3000, 150, 1000}
                             << QList<int>{1000};
    }

    void connectAndLeave()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(QList<int>, waits);
        QFETCH(QList<int>, exitWaits);

        SimRig rig(type);
        rig.dispatcher->resetDefaultPrinter();
        QCOMPARE(rig.run(DataDispatcher::CONNECT), QList<int>());
        QCOMPARE(rig.clock.waits(), waits);
        QCOMPARE(QJsonDocument::fromJson(rig.dispatcher->m_deviceInfo.toUtf8()).object(),
                 rig.printer->deviceInfo());
        QCOMPARE(rig.printer->commandLog(),
                 (QStringList{"EnterConfigMode", "GetEncryptKey", "ReadDeviceInfo"}));
        QCOMPARE(KeyStore::sessionKey(), rig.printer->sessionKey());
        QVERIFY(rig.printer->inConfigMode());
        QCOMPARE(rig.dispatcher->m_defaultPrinter, 0);
        QVERIFY(!rig.channel.isOpen());

        QCOMPARE(rig.run(DataDispatcher::EXIT_CONFIG_MODE), QList<int>());
        QCOMPARE(rig.clock.waits(), exitWaits);
        QVERIFY(!rig.printer->inConfigMode());
    }

    void readValuesAndTemplate_data() { addPorts(); }

    void readValuesAndTemplate()
    {
        QFETCH(DataChannel::Type, type);
        SimRig rig(type);

        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        const QList<int> valueWaits = rig.clock.waits();
        QCOMPARE(QJsonDocument::fromJson(rig.dispatcher->m_realData.toUtf8()).array(),
                 rig.printer->values());
        const int values = rig.frameSize(ReadCurrentSettings, QJsonDocument(rig.printer->values()));
        QVERIFY(values > 1024);

        QCOMPARE(rig.run(DataDispatcher::READ_TEMPLATE), QList<int>());
        const QList<int> templateWaits = rig.clock.waits();
        QCOMPARE(QJsonDocument::fromJson(rig.dispatcher->m_templateData.toUtf8()).object(),
                 rig.printer->menuTemplate());
        const int tmpl =
            rig.frameSize(ReadMenuTemplate, QJsonDocument(rig.printer->menuTemplate()));
        QVERIFY(tmpl > 1024);
        QVERIFY(!rig.channel.isOpen());
        QVERIFY(rig.printer->inConfigMode()); // left for the exit operation

        // The pacing: fixed waits, then one wait per further piece where the link reads in
        // pieces (USB bodies of 1024 or 4096 bytes, TCP values of 1024).
        switch (type) {
        case DataChannel::USB:
            QCOMPARE(valueWaits, (QList<int>{1500, 150, 100, 1000} +
                                  repeated(ceilDiv(values - 9, 1024) - 1, 100)));
            QCOMPARE(templateWaits,
                     (QList<int>{550, 1000} + repeated(ceilDiv(tmpl - 9, 4096) - 1, 100)));
            break;
        case DataChannel::SERIAL:
            QCOMPARE(valueWaits, (QList<int>{500, 1000, 1000}));
            QCOMPARE(templateWaits, (QList<int>{1000, 500}));
            break;
        default:
            QCOMPARE(valueWaits,
                     (QList<int>{1000, 150, 1000} + repeated(ceilDiv(values, 1024) - 1, 1000)));
            QCOMPARE(templateWaits, (QList<int>{1000, 1000}));
            break;
        }
    }

    void writeAndReset_data() { addPorts(); }

    void writeAndReset()
    {
        QFETCH(DataChannel::Type, type);
        SimRig rig(type);
        QSignalSpy saved(rig.dispatcher.get(), &DataDispatcher::signalSaveEdsSucceedTips);
        QSignalSpy reset(rig.dispatcher.get(), &DataDispatcher::signalResetEdsSucceedTips);
        const QString before = rig.printer->value(QStringLiteral("gapLength"));
        QVERIFY(before != QLatin1String("4.5"));

        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        rig.dispatcher->SetParameters(QJsonObject{{"gapLength", "4.5"}});
        QCOMPARE(rig.run(DataDispatcher::WRITE), QList<int>());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(rig.printer->value(QStringLiteral("gapLength")), QStringLiteral("4.5"));

        // Read back: the new value is what the printer reports now.
        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        QVERIFY(rig.dispatcher->m_realData.contains(QStringLiteral("\"4.5\"")));

        // A value the printer refuses: not acknowledged.
        rig.dispatcher->SetParameters(QJsonObject{{"gapLength", "not a number"}});
        QCOMPARE(rig.run(DataDispatcher::WRITE_NO_TIPS), QList<int>{4});
        QCOMPARE(saved.count(), 1);

        QCOMPARE(rig.run(DataDispatcher::RESET), QList<int>());
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rig.printer->resetCount(), 1);
        QCOMPARE(rig.printer->value(QStringLiteral("gapLength")), before);
    }

    void testPageAndLabelPosition_data() { addPorts(); }

    void testPageAndLabelPosition()
    {
        QFETCH(DataChannel::Type, type);
        SimRig rig(type);
        QCOMPARE(rig.run(DataDispatcher::TEST_PAGE), QList<int>());
        QCOMPARE(rig.run(DataDispatcher::LABEL_POSITION), QList<int>());
        QCOMPARE(rig.printer->testPageCount(), 1);
        QCOMPARE(rig.printer->labelPositionCount(), 1);
        QVERIFY(!rig.channel.isOpen());
    }

    void slowPrinter_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("test page: 3 s wait, answered")
            << int(DataDispatcher::TEST_PAGE) << QList<int>();
        QTest::newRow("label position: 500 ms wait, missed")
            << int(DataDispatcher::LABEL_POSITION) << QList<int>{2};
    }

    void slowPrinter()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, codes);
        SimRig rig(DataChannel::WIFI);
        rig.printer->setReplyDelay(PrintTestPage, 2000);
        rig.printer->setReplyDelay(LabelPosition, 2000);
        QCOMPARE(rig.run(Mode(mode)), codes);
        QVERIFY(!rig.channel.isOpen());
    }

    void enterConfigMode_data() { addPorts(); }

    void enterConfigMode()
    {
        QFETCH(DataChannel::Type, type);
        SimRig rig(type);
        QCOMPARE(rig.run(DataDispatcher::ENTER_CONFIG_MODE), QList<int>());
        QVERIFY(rig.dispatcher->m_configModeEntered);
        QVERIFY(rig.printer->inConfigMode());
    }

    void disconnect_data() { addPorts(); }

    void disconnect()
    {
        QFETCH(DataChannel::Type, type);
        SimRig rig(type);
        QCOMPARE(rig.run(DataDispatcher::DISCONNECT), QList<int>());
        QCOMPARE(rig.printer->commandLog(), (QStringList{"EnterConfigMode", "Disconnect"}));
        QCOMPARE(rig.dispatcher->m_defaultPrinter, -1);
        QCOMPARE(rig.clock.waits().last(), 500);
    }

    void firmware_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("packet");
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("ready");

        const int F = DataDispatcher::UPDATE_FIRMWARE;
        const int W = DataDispatcher::UPDATE_WIFI;
        const int E = DataDispatcher::UPDATE_ETHERNET;
        const int FT = SimulatedPrinter::FirmwareTarget;
        const int WT = SimulatedPrinter::WifiTarget;
        const int ET = SimulatedPrinter::EthernetTarget;
        QTest::newRow("usb printer") << DataChannel::USB << F << FT << 32768 << 200 << 15000;
        QTest::newRow("usb wifi") << DataChannel::USB << W << WT << 32768 << 3000 << 200;
        QTest::newRow("usb ethernet") << DataChannel::USB << E << ET << 32768 << 3000 << 100;
        QTest::newRow("serial printer") << DataChannel::SERIAL << F << FT << 1024 << 50 << 15000;
        QTest::newRow("serial wifi") << DataChannel::SERIAL << W << WT << 1024 << 50 << 200;
        QTest::newRow("tcp printer") << DataChannel::WIFI << F << FT << 1024 << 50 << 15000;
        QTest::newRow("tcp wifi") << DataChannel::WIFI << W << WT << 1024 << 50 << 200;
        QTest::newRow("tcp ethernet") << DataChannel::WIFI << E << ET << 32768 << 200 << 100;
    }

    void firmware()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, mode);
        QFETCH(int, target);
        QFETCH(int, packet);
        QFETCH(int, pause);
        QFETCH(int, ready);

        SimRig rig(type);
        QByteArray image(70000, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((i * 131) ^ (i >> 8));
        QSignalSpy counts(rig.dispatcher.get(), &DataDispatcher::transferDataCount);
        QCOMPARE(rig.run(Mode(mode), image), QList<int>());
        QVERIFY(rig.dispatcher->m_transferResult);
        QCOMPARE(rig.printer->capturedImage(), image);
        QCOMPARE(int(rig.printer->capturedTarget()), target);
        QCOMPARE(rig.printer->completedDownloads(), 1);
        QCOMPARE(toInts(counts).last(), image.size());
        QCOMPARE(rig.dispatcher->m_defaultPrinter, -1);
        QList<int> waits{100, ready};
        if (type == DataChannel::SERIAL)
            waits.append(50);
        waits += repeated(image.size() / packet, pause);
        if (type == DataChannel::SERIAL) {
            waits.append(50);
            QCOMPARE(rig.transport->baudRates().first(), 390625);
            QCOMPARE(rig.transport->baudRates().size(), 2);
        }
        QCOMPARE(rig.clock.waits(), waits);
        QVERIFY(!rig.channel.isOpen());
    }

    void faults_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<SimulatedPrinter::Fault>("fault");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("codes");

        const int C = DataDispatcher::CONNECT;
        const int S = DataDispatcher::READ_REAL_DATA;
        const int T = DataDispatcher::READ_TEMPLATE;
        for (const DataChannel::Type type :
             {DataChannel::USB, DataChannel::SERIAL, DataChannel::WIFI}) {
            const QByteArray p = type == DataChannel::USB      ? "usb"
                                 : type == DataChannel::SERIAL ? "serial"
                                                               : "tcp";
            QTest::newRow(p + " silent") << type << SimulatedPrinter::Silent << C << QList<int>{2};
            QTest::newRow(p + " wrong echo")
                << type << SimulatedPrinter::WrongEcho << C << QList<int>{2};
            QTest::newRow(p + " bad key length")
                << type << SimulatedPrinter::BadKeyLength << C << QList<int>{8};
            QTest::newRow(p + " bad check sum, device information")
                << type << SimulatedPrinter::BadCheckSum << C << QList<int>{7};
            QTest::newRow(p + " bad check sum, values")
                << type << SimulatedPrinter::BadCheckSum << S << QList<int>{5};
            QTest::newRow(p + " truncated values")
                << type << SimulatedPrinter::TruncatedFrame << S << QList<int>{5};
            QTest::newRow(p + " oversized template")
                << type << SimulatedPrinter::OversizedLength << T << QList<int>{5};
            QTest::newRow(p + " wrong echo, template")
                << type << SimulatedPrinter::WrongEcho << T << QList<int>{2};
        }
        // A failed key exchange during the values read is reported twice: the cause, then
        // the read's own "Open Port Error".
        QTest::newRow("tcp bad key length, values")
            << DataChannel::WIFI << SimulatedPrinter::BadKeyLength << S << QList<int>{8, 2};
    }

    void faults()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(SimulatedPrinter::Fault, fault);
        QFETCH(int, mode);
        QFETCH(QList<int>, codes);

        SimRig rig(type);
        rig.printer->setFault(fault);
        rig.dispatcher->m_templateData = QStringLiteral("earlier");
        QCOMPARE(rig.run(Mode(mode)), codes);
        QCOMPARE(rig.dispatcher->m_templateData, QStringLiteral("earlier"));
        QVERIFY(rig.dispatcher->m_deviceInfo.isEmpty());
        QVERIFY(rig.dispatcher->m_realData.isEmpty());
        // Every fault ends in bounded time on the virtual clock.
        QVERIFY(rig.clock.now() < 200000);
    }

    void writeRefused()
    {
        SimRig rig(DataChannel::WIFI);
        rig.printer->setFault(SimulatedPrinter::NoWriteAck);
        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        rig.dispatcher->SetParameters(QJsonObject{{"gapLength", "4.5"}});
        QCOMPARE(rig.run(DataDispatcher::WRITE), QList<int>{4});
        QVERIFY(rig.printer->value(QStringLiteral("gapLength")) != QLatin1String("4.5"));
    }

    // Settings can hold secrets: nothing of a value reaches the log unless tracing is on, and
    // then secret values are masked; key material never does.
    void secretsStayOutOfTheLog_data()
    {
        QTest::addColumn<bool>("tracing");
        QTest::newRow("tracing off") << false;
        QTest::newRow("tracing on") << true;
    }

    void secretsStayOutOfTheLog()
    {
        QFETCH(bool, tracing);
        SimRig rig(DataChannel::WIFI);
        const QString secret = QStringLiteral("Sup3rSecretPhrase");
        rig.printer->setValue(QStringLiteral("wifiPassphrase"), secret);
        ProtocolTrace::setEnabled(tracing);
        g_previousFilter = QLoggingCategory::installFilter(debugOn);
        g_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectLog);

        QCOMPARE(rig.run(DataDispatcher::CONNECT), QList<int>());
        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        rig.dispatcher->SetParameters(QJsonObject{{"wifiPassphrase", "An0therSecret"}});
        QCOMPARE(rig.run(DataDispatcher::WRITE), QList<int>());

        qInstallMessageHandler(previous);
        QLoggingCategory::installFilter(g_previousFilter);
        ProtocolTrace::setEnabled(false);

        QVERIFY(rig.dispatcher->m_realData.contains(secret));
        const QString log = g_log.join(QLatin1Char('\n'));
        QVERIFY(!log.isEmpty());
        QVERIFY(!log.contains(secret));
        QVERIFY(!log.contains(QStringLiteral("An0therSecret")));
        const QByteArray session = rig.printer->sessionKey();
        QVERIFY(!log.contains(QString::fromLatin1(session.toHex())));
        QVERIFY(!log.contains(QString::fromLatin1(session.toHex(' '))));
        QVERIFY(!log.contains(QString::fromLatin1(rig.printer->lastPrinterKey().toHex(' '))));
        QCOMPARE(log.contains(QStringLiteral("***")), tracing);
    }
};

QTEST_GUILESS_MAIN(TestDispatcherSim)
#include "tst_dispatcher_sim.moc"
