/*
 * Tests DataDispatcher against a scripted printer on a virtual clock, so every wait and every byte
 * can be checked exactly. Each test builds a Rig that joins a DataChannel, a ScriptedTransport and
 * a dispatcher. It queues the printer's replies with answer() in the order the requests will be
 * written, runs one dispatch mode and then compares four things: the requests written, the clock's
 * recorded waits, the codes sent through communicateError and whether the channel was left open.
 * Most tests are data-driven, with a _data slot whose rows feed QFETCH in the test of the same
 * name. A few step outside the rig: a worker QThread, a real closed TCP port, a temporary
 * config.ini and a missing parallel-port node.
 */
#include "configfile.h"
#include "datadispatcher.h"
#include "keystore.h"
#include "linksettings.h"
#include "payloadcodec.h"
#include "portsettings.h"
#include "printerapi.h"
#include "replyreader.h"
#include "scriptedtransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using Piece = ScriptedTransport::Piece;
using Pieces = QList<Piece>;
// Registering these types lets QTest columns and QFETCH carry scripts, port types and dispatch
// modes.
Q_DECLARE_METATYPE(Pieces)
Q_DECLARE_METATYPE(DataChannel::Type)
Q_DECLARE_METATYPE(DataDispatcher::DISPATCH_MODE)

namespace {

// The dispatcher's error codes under short names, for readable data rows.
constexpr int ErrOpenPort = DataDispatcher::ERR_OPEN_PORT;
constexpr int ErrWritePort = DataDispatcher::ERR_WRITE_PORT;
constexpr int ErrReadPort = DataDispatcher::ERR_READ_PORT;
constexpr int ErrReadMenu = DataDispatcher::ERR_READ_MENU;
constexpr int ErrReadKey = DataDispatcher::ERR_READ_KEY;
constexpr int ErrReadData = DataDispatcher::ERR_READ_DATA;

// n copies of a wait (Qt 5's QList has no such constructor).
QList<int> repeated(int n, int value)
{
    // Appends value n times, so n of zero or less gives an empty list; used to spell out runs of
    // equal waits such as fifty 100 ms reads.
    QList<int> out;
    for (int i = 0; i < n; ++i)
        out.append(value);
    return out;
}

// The exact bytes PrinterAPI builds for a command id; tests use them both to script echoes and to
// compare what the dispatcher wrote.
QByteArray req(int id)
{
    return PrinterAPI::request(id);
}

QByteArray printerKey()
{
    // A fixed printer key shared by keyReply and sessionKey, so the scripted printer and the test
    // derive the same session key.
    return QByteArray::fromHex("00112233445566778899aabbccddeeff");
}

QByteArray sessionKey()
{
    // The session key the dispatcher is expected to derive from KeyStore::key1 and the printer's
    // key; frames built with it are ones the dispatcher can decipher.
    return PrinterAPI::sessionKeyFor(KeyStore::key1(), printerKey());
}

QByteArray keyReply()
{
    // The printer's answer to GetEncryptKey, carrying printerKey; some rows cut it or replace it
    // to make the key exchange fail.
    return PrinterAPI::buildKeyReply(printerKey());
}

QJsonObject sampleInfo()
{
    // Device information that must come back unchanged after being framed, compressed, enciphered
    // and parsed by the dispatcher.
    return QJsonObject{{"model", "TL-42"}, {"firmware", "1.0.3"}, {"serial", "A0001"}};
}

QByteArray frame(int id, const QJsonDocument &doc, const QByteArray &key = sessionKey(),
                 bool compressed = true)
{
    // Wraps compact JSON in a reply frame for the given id. Callers pass compressed=false to keep
    // a payload large on the wire, and a different or empty key to make deciphering fail or skip
    // it.
    return PrinterAPI::buildReplyFrame(id, doc.toJson(QJsonDocument::Compact), key, compressed);
}

QByteArray infoFrame()
{
    // The reply a CONNECT expects after the key exchange, built with the default session key and
    // compression.
    return frame(ReadDeviceInfo, QJsonDocument(sampleInfo()));
}

QJsonArray sampleValues(int count = 3)
{
    // Builds count entries item0, item1 and so on. Forty of them make a body long enough to cut
    // into twelve non-empty pieces.
    QJsonArray values;
    for (int i = 0; i < count; ++i)
        values.append(QJsonObject{
            {"key", QStringLiteral("item%1").arg(i)}, {"val", QString::number(i)}, {"dflt", "0"}});
    return values;
}

QList<int> toInts(const QSignalSpy &spy)
{
    // Takes the first argument of each recorded emission, in emission order, so an error spy
    // becomes a plain list of codes.
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toInt());
    return out;
}

// One dispatcher on its own channel and virtual clock, with one scripted transport.
struct Rig
{
    // The order of steps matters. The session store is reset first, so a key left by an earlier
    // test cannot leak into this one. The transport and lister are set on the channel before the
    // dispatcher is built over it. The error spy comes last, so it sees only errors from runs.
    explicit Rig(DataChannel::Type type, int usbPrinters = 1)
    {
        KeyStore::resetSession();
        // The transport shares the rig's clock, so scripted reply times and the dispatcher's waits
        // run on one virtual timeline; the flag is true only for USB.
        transport = std::make_shared<ScriptedTransport>(&clock, type == DataChannel::USB);
        channel.setTransport(type, transport);
        // The lister is captured by value and reports usbPrinters devices, with paths
        // /dev/usb/lp<i> and names "Printer <i>". Tests compare lastConfig().path and
        // result.usbPrinters with these strings, and 0 means no USB printer is attached.
        channel.setUsbLister([usbPrinters] {
            QList<USBDeviceInfo> list;
            for (int i = 0; i < usbPrinters; ++i)
                list.append(USBDeviceInfo(QStringLiteral("/dev/usb/lp%1").arg(i),
                                          QStringLiteral("Printer %1").arg(i),
                                          QStringLiteral("SN%1").arg(i)));
            // An empty list here is how the "none attached" rows make every USB run fail before
            // anything is opened.
            return list;
        });
        // The dispatcher keeps pointers to the channel and the clock, which is why those members
        // are declared before it and outlive it.
        dispatcher = std::make_unique<DataDispatcher>(&channel, &clock);
        dispatcher->setPortType(type);
        // The spy is held through a pointer because QSignalSpy can only be built once the
        // dispatcher exists.
        errors = std::make_unique<QSignalSpy>(dispatcher.get(), &DataDispatcher::communicateError);
    }
    // Every code sent so far, across all runs of this rig, not only the last one.
    QList<int> codes() const { return toInts(*errors); }
    // One run of the worker, on this thread: what it read and how it ended.
    DispatchResult run(DataDispatcher::DISPATCH_MODE mode)
    {
        // The mode must be set before dispatch; dispatch runs the whole operation synchronously on
        // the calling thread and returns what it read.
        dispatcher->setDispatchMode(mode);
        return dispatcher->dispatch();
    }

    // Members are destroyed in reverse order, so the spy and dispatcher go before the transport,
    // channel and clock they point at; keep this order.
    VirtualClock clock;
    DataChannel channel;
    std::shared_ptr<ScriptedTransport> transport;
    std::unique_ptr<DataDispatcher> dispatcher;
    std::unique_ptr<QSignalSpy> errors;
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestDispatcher : public QObject
{
    Q_OBJECT

private slots:
    // Rows give a port, the key reply as the printer sends it, and the waits a successful connect
    // must sleep for. Each wait is one sleep on the virtual clock, in order.
    void connectToPrinter_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<Pieces>("key");
        QTest::addColumn<QList<int>>("waits");

        // One piece: the whole key reply, delivered 30 ms after the key request is written.
        const Pieces whole{{keyReply(), 30}};
        // The key reply as a USB printer sends it: all but its last 4 bytes, then those 4.
        const Pieces split{{keyReply().left(keyReply().size() - 4), 30}, {keyReply().right(4), 30}};
        // USB waits 150 ms before each of the three replies.
        QTest::newRow("usb, key in one transfer")
            << DataChannel::USB << whole << QList<int>{150, 150, 150};
        // The extra 100 ms between the key wait and the frame wait is the read that collects the
        // 4-byte tail.
        QTest::newRow("usb, key in two transfers")
            << DataChannel::USB << split << QList<int>{150, 150, 100, 150};
        // Serial uses 1000 ms for each of the three steps.
        QTest::newRow("serial") << DataChannel::SERIAL << whole << QList<int>{1000, 1000, 1000};
        // TCP waits 3000 ms for the echo, 150 ms for the key and 1000 ms for the device
        // information.
        QTest::newRow("tcp") << DataChannel::WIFI << whole << QList<int>{3000, 150, 1000};
    }

    // Runs a full CONNECT: echo of EnterConfigMode, key exchange, then ReadDeviceInfo. It checks
    // the request order, the exact waits, the parsed device information and where the session key
    // ends up.
    void connectToPrinter()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(Pieces, key);
        QFETCH(QList<int>, waits);

        // The rig's single USB printer makes printer 0 the only choice, so no choice is needed.
        Rig rig(type);
        // Replies are consumed in write order: the echo answers the first request, the key the
        // second and the frame the third.
        rig.transport->answer(req(EnterConfigMode), 20);
        rig.transport->answer(key);
        rig.transport->answer(infoFrame(), 80);

        // CONNECT on this thread returns the result directly; the rig's spy collects any error
        // codes.
        const DispatchResult result = rig.run(DataDispatcher::CONNECT);
        QVERIFY(result.ok);
        QCOMPARE(rig.codes(), QList<int>());
        // Exactly three requests, in this order; an extra retry or a reordered step fails the
        // comparison.
        QCOMPARE(
            rig.transport->writtenBytes(),
            (QList<QByteArray>{req(EnterConfigMode), req(GetEncryptKey), req(ReadDeviceInfo)}));
        // Pinning every sleep makes any timing change visible, even one that still succeeds.
        QCOMPARE(rig.clock.waits(), waits);
        // The text comes back as JSON that parses to the same object as sampleInfo.
        QCOMPARE(QJsonDocument::fromJson(result.deviceInfo.toUtf8()).object(), sampleInfo());
        QVERIFY(result.deviceInfo.contains('\n')); // indented text
        // The key travels as the dispatcher's own value: the process-wide store is untouched.
        QCOMPARE(rig.dispatcher->sessionKey(), sessionKey());
        QCOMPARE(KeyStore::sessionKey(), QByteArray(16, '\0'));
        // With one printer attached, a successful connect records it as the default printer.
        QCOMPARE(rig.dispatcher->defaultPrinter(), 0);
        QCOMPARE(result.chosenPrinter, 0);
        // A successful connect closes the channel when it finishes, on every port.
        QVERIFY(!rig.channel.isOpen());
    }

    // Device information longer than one read buffer (1024 bytes) arrives whole: over USB
    // the body is read at its own size, over TCP the rest is read until the frame is complete.
    void longDeviceInformation_data()
    {
        // The waits match connectToPrinter: a long body must not add sleeps on the clock.
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<QList<int>>("waits");
        QTest::newRow("usb") << DataChannel::USB << QList<int>{150, 150, 150};
        QTest::newRow("serial") << DataChannel::SERIAL << QList<int>{1000, 1000, 1000};
        QTest::newRow("tcp") << DataChannel::WIFI << QList<int>{3000, 150, 1000};
    }

    // Adds a 3000-character field and sends the frame uncompressed, so the reply is several times
    // larger than one 1024-byte read.
    void longDeviceInformation()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(QList<int>, waits);

        Rig rig(type);
        QJsonObject info = sampleInfo();
        info.insert(QStringLiteral("notes"), QString(3000, QLatin1Char('n')));
        // No compression, so the byte count on the wire stays above 3000, as the next check
        // confirms.
        const QByteArray big = frame(ReadDeviceInfo, QJsonDocument(info), sessionKey(), false);
        QVERIFY(big.size() > 3000);
        rig.transport->answer(req(EnterConfigMode), 20);
        rig.transport->answer(keyReply(), 30);
        // The whole frame is one piece at 80 ms, so the dispatcher must split the reading itself.
        rig.transport->answer(big, 80);

        const DispatchResult result = rig.run(DataDispatcher::CONNECT);
        QVERIFY(result.ok);
        QCOMPARE(rig.codes(), QList<int>());
        QCOMPARE(rig.clock.waits(), waits);
        // The extra field survives, which shows no part of the frame was dropped between reads.
        QCOMPARE(QJsonDocument::fromJson(result.deviceInfo.toUtf8()).object(), info);
        // Only over TCP is every read checked to ask for at most 1024 bytes; USB reads the body at
        // its own size.
        if (type == DataChannel::WIFI) {
            for (const auto &read : rig.transport->reads())
                QVERIFY(read.maxBytes <= 1024);
        }
    }

    // Rows give the port, the replies in write order, whether opening fails, how many USB printers
    // exist, the codes expected, how many requests went out and whether the channel stays open
    // afterwards.
    void connectFailures_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<QList<Pieces>>("script");
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<int>("usbPrinters");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("writes");
        QTest::addColumn<bool>("leftOpen");

        // An empty Pieces list stands for a request that gets no reply at all.
        const Pieces echo{{req(EnterConfigMode), 20}};
        const Pieces key{{keyReply(), 30}};
        const Pieces none;
        QByteArray badSum = infoFrame();
        // Flipping bits in the last byte leaves the frame's length intact but spoils its check,
        // which the dispatcher reports as ErrReadMenu.
        badSum[badSum.size() - 1] = char(badSum.at(badSum.size() - 1) ^ 0x55);
        // One byte more than the echo; serial must reject an echo longer than the request.
        QByteArray longEcho = req(EnterConfigMode) + QByteArray(1, '\0');
        // A well-formed key reply whose key has only 8 bytes; it is rejected with ErrReadKey.
        QByteArray shortKey = PrinterAPI::buildKeyReply(QByteArray(8, 'k'));

        // A failure in the handshake is reported as ErrOpenPort, after the one request that got no
        // answer.
        QTest::newRow("tcp silent") << DataChannel::WIFI << QList<Pieces>{none} << false << 1
                                    << QList<int>{ErrOpenPort} << 1 << false;
        // Any echo that is not EnterConfigMode is a handshake failure over TCP.
        QTest::newRow("tcp wrong echo")
            << DataChannel::WIFI << QList<Pieces>{{{req(ExitConfigMode), 20}}} << false << 1
            << QList<int>{ErrOpenPort} << 1 << false;
        // The echo is accepted and the key request goes unanswered: two writes, ErrReadKey.
        QTest::newRow("tcp no key") << DataChannel::WIFI << QList<Pieces>{echo, none} << false << 1
                                    << QList<int>{ErrReadKey} << 2 << false;
        QTest::newRow("tcp key of 8 bytes")
            << DataChannel::WIFI << QList<Pieces>{echo, {{shortKey, 30}}} << false << 1
            << QList<int>{ErrReadKey} << 2 << false;
        // Failures at the device-information step use ErrReadMenu, whether the reply is missing or
        // its check fails.
        QTest::newRow("tcp no device information")
            << DataChannel::WIFI << QList<Pieces>{echo, key, none} << false << 1
            << QList<int>{ErrReadMenu} << 3 << false;
        QTest::newRow("tcp bad check sum")
            << DataChannel::WIFI << QList<Pieces>{echo, key, {{badSum, 80}}} << false << 1
            << QList<int>{ErrReadMenu} << 3 << false;
        // When the port never opens nothing is written, yet the code is still ErrOpenPort.
        QTest::newRow("tcp open fails") << DataChannel::WIFI << QList<Pieces>{} << true << 1
                                        << QList<int>{ErrOpenPort} << 0 << false;
        QTest::newRow("serial 11-byte echo")
            << DataChannel::SERIAL << QList<Pieces>{{{longEcho, 20}}} << false << 1
            << QList<int>{ErrOpenPort} << 1 << false;
        // Six bytes of the key reply are too few, and the run fails with ErrReadKey.
        QTest::newRow("serial short key")
            << DataChannel::SERIAL << QList<Pieces>{echo, {{keyReply().left(6), 30}}} << false << 1
            << QList<int>{ErrReadKey} << 2 << false;
        // No printer attached: nothing is opened or written.
        QTest::newRow("usb none attached") << DataChannel::USB << QList<Pieces>{} << false << 0
                                           << QList<int>{ErrOpenPort} << 0 << false;
        QTest::newRow("usb silent") << DataChannel::USB << QList<Pieces>{none} << false << 1
                                    << QList<int>{ErrOpenPort} << 1 << false;
        // Unlike TCP and serial, a USB failure after the port opened leaves the channel open.
        QTest::newRow("usb no key") << DataChannel::USB << QList<Pieces>{echo, none} << false << 1
                                    << QList<int>{ErrReadKey} << 2 << true;
        // A key reply missing its 4-byte tail is reported as ErrReadData, not ErrReadKey.
        QTest::newRow("usb key tail missing")
            << DataChannel::USB
            << QList<Pieces>{echo, {{keyReply().left(keyReply().size() - 4), 30}}} << false << 1
            << QList<int>{ErrReadData} << 2 << true;
        // The same spoiled frame as over TCP, again ErrReadMenu, but the USB channel stays open.
        QTest::newRow("usb bad check sum")
            << DataChannel::USB << QList<Pieces>{echo, key, {{badSum, 80}}} << false << 1
            << QList<int>{ErrReadMenu} << 3 << true;
        // Nothing can be read over the parallel port: the handshake fails.
        QTest::newRow("lpt") << DataChannel::LPT << QList<Pieces>{none} << false << 1
                             << QList<int>{ErrOpenPort} << 1 << false;
    }

    // Queues each row's replies, runs CONNECT and checks how the run failed: its outcome, codes,
    // requests written, channel state, default printer and device information.
    void connectFailures()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(QList<Pieces>, script);
        QFETCH(bool, openFails);
        QFETCH(int, usbPrinters);
        QFETCH(QList<int>, codes);
        QFETCH(int, writes);
        QFETCH(bool, leftOpen);

        Rig rig(type, usbPrinters);
        // Decides whether the transport's open call fails for this run.
        rig.transport->setOpenFails(openFails);
        // One answer() per expected request; rows with fewer entries leave later requests
        // unanswered.
        for (const Pieces &answer : script)
            rig.transport->answer(answer);
        const DispatchResult result = rig.run(DataDispatcher::CONNECT);
        QVERIFY(!result.ok);
        QCOMPARE(result.outcome, DispatchResult::Outcome::Failed);
        QCOMPARE(rig.codes(), codes);
        // The result's errorCode is the first code signalled; value(0) would give 0 for an empty
        // list, but every row has one code.
        QCOMPARE(result.errorCode, codes.value(0));
        // writes() counts write attempts, which shows how far the run got before failing.
        QCOMPARE(rig.transport->writes().size(), writes);
        QCOMPARE(rig.channel.isOpen(), leftOpen);
        // A failed connect clears the default printer to -1, even when exactly one printer is
        // attached.
        QCOMPARE(rig.dispatcher->defaultPrinter(), -1);
        // A failed read keeps nothing.
        QVERIFY(result.deviceInfo.isEmpty());
    }

    // The serial echo is collected for up to 50 further reads 100 ms apart, until 10 bytes are
    // in; it must then be exactly the echo.
    void serialEcho_data()
    {
        // Rows give the echo as the printer sends it, the waits expected and the codes expected.
        QTest::addColumn<Pieces>("echo");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<QList<int>>("codes");

        // The whole request; the rows cut it, pad it or complete it.
        const QByteArray e = req(EnterConfigMode);
        // Once the echo is complete, the run waits once more, 500 ms, and writes Disconnect.
        QTest::newRow("at once") << Pieces{{e, 20}} << QList<int>{1000, 500} << QList<int>();
        // The third read waits on its own time-out for the last piece.
        QTest::newRow("in three pieces")
            << Pieces{{e.left(4), 20}, {e.mid(4, 3), 1100}, {e.mid(7), 1250}}
            << QList<int>{1000, 100, 100, 500} << QList<int>();
        // Nine of ten bytes: the first 1000 ms read, then all fifty further reads of 100 ms, then
        // ErrOpenPort.
        QTest::newRow("last byte never comes")
            << Pieces{{e.left(9), 20}} << (QList<int>{1000} + repeated(50, 100))
            << QList<int>{ErrOpenPort};
        // Eleven bytes in the first read are rejected at once, with no further reads.
        QTest::newRow("11 bytes") << Pieces{{e + QByteArray(1, '\x01'), 20}} << QList<int>{1000}
                                  << QList<int>{ErrOpenPort};
        // Five bytes, then six more at 1050 ms: the total passes 10 on the second read, so the run
        // fails after waits of 1000 and 100.
        QTest::newRow("10 and 1 more") << Pieces{{e.left(5), 20}, {e.mid(5) + "x", 1050}}
                                       << QList<int>{1000, 100} << QList<int>{ErrOpenPort};
    }

    // Uses DISCONNECT because it starts with the serial echo and then writes one more request only
    // when the echo was accepted.
    void serialEcho()
    {
        QFETCH(Pieces, echo);
        QFETCH(QList<int>, waits);
        QFETCH(QList<int>, codes);

        Rig rig(DataChannel::SERIAL);
        rig.transport->answer(echo);
        // ok must be true exactly in the rows that expect no code.
        const bool ok = rig.run(DataDispatcher::DISCONNECT).ok;
        QCOMPARE(ok, codes.isEmpty());
        QCOMPARE(rig.codes(), codes);
        QCOMPARE(rig.clock.waits(), waits);
        // A rejected echo must stop the run before Disconnect is written.
        QList<QByteArray> expected{req(EnterConfigMode)};
        if (ok)
            expected.append(req(Disconnect));
        QCOMPARE(rig.transport->writtenBytes(), expected);
        // The serial channel is closed whether the echo passed or not.
        QVERIFY(!rig.channel.isOpen());
    }

    // Rows give the USB printers attached, the preset choice, whether the echo comes, the requests
    // expected and the codes expected.
    void disconnectUsb_data()
    {
        QTest::addColumn<int>("printers");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QList<int>>("codes");

        // A successful disconnect writes EnterConfigMode and then Disconnect.
        const QList<QByteArray> full{req(EnterConfigMode), req(Disconnect)};
        // With two printers and printer 1 chosen, both requests go to /dev/usb/lp1.
        QTest::newRow("chosen printer") << 2 << 1 << true << full << QList<int>();
        // Having no chosen printer is no error: the run sends nothing.
        QTest::newRow("none chosen: nothing sent, no error")
            << 1 << -1 << true << QList<QByteArray>() << QList<int>();
        // No printer attached is treated like no choice: nothing is sent and no code is raised.
        QTest::newRow("no printer attached")
            << 0 << 0 << true << QList<QByteArray>() << QList<int>();
        // Index 3 does not exist among one printer, so nothing is sent and no code is raised.
        QTest::newRow("chosen printer gone")
            << 1 << 3 << true << QList<QByteArray>() << QList<int>();
        // Without an echo the run stops after the first request, with ErrOpenPort.
        QTest::newRow("no echo") << 1 << 0 << false << QList<QByteArray>{req(EnterConfigMode)}
                                 << QList<int>{ErrOpenPort};
    }

    // Sets the preset printer, scripts the echo if asked and runs DISCONNECT, then checks what was
    // written, the codes and the printer's path.
    void disconnectUsb()
    {
        QFETCH(int, printers);
        QFETCH(int, chosen);
        QFETCH(bool, answers);
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QList<int>, codes);

        Rig rig(DataChannel::USB, printers);
        // The preset index is used as given, whether or not a printer with that index exists.
        rig.dispatcher->setDefaultPrinter(chosen);
        // Only the echo is scripted; the Disconnect request needs no reply in these rows.
        if (answers)
            rig.transport->answer(req(EnterConfigMode), 20);
        rig.run(DataDispatcher::DISCONNECT);
        QCOMPARE(rig.transport->writtenBytes(), writes);
        QCOMPARE(rig.codes(), codes);
        // Every DISCONNECT row ends with the default printer cleared to -1, whatever happened.
        QCOMPARE(rig.dispatcher->defaultPrinter(), -1);
        // The path is checked only when both requests went out and no code was raised.
        if (!writes.isEmpty() && codes.isEmpty())
            QCOMPARE(rig.transport->lastConfig().path, QStringLiteral("/dev/usb/lp%1").arg(chosen));
    }

    // Several USB printers and none chosen: the connect opens nothing and writes nothing, and
    // its result names the printers for the operator's choice; with a choice it connects to it.
    void deviceChoice_data()
    {
        // Rows give the printer count, the preset index, the outcome expected and the default
        // printer expected afterwards.
        QTest::addColumn<int>("printers");
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("chosen");

        // Outcomes are stored as ints so a plain int column can hold them.
        const int needed = int(DispatchResult::Outcome::ChoiceNeeded);
        const int done = int(DispatchResult::Outcome::Done);
        QTest::newRow("none chosen: the names come back") << 2 << -1 << needed << -1;
        // An index beyond the attached printers is treated like no choice and asks again.
        QTest::newRow("stale index: asked again") << 2 << 5 << needed << -1;
        QTest::newRow("second printer chosen") << 2 << 1 << done << 1;
        QTest::newRow("first printer chosen") << 3 << 0 << done << 0;
        // One printer and no preset: the connect chooses printer 0 by itself.
        QTest::newRow("the only printer needs no choice") << 1 << -1 << done << 0;
    }

    // Scripts a full connect for every row. In the rows that need a choice, none of the replies is
    // consumed.
    void deviceChoice()
    {
        QFETCH(int, printers);
        QFETCH(int, preset);
        QFETCH(int, outcome);
        QFETCH(int, chosen);

        Rig rig(DataChannel::USB, printers);
        rig.dispatcher->setDefaultPrinter(preset);
        rig.transport->answer(req(EnterConfigMode), 20);
        rig.transport->answer(keyReply(), 30);
        rig.transport->answer(infoFrame(), 80);

        const DispatchResult result = rig.run(DataDispatcher::CONNECT);
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(rig.codes(), QList<int>());
        // A connect that needs a choice leaves the default printer at -1; a successful one records
        // the printer it used.
        QCOMPARE(rig.dispatcher->defaultPrinter(), chosen);
        if (result.outcome == DispatchResult::Outcome::ChoiceNeeded) {
            QStringList names;
            for (int i = 0; i < printers; ++i)
                names << QStringLiteral("Printer %1").arg(i);
            // The names come from the rig's lister, in list order.
            QCOMPARE(result.usbPrinters, names);
            QVERIFY(!result.ok);
            // No choice: nothing opened, nothing written to any printer.
            QCOMPARE(rig.transport->openCount(), 0);
            QCOMPARE(rig.transport->writes().size(), 0);
        } else {
            QVERIFY(result.ok);
            QVERIFY(result.usbPrinters.isEmpty());
            // The connect went to the chosen printer's own device path.
            QCOMPARE(rig.transport->lastConfig().path, QStringLiteral("/dev/usb/lp%1").arg(chosen));
        }
    }

    // The runner's pattern: the dispatcher on its own thread, started -> startDispatch ->
    // dispatchCompleted -> quit; what the run read reaches this thread as a copy.
    void workerThreadPattern()
    {
        // Two printers with printer 1 preset, so CONNECT proceeds without a choice and uses
        // /dev/usb/lp1.
        Rig rig(DataChannel::USB, 2);
        rig.dispatcher->setDefaultPrinter(1);
        rig.transport->answer(req(EnterConfigMode), 20);
        rig.transport->answer(keyReply(), 30);
        rig.transport->answer(infoFrame(), 80);

        QThread worker;
        // Moved before any connections are made, so started, emitted in the worker, runs
        // startDispatch there.
        rig.dispatcher->moveToThread(&worker);
        connect(&worker, &QThread::started, rig.dispatcher.get(), &DataDispatcher::startDispatch);
        // A direct connection runs quit inside the worker as soon as the dispatch completes, so
        // the thread's event loop ends without a round trip.
        connect(rig.dispatcher.get(), &DataDispatcher::dispatchCompleted, &worker, &QThread::quit,
                Qt::DirectConnection);
        QList<int> received;
        // The lambda's context is this object on the test thread, so each call is queued and runs
        // only when this thread's event loop turns; hence QTRY_COMPARE below.
        connect(rig.dispatcher.get(), &DataDispatcher::communicateError, this,
                [&received](int code) { received.append(code); });
        // What the run read leaves the worker in its completion signal, a copy for this thread.
        QList<DispatchResult> results;
        QList<QThread *> resultThreads;
        // The result is delivered by a queued call, so the copy is taken on this thread, as
        // resultThreads checks.
        connect(rig.dispatcher.get(), &DataDispatcher::operationCompleted, this,
                [&](const DispatchResult &result) {
                    results.append(result);
                    resultThreads.append(QThread::currentThread());
                });
        // Counts the worker's finish in each of the two runs.
        QSignalSpy finished(&worker, &QThread::finished);

        // The mode is set from this thread before the start; dispatch reads it in the worker.
        rig.dispatcher->setDispatchMode(DataDispatcher::CONNECT);
        worker.start(QThread::InheritPriority);
        // Waits in real time, up to 10 s, while also running this thread's event loop.
        QVERIFY(finished.wait(10000));
        QCOMPARE(received, QList<int>());
        QCOMPARE(rig.dispatcher->defaultPrinter(), 1);
        const auto writes = rig.transport->writes();
        QCOMPARE(writes.size(), 3);
        // The requests were written by the worker thread, not by the test thread.
        QCOMPARE(writes.first().thread, &worker);
        // QTRY_COMPARE keeps the event loop turning until the queued result has arrived.
        QTRY_COMPARE(results.size(), 1);
        // The result records its mode as an int.
        QCOMPARE(results.first().mode, int(DataDispatcher::CONNECT));
        QVERIFY(results.first().ok);
        QCOMPARE(results.first().errorCode, 0);
        QCOMPARE(QJsonDocument::fromJson(results.first().deviceInfo.toUtf8()).object(),
                 sampleInfo());
        // The result was taken on the test thread.
        QCOMPARE(resultThreads.first(), QThread::currentThread());

        // A second run on the same thread object, now failing: the error crosses queued.
        rig.transport->noAnswer();
        // Captured by value, because the lambda runs in the worker, where currentThread would be
        // the worker.
        QThread *home = QThread::currentThread();
        DataDispatcher *dispatcher = rig.dispatcher.get();
        // Back to this thread once done, from the worker itself (only an object's own thread
        // may move it).
        connect(
            dispatcher, &DataDispatcher::dispatchCompleted, dispatcher,
            [dispatcher, home] { dispatcher->moveToThread(home); }, Qt::DirectConnection);
        // The second run enters configuration mode only.
        rig.dispatcher->setDispatchMode(DataDispatcher::ENTER_CONFIG_MODE);
        // A QThread can be started again once it has finished.
        worker.start(QThread::InheritPriority);
        QVERIFY(finished.wait(10000));
        // The error, emitted in the worker, reaches this thread through the queued lambda.
        QTRY_COMPARE(received, QList<int>{ErrOpenPort});
        QTRY_COMPARE(results.size(), 2);
        QVERIFY(!results.last().ok);
        QCOMPARE(results.last().errorCode, ErrOpenPort);
        // No reply at all is recorded as a time-out, and the reason names the step that failed.
        QCOMPARE(results.last().linkError, LinkError::TimeOut);
        QCOMPARE(results.last().reason,
                 QStringLiteral("Entering configuration mode: No reply came from the printer."));
        QVERIFY(results.last().deviceInfo.isEmpty());
        // The dispatcher is back on the test thread, so the rig destroys it on its own thread.
        QCOMPARE(rig.dispatcher->thread(), QThread::currentThread());
    }

    void enterConfigMode_data()
    {
        // Rows give the port, whether the printer answers, the single wait expected, the entered
        // flag expected and the codes expected.
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<QList<int>>("codes");

        // One wait per port: USB 150 ms, serial 500 ms, TCP 1000 ms.
        QTest::newRow("usb") << DataChannel::USB << true << QList<int>{150} << true << QList<int>();
        QTest::newRow("usb silent")
            << DataChannel::USB << false << QList<int>{150} << false << QList<int>{ErrOpenPort};
        QTest::newRow("serial") << DataChannel::SERIAL << true << QList<int>{500} << true
                                << QList<int>();
        QTest::newRow("tcp") << DataChannel::WIFI << true << QList<int>{1000} << true
                             << QList<int>();
        QTest::newRow("tcp silent")
            << DataChannel::WIFI << false << QList<int>{1000} << false << QList<int>{ErrOpenPort};
        // Any reply counts here: the echo is not compared.
    }

    // Runs ENTER_CONFIG_MODE with printer 0 preset and checks the entered flag, the single wait,
    // the codes and the single request.
    void enterConfigMode()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(bool, answers);
        QFETCH(QList<int>, waits);
        QFETCH(bool, entered);
        QFETCH(QList<int>, codes);

        Rig rig(type);
        rig.dispatcher->setDefaultPrinter(0);
        // Any bytes at all count as an answer in this mode.
        if (answers)
            rig.transport->answer("anything", 20);
        QSignalSpy completed(rig.dispatcher.get(), &DataDispatcher::dispatchCompleted);
        const DispatchResult result = rig.run(DataDispatcher::ENTER_CONFIG_MODE);
        // dispatchCompleted is emitted exactly once, on success and on failure alike.
        QCOMPARE(completed.count(), 1);
        QCOMPARE(result.configModeEntered, entered);
        QCOMPARE(rig.clock.waits(), waits);
        QCOMPARE(rig.codes(), codes);
        // Only EnterConfigMode is written, whether or not the printer answered.
        QCOMPARE(rig.transport->writtenBytes(), QList<QByteArray>{req(EnterConfigMode)});
    }

    // Rows give the port, the chosen printer, whether opening fails, the result expected, the
    // requests, the waits and whether the channel stays open.
    void exitConfigMode_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<bool>("leftOpen");

        const QList<QByteArray> exit{req(ExitConfigMode)};
        // USB writes the exit request without waiting and leaves the channel open.
        QTest::newRow("usb") << DataChannel::USB << 0 << false << true << exit << QList<int>()
                             << true;
        // No printer chosen: the run sends nothing and still reports success.
        QTest::newRow("usb none chosen") << DataChannel::USB << -1 << false << true
                                         << QList<QByteArray>() << QList<int>() << false;
        // An index with no printer behind it makes the run report failure, with nothing sent.
        QTest::newRow("usb chosen printer gone") << DataChannel::USB << 4 << false << false
                                                 << QList<QByteArray>() << QList<int>() << false;
        QTest::newRow("serial") << DataChannel::SERIAL << 0 << false << true << exit << QList<int>()
                                << false;
        // A serial port that will not open still gives a true result, with nothing written.
        QTest::newRow("serial open fails") << DataChannel::SERIAL << 0 << true << true
                                           << QList<QByteArray>() << QList<int>() << false;
        // Only TCP waits, 1000 ms, after the exit request.
        QTest::newRow("tcp") << DataChannel::WIFI << 0 << false << true << exit << QList<int>{1000}
                             << false;
        // The parallel port writes nothing and reports success.
        QTest::newRow("lpt") << DataChannel::LPT << 0 << false << true << QList<QByteArray>()
                             << QList<int>() << false;
    }

    void exitConfigMode()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, chosen);
        QFETCH(bool, openFails);
        QFETCH(bool, result);
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QList<int>, waits);
        QFETCH(bool, leftOpen);

        Rig rig(type);
        rig.transport->setOpenFails(openFails);
        rig.dispatcher->setDefaultPrinter(chosen);
        // The exit echo is scripted in every row, even rows that write nothing.
        rig.transport->answer(req(ExitConfigMode), 20);
        QCOMPARE(rig.run(DataDispatcher::EXIT_CONFIG_MODE).ok, result);
        QCOMPARE(rig.transport->writtenBytes(), writes);
        QCOMPARE(rig.clock.waits(), waits);
        QCOMPARE(rig.channel.isOpen(), leftOpen);
        // No row raises an error code, not even the ones whose result is false.
        QCOMPARE(rig.codes(), QList<int>());
    }

    // Rows give the port and the waits a successful settings read must sleep for.
    void readSettings_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<QList<int>>("waits");

        // USB: echo 1500, key 150 (+100 for its tail), frame 1000, then the body in one read.
        QTest::newRow("usb") << DataChannel::USB << QList<int>{1500, 150, 1000};
        // Serial waits 500 ms for the echo, then 1000 ms for each of the other two replies.
        QTest::newRow("serial") << DataChannel::SERIAL << QList<int>{500, 1000, 1000};
        // TCP waits 1000 ms for the echo, 150 ms for the key and 1000 ms for the frame.
        QTest::newRow("tcp") << DataChannel::WIFI << QList<int>{1000, 150, 1000};
    }

    // Runs READ_REAL_DATA: echo, key exchange, then ReadCurrentSettings. The settings come back as
    // a JSON array in realData.
    void readSettings()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(QList<int>, waits);

        Rig rig(type);
        rig.dispatcher->setDefaultPrinter(0);
        const QJsonArray values = sampleValues();
        rig.transport->answer(req(EnterConfigMode), 20);
        rig.transport->answer(keyReply(), 30);
        // The settings frame carries a JSON array, not an object.
        rig.transport->answer(frame(ReadCurrentSettings, QJsonDocument(values)), 80);
        const DispatchResult result = rig.run(DataDispatcher::READ_REAL_DATA);
        QCOMPARE(rig.codes(), QList<int>());
        QCOMPARE(rig.clock.waits(), waits);
        QCOMPARE(QJsonDocument::fromJson(result.realData.toUtf8()).array(), values);
        // The key exchange comes between the echo and the settings request.
        QCOMPARE(rig.transport->writtenBytes(),
                 (QList<QByteArray>{req(EnterConfigMode), req(GetEncryptKey),
                                    req(ReadCurrentSettings)}));
        QVERIFY(!rig.channel.isOpen());
    }

    // A USB reply body is read in at most 11 reads, 100 ms apart; one in 12 pieces is cut and
    // fails its check sum.
    void usbSettingsInPieces_data()
    {
        // Rows give the number of pieces the body is cut into and the codes expected.
        QTest::addColumn<int>("pieces");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("11 pieces") << 11 << QList<int>();
        QTest::newRow("12 pieces") << 12 << QList<int>{ErrReadPort};
    }

    void usbSettingsInPieces()
    {
        QFETCH(int, pieces);
        QFETCH(QList<int>, codes);

        Rig rig(DataChannel::USB);
        rig.dispatcher->setDefaultPrinter(0);
        // Forty entries make a body long enough to cut into twelve non-empty pieces.
        const QJsonArray values = sampleValues(40);
        const QByteArray f = frame(ReadCurrentSettings, QJsonDocument(values));
        // The frame's first 9 bytes go as one piece, and only the remaining body is cut.
        const QByteArray body = f.mid(9);
        // Each piece must hold at least one byte.
        QVERIFY(body.size() >= pieces);
        Pieces answer{{f.left(9), 80}};
        // Pieces are equal except the last, which takes the remainder. For example, a 1000-byte
        // body in 11 pieces gives step 90: ten pieces of 90 bytes and a last of 100.
        const int step = body.size() / pieces;
        for (int i = 0; i < pieces; ++i)
            answer.append({body.mid(i * step, i == pieces - 1 ? -1 : step), 80});
        rig.transport->answer(req(EnterConfigMode), 20);
        rig.transport->answer(keyReply(), 30);
        rig.transport->answer(answer);
        const DispatchResult result = rig.run(DataDispatcher::READ_REAL_DATA);
        QCOMPARE(rig.codes(), codes);
        // Both rows sleep the same: 1500, 150 and 1000, then ten 100 ms pauses between the eleven
        // body reads. In the 12-piece row the last piece is never read.
        QCOMPARE(rig.clock.waits(), (QList<int>{1500, 150, 1000} + repeated(10, 100)));
        // No read ever asks for more than the frame still lacks.
        int collected = 0;
        const auto reads = rig.transport->reads();
        // The last eleven reads are the body reads. Each asks for at most 1024 bytes and never for
        // more than the body still lacks, counting what earlier reads got.
        for (int i = reads.size() - 11; i < reads.size(); ++i) {
            QVERIFY(reads.at(i).maxBytes <= 1024);
            QVERIFY(reads.at(i).maxBytes <= body.size() - collected);
            collected += reads.at(i).got;
        }
        if (codes.isEmpty())
            QCOMPARE(QJsonDocument::fromJson(result.realData.toUtf8()).array(), values);
        else
            QVERIFY(result.realData.isEmpty()); // a failed read keeps nothing
        // Over USB a failed check leaves the channel open; a success closes it.
        QCOMPARE(rig.channel.isOpen(), !codes.isEmpty());
    }

    // One read of at most 1024 bytes cannot hold a template of several kilobytes: the rest is
    // collected until the frame's own length is in.
    void tcpTemplateInPieces_data()
    {
        // Rows give when the rest of the frame arrives (-1 for never), whether the length byte is
        // overwritten, and the codes expected.
        QTest::addColumn<int>("secondPieceMs");
        QTest::addColumn<bool>("oversized");
        QTest::addColumn<QList<int>>("codes");
        // The rest is already there when the template is read.
        QTest::newRow("all in by the read") << 300 << false << QList<int>();
        // At 1900 ms the rest comes while the dispatcher is still collecting.
        QTest::newRow("rest arrives during the reads") << 1900 << false << QList<int>();
        // Without the rest the frame never completes, and the run fails with ErrReadPort.
        QTest::newRow("rest never arrives") << -1 << false << QList<int>{ErrReadPort};
        // Combined with overwriting byte 5, this row expects ErrReadPort even though the whole
        // frame arrives.
        QTest::newRow("length field beyond any frame") << 300 << true << QList<int>{ErrReadPort};
    }

    // Runs READ_TEMPLATE over TCP with a template of several kilobytes, sent as one early piece
    // and one later piece.
    void tcpTemplateInPieces()
    {
        QFETCH(int, secondPieceMs);
        QFETCH(bool, oversized);
        QFETCH(QList<int>, codes);

        Rig rig(DataChannel::WIFI);
        QJsonObject tmpl;
        QJsonArray items;
        // 150 entries with long names push the template well past 4 KiB.
        for (int i = 0; i < 150; ++i)
            items.append(QJsonObject{{"key", QStringLiteral("setting%1").arg(i)},
                                     {"name", QStringLiteral("Setting number %1").arg(i)}});
        tmpl.insert("page", items);
        // Plain, uncompressed: several kilobytes.
        QByteArray f = frame(ReadMenuTemplate, QJsonDocument(tmpl), QByteArray(), false);
        QVERIFY(f.size() > 4 * 1024);
        if (oversized)
            f[5] = char(0x7f);
        // The first 2500 bytes arrive at 200 ms, more than two full 1024-byte reads.
        Pieces answer{{f.left(2500), 200}};
        if (secondPieceMs >= 0)
            answer.append({f.mid(2500), secondPieceMs});
        // No key reply is scripted: this template read asks for no key.
        rig.transport->answer(req(EnterConfigMode), 20);
        rig.transport->answer(answer);
        const DispatchResult result = rig.run(DataDispatcher::READ_TEMPLATE);
        QVERIFY(result.ok == codes.isEmpty());
        QCOMPARE(rig.codes(), codes);
        // The collecting adds no sleeps on the clock: each row waits 1000 ms for the echo and 1000
        // ms for the template.
        QCOMPARE(rig.clock.waits(), (QList<int>{1000, 1000}));
        for (const auto &read : rig.transport->reads())
            QVERIFY(read.maxBytes <= 1024);
        if (codes.isEmpty())
            QCOMPARE(QJsonDocument::fromJson(result.templateData.toUtf8()).object(), tmpl);
        QVERIFY(!rig.channel.isOpen());
    }

    // Rows give the port, the read mode, the replies, the codes, the requests written and the
    // waits for read runs that fail.
    void readFailures_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<Pieces>>("script");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QList<int>>("waits");

        const Pieces echo{{req(EnterConfigMode), 20}};
        const Pieces wrong{{req(ExitConfigMode), 20}};
        const Pieces none;
        const QByteArray enter = req(EnterConfigMode);
        const QByteArray exit = req(ExitConfigMode);
        // The modes are kept as ints so an int column can hold them; the test casts them back.
        const int T = DataDispatcher::READ_TEMPLATE;
        const int S = DataDispatcher::READ_REAL_DATA;

        // A wrong echo over TCP makes the run write ExitConfigMode, wait 500 ms more and report
        // ErrOpenPort.
        QTest::newRow("tcp wrong echo: leave, 500 ms, error")
            << DataChannel::WIFI << T << QList<Pieces>{wrong, none} << QList<int>{ErrOpenPort}
            << QList<QByteArray>{enter, exit} << QList<int>{1000, 1000, 500};
        // A silent printer is given up after the first read's own time-out, not after fifty
        // further waits.
        QTest::newRow("serial template silent")
            << DataChannel::SERIAL << T << QList<Pieces>{echo, none, none}
            << QList<int>{ErrReadMenu} << QList<QByteArray>{enter, req(ReadMenuTemplate), exit}
            << QList<int>{1000, 500, 500};
        // The settings reply is only the two characters "1D" and never forms a complete head. This
        // is reported as ErrOpenPort, after waits of 500, 1000 and 1000.
        QTest::newRow("serial settings head never complete")
            << DataChannel::SERIAL << S << QList<Pieces>{echo, {{keyReply(), 30}}, {{"1D", 80}}}
            << QList<int>{ErrOpenPort}
            << QList<QByteArray>{enter, req(GetEncryptKey), req(ReadCurrentSettings)}
            << QList<int>{500, 1000, 1000};
        // One failure, one error: the key exchange's own.
        QTest::newRow("tcp key fails: the key error alone")
            << DataChannel::WIFI << S << QList<Pieces>{echo, none} << QList<int>{ErrReadKey}
            << QList<QByteArray>{enter, req(GetEncryptKey)} << QList<int>{1000, 150};
        // Over the parallel port only the enter request is written, with one 500 ms wait.
        QTest::newRow("lpt: no echo can be read")
            << DataChannel::LPT << S << QList<Pieces>{none} << QList<int>{ErrOpenPort}
            << QList<QByteArray>{enter} << QList<int>{500};
        // A USB echo that never comes costs one 550 ms wait.
        QTest::newRow("usb echo read fails")
            << DataChannel::USB << T << QList<Pieces>{none} << QList<int>{ErrOpenPort}
            << QList<QByteArray>{enter} << QList<int>{550};
    }

    // Runs each failing read and checks the codes, requests and waits. Neither the template nor
    // the settings text may hold anything afterwards.
    void readFailures()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, mode);
        QFETCH(QList<Pieces>, script);
        QFETCH(QList<int>, codes);
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QList<int>, waits);

        Rig rig(type);
        rig.dispatcher->setDefaultPrinter(0);
        for (const Pieces &answer : script)
            rig.transport->answer(answer);
        // Casts the int column back to the dispatcher's mode type.
        const DispatchResult result = rig.run(DataDispatcher::DISPATCH_MODE(mode));
        QCOMPARE(rig.codes(), codes);
        QCOMPARE(rig.transport->writtenBytes(), writes);
        QCOMPARE(rig.clock.waits(), waits);
        QVERIFY(result.templateData.isEmpty());
        QVERIFY(result.realData.isEmpty());
    }

    // Rows give the port, the mode, the printer's reply (empty for none), the codes, how many
    // times each success signal fires, the waits and whether the channel stays open.
    void writeAndReset_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("reset");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<bool>("leftOpen");

        const int W = DataDispatcher::WRITE;
        const int N = DataDispatcher::WRITE_NO_TIPS;
        const int R = DataDispatcher::RESET;
        // The acknowledgement and the refusal as the tests send them; other rows vary them to test
        // the reply's checks.
        const QByteArray ack = QByteArray::fromHex("1d060101");
        const QByteArray nak = QByteArray::fromHex("1d060100");
        // A TCP write that is acknowledged fires the saved signal once.
        QTest::newRow("tcp write") << DataChannel::WIFI << W << ack << QList<int>() << 1 << 0
                                   << QList<int>{1000, 1000} << false;
        // WRITE_NO_TIPS succeeds as quietly as its name says: no saved signal.
        QTest::newRow("tcp write, no tips") << DataChannel::WIFI << N << ack << QList<int>() << 0
                                            << 0 << QList<int>{1000, 1000} << false;
        // Only the exact acknowledgement counts, not any reply that happens to end in 01.
        QTest::newRow("tcp write, a reply merely ending in 01")
            << DataChannel::WIFI << W << QByteArray("whatever\x01") << QList<int>{ErrWritePort} << 0
            << 0 << QList<int>{1000, 1000} << false;
        QTest::newRow("tcp write refused")
            << DataChannel::WIFI << W << nak << QList<int>{ErrWritePort} << 0 << 0
            << QList<int>{1000, 1000} << false;
        // An empty reply column means the write request gets no answer.
        QTest::newRow("tcp write unanswered")
            << DataChannel::WIFI << W << QByteArray() << QList<int>{ErrWritePort} << 0 << 0
            << QList<int>{1000, 1000} << false;
        QTest::newRow("usb write") << DataChannel::USB << W << ack << QList<int>() << 1 << 0
                                   << QList<int>{150, 150} << false;
        // A failed USB write leaves the channel open; the other ports close it.
        QTest::newRow("usb write refused: channel stays open")
            << DataChannel::USB << W << nak << QList<int>{ErrWritePort} << 0 << 0
            << QList<int>{150, 150} << true;
        QTest::newRow("usb write unanswered: channel stays open")
            << DataChannel::USB << W << QByteArray() << QList<int>{ErrWritePort} << 0 << 0
            << QList<int>{150, 150} << true;
        // Serial waits 1000 ms for the echo and 500 ms for the reply.
        QTest::newRow("serial write") << DataChannel::SERIAL << W << ack << QList<int>() << 1 << 0
                                      << QList<int>{1000, 500} << false;
        // A reset answered with a single zero byte counts as success and fires the reset signal.
        QTest::newRow("tcp reset") << DataChannel::WIFI << R << QByteArray(1, '\0') << QList<int>()
                                   << 0 << 1 << QList<int>{1000, 1000} << false;
        // Two zero bytes are not taken as the reset's answer: ErrOpenPort and no reset signal.
        QTest::newRow("tcp reset answered 00 00")
            << DataChannel::WIFI << R << QByteArray(2, '\0') << QList<int>{ErrOpenPort} << 0 << 0
            << QList<int>{1000, 1000} << false;
        QTest::newRow("usb reset unanswered: channel stays open")
            << DataChannel::USB << R << QByteArray() << QList<int>{ErrOpenPort} << 0 << 0
            << QList<int>{150, 150} << true;
        QTest::newRow("serial reset") << DataChannel::SERIAL << R << QByteArray(1, '\0')
                                      << QList<int>() << 0 << 1 << QList<int>{1000, 500} << false;
    }

    // Runs WRITE, WRITE_NO_TIPS or RESET after a scripted echo, then checks the codes, the success
    // signals, the waits, the channel state and the second request's contents.
    void writeAndReset()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, mode);
        QFETCH(QByteArray, reply);
        QFETCH(QList<int>, codes);
        QFETCH(int, saved);
        QFETCH(int, reset);
        QFETCH(QList<int>, waits);
        QFETCH(bool, leftOpen);

        Rig rig(type);
        // The session key is given directly, so no key exchange runs: only two requests go out.
        rig.dispatcher->setSessionKey(sessionKey());
        rig.dispatcher->setDefaultPrinter(0);
        const QJsonObject values{{"darkness", "12"}, {"wifi_password", "hunter2"}};
        // These values are what the WRITE request must carry.
        rig.dispatcher->SetParameters(values);
        QSignalSpy savedSpy(rig.dispatcher.get(), &DataDispatcher::signalSaveEdsSucceedTips);
        QSignalSpy resetSpy(rig.dispatcher.get(), &DataDispatcher::signalResetEdsSucceedTips);
        rig.transport->answer(req(EnterConfigMode), 20);
        // noAnswer leaves the write or reset request unanswered.
        if (reply.isEmpty())
            rig.transport->noAnswer();
        else
            rig.transport->answer(reply, 50);
        rig.dispatcher->setDispatchMode(DataDispatcher::DISPATCH_MODE(mode));
        rig.dispatcher->dispatch();

        QCOMPARE(rig.codes(), codes);
        QCOMPARE(savedSpy.count(), saved);
        QCOMPARE(resetSpy.count(), reset);
        QCOMPARE(rig.clock.waits(), waits);
        QCOMPARE(rig.channel.isOpen(), leftOpen);
        const auto writes = rig.transport->writtenBytes();
        // Every row writes exactly two requests, the second whether or not it was answered.
        QCOMPARE(writes.size(), 2);
        QCOMPARE(writes.first(), req(EnterConfigMode));
        if (mode == DataDispatcher::RESET) {
            QCOMPARE(writes.last(), req(ResetSettings));
        } else {
            // The values go compressed and enciphered under the session key.
            QVERIFY(writes.last().startsWith(QByteArray::fromHex("1d06010101")));
            QJsonObject sent;
            // Decodes the request with the session key and compares the values it carries.
            QVERIFY(PrinterAPI::parseWriteRequest(writes.last(), sessionKey(), sent));
            QCOMPARE(sent, values);
        }
    }

    // A failed write keeps its one code, ErrWritePort, and tells why: no reply, a refusal, or a
    // reply that is no acknowledgement. The reason goes out once, right before the code.
    void writeFailureReasons_data()
    {
        // Rows give the port, the reply to the write and the reason text expected.
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("reason");

        const QString refused = QStringLiteral("The printer refused the settings.");
        const QString malformed =
            QStringLiteral("The printer's reply was incomplete or not an acknowledgement.");
        const QString none = QStringLiteral("No reply came from the printer.");
        QTest::newRow("tcp refused")
            << DataChannel::WIFI << QByteArray::fromHex("1d060100") << refused;
        // The reply stops short of its last byte, so it counts as malformed.
        QTest::newRow("tcp cut after the header")
            << DataChannel::WIFI << QByteArray::fromHex("1d0601") << malformed;
        // A refusal followed by an extra byte is not taken as a refusal: it is malformed.
        QTest::newRow("tcp refusal and a stray 01")
            << DataChannel::WIFI << QByteArray::fromHex("1d06010001") << malformed;
        // No reply at all gives the "no reply" reason.
        QTest::newRow("tcp unanswered") << DataChannel::WIFI << QByteArray() << none;
        QTest::newRow("serial refused")
            << DataChannel::SERIAL << QByteArray::fromHex("1d060100") << refused;
        QTest::newRow("usb cut after the header")
            << DataChannel::USB << QByteArray::fromHex("1d0601") << malformed;
        QTest::newRow("usb unanswered") << DataChannel::USB << QByteArray() << none;
    }

    // Runs one WRITE per row and records the reason and the code in a single list, so their order
    // can be checked.
    void writeFailureReasons()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(QByteArray, reply);
        QFETCH(QString, reason);

        Rig rig(type);
        rig.dispatcher->setSessionKey(sessionKey());
        rig.dispatcher->setDefaultPrinter(0);
        rig.dispatcher->SetParameters(QJsonObject{{"darkness", "12"}});
        rig.transport->answer(req(EnterConfigMode), 20);
        if (reply.isEmpty())
            rig.transport->noAnswer();
        else
            rig.transport->answer(reply, 50);
        QStringList events;
        // Both signals feed one list, which keeps the order in which they were emitted.
        connect(rig.dispatcher.get(), &DataDispatcher::communicateErrorReason, this,
                [&events](int code, const QString &text) {
                    events << QStringLiteral("reason %1: %2").arg(code).arg(text);
                });
        connect(rig.dispatcher.get(), &DataDispatcher::communicateError, this,
                [&events](int code) { events << QStringLiteral("code %1").arg(code); });
        QSignalSpy saved(rig.dispatcher.get(), &DataDispatcher::signalSaveEdsSucceedTips);
        rig.dispatcher->setDispatchMode(DataDispatcher::WRITE);
        rig.dispatcher->dispatch();

        // Exactly two entries: the reason first, carrying the same code, then the bare code.
        QCOMPARE(events, (QStringList{QStringLiteral("reason %1: ").arg(ErrWritePort) + reason,
                                      QStringLiteral("code %1").arg(ErrWritePort)}));
        QCOMPARE(rig.dispatcher->lastErrorReason(), reason);
        // A failed write never fires the saved signal.
        QCOMPARE(saved.count(), 0);
    }

    // The reason belongs to the failure just reported: the next run starts without one, and a
    // failure with nothing more to say than its code leaves none behind.
    void reasonBelongsToItsFailure()
    {
        // One WIFI rig runs four times in WRITE mode with the key preset, to follow how
        // lastErrorReason changes from run to run.
        Rig rig(DataChannel::WIFI);
        rig.dispatcher->setSessionKey(sessionKey());
        QSignalSpy reasons(rig.dispatcher.get(), &DataDispatcher::communicateErrorReason);
        rig.dispatcher->setDispatchMode(DataDispatcher::WRITE);
        rig.transport->answer(req(EnterConfigMode), 20);
        // A refusal: the first run fails and leaves a reason.
        rig.transport->answer(QByteArray::fromHex("1d060100"), 50);
        rig.dispatcher->dispatch();
        QVERIFY(!rig.dispatcher->lastErrorReason().isEmpty());

        rig.transport->answer(req(EnterConfigMode), 20);
        // An acknowledgement: the next run succeeds and leaves no reason.
        rig.transport->answer(QByteArray::fromHex("1d060101"), 50);
        rig.dispatcher->dispatch();
        QCOMPARE(rig.dispatcher->lastErrorReason(), QString());

        rig.transport->answer(req(EnterConfigMode), 20);
        // A third run is refused again.
        rig.transport->answer(QByteArray::fromHex("1d060100"), 50);
        rig.dispatcher->dispatch();
        rig.transport->answer(req(ExitConfigMode), 20); // a wrong echo: its own reason
        // The mode is still WRITE; this run fails at the echo instead.
        rig.dispatcher->dispatch();
        // Three failures, three codes; the successful run adds none.
        QCOMPARE(rig.codes(), (QList<int>{ErrWritePort, ErrWritePort, ErrOpenPort}));
        // One reason per failure, none for the success.
        QCOMPARE(reasons.count(), 3);
        QCOMPARE(rig.dispatcher->lastErrorReason(),
                 QStringLiteral("Entering configuration mode: "
                                "The printer's reply was not the expected answer."));
        // The last failure's link error replaces the earlier one.
        QCOMPARE(rig.dispatcher->lastLinkError(), LinkError::WrongHeader);
    }

    // What a frame's checks find reaches the operator: the reason names the reply and why.
    void frameFailureReasons_data()
    {
        // Rows give the port, the USB printer count, whether opening fails, the device-information
        // reply, the code, the link error and the reason text expected.
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("usbPrinters");
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<int>("code");
        QTest::addColumn<LinkError>("why");
        QTest::addColumn<QString>("reason");

        const QByteArray otherKey = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");
        // A frame whose payload is plain text, not JSON, gives LinkError::Json.
        QTest::newRow("not JSON") << DataChannel::WIFI << 1 << false
                                  << PrinterAPI::buildReplyFrame(ReadDeviceInfo, "model: TL-42",
                                                                 QByteArray(), false)
                                  << ErrReadMenu << LinkError::Json
                                  << "Device information: The printer's reply holds no valid data.";
        // Enciphered under a key other than the session key, so it cannot be deciphered.
        QTest::newRow("enciphered under another key")
            << DataChannel::WIFI << 1 << false
            << frame(ReadDeviceInfo, QJsonDocument(sampleInfo()), otherKey, false) << ErrReadMenu
            << LinkError::Cipher
            << "Device information: The printer's reply could not be "
               "deciphered.";
        // Device information that decompresses to more than a reply may hold.
        QJsonObject huge = sampleInfo();
        // MaxDecompressedSize characters of filler, plus the other fields, make the decompressed
        // text larger than that bound.
        huge.insert("filler", QString(PrinterAPI::MaxDecompressedSize, QLatin1Char('f')));
        // The expected text names 131072 bytes as the bound.
        QTest::newRow("over the 131072-byte bound")
            << DataChannel::WIFI << 1 << false << frame(ReadDeviceInfo, QJsonDocument(huge))
            << ErrReadMenu << LinkError::TooLarge
            << "Device information: The printer's reply holds more than 131072 bytes, the most "
               "a reply may hold.";
        // A well-formed frame carrying the ReadMenuTemplate id, sent in answer to ReadDeviceInfo,
        // is WrongHeader.
        QTest::newRow("the wrong reply")
            << DataChannel::WIFI << 1 << false
            << frame(ReadMenuTemplate, QJsonDocument(sampleInfo())) << ErrReadMenu
            << LinkError::WrongHeader
            << "Device information: The printer's reply was not the expected answer.";
        // With no printer, nothing is read; the empty info column is never used.
        QTest::newRow("usb, no printer attached")
            << DataChannel::USB << 0 << false << QByteArray() << ErrOpenPort << LinkError::NoDevice
            << "No USB printer is attached, or the chosen one is gone.";
    }

    // Runs CONNECT with the row's device-information reply and checks the single code, the single
    // reason and the link error recorded.
    void frameFailureReasons()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, usbPrinters);
        QFETCH(bool, openFails);
        QFETCH(QByteArray, info);
        QFETCH(int, code);
        QFETCH(LinkError, why);
        QFETCH(QString, reason);

        Rig rig(type, usbPrinters);
        rig.transport->setOpenFails(openFails);
        rig.transport->answer(req(EnterConfigMode), 20);
        rig.transport->answer(keyReply(), 30);
        // Queued last, so it answers ReadDeviceInfo after a normal echo and key exchange.
        rig.transport->answer(info, 80);
        QSignalSpy reasons(rig.dispatcher.get(), &DataDispatcher::communicateErrorReason);
        rig.dispatcher->setDispatchMode(DataDispatcher::CONNECT);
        rig.dispatcher->dispatch();
        QCOMPARE(rig.codes(), QList<int>{code});
        // Each failure is reported once, with one reason.
        QCOMPARE(reasons.count(), 1);
        QCOMPARE(rig.dispatcher->lastErrorReason(), reason);
        QCOMPARE(rig.dispatcher->lastLinkError(), why);
    }

    // A port that does not open says where and why, in the transport's own words.
    void openFailureReason()
    {
        // Binds a free local port, then closes it, so a connection to it should find nothing
        // listening.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        // No Rig here: the channel has no scripted transport, so the dispatcher uses its own TCP
        // link.
        VirtualClock clock;
        DataChannel channel;
        DataDispatcher dispatcher(&channel, &clock);
        dispatcher.setPortType(DataChannel::WIFI);
        // The dispatcher is pointed at the closed port.
        dispatcher.setWificonfig(QStringLiteral("127.0.0.1"), port);
        QSignalSpy errors(&dispatcher, &DataDispatcher::communicateError);
        dispatcher.setDispatchMode(DataDispatcher::CONNECT);
        QVERIFY(!dispatcher.dispatch().ok);
        QCOMPARE(toInts(errors), QList<int>{ErrOpenPort});
        QCOMPARE(dispatcher.lastLinkError(), LinkError::OpenFailed);
        const QString reason = dispatcher.lastErrorReason();
        // The reason begins with the fixed text and then host:port. qPrintable shows the actual
        // text if the check fails.
        QVERIFY2(reason.startsWith(QStringLiteral("The port could not be opened. (127.0.0.1:")),
                 qPrintable(reason));
        // The port number itself appears in the reason.
        QVERIFY(reason.contains(QString::number(port)));
    }

    // An empty values object still goes out: compressed, enciphered, and acknowledged.
    void writeEmptyValues()
    {
        // A WIFI rig with the key preset, so WRITE needs only the echo and the acknowledgement.
        Rig rig(DataChannel::WIFI);
        rig.dispatcher->setSessionKey(sessionKey());
        rig.dispatcher->SetParameters(QJsonObject());
        rig.transport->answer(req(EnterConfigMode), 20);
        rig.transport->answer(QByteArray::fromHex("1d060101"), 50);
        QSignalSpy saved(rig.dispatcher.get(), &DataDispatcher::signalSaveEdsSucceedTips);
        QVERIFY(rig.run(DataDispatcher::WRITE).ok);
        QCOMPARE(saved.count(), 1);
        // The second request written; value(1) gives an empty array if there is none, which fails
        // the next check.
        const QByteArray sent = rig.transport->writtenBytes().value(1);
        QVERIFY(sent.startsWith(QByteArray::fromHex("1d06010101")));
        // Starts non-empty, so the comparison below shows parsing fills it from the request
        // instead of keeping what was there.
        QJsonObject values{{"stale", "x"}};
        QVERIFY(PrinterAPI::parseWriteRequest(sent, sessionKey(), values));
        QCOMPARE(values, QJsonObject());
    }

    void writeOverLptFails()
    {
        // The rig's parallel port reads nothing back, so the echo can never arrive.
        Rig rig(DataChannel::LPT);
        rig.dispatcher->SetParameters(QJsonObject{{"a", "1"}});
        QVERIFY(!rig.run(DataDispatcher::WRITE).ok);
        QCOMPARE(rig.codes(), QList<int>{ErrOpenPort});
        // The run stops after the enter request; the values are never sent.
        QCOMPARE(rig.transport->writtenBytes(), QList<QByteArray>{req(EnterConfigMode)});
    }

    // The printer's status reply is waited for with the first-byte time-out after the protocol's
    // fixed wait: a printer busy printing answers late. No reply at all leaves the job
    // unconfirmed (it may have been done), which is no error of the link; a line that closes is.
    void testCommands_data()
    {
        // Rows give the port, the command, when or whether the printer answers, the printer count,
        // whether opening fails, the waits, the outcome and the codes.
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("replyMs"); // -1: no reply; -2: the printer closes the line
        QTest::addColumn<int>("printers");
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QList<int>>("codes");

        // Outcomes are stored as ints for the int column.
        const int done = int(DispatchResult::Outcome::Done);
        const int unconfirmed = int(DispatchResult::Outcome::NotConfirmed);
        const int failed = int(DispatchResult::Outcome::Failed);
        // The dispatcher's first-byte time-out by default; rows add it to the fixed wait to build
        // a late reply.
        const int firstByte = ReplyReader::DefaultFirstByteTimeoutMs;
        // A test page waits a fixed 3000 ms; a reply at 2000 ms is already there.
        QTest::newRow("tcp test page answered after 2 s")
            << DataChannel::WIFI << int(PrintTestPage) << 2000 << 1 << false << QList<int>{3000}
            << done << QList<int>();
        // Label position waits only 500 ms; a reply at 1500 ms comes within the first-byte
        // time-out after that wait.
        QTest::newRow("tcp label position answered 1 s late")
            << DataChannel::WIFI << int(LabelPosition) << 1500 << 1 << false << QList<int>{500}
            << done << QList<int>();
        // A reply at 7000 ms comes too late: the job is NotConfirmed, with no error code.
        QTest::newRow("tcp test page answered 4 s late")
            << DataChannel::WIFI << int(PrintTestPage) << 7000 << 1 << false << QList<int>{3000}
            << unconfirmed << QList<int>();
        // 100 ms beyond the fixed wait plus the time-out: NotConfirmed.
        QTest::newRow("tcp label position later than the wait and the time-out")
            << DataChannel::WIFI << int(LabelPosition) << 500 + firstByte + 100 << 1 << false
            << QList<int>{500} << unconfirmed << QList<int>();
        QTest::newRow("tcp label position") << DataChannel::WIFI << int(LabelPosition) << 100 << 1
                                            << false << QList<int>{500} << done << QList<int>();
        // The printer ends the line without answering: Failed, with ErrOpenPort.
        QTest::newRow("tcp: the printer closes the line")
            << DataChannel::WIFI << int(PrintTestPage) << -2 << 1 << false << QList<int>{3000}
            << failed << QList<int>{ErrOpenPort};
        QTest::newRow("usb test page") << DataChannel::USB << int(PrintTestPage) << 50 << 1 << false
                                       << QList<int>{150} << done << QList<int>();
        QTest::newRow("usb unanswered") << DataChannel::USB << int(PrintTestPage) << -1 << 1
                                        << false << QList<int>{150} << unconfirmed << QList<int>();
        // No printer attached: no waits, no writes, ErrOpenPort.
        QTest::newRow("usb none attached")
            << DataChannel::USB << int(PrintTestPage) << 50 << 0 << false << QList<int>() << failed
            << QList<int>{ErrOpenPort};
        QTest::newRow("serial label position")
            << DataChannel::SERIAL << int(LabelPosition) << 50 << 1 << false << QList<int>{500}
            << done << QList<int>();
        // Serial that will not open: nothing is written, ErrOpenPort.
        QTest::newRow("serial open fails")
            << DataChannel::SERIAL << int(PrintTestPage) << 50 << 1 << true << QList<int>()
            << failed << QList<int>{ErrOpenPort};
        // The parallel port reads nothing and still counts as Done.
        QTest::newRow("lpt: written, nothing read")
            << DataChannel::LPT << int(PrintTestPage) << -1 << 1 << false << QList<int>() << done
            << QList<int>();
    }

    // Runs TEST_PAGE or LABEL_POSITION against a two-byte status reply, no reply, or a closed
    // line. It checks the outcome, the codes, the waits, the completion count, the single command
    // written and the closed channel.
    void testCommands()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, command);
        QFETCH(int, replyMs);
        QFETCH(int, printers);
        QFETCH(bool, openFails);
        QFETCH(QList<int>, waits);
        QFETCH(int, outcome);
        QFETCH(QList<int>, codes);

        Rig rig(type, printers);
        rig.dispatcher->setDefaultPrinter(0);
        rig.transport->setOpenFails(openFails);
        // A two-byte reply, replyMs after the command is written.
        if (replyMs >= 0)
            rig.transport->answer("\x10\x20", replyMs);
        else if (replyMs == -2)
            rig.transport->answerThenEnd({});
        QSignalSpy completed(rig.dispatcher.get(), &DataDispatcher::dispatchCompleted);
        // The command id in the row picks the matching dispatch mode.
        const DispatchResult result = rig.run(
            command == PrintTestPage ? DataDispatcher::TEST_PAGE : DataDispatcher::LABEL_POSITION);
        QCOMPARE(int(result.outcome), outcome);
        // ok is true only for Done; NotConfirmed is neither ok nor an error.
        QCOMPARE(result.ok, outcome == int(DispatchResult::Outcome::Done));
        QCOMPARE(rig.codes(), codes);
        // The result's errorCode is the first code signalled, or 0 when there is none.
        QCOMPARE(result.errorCode, codes.value(0));
        QCOMPARE(rig.clock.waits(), waits);
        // Done ends the run at once as well (the protocol's own completion).
        QCOMPARE(completed.count(), result.ok ? 2 : 1);
        // The command goes out only when a printer is present and the port opened.
        const bool written = printers > 0 && !openFails;
        // At most one request: the command itself, with no handshake before it.
        QCOMPARE(rig.transport->writtenBytes(),
                 written ? QList<QByteArray>{req(command)} : QList<QByteArray>());
        QVERIFY(!rig.channel.isOpen());
    }

    // A command that cannot be written is an error on every port, not a success: the parallel
    // port reads nothing back, so without this a missing printer looked like a printed page, or
    // like a printer in configuration mode, ready for its firmware.
    void commandNotWritten_data()
    {
        // Rows give the port, the mode and whether the failure is a missing parallel-port device
        // or a refused write.
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("missingDevice");

        const int T = DataDispatcher::TEST_PAGE;
        const int L = DataDispatcher::LABEL_POSITION;
        const int C = DataDispatcher::ENTER_CONFIG_MODE;
        // Test page, label position and configuration mode are each checked against a missing
        // parallel-port device.
        QTest::newRow("lpt device missing, test page") << DataChannel::LPT << T << true;
        QTest::newRow("lpt device missing, label position") << DataChannel::LPT << L << true;
        QTest::newRow("lpt device missing, configuration mode") << DataChannel::LPT << C << true;
        QTest::newRow("lpt write fails") << DataChannel::LPT << T << false;
        QTest::newRow("usb write fails") << DataChannel::USB << L << false;
        QTest::newRow("tcp write fails") << DataChannel::WIFI << T << false;
        // Even ENTER_CONFIG_MODE must not report entered when its command could not be written.
        QTest::newRow("usb configuration mode not written") << DataChannel::USB << C << false;
    }

    // Makes the first write fail, or points the parallel port at a missing node, and checks that
    // the run reports a single error, does not wait and does not claim to have entered
    // configuration mode.
    void commandNotWritten()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, mode);
        QFETCH(bool, missingDevice);

        // A fresh empty directory, so lp9 inside it does not exist.
        QTemporaryDir dir;
        // A missing device: the parallel port's own transport, pointed at a node that is not
        // there. Otherwise the scripted printer refuses the write.
        Rig rig(missingDevice ? DataChannel::WIFI : type);
        if (missingDevice) {
            // Switches to the real port type after the rig set up the WIFI transport, so that
            // transport is not the one used.
            rig.dispatcher->setPortType(type);
            rig.dispatcher->setLptDevice(dir.filePath(QStringLiteral("lp9")));
        }
        // The first write fails; for the missing-device rows this only affects the scripted
        // transport, which is not used.
        rig.transport->failWrite(0);
        // An echo is scripted but must never be read, since no write succeeds.
        rig.transport->answer(req(EnterConfigMode), 50);
        rig.dispatcher->setDefaultPrinter(0);
        QSignalSpy reasons(rig.dispatcher.get(), &DataDispatcher::communicateErrorReason);
        QSignalSpy completed(rig.dispatcher.get(), &DataDispatcher::dispatchCompleted);
        const DispatchResult result = rig.run(DataDispatcher::DISPATCH_MODE(mode));
        QCOMPARE(rig.codes(), QList<int>{ErrOpenPort});
        QCOMPARE(reasons.count(), 1);
        QCOMPARE(rig.dispatcher->lastErrorReason(),
                 QStringLiteral("The command could not be written to the printer."));
        // The run's own completion only: a test command adds one when it succeeds.
        QCOMPARE(completed.count(), 1);
        // No waits at all: the run gives up before any read.
        QCOMPARE(rig.clock.waits(), QList<int>());
        QVERIFY(!rig.channel.isOpen());
        QVERIFY(!result.configModeEntered);
    }

    // Rows give the pacing (1 Small, 2 Large, 3 SlowLarge), the image size, the index of the write
    // that fails (-1 for none), the progress counts, the size of each write, the pauses and the
    // result.
    void packets_data()
    {
        QTest::addColumn<int>("sender");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QList<int>>("reports");
        QTest::addColumn<QList<int>>("writeSizes");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<bool>("result");

        // An image smaller than one packet goes in one write, with no pause and one progress
        // report of 1000.
        QTest::newRow("1000 bytes")
            << 1 << 1000 << -1 << QList<int>{1000} << QList<int>{1000} << QList<int>() << true;
        // The trailing write of 0 bytes goes no further than the channel.
        QTest::newRow("2048 bytes") << 1 << 2048 << -1 << QList<int>{1024, 2048}
                                    << QList<int>{1024, 1024} << QList<int>{50, 50} << true;
        // Five 32768-byte packets, each followed by a 200 ms pause and a cumulative progress
        // report.
        QTest::newRow("5 x 32768 bytes")
            << 2 << 5 * 32768 << -1 << QList<int>{32768, 65536, 98304, 131072, 163840}
            << repeated(5, 32768) << repeated(5, 200) << true;
        // 65546 bytes give writes of 32768, 32768 and 10, but only two reports and two 3000 ms
        // pauses; the second report carries the full size.
        QTest::newRow("slow sender")
            << 3 << 2 * 32768 + 10 << -1 << QList<int>{32768, 65546} << QList<int>{32768, 32768, 10}
            << QList<int>{3000, 3000} << true;
        // Writes 0 to 2 succeed and write 3 fails. The row expects four writes, three pauses,
        // reports only up to 2048 and a false result.
        QTest::newRow("failed write at packet 3")
            << 1 << 10 * 1024 << 3 << QList<int>{1024, 2048} << repeated(4, 1024)
            << QList<int>{50, 50, 50} << false;
        // The second of two writes, 476 bytes, fails. The row expects one pause, no report and a
        // false result.
        QTest::newRow("failed last write")
            << 1 << 1500 << 1 << QList<int>() << QList<int>{1024, 476} << QList<int>{50} << false;
    }

    // Drives FirmwareOperations::sendPackets directly on a channel opened by hand. It checks the
    // progress counts, the write sizes, the pauses and, on success, that the writes join into the
    // image.
    void packets()
    {
        QFETCH(int, sender);
        QFETCH(int, size);
        QFETCH(int, failAt);
        QFETCH(QList<int>, reports);
        QFETCH(QList<int>, writeSizes);
        QFETCH(QList<int>, waits);
        QFETCH(bool, result);

        Rig rig(DataChannel::WIFI);
        // failWrite takes a zero-based write index.
        if (failAt >= 0)
            rig.transport->failWrite(failAt);
        // No dispatcher run opens the channel here, so the test opens it itself.
        QVERIFY(rig.channel.openChannel(QString(), DataChannel::WIFI));
        // The firmware transfer's packet sender, on a link of its own.
        LinkContext link(&rig.channel, &rig.clock);
        QList<int> counts;
        // Every progress report is kept, in order.
        link.setProgressSink([&counts](int count) { counts.append(count); });
        FirmwareOperations firmware(link);
        QByteArray image(size, '\0');
        for (int i = 0; i < size; ++i)
            image[i] = char(i * 7 + 3);
        // Picks one of the three pacings by row number.
        const PacketPacing pacing = sender == 1   ? Packets::Small
                                    : sender == 2 ? Packets::Large
                                                  : Packets::SlowLarge;
        const bool ok = firmware.sendPackets(image, pacing.packetSize, pacing.pauseMs);
        QCOMPARE(ok, result);
        QCOMPARE(counts, reports);
        QList<int> sizes;
        QByteArray sent;
        for (const QByteArray &w : rig.transport->writtenBytes()) {
            sizes.append(w.size());
            sent += w;
        }
        QCOMPARE(sizes, writeSizes);
        QCOMPARE(rig.clock.waits(), waits);
        QCOMPARE(rig.codes(), QList<int>());
        // Only a complete transfer must reproduce the image byte for byte.
        if (result)
            QCOMPARE(sent, image);
    }

    // Rows give the port, the update mode, the chosen printer, the mode command expected first
    // (empty when nothing is sent), the waits, the codes and the transfer result.
    void firmware_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<bool>("result");

        const int F = DataDispatcher::UPDATE_FIRMWARE;
        const int W = DataDispatcher::UPDATE_WIFI;
        const int E = DataDispatcher::UPDATE_ETHERNET;
        // A 3000-byte image: two full 1 KiB packets, or no full 32 KiB packet.
        QTest::newRow("tcp printer") << DataChannel::WIFI << F << 0 << req(EnterFirmwareUpdate)
                                     << QList<int>{100, 15000, 50, 50} << QList<int>() << true;
        // The Wi-Fi module's pause after its command is 200 ms instead of 15000.
        QTest::newRow("tcp wifi module") << DataChannel::WIFI << W << 0 << req(EnterWifiUpdate)
                                         << QList<int>{100, 200, 50, 50} << QList<int>() << true;
        // The Ethernet module has no packet pauses at all, since 3000 bytes is less than one 32
        // KiB packet.
        QTest::newRow("tcp ethernet module")
            << DataChannel::WIFI << E << 0 << req(EnterEthernetUpdate) << QList<int>{100, 100}
            << QList<int>() << true;
        // Serial adds two more 50 ms pauses than TCP for the same 3000-byte image.
        QTest::newRow("serial printer")
            << DataChannel::SERIAL << F << 0 << req(EnterFirmwareUpdate)
            << QList<int>{100, 15000, 50, 50, 50, 50} << QList<int>() << true;
        // USB to the printer has no packet pauses after its 100 and 15000 ms waits.
        QTest::newRow("usb printer") << DataChannel::USB << F << 0 << req(EnterFirmwareUpdate)
                                     << QList<int>{100, 15000} << QList<int>() << true;
        QTest::newRow("usb wifi module") << DataChannel::USB << W << 0 << req(EnterWifiUpdate)
                                         << QList<int>{100, 200} << QList<int>() << true;
        // No printer chosen: the enter step fails, and the image goes nowhere.
        QTest::newRow("usb none chosen") << DataChannel::USB << F << -1 << QByteArray()
                                         << QList<int>() << QList<int>{ErrOpenPort} << false;
        // Index 2 has no printer behind it, so the run fails like having no choice.
        QTest::newRow("usb chosen printer gone")
            << DataChannel::USB << F << 2 << QByteArray() << QList<int>() << QList<int>{ErrOpenPort}
            << false;
    }

    // Runs one update mode with a 3000-byte image. It checks the transfer result, the codes, the
    // waits, the mode command followed by the image, the default printer afterwards and the closed
    // channel.
    void firmware()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, mode);
        QFETCH(int, chosen);
        QFETCH(QByteArray, command);
        QFETCH(QList<int>, waits);
        QFETCH(QList<int>, codes);
        QFETCH(bool, result);

        Rig rig(type);
        rig.dispatcher->setDefaultPrinter(chosen);
        const QByteArray image(3000, 'f');
        // The image is passed together with the mode; it is the payload the dispatcher sends.
        rig.dispatcher->setDispatchMode(DataDispatcher::DISPATCH_MODE(mode), image);
        QCOMPARE(rig.dispatcher->dispatch().transferResult, result);
        QCOMPARE(rig.codes(), codes);
        QCOMPARE(rig.clock.waits(), waits);
        const auto writes = rig.transport->writtenBytes();
        if (command.isEmpty()) {
            QVERIFY(writes.isEmpty());
            // A failed enter step leaves the preset printer in place.
            QCOMPARE(rig.dispatcher->defaultPrinter(), chosen);
        } else {
            QCOMPARE(writes.first(), command);
            // Every write after the mode command, joined, is exactly the image.
            QCOMPARE(writes.mid(1).join(), image);
            // A completed update clears the default printer to -1.
            QCOMPARE(rig.dispatcher->defaultPrinter(), -1);
        }
        if (type == DataChannel::SERIAL)
            QCOMPARE(rig.transport->baudRates(), (QList<int>{390625, 38400}));
        QVERIFY(!rig.channel.isOpen());
    }

    // The port does not open again for the image: the printer's own firmware reports it over
    // serial; the modules, and anything over TCP, end silently with a false result.
    void firmwareSecondOpenFails_data()
    {
        // Rows give the port, the update mode and the codes expected when the port will not open a
        // second time for the image.
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("serial printer")
            << DataChannel::SERIAL << int(DataDispatcher::UPDATE_FIRMWARE)
            << QList<int>{ErrOpenPort};
        QTest::newRow("serial wifi")
            << DataChannel::SERIAL << int(DataDispatcher::UPDATE_WIFI) << QList<int>();
        QTest::newRow("serial ethernet")
            << DataChannel::SERIAL << int(DataDispatcher::UPDATE_ETHERNET) << QList<int>();
        QTest::newRow("tcp printer")
            << DataChannel::WIFI << int(DataDispatcher::UPDATE_FIRMWARE) << QList<int>();
    }

    // The first open succeeds and every later one fails. Only the mode command goes out, the
    // second open is attempted, and the transfer result is false.
    void firmwareSecondOpenFails()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, mode);
        QFETCH(QList<int>, codes);
        Rig rig(type);
        // failOpensAfter(1) lets the first open through and fails the rest.
        rig.transport->failOpensAfter(1);
        rig.dispatcher->setDispatchMode(DataDispatcher::DISPATCH_MODE(mode), QByteArray(3000, 'x'));
        QVERIFY(!rig.dispatcher->dispatch().transferResult);
        QCOMPARE(rig.codes(), codes);
        QCOMPARE(rig.transport->writes().size(), 1); // the mode command only
        // Exactly two opens: one for the mode command, one attempt for the image.
        QCOMPARE(rig.transport->openCount(), 2);
    }

    // When the mode command does not reach the printer, the printer is not in download mode:
    // one error, no wait for it to get ready, and not a byte of the image.
    void firmwareEnterStepFails_data()
    {
        // Rows give the port, the update mode, how the enter step fails, how many write attempts
        // the scripted transport sees and the reason expected.
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("reason");

        const int F = DataDispatcher::UPDATE_FIRMWARE;
        const int W = DataDispatcher::UPDATE_WIFI;
        const int E = DataDispatcher::UPDATE_ETHERNET;
        // Failure kinds as ints for the int column: 0 a refused write, 1 a port that will not
        // open, 2 a missing parallel-port device.
        const int writeFails = 0;
        const int openFails = 1;
        const int missingDevice = 2;
        const QString notWritten =
            QStringLiteral("The command could not be written to the printer.");
        QTest::newRow("tcp printer, command not written")
            << DataChannel::WIFI << F << writeFails << 1 << notWritten;
        QTest::newRow("serial wifi module, command not written")
            << DataChannel::SERIAL << W << writeFails << 1 << notWritten;
        QTest::newRow("usb ethernet module, command not written")
            << DataChannel::USB << E << writeFails << 1 << notWritten;
        // The dispatcher's own parallel-port transport is used, so the scripted transport records
        // no attempt.
        QTest::newRow("lpt printer, device missing")
            << DataChannel::LPT << F << missingDevice << 0 << notWritten;
        // A port that will not open has its own reason and makes no write attempt.
        QTest::newRow("serial printer, port does not open")
            << DataChannel::SERIAL << F << openFails << 0
            << QStringLiteral("The port could not be opened.");
    }

    // Makes the mode command fail in the row's way, then checks: one ErrOpenPort, the reason text,
    // no waits, the expected write attempts, no progress reports and a closed channel.
    void firmwareEnterStepFails()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, mode);
        QFETCH(int, failure);
        QFETCH(int, attempts);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        const bool missingDevice = failure == 2;
        // For a missing device the rig is built as WIFI and then switched to the parallel port, as
        // in commandNotWritten.
        Rig rig(missingDevice ? DataChannel::WIFI : type);
        if (missingDevice) {
            rig.dispatcher->setPortType(type);
            rig.dispatcher->setLptDevice(dir.filePath(QStringLiteral("lp9")));
        }
        if (failure == 0)
            rig.transport->failWrite(0);
        // Set on every row, so only the "does not open" row fails its open.
        rig.transport->setOpenFails(failure == 1);
        rig.dispatcher->setDefaultPrinter(0);
        // No progress may be reported when the image was never sent.
        QSignalSpy counts(rig.dispatcher.get(), &DataDispatcher::transferDataCount);
        rig.dispatcher->setDispatchMode(DataDispatcher::DISPATCH_MODE(mode), QByteArray(3000, 'f'));
        QVERIFY(!rig.dispatcher->dispatch().transferResult);
        QCOMPARE(rig.codes(), QList<int>{ErrOpenPort});
        QCOMPARE(rig.dispatcher->lastErrorReason(), reason);
        QCOMPARE(rig.clock.waits(), QList<int>());
        QCOMPARE(rig.transport->writes().size(), attempts);
        QCOMPARE(counts.count(), 0);
        QVERIFY(!rig.channel.isOpen());
    }

    // The installation's reply time-out in config.ini: how long a reply may take to begin,
    // within bounds; a value that is missing or no number keeps the default. (The fast link
    // comes from the connection panel.)
    void linkSettings_data()
    {
        // Rows give the text under the [Link] section of config.ini and the first-byte time-out
        // the dispatcher must end up with.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("firstByteMs");
        const int byDefault = ReplyReader::DefaultFirstByteTimeoutMs;
        QTest::newRow("missing") << QByteArray() << byDefault;
        // A plain number in milliseconds is taken as it stands.
        QTest::newRow("8 s") << QByteArray("firstByteTimeout=8000") << 8000;
        QTest::newRow("not a number") << QByteArray("firstByteTimeout=soon") << byDefault;
        // Values under the lower bound are raised to MinFirstByteTimeoutMs.
        QTest::newRow("below the floor")
            << QByteArray("firstByteTimeout=5") << ReplyReader::MinFirstByteTimeoutMs;
        // Values over the upper bound are lowered to MaxFirstByteTimeoutMs.
        QTest::newRow("beyond the ceiling")
            << QByteArray("firstByteTimeout=3600000") << ReplyReader::MaxFirstByteTimeoutMs;
    }

    // Writes a one-entry config.ini into a temporary directory, reads it back through ConfigFile
    // and LinkSettings, applies the stored value and checks the dispatcher's time-out.
    void linkSettings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, firstByteMs);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("config.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The [Link] section header is always written, so the "missing" row has the section but no
        // key.
        file.write("[Link]\n" + ini + "\n");
        file.close();
        ConfigFile config(path, QString());
        Rig rig(DataChannel::WIFI);
        // The stored value is applied only when it is not negative. Otherwise the dispatcher keeps
        // its own default, which the missing and non-numeric rows expect.
        const int stored = LinkSettings::firstByteTimeoutMs(config);
        if (stored >= 0)
            rig.dispatcher->setFirstByteTimeout(stored);
        QCOMPARE(rig.dispatcher->firstByteTimeout(), firstByteMs);
    }

    // A reply may begin well after the protocol's fixed wait: a key reply 1 s late is taken
    // (the wait before it is 150 ms), one later than the link's first-byte time-out is not, and
    // that failure is reported when the time-out is up, not later.
    void firstByteDeadline_data()
    {
        // Rows give the first-byte time-out, when the key reply arrives and the codes expected.
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("keyDelayMs");
        QTest::addColumn<QList<int>>("codes");
        const int byDefault = ReplyReader::DefaultFirstByteTimeoutMs;
        // The key reply, 1000 ms after its request, comes well after the 150 ms wait but is still
        // taken.
        QTest::newRow("1 s late") << byDefault << 1000 << QList<int>();
        // Exactly 150 ms plus the time-out is still within the limit.
        QTest::newRow("just within the time-out") << byDefault << 150 + byDefault << QList<int>();
        QTest::newRow("later than the time-out") << byDefault << 5000 << QList<int>{ErrReadKey};
        // A longer setting accepts a reply that fails under the default in the row above.
        QTest::newRow("5 s late, 8 s allowed") << 8000 << 5000 << QList<int>();
    }

    // Connects over TCP with the key reply delayed. It checks whether the run succeeds, that the
    // waits are the protocol's own, and, on failure, exactly when the error was reported on the
    // virtual clock.
    void firstByteDeadline()
    {
        QFETCH(int, setting);
        QFETCH(int, keyDelayMs);
        QFETCH(QList<int>, codes);

        Rig rig(DataChannel::WIFI);
        rig.dispatcher->setFirstByteTimeout(setting);
        rig.transport->answer(req(EnterConfigMode), 20);
        rig.transport->answer(keyReply(), keyDelayMs);
        rig.transport->answer(infoFrame(), 80);
        // Stays -1 unless an error is reported.
        qint64 reportedAt = -1;
        connect(rig.dispatcher.get(), &DataDispatcher::communicateError, this,
                [&] { reportedAt = rig.clock.now(); });

        QCOMPARE(rig.run(DataDispatcher::CONNECT).ok, codes.isEmpty());
        QCOMPARE(rig.codes(), codes);
        // The normal path is not lengthened: the waits are the protocol's own.
        QCOMPARE(rig.clock.waits(), (QList<int>{3000, 150, 1000}).mid(0, codes.isEmpty() ? 3 : 2));
        if (!codes.isEmpty()) {
            // The second write is the key request; its time is where the deadline starts.
            const qint64 keyAt = rig.transport->writes().at(1).at;
            // The error comes exactly at the 150 ms wait plus the time-out, not later.
            QCOMPARE(reportedAt - keyAt, qint64(150 + setting));
        }
    }

    void unknownModeStillCompletes()
    {
        Rig rig(DataChannel::WIFI);
        QSignalSpy completed(rig.dispatcher.get(), &DataDispatcher::dispatchCompleted);
        // A cast value, 7, that the test treats as no mode it knows.
        rig.dispatcher->setDispatchMode(DataDispatcher::DISPATCH_MODE(7));
        rig.dispatcher->dispatch();
        // Even a mode that does nothing emits its completion once.
        QCOMPARE(completed.count(), 1);
        QVERIFY(rig.transport->writes().isEmpty());
        // Nothing is opened and nothing is written.
        QCOMPARE(rig.transport->openCount(), 0);
    }
};

// QTEST_MAIN provides main with an application object, whose event loop the signal spies and
// queued calls need. The moc include is needed because TestDispatcher declares Q_OBJECT inside
// this source file.
QTEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
