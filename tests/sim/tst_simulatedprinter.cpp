/*
 * Tests the simulated printer by driving a DataChannel whose simulated transport answers from a
 * shared SimulatedPrinter on a virtual clock. Each test builds a fresh Rig and attaches it for one
 * port kind. It then alternates send and readAfter, checking replies with PrinterAPI and the
 * printer's stats, values and trace lines. handshakeAndKey enters configuration mode and takes a
 * session key, which tests that read device info or write settings do first. Faults, reply delays
 * and trace handlers are set on the printer between steps, and init clears the KeyStore session
 * before each test.
 */
#include "datachannel.h"
#include "keystore.h"
#include "linkpacer.h"
#include "payloadcodec.h"
#include "printerapi.h"
#include "simulatedprinter.h"
#include "simulatedtransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <QtTest>

// The simulated printer through its in-process transport and a virtual clock, driven the way
// the dispatcher drives a printer: write, let the pacer wait, read.
class TestSimulatedPrinter : public QObject
{
    Q_OBJECT

private:
    // Members are built in declaration order and destroyed in reverse, so the channel goes before
    // the transport, printer and clock it was attached to.
    struct Rig
    {
        // Time here moves only when readAfter waits, so reply delays are checked without real
        // sleeping.
        VirtualClock clock;
        // Shared with the transport, so a test can set faults and delays and read stats while the
        // channel talks to the same printer.
        std::shared_ptr<SimulatedPrinter> printer = std::make_shared<SimulatedPrinter>();
        // Empty until attach, or until a test attaches it by hand as openFailureGivesReason does.
        std::shared_ptr<SimulatedTransport> transport;
        DataChannel channel;
    };
    // The transport is attached before openChannel, so the open goes to the simulation;
    // openFailureGivesReason relies on this to see the transport's refusal. A USB open names the
    // simulated USB path, and the other kinds pass an empty name.
    static void attach(Rig &rig, DataChannel::Type kind)
    {
        rig.transport = SimulatedTransport::attach(rig.channel, kind, rig.printer, &rig.clock);
        rig.channel.setPortType(kind);
        QVERIFY(rig.channel.openChannel(
            kind == DataChannel::USB ? QString::fromLatin1(SimulatedTransport::SimulatedUsbPath)
                                     : QString(),
            kind));
    }
    // writeData takes a non-const byte pointer as well as the array, so a local copy is passed.
    // The result is writeData's own, and it turns false once a DropLine fault has cut the line.
    static bool send(Rig &rig, const QByteArray &bytes)
    {
        QByteArray copy = bytes;
        return rig.channel.writeData(reinterpret_cast<uchar *>(copy.data()), uint(copy.size()),
                                     copy);
    }
    // One read the way the port kind reads, after the given wait.
    static QByteArray readAfter(Rig &rig, int waitMs, int max = 102400)
    {
        // Waits add up across calls. With a 2000 ms reply delay, a first read after 1000 ms finds
        // nothing and a second one after another 1000 ms gets the reply.
        rig.clock.wait(waitMs);
        switch (rig.channel.portType()) {
        // The buffer is trimmed to the count actually read, and a failed read gives an empty array
        // rather than the zero-filled buffer.
        case DataChannel::USB: {
            QByteArray buf(max, '\0');
            uint got = 0;
            if (!rig.channel.readData(reinterpret_cast<uchar *>(buf.data()), uint(max), &got))
                return {};
            return buf.left(int(got));
        }
        // The serial path ignores max and reads through SerialReadData after setting
        // serialReadSize to 1.
        case DataChannel::SERIAL:
            rig.channel.serialReadSize = 1;
            return rig.channel.SerialReadData();
        // WIFI, and any kind not named above, reads at most max bytes at once.
        default:
            return rig.channel.WifiReadData(max);
        }
    }
    // Over USB the key reply arrives in two reads. The first is 17 bytes, and its bytes 2 and 3
    // give a little-endian count. Bytes 0x04 and 0x00 give 4, so a second read of at most 4 bytes
    // appends the rest. Only then is the whole reply parsed, and the host's session key must equal
    // the one the printer issued.
    static void handshakeAndKey(Rig &rig)
    {
        QVERIFY(send(rig, PrinterAPI::request(EnterConfigMode)));
        QCOMPARE(readAfter(rig, 150), PrinterAPI::expectedReply(EnterConfigMode));
        QVERIFY(send(rig, PrinterAPI::request(GetEncryptKey)));
        QByteArray reply = readAfter(rig, 150);
        if (rig.channel.portType() == DataChannel::USB) {
            const int n = quint8(reply.at(2)) | (quint8(reply.at(3)) << 8);
            QCOMPARE(n, 4);
            QCOMPARE(reply.size(), 17);
            reply += readAfter(rig, 100, n);
        }
        QVERIFY(PrinterAPI::parseKeyReply(reply));
        QCOMPARE(KeyStore::sessionKey(), rig.printer->stats().sessionKey);
    }

private slots:
    // Runs before each test function, so a session key left by one test is never used by the next.
    void init() { KeyStore::resetSession(); }

    void connectSequence_data()
    {
        // The port kind goes through the table as an int and is cast back to DataChannel::Type
        // when the row runs.
        QTest::addColumn<int>("kind");
        QTest::newRow("usb") << int(DataChannel::USB);
        QTest::newRow("serial") << int(DataChannel::SERIAL);
        QTest::newRow("wifi") << int(DataChannel::WIFI);
    }
    void connectSequence()
    {
        QFETCH(int, kind);
        Rig rig;
        attach(rig, DataChannel::Type(kind));
        handshakeAndKey(rig);
        QVERIFY(send(rig, PrinterAPI::request(ReadDeviceInfo)));
        // Device info is read after a 1000 ms wait.
        const QByteArray frame = readAfter(rig, 1000);
        QJsonObject info;
        QVERIFY(PrinterAPI::parseJsonObject(ReadDeviceInfo, frame, info));
        QVERIFY(frame.at(3) != 0); // encrypted under the session key
        QCOMPARE(info.value("printerName").toString(), QString("LP-4T Label Printer"));
        // The log is compared whole, so an extra, missing or reordered command fails the test.
        QCOMPARE(rig.printer->stats().commandLog,
                 QStringList({"EnterConfigMode", "GetEncryptKey", "ReadDeviceInfo"}));
    }

    void replyNotReadableBeforeItsDelay()
    {
        Rig rig;
        attach(rig, DataChannel::WIFI);
        // Only EnterConfigMode is delayed; other commands keep their own delays.
        rig.printer->setReplyDelay(EnterConfigMode, 2000);
        QVERIFY(send(rig, PrinterAPI::request(EnterConfigMode)));
        QVERIFY(readAfter(rig, 1000).isEmpty());
        QCOMPARE(readAfter(rig, 1000), PrinterAPI::expectedReply(EnterConfigMode));
    }

    void freshKeyEachExchange()
    {
        Rig rig;
        attach(rig, DataChannel::WIFI);
        handshakeAndKey(rig);
        const QByteArray first = rig.printer->stats().sessionKey;
        handshakeAndKey(rig);
        QVERIFY(rig.printer->stats().sessionKey != first);
        // Two handshakes must give two different keys and count two exchanges.
        QCOMPARE(rig.printer->stats().keyExchanges, 2);
    }

    void writeAndReset_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Whether the printer acknowledges the write, and what value() holds for the key
        // afterwards.
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<QString>("stored");
        QTest::newRow("number") << "darkness"
                                << "20" << true << "20";
        // A refused value leaves the stored one in place: darkness 31 is refused and the stored
        // value stays "15".
        QTest::newRow("number out of range") << "darkness"
                                             << "31" << false << "15";
        QTest::newRow("select choice") << "serialParity"
                                       << "Even" << true << "Even";
        QTest::newRow("select wrong choice") << "serialParity"
                                             << "Mark" << false << "None";
        // The free entry of this select takes a number with the step's one decimal.
        QTest::newRow("select custom") << "printSpeed"
                                       << "4.5" << true << "4.5";
        QTest::newRow("select custom not a number") << "printSpeed"
                                                    << "4.5 ips" << false << "4 ips";
        QTest::newRow("ipv4") << "ipAddress"
                              << "10.0.0.7" << true << "10.0.0.7";
        QTest::newRow("ipv4 bad") << "ipAddress"
                                  << "10.0.0.256" << false << "192.168.1.120";
        QTest::newRow("hex") << "commandPrefix"
                             << "7f" << true << "7f";
        QTest::newRow("text too long")
            << "mediaModelName" << QString(25, 'x') << false << "Standard 100x40";
        // Skipped keys are acknowledged yet change nothing: the model stays "LP-4T", and an
        // unknown key reads back empty.
        QTest::newRow("read-only skipped") << "printerModel"
                                           << "X" << true << "LP-4T";
        QTest::newRow("unknown skipped") << "noSuchKey"
                                         << "1" << true << "";
    }
    void writeAndReset()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, acknowledged);
        QFETCH(QString, stored);
        Rig rig;
        attach(rig, DataChannel::USB);
        handshakeAndKey(rig);
        QVERIFY(send(rig, PrinterAPI::writeSettings(QJsonObject{{key, value}}, true, true)));
        const QByteArray reply = readAfter(rig, 150);
        QCOMPARE(PrinterAPI::isWriteAcknowledged(reply), acknowledged);
        QCOMPARE(rig.printer->value(key), stored);
        // The frame is recorded as it arrived, whether the write was taken or refused.
        QCOMPARE(rig.printer->stats().lastWrite.value(key).toString(), value);

        QVERIFY(send(rig, PrinterAPI::request(ResetSettings)));
        QVERIFY(PrinterAPI::matchesReply(ResetSettings, readAfter(rig, 150)));
        // After a reset, darkness is back to its default whatever the row wrote.
        QCOMPARE(rig.printer->value("darkness"), rig.printer->defaultValue("darkness"));
    }

    // The printer judges a write with its template's value rule, as the host does before it
    // writes: one refused value and nothing of the write is stored. Each frame carries a good
    // value too.
    void writeRefusedAsAWhole_data()
    {
        QTest::addColumn<QByteArray>("values");
        // Matched against trace lines after a two-space indent is added in the test.
        QTest::addColumn<QString>("refusal"); // the trace line naming the key and the reason
        QTest::newRow("template choice the printer does not offer")
            << QByteArray(R"({"darkness":"20","postPrintAction":"Peel Off"})")
            << "refused: postPrintAction: must be one of: Tear Off, Cutter";
        QTest::newRow("null")
            << QByteArray(R"({"darkness":"20","hostName":null})")
            << "refused: hostName: must be text, a number or true/false, not null";
        QTest::newRow("list")
            << QByteArray(R"({"darkness":"20","hostName":["LP"]})")
            << "refused: hostName: must be text, a number or true/false, not a list";
        QTest::newRow("too many decimals")
            << QByteArray(R"({"darkness":"20","verticalOffset":"0.125"})")
            << "refused: verticalOffset: must have at most 2 decimals";
        QTest::newRow("control character")
            << QByteArray(R"({"darkness":"20","hostName":"LP\t4T"})")
            << "refused: hostName: must not contain control characters";
        // The bound follows the print width written in the same frame, not the stored one.
        QTest::newRow("bound that follows another item")
            << QByteArray(R"({"printWidth":"50","labelWidth":"60"})")
            << "refused: labelWidth: must be at most 50, the value of \"Print Width\"";
    }
    void writeRefusedAsAWhole()
    {
        QFETCH(QByteArray, values);
        QFETCH(QString, refusal);
        Rig rig;
        QStringList lines;
        // The handler is set before the handshake, so its lines are caught too, though only the
        // refusal line is looked for.
        rig.printer->setTraceHandler([&](const QString &line) { lines.append(line); });
        attach(rig, DataChannel::WIFI);
        handshakeAndKey(rig);
        const QJsonArray before = rig.printer->values();
        // An unparsable row would give an empty object, which the next check turns into a failure
        // instead of an empty write.
        const QJsonObject frame = QJsonDocument::fromJson(values).object();
        QVERIFY(!frame.isEmpty());
        QVERIFY(send(rig, PrinterAPI::writeSettings(frame, true, true)));
        QVERIFY(!PrinterAPI::isWriteAcknowledged(readAfter(rig, 150)));
        // The values before and after must match exactly, and the write counter stays at zero even
        // though the frame contains a valid darkness value.
        QCOMPARE(rig.printer->values(), before);
        QCOMPARE(rig.printer->stats().writes, 0);
        QCOMPARE(rig.printer->stats().lastWrite, frame);
        QVERIFY2(lines.contains("  " + refusal), qPrintable(lines.join('\n')));
    }

    void writeAcceptedAsReceived()
    {
        Rig rig;
        attach(rig, DataChannel::WIFI);
        handshakeAndKey(rig);
        // A number is taken as its plain text; a read-only key is skipped, not refused; a value
        // is stored as it came, not in the rule's written form ("100.50", not "100.5").
        QVERIFY(send(rig, PrinterAPI::writeSettings(QJsonObject{{"darkness", 18},
                                                                {"labelWidth", "100.50"},
                                                                {"printerModel", "X"},
                                                                {"beeper", "Off"}},
                                                    true, true)));
        QVERIFY(PrinterAPI::isWriteAcknowledged(readAfter(rig, 150)));
        // Counts accepted frames: the one frame here, even though it skips a read-only key.
        QCOMPARE(rig.printer->stats().writes, 1);
        // The JSON number 18 is stored as the text "18".
        QCOMPARE(rig.printer->value("darkness"), QString("18"));
        QCOMPARE(rig.printer->value("labelWidth"), QString("100.50"));
        QCOMPARE(rig.printer->value("beeper"), QString("Off"));
        QCOMPARE(rig.printer->value("printerModel"), QString("LP-4T"));
    }

    // A printer may report a value as a JSON number or as null. The simulated printer keeps the
    // plain text (empty for null) and reports the value as given until it is written.
    void valuesReportedAsGiven()
    {
        Rig rig;
        attach(rig, DataChannel::WIFI);
        handshakeAndKey(rig);
        // The value of one key in the values reply, after checking that the reply is what
        // values() gives.
        const auto reported = [&rig](const QString &key) {
            QJsonArray list;
            if (!send(rig, PrinterAPI::request(ReadCurrentSettings)) ||
                !PrinterAPI::parseJsonArray(ReadCurrentSettings, readAfter(rig, 1000), list) ||
                list != rig.printer->values())
                return QJsonValue(QJsonValue::Undefined);
            for (const QJsonValue &entry : list) {
                if (entry.toObject().value("key").toString() == key)
                    return entry.toObject().value("val");
            }
            return QJsonValue(QJsonValue::Undefined);
        };
        // Stored as plain text ("35", and empty for a null) but reported as given: the number 35
        // and null.
        QCOMPARE(rig.printer->value("standbyTimeout"), QString("35"));
        QCOMPARE(rig.printer->value("assetTag"), QString());
        QCOMPARE(reported("standbyTimeout"), QJsonValue(35));
        QCOMPARE(reported("assetTag"), QJsonValue(QJsonValue::Null));

        QVERIFY(send(rig,
                     PrinterAPI::writeSettings(
                         QJsonObject{{"standbyTimeout", "40"}, {"assetTag", "A-17"}}, true, true)));
        QVERIFY(PrinterAPI::isWriteAcknowledged(readAfter(rig, 150)));
        // Once written, both are reported as the strings that were sent.
        QCOMPARE(reported("standbyTimeout"), QJsonValue("40"));
        QCOMPARE(reported("assetTag"), QJsonValue("A-17"));

        QVERIFY(send(rig, PrinterAPI::request(ResetSettings)));
        QVERIFY(PrinterAPI::matchesReply(ResetSettings, readAfter(rig, 150)));
        // After a reset the defaults come back as text, "30" and "", not as the number or null
        // first reported.
        QCOMPARE(reported("standbyTimeout"), QJsonValue("30"));
        QCOMPARE(reported("assetTag"), QJsonValue(""));
    }

    void traceMasksSecrets()
    {
        Rig rig;
        QStringList lines;
        rig.printer->setTraceHandler([&](const QString &line) { lines.append(line); });
        attach(rig, DataChannel::WIFI);
        handshakeAndKey(rig);
        // The passphrase is written with a harmless key so the trace shows the frame with the
        // secret left out.
        QVERIFY(send(rig, PrinterAPI::writeSettings(
                              QJsonObject{{"wifiPassphrase", "s3cret-words"}, {"darkness", "3"}},
                              true, true)));
        QVERIFY(PrinterAPI::isWriteAcknowledged(readAfter(rig, 150)));
        QCOMPARE(rig.printer->value("wifiPassphrase"), QString("s3cret-words"));
        const QString all = lines.join('\n');
        QVERIFY(all.contains("EnterConfigMode"));
        // Other written values stay readable in the trace; only the passphrase and the session key
        // are kept out.
        QVERIFY(all.contains("\"darkness\":\"3\""));
        QVERIFY(!all.contains("s3cret-words"));
        QVERIFY(!all.contains(rig.printer->stats().sessionKey.toHex()));
    }

    void stateSurvivesReopen()
    {
        Rig rig;
        attach(rig, DataChannel::SERIAL);
        handshakeAndKey(rig);
        // Closing and reopening the channel leaves the printer's state alone: it stays in
        // configuration mode and keeps its last session key.
        rig.channel.closeChannel();
        QVERIFY(rig.channel.openChannel(QString(), DataChannel::SERIAL));
        QVERIFY(rig.printer->stats().inConfigMode);
        // Template read without a new key exchange: still under the last session key.
        QVERIFY(send(rig, PrinterAPI::request(ReadMenuTemplate)));
        QJsonObject menu;
        QVERIFY(PrinterAPI::parseJsonObject(ReadMenuTemplate, readAfter(rig, 1000), menu));
        // At least six template entries come back.
        QVERIFY(menu.value("template").toArray().size() >= 6);
    }

    void faults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("command");
        // Each fault is paired with a command whose reply it damages.
        QTest::newRow("silent") << int(SimulatedPrinter::Silent) << int(ReadMenuTemplate);
        QTest::newRow("slow") << int(SimulatedPrinter::Slow) << int(ReadMenuTemplate);
        QTest::newRow("bad check sum")
            << int(SimulatedPrinter::BadCheckSum) << int(ReadMenuTemplate);
        QTest::newRow("truncated")
            << int(SimulatedPrinter::TruncatedFrame) << int(ReadCurrentSettings);
        QTest::newRow("oversized") << int(SimulatedPrinter::OversizedLength) << int(ReadDeviceInfo);
    }
    void faults()
    {
        QFETCH(int, fault);
        QFETCH(int, command);
        Rig rig;
        attach(rig, DataChannel::WIFI);
        QVERIFY(send(rig, PrinterAPI::request(EnterConfigMode)));
        // The echo is read only to clear it before the fault is set.
        readAfter(rig, 150);
        rig.printer->setFault(SimulatedPrinter::Fault(fault));
        QVERIFY(send(rig, PrinterAPI::request(command)));
        QByteArray payload;
        // While the fault is set, the reply must fail to parse.
        QVERIFY(!PrinterAPI::parseReply(command, readAfter(rig, 1000), payload));
        rig.printer->setFault(SimulatedPrinter::NoFault);
        // After the fault is cleared, one request is sent and its answer is thrown away after a
        // long wait. Only a second request is expected to parse.
        QVERIFY(send(rig, PrinterAPI::request(command)));
        readAfter(rig, 3000); // whatever the slow printer still had on its way
        QVERIFY(send(rig, PrinterAPI::request(command)));
        QVERIFY(PrinterAPI::parseReply(command, readAfter(rig, 1000), payload));
    }

    void wrongEchoAndBadKey()
    {
        Rig rig;
        attach(rig, DataChannel::USB);
        rig.printer->setFault(SimulatedPrinter::WrongEcho);
        QVERIFY(send(rig, PrinterAPI::request(EnterConfigMode)));
        // WrongEcho makes the echo differ from the expected reply.
        QVERIFY(!PrinterAPI::matchesReply(EnterConfigMode, readAfter(rig, 150)));
        // The key reply now carries 8 key bytes, so it totals 5 + 8 bytes over two reads and the
        // key parser refuses it.
        rig.printer->setFault(SimulatedPrinter::BadKeyLength, 8);
        QVERIFY(send(rig, PrinterAPI::request(GetEncryptKey)));
        QByteArray reply = readAfter(rig, 150);
        reply += readAfter(rig, 100);
        QCOMPARE(reply.size(), 5 + 8);
        QVERIFY(!PrinterAPI::parseKeyReply(reply));
    }

    void firmwareCapture_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("target");
        QTest::newRow("printer") << int(EnterFirmwareUpdate)
                                 << int(SimulatedPrinter::FirmwareTarget);
        QTest::newRow("wifi") << int(EnterWifiUpdate) << int(SimulatedPrinter::WifiTarget);
        QTest::newRow("ethernet") << int(EnterEthernetUpdate)
                                  << int(SimulatedPrinter::EthernetTarget);
    }
    void firmwareCapture()
    {
        QFETCH(int, command);
        QFETCH(int, target);
        Rig rig;
        attach(rig, DataChannel::USB);
        // Sending the update command and closing the channel puts the printer in the download mode
        // for that row's target.
        QVERIFY(send(rig, PrinterAPI::request(command)));
        rig.channel.closeChannel();
        QCOMPARE(int(rig.printer->stats().downloadMode), target);
        QVERIFY(rig.channel.openChannel(SimulatedTransport::SimulatedUsbPath, DataChannel::USB));
        QByteArray image(5000, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(i * 7);
        // Bytes that look like commands are image bytes too.
        image.replace(100, 10, PrinterAPI::request(EnterConfigMode));
        // The image goes as a first write of 1024 bytes and a second with the rest. The capture
        // must still be the whole image, in order.
        QVERIFY(send(rig, image.left(1024)));
        QVERIFY(send(rig, image.mid(1024)));
        // Closing the channel ends the download. The image is captured for the target, the mode
        // returns to NoDownload, and one completed download is counted.
        rig.channel.closeChannel();
        QCOMPARE(rig.printer->stats().capturedImage, image);
        QCOMPARE(int(rig.printer->stats().capturedTarget), target);
        QCOMPARE(int(rig.printer->stats().downloadMode), int(SimulatedPrinter::NoDownload));
        QCOMPARE(rig.printer->stats().completedDownloads, 1);
    }

    void dropLineFailsWrites()
    {
        Rig rig;
        attach(rig, DataChannel::WIFI);
        // The line drops once 2048 bytes have gone over it.
        rig.printer->setFault(SimulatedPrinter::DropLine, 2048);
        QVERIFY(send(rig, PrinterAPI::request(EnterFirmwareUpdate)));
        // The first 1024-byte write goes through. The second crosses the limit and fails, and so
        // does every write after the drop.
        QVERIFY(send(rig, QByteArray(1024, 'a')));
        QVERIFY(!send(rig, QByteArray(1024, 'b')));
        QVERIFY(!send(rig, QByteArray(1024, 'c')));
        // The capture stops 3 bytes short of the 2048-byte limit.
        QCOMPARE(rig.printer->stats().capturedImage.size(), 2048 - 3);
    }

    void testPageAndLabelPositionAnswer()
    {
        Rig rig;
        attach(rig, DataChannel::SERIAL);
        QVERIFY(send(rig, PrinterAPI::request(PrintTestPage)));
        QVERIFY(!readAfter(rig, 500).isEmpty());
        QVERIFY(send(rig, PrinterAPI::request(LabelPosition)));
        QVERIFY(!readAfter(rig, 500).isEmpty());
        // Each request is counted once on the printer, besides its reply being non-empty.
        QCOMPARE(rig.printer->stats().testPages, 1);
        QCOMPARE(rig.printer->stats().labelPositions, 1);
    }

    void exitEchoedExceptOverUsb_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("echoed");
        // Only USB leaves ExitConfigMode unanswered.
        QTest::newRow("usb") << int(DataChannel::USB) << false;
        QTest::newRow("serial") << int(DataChannel::SERIAL) << true;
        QTest::newRow("wifi") << int(DataChannel::WIFI) << true;
    }
    void exitEchoedExceptOverUsb()
    {
        QFETCH(int, kind);
        QFETCH(bool, echoed);
        Rig rig;
        attach(rig, DataChannel::Type(kind));
        QVERIFY(send(rig, PrinterAPI::request(EnterConfigMode)));
        QVERIFY(!readAfter(rig, 150).isEmpty());
        QVERIFY(send(rig, PrinterAPI::request(ExitConfigMode)));
        QCOMPARE(readAfter(rig, 1000) == PrinterAPI::expectedReply(ExitConfigMode), echoed);
        // Configuration mode is left on every port kind, echo or not.
        QVERIFY(!rig.printer->stats().inConfigMode);
    }

    void commandsSplitAcrossWrites()
    {
        Rig rig;
        attach(rig, DataChannel::SERIAL);
        const QByteArray req = PrinterAPI::request(EnterConfigMode);
        // The request is split after 4 bytes. The printer must keep the partial command and answer
        // once the rest arrives.
        QVERIFY(send(rig, req.left(4)));
        QVERIFY(send(rig, req.mid(4)));
        QCOMPARE(readAfter(rig, 100), PrinterAPI::expectedReply(EnterConfigMode));
    }

    void realTimeReadsWaitForTheReply()
    {
        auto printer = std::make_shared<SimulatedPrinter>();
        // With no clock the transport uses real time, so the 30 ms delay really elapses.
        SimulatedTransport transport(printer, DataChannel::SERIAL); // no clock: real time
        QVERIFY(transport.open(ChannelConfig()));
        printer->setReplyDelay(EnterConfigMode, 30);
        QVERIFY(transport.write(PrinterAPI::request(EnterConfigMode)));
        // A read with no time to wait finds nothing yet; one that may wait gets the echo.
        QVERIFY(transport.read(1024, 10, 0).isEmpty());
        QCOMPARE(transport.read(1024, 10, 2000), PrinterAPI::expectedReply(EnterConfigMode));
        // The echo is read whole, leaving no bytes behind.
        QCOMPARE(transport.pendingBytes(), 0);
        transport.close();
        // Once closed, the transport refuses writes.
        QVERIFY(!transport.write("x"));
    }

    void openFailureGivesReason()
    {
        Rig rig;
        rig.transport =
            SimulatedTransport::attach(rig.channel, DataChannel::WIFI, rig.printer, &rig.clock);
        // Set before the open, so openChannel fails and the transport keeps the given text as its
        // last error.
        rig.transport->setOpenFailure("connection refused");
        QVERIFY(!rig.channel.openChannel(QString(), DataChannel::WIFI));
        QCOMPARE(rig.transport->lastError(), QString("connection refused"));
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestSimulatedPrinter)
#include "tst_simulatedprinter.moc"
