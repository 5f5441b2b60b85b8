/*
 * Runs the real DataDispatcher against a SimulatedPrinter wired in through SimulatedTransport on a
 * VirtualClock, one dispatch at a time on the test thread. Each test builds a fresh Rig for one
 * port kind and runs dispatch modes in sequence. It then checks the printer's values and stats,
 * and the codes gathered from communicateError. Data rows repeat one flow for USB, serial and
 * Wi-Fi, or pair each injected printer fault with the code it must produce. init resets the
 * KeyStore session before every test function and row.
 */
#include "datachannel.h"
#include "datadispatcher.h"
#include "keystore.h"
#include "linkpacer.h"
#include "simulatedprinter.h"
#include "simulatedtransport.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

// The simulated printer's default reply delays fit the dispatcher's fixed waits on every port
// kind, and its faults surface as the dispatcher's error codes. Runs the real dispatcher on the
// virtual clock, in this thread.
class TestSimWithDispatcher : public QObject
{
    Q_OBJECT

private:
    // Members are built in declaration order. The clock and channel therefore exist before the
    // dispatcher takes their addresses, and the spy is built after the dispatcher it watches.
    struct Rig
    {
        VirtualClock clock;
        DataChannel channel;
        std::shared_ptr<SimulatedPrinter> printer = std::make_shared<SimulatedPrinter>();
        std::shared_ptr<SimulatedTransport> transport;
        DataDispatcher dispatcher{&channel, &clock};
        // Records every communicateError emission in order; argument 0 of each is the error code.
        QSignalSpy errors{&dispatcher, &DataDispatcher::communicateError};

        explicit Rig(DataChannel::Type kind)
        {
            // The returned transport is kept in the rig, so the shared pointer keeps it alive as
            // long as the channel and dispatcher.
            transport = SimulatedTransport::attach(channel, kind, printer, &clock);
            dispatcher.setPortType(kind);
            // Wi-Fi and serial settings are both given whatever the kind, so the rig needs no
            // branch per port.
            dispatcher.setWificonfig("127.0.0.1", 9100);
            dispatcher.setSerialProperties("sim", QSerialPort::Baud38400, QSerialPort::NoParity,
                                           QSerialPort::Data8, QSerialPort::OneStop,
                                           QSerialPort::NoFlowControl);
        }
        // Empty when nothing was emitted, which is what settingsRoundTrip compares against at its
        // end.
        QList<int> errorCodes() const
        {
            QList<int> codes;
            for (const QList<QVariant> &e : errors)
                codes.append(e.at(0).toInt());
            return codes;
        }
        // One run of the worker, on this thread.
        DispatchResult run(DataDispatcher::DISPATCH_MODE mode)
        {
            // The mode must be set before dispatch(), which here runs the whole job synchronously
            // and returns its result.
            dispatcher.setDispatchMode(mode);
            return dispatcher.dispatch();
        }
    };

private slots:
    // QtTest calls init before each test function and before each data row.
    void init() { KeyStore::resetSession(); }

    // Kinds are stored as int and cast back with DataChannel::Type in the test.
    void settingsRoundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("usb") << int(DataChannel::USB);
        QTest::newRow("serial") << int(DataChannel::SERIAL);
        QTest::newRow("wifi") << int(DataChannel::WIFI);
    }
    // The modes run in a fixed order starting with CONNECT on one rig, so each step sees the state
    // the previous ones left.
    void settingsRoundTrip()
    {
        QFETCH(int, kind);
        Rig rig{DataChannel::Type(kind)};
        const DispatchResult connected = rig.run(DataDispatcher::CONNECT);
        QVERIFY(connected.ok);
        QCOMPARE(QJsonDocument::fromJson(connected.deviceInfo.toUtf8())
                     .object()
                     .value("printerName")
                     .toString(),
                 QString("LP-4T Label Printer"));
        const DispatchResult values = rig.run(DataDispatcher::READ_REAL_DATA);
        QVERIFY(values.ok);
        QCOMPARE(QJsonDocument::fromJson(values.realData.toUtf8()).array(), rig.printer->values());
        const DispatchResult menu = rig.run(DataDispatcher::READ_TEMPLATE);
        QVERIFY(menu.ok);
        QCOMPARE(QJsonDocument::fromJson(menu.templateData.toUtf8()).object(),
                 rig.printer->menuTemplate());
        // SetParameters only stages the JSON; nothing reaches the printer until the WRITE_NO_TIPS
        // run below.
        rig.dispatcher.SetParameters(QJsonObject{{"darkness", "22"}, {"wifiSsid", "Dock 4"}});
        QVERIFY(rig.run(DataDispatcher::WRITE_NO_TIPS).ok);
        QCOMPARE(rig.printer->value("darkness"), QString("22"));
        QCOMPARE(rig.printer->value("wifiSsid"), QString("Dock 4"));
        // RESET must bring darkness back to "12", a value different from the "22" just written, so
        // a no-op reset would fail.
        QVERIFY(rig.run(DataDispatcher::RESET).ok);
        QCOMPARE(rig.printer->value("darkness"), QString("12"));
        QVERIFY(rig.run(DataDispatcher::TEST_PAGE).ok);
        QVERIFY(rig.run(DataDispatcher::LABEL_POSITION).ok);
        // Counts of exactly 1 show that each command reached the printer once and was not retried.
        QCOMPARE(rig.printer->stats().testPages, 1);
        QCOMPARE(rig.printer->stats().labelPositions, 1);
        QVERIFY(rig.run(DataDispatcher::EXIT_CONFIG_MODE).ok);
        QVERIFY(!rig.printer->stats().inConfigMode);
        // The whole sequence, across every kind, must emit no error at all.
        QCOMPARE(rig.errorCodes(), QList<int>());
    }

    // Each row pairs a port kind with an update mode and the firmware target the printer must
    // record for it.
    void firmwareImageCaptured_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("target");
        QTest::newRow("usb printer")
            << int(DataChannel::USB) << int(DataDispatcher::UPDATE_FIRMWARE)
            << int(SimulatedPrinter::FirmwareTarget);
        QTest::newRow("serial wifi") << int(DataChannel::SERIAL) << int(DataDispatcher::UPDATE_WIFI)
                                     << int(SimulatedPrinter::WifiTarget);
        QTest::newRow("tcp ethernet")
            << int(DataChannel::WIFI) << int(DataDispatcher::UPDATE_ETHERNET)
            << int(SimulatedPrinter::EthernetTarget);
    }
    void firmwareImageCaptured()
    {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(int, target);
        Rig rig{DataChannel::Type(kind)};
        rig.dispatcher.setDefaultPrinter(0);
        // The pattern (i * 31) % 256 varies from byte to byte, for example byte 9 is 279 % 256 =
        // 23. A dropped, repeated or reordered chunk therefore breaks the equality below.
        QByteArray image(70000, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((i * 31) % 256);
        // The image travels with the mode, and success is read from transferResult rather than ok.
        rig.dispatcher.setDispatchMode(DataDispatcher::DISPATCH_MODE(mode), image);
        QVERIFY(rig.dispatcher.dispatch().transferResult);
        QCOMPARE(rig.printer->stats().capturedImage, image);
        QCOMPARE(int(rig.printer->stats().capturedTarget), target);
        QCOMPARE(rig.printer->stats().completedDownloads, 1);
    }

    void faultsBecomeErrorCodes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("code");
        QTest::newRow("usb silent") << int(DataChannel::USB) << int(SimulatedPrinter::Silent) << -1
                                    << int(DataDispatcher::ERR_OPEN_PORT);
        QTest::newRow("tcp wrong echo")
            << int(DataChannel::WIFI) << int(SimulatedPrinter::WrongEcho) << -1
            << int(DataDispatcher::ERR_OPEN_PORT);
        QTest::newRow("serial bad key length")
            << int(DataChannel::SERIAL) << int(SimulatedPrinter::BadKeyLength) << 8
            << int(DataDispatcher::ERR_READ_KEY);
        QTest::newRow("usb bad check sum")
            << int(DataChannel::USB) << int(SimulatedPrinter::BadCheckSum) << -1
            << int(DataDispatcher::ERR_READ_MENU);
        QTest::newRow("tcp truncated")
            << int(DataChannel::WIFI) << int(SimulatedPrinter::TruncatedFrame) << -1
            << int(DataDispatcher::ERR_READ_MENU);
        // Later than the link's first-byte time-out (a printer a second or two late is fine).
        QTest::newRow("usb slow") << int(DataChannel::USB) << int(SimulatedPrinter::Slow) << 5000
                                  << int(DataDispatcher::ERR_OPEN_PORT);
    }
    // Only membership of the expected code is required, because one failed connect may emit
    // several codes. The failure message lists all of them.
    void faultsBecomeErrorCodes()
    {
        QFETCH(int, kind);
        QFETCH(int, fault);
        QFETCH(int, parameter);
        QFETCH(int, code);
        Rig rig{DataChannel::Type(kind)};
        rig.printer->setFault(SimulatedPrinter::Fault(fault), parameter);
        QVERIFY(!rig.run(DataDispatcher::CONNECT).ok);
        QVERIFY2(
            rig.errorCodes().contains(code),
            qPrintable(QString("codes: %1").arg(QVariant::fromValue(rig.errorCodes()).toString())));
    }

    // The fault is injected only after a clean CONNECT, so the handshake is unaffected and only
    // the write sees no acknowledgement.
    void unacknowledgedWrite()
    {
        Rig rig{DataChannel::WIFI};
        QVERIFY(rig.run(DataDispatcher::CONNECT).ok);
        rig.printer->setFault(SimulatedPrinter::NoWriteAck);
        rig.dispatcher.SetParameters(QJsonObject{{"darkness", "22"}});
        QVERIFY(!rig.run(DataDispatcher::WRITE_NO_TIPS).ok);
        QVERIFY(rig.errorCodes().contains(int(DataDispatcher::ERR_WRITE_PORT)));
        // darkness still reads "15", not the "22" sent, so the unacknowledged write did not apply.
        QCOMPARE(rig.printer->value("darkness"), QString("15"));
    }
};

// Builds a QCoreApplication-based main, since no GUI is needed.
QTEST_GUILESS_MAIN(TestSimWithDispatcher)
#include "tst_simwithdispatcher.moc"
