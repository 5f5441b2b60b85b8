/*
 * Drives DataDispatcher against a simulated printer and transport on a virtual clock, one dispatch
 * mode per run, and checks the codes it raises, the data it returns, the waits it makes and what
 * the printer saw. SimRig builds a fresh printer, transport, channel and dispatcher for each test
 * row, after resetting the shared KeyStore session. Its run() clears the error spy and the clock's
 * wait record, so each call's results stand alone. Data-driven tests repeat most checks over USB,
 * serial and TCP, with faults, reply delays and link speeds set on the simulation before the run.
 * Waits are compared as exact lists, so any change to the protocol's pacing shows up here.
 */
#include "datadispatcher.h"
#include "keystore.h"
#include "printerapi.h"
#include "protocoltrace.h"
#include "replyreader.h"
#include "simulatedprinter.h"
#include "simulatedtransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Registering these enums lets QTest data columns and QFETCH carry them as QVariant values.
Q_DECLARE_METATYPE(DataChannel::Type)
Q_DECLARE_METATYPE(SimulatedPrinter::Fault)

namespace {

// The dispatcher's error codes under short names, for readable data rows.
constexpr int ErrOpenPort = DataDispatcher::ERR_OPEN_PORT;
constexpr int ErrWritePort = DataDispatcher::ERR_WRITE_PORT;
constexpr int ErrReadPort = DataDispatcher::ERR_READ_PORT;
constexpr int ErrReadMenu = DataDispatcher::ERR_READ_MENU;
constexpr int ErrReadKey = DataDispatcher::ERR_READ_KEY;

// n copies of a wait (Qt 5's QList has no such constructor).
QList<int> repeated(int n, int value)
{
    // Returns an empty list when n is zero or negative, so a count of zero further transfers adds
    // no waits; repeated(2, 100) gives {100, 100}.
    QList<int> out;
    for (int i = 0; i < n; ++i)
        out.append(value);
    return out;
}

using Mode = DataDispatcher::DISPATCH_MODE;

// Collects the first argument of each recorded emission as an int, in emission order; for the
// error spy these are the codes one run raised.
QList<int> toInts(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toInt());
    return out;
}

// Rounds up for positive a and b: ceilDiv(2991, 1024) is (2991 + 1023) / 1024 = 3. Used to count
// how many fixed-size transfers a frame body needs.
int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

// Values whose frame is about `kib` KiB long: text that compression cannot shrink, so the frame
// on the wire is as long as the JSON (which stays within the decompressor's bound).
QJsonArray bulkValues(int kib)
{
    constexpr int EntryBytes = 136; // one entry on the wire, roughly, once compressed
    // Seeding with kib makes the same size always give the same values, so a failing row
    // reproduces exactly.
    QRandomGenerator random(kib);
    QJsonArray values;
    // For 60 KiB this makes 61440 / 136 = 451 entries; the count rounds down.
    for (int i = 0; i < kib * 1024 / EntryBytes; ++i) {
        // Ninety-six random bytes base64-encode to 128 characters, which leaves the compressor
        // little to shorten.
        QByteArray noise(96, '\0');
        for (char &c : noise)
            c = char(random.bounded(256));
        // Keys are zero-padded to five digits, bulk00000 upward, so each is unique and they sort
        // in order.
        values.append(QJsonObject{{"key", QStringLiteral("bulk%1").arg(i, 5, 10, QLatin1Char('0'))},
                                  {"val", QString::fromLatin1(noise.toBase64())},
                                  {"dflt", ""}});
    }
    return values;
}

// The dispatcher against the simulated printer, in process, on a virtual clock.
struct SimRig
{
    // The session store is reset first, so a key left by an earlier row cannot carry over. The
    // printer is made before the transport that attaches it to the channel. The dispatcher then
    // shares that channel and clock. Default printer 0 is what CONNECT leaves behind, as
    // connectAndLeave checks, and most tests here run their mode without a CONNECT first.
    explicit SimRig(DataChannel::Type type)
    {
        KeyStore::resetSession();
        printer = std::make_shared<SimulatedPrinter>();
        transport = SimulatedTransport::attach(channel, type, printer, &clock);
        dispatcher = std::make_unique<DataDispatcher>(&channel, &clock);
        dispatcher->setPortType(type);
        dispatcher->setDefaultPrinter(0);
        // Made last, once the dispatcher exists; it records every communicateError for the rig's
        // lifetime, and run() clears it.
        errors = std::make_unique<QSignalSpy>(dispatcher.get(), &DataDispatcher::communicateError);
    }
    // The channel is closed before the members go. Members are destroyed in reverse order of
    // declaration, so the dispatcher and transport go before the channel and clock they point to.
    ~SimRig() { channel.closeChannel(); }

    // Runs one mode as the window does between its steps; returns the codes it raised.
    QList<int> run(Mode mode, const QByteArray &data = QByteArray())
    {
        // Both records are cleared first, so the returned codes and clock.waits() belong to this
        // run alone.
        errors->clear();
        clock.clearWaits();
        // A null array, the default, picks the one-argument setter; an empty but non-null array
        // would still take the data overload.
        if (data.isNull())
            dispatcher->setDispatchMode(mode);
        else
            dispatcher->setDispatchMode(mode, data);
        last = dispatcher->dispatch();
        // Keyed by mode, so a second run of the same mode replaces the first. fastLink reads both
        // read modes from here after later runs have overwritten last.
        results.insert(int(mode), last);
        return toInts(*errors);
    }
    // What the last run read and how it ended, and the last run of each mode.
    DispatchResult last;
    // Holds the latest result of each mode run on this rig, keyed by int(mode).
    QHash<int, DispatchResult> results;

    // Size of the frame the printer sends for a JSON document under its session key.
    int frameSize(int id, const QJsonDocument &doc) const
    {
        // Uses the key the printer holds now, so the size matches a frame sent under the current
        // session. The tests use it to predict USB transfer counts and time on the link.
        return PrinterAPI::buildReplyFrame(id, doc.toJson(QJsonDocument::Compact),
                                           printer->stats().sessionKey, true)
            .size();
    }

    // When the host last sent the request of a command, on the virtual clock.
    qint64 sentAt(int command) const
    {
        // Writes and their times are parallel lists. The search runs from the end, so a command
        // sent more than once gives its latest request; it returns -1 when the request never went
        // out.
        const QList<QByteArray> writes = transport->writes();
        const QList<qint64> times = transport->writeTimes();
        for (int i = writes.size() - 1; i >= 0; --i) {
            if (writes.at(i) == PrinterAPI::request(command))
                return times.at(i);
        }
        return -1;
    }

    // Declaration order matters: clock and channel are built before the constructor body takes
    // their addresses.
    VirtualClock clock;
    DataChannel channel;
    std::shared_ptr<SimulatedPrinter> printer;
    std::shared_ptr<SimulatedTransport> transport;
    // Owned here and handed only the channel and clock, which outlive it by declaration order.
    std::unique_ptr<DataDispatcher> dispatcher;
    std::unique_ptr<QSignalSpy> errors;
};

// Filled by collectLog while the secrets test has it installed as the message handler.
QStringList g_log;
QMutex g_logMutex;
void collectLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    // The lock guards the list because Qt may call a message handler from whichever thread logs.
    QMutexLocker lock(&g_logMutex);
    g_log.append(text);
}

// Debug output of the "default" category on, whatever the environment's rules say.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;
// Calls the filter it replaced first, then forces debug output on for the "default" category only.
// The environment's rules still hold for every other category.
void debugOn(QLoggingCategory *category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    if (qstrcmp(category->categoryName(), "default") == 0)
        category->setEnabled(QtDebugMsg, true);
}

} // namespace

// Each slot with a _data twin runs once per row of that table, and each row gets its own SimRig.
class TestDispatcherSim : public QObject
{
    Q_OBJECT

private:
    // Shared data table for tests that only vary the port; the WIFI type is the row named tcp.
    static void addPorts()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::newRow("usb") << DataChannel::USB;
        QTest::newRow("serial") << DataChannel::SERIAL;
        QTest::newRow("tcp") << DataChannel::WIFI;
    }

private slots:
    // waits is the exact sequence CONNECT must make on each port; exitWaits the sequence for
    // EXIT_CONFIG_MODE that follows it.
    void connectAndLeave_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<QList<int>>("exitWaits");
        // Over USB the key reply comes in two transfers: 150 ms, then 100 ms for its tail.
        QTest::newRow("usb") << DataChannel::USB << QList<int>{150, 150, 100, 150} << QList<int>();
        QTest::newRow("serial") << DataChannel::SERIAL << QList<int>{1000, 1000, 1000}
                                << QList<int>();
        // Over TCP the echo wait is 3000 ms, the longest fixed wait latePrinter_data counts on,
        // and only this port waits on leaving configuration mode.
        QTest::newRow("tcp") << DataChannel::WIFI << QList<int>{3000, 150, 1000}
                             << QList<int>{1000};
    }

    void connectAndLeave()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(QList<int>, waits);
        QFETCH(QList<int>, exitWaits);

        SimRig rig(type);
        // Clears the default printer so CONNECT starts from none; afterwards defaultPrinter() must
        // be 0 again.
        rig.dispatcher->resetDefaultPrinter();
        QCOMPARE(rig.run(DataDispatcher::CONNECT), QList<int>());
        // An exact list: any added, dropped or reordered wait fails the row.
        QCOMPARE(rig.clock.waits(), waits);
        QCOMPARE(QJsonDocument::fromJson(rig.last.deviceInfo.toUtf8()).object(),
                 rig.printer->deviceInfo());
        // The printer logs each command it handles, so CONNECT must send these three, in this
        // order, and nothing more.
        QCOMPARE(rig.printer->stats().commandLog,
                 (QStringList{"EnterConfigMode", "GetEncryptKey", "ReadDeviceInfo"}));
        QCOMPARE(rig.dispatcher->sessionKey(), rig.printer->stats().sessionKey);
        QCOMPARE(KeyStore::sessionKey(), QByteArray(16, '\0'));
        // CONNECT leaves the printer in configuration mode and the channel closed; only the
        // EXIT_CONFIG_MODE run below takes it out.
        QVERIFY(rig.printer->stats().inConfigMode);
        QCOMPARE(rig.dispatcher->defaultPrinter(), 0);
        QVERIFY(!rig.channel.isOpen());

        QCOMPARE(rig.run(DataDispatcher::EXIT_CONFIG_MODE), QList<int>());
        QCOMPARE(rig.clock.waits(), exitWaits);
        QVERIFY(!rig.printer->stats().inConfigMode);
    }

    void readValuesAndTemplate_data() { addPorts(); }

    void readValuesAndTemplate()
    {
        QFETCH(DataChannel::Type, type);
        SimRig rig(type);

        // No CONNECT runs first: the values read starts from the rig's default printer.
        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        const QList<int> valueWaits = rig.clock.waits();
        QCOMPARE(QJsonDocument::fromJson(rig.last.realData.toUtf8()).array(),
                 rig.printer->values());
        const int values = rig.frameSize(ReadCurrentSettings, QJsonDocument(rig.printer->values()));
        // Both frames must exceed 1024 bytes, so the USB row really reads the body in several
        // transfers.
        QVERIFY(values > 1024);

        QCOMPARE(rig.run(DataDispatcher::READ_TEMPLATE), QList<int>());
        const QList<int> templateWaits = rig.clock.waits();
        QCOMPARE(QJsonDocument::fromJson(rig.last.templateData.toUtf8()).object(),
                 rig.printer->menuTemplate());
        const int tmpl =
            rig.frameSize(ReadMenuTemplate, QJsonDocument(rig.printer->menuTemplate()));
        QVERIFY(tmpl > 1024);
        QVERIFY(!rig.channel.isOpen());
        QVERIFY(rig.printer->stats().inConfigMode); // left for the exit operation

        // The pacing: fixed waits, then over USB one wait per further transfer of the body
        // (1024 or 4096 bytes); over the stream ports the rest is read without waits.
        switch (type) {
        case DataChannel::USB:
            // Worked example: a 3000-byte values frame gives ceilDiv(2991, 1024) - 1 = 2 extra
            // waits of 100 ms after the four fixed ones. The template counts in 4096-byte
            // transfers instead.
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
            QCOMPARE(valueWaits, (QList<int>{1000, 150, 1000}));
            QCOMPARE(templateWaits, (QList<int>{1000, 1000}));
            break;
        }
    }

    // A values frame of tens of kilobytes is read in the protocol's waits plus the time the link
    // takes to carry it: the rest of the frame is read as it arrives, with no wait between the
    // reads and no cap on their number.
    void largeValuesFrame_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("kib");
        QTest::addColumn<int>("bytesPerSecond");
        QTest::addColumn<QList<int>>("waits");
        // The TCP rows share one wait list: link speed and frame size change how long the read
        // takes, never which waits it makes.
        const QList<int> tcp{1000, 150, 1000};
        QTest::newRow("tcp 60 KB, fast link") << DataChannel::WIFI << 60 << 10000000 << tcp;
        QTest::newRow("tcp 60 KB, link slower than the wait")
            << DataChannel::WIFI << 60 << 20000 << tcp;
        QTest::newRow("tcp 90 KB, more than sixty reads")
            << DataChannel::WIFI << 90 << 10000000 << tcp;
        // 11520 bytes per second is 115200 baud at ten bits per byte, as with the 8N1 setting
        // below.
        QTest::newRow("serial 60 KB at 115200 baud")
            << DataChannel::SERIAL << 60 << 11520 << QList<int>{500, 1000, 1000};
    }

    void largeValuesFrame()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, kib);
        QFETCH(int, bytesPerSecond);
        QFETCH(QList<int>, waits);

        SimRig rig(type);
        // Sets 8N1 at 115200 baud on the channel for every row; the simulated link's speed comes
        // from setBytesPerSecond.
        rig.channel.setSerialProperty(QStringLiteral("sim"), QSerialPort::Baud115200,
                                      QSerialPort::NoParity, QSerialPort::Data8,
                                      QSerialPort::OneStop, QSerialPort::NoFlowControl);
        const QJsonArray values = bulkValues(kib);
        // setData must accept the bulk values, or the row stops here before any run.
        QVERIFY(
            rig.printer->setData(rig.printer->deviceInfo(), rig.printer->menuTemplate(), values));
        rig.transport->setBytesPerSecond(bytesPerSecond);

        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        QCOMPARE(QJsonDocument::fromJson(rig.last.realData.toUtf8()).array(), values);
        QCOMPARE(rig.clock.waits(), waits);
        const int frame = rig.frameSize(ReadCurrentSettings, QJsonDocument(values));
        // Confirms the frame on the wire is really about kib KiB, so the row tests a large read
        // and not a compressed small one.
        QVERIFY2(frame >= kib * 1000, qPrintable(QString::number(frame)));
        // From the request on: the fixed wait, or the printer's reply delay and the frame's
        // time on the link when that is longer; never a wait per piece.
        const qint64 transferMs = qint64(frame) * 1000 / bytesPerSecond;
        const qint64 took = rig.clock.now() - rig.sentAt(ReadCurrentSettings);
        // The +1 absorbs the rounding down in transferMs's integer division.
        QVERIFY2(took <= qMax<qint64>(waits.last(),
                                      SimulatedPrinter::DefaultFrameDelayMs + transferMs + 1),
                 qPrintable(QStringLiteral("%1 ms for %2 bytes").arg(took).arg(frame)));
        // The read can never end before the link could carry the whole frame.
        QVERIFY(took >= transferMs);
        QVERIFY(!rig.channel.isOpen());
    }

    // A printer that drops the line in the middle of its values frame, or stays silent, is
    // reported as soon as that is known: at once at the end of the stream, after the read's own
    // time-out when nothing comes; never after a count of further waits.
    void valuesReadEnds_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<SimulatedPrinter::Fault>("fault");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("withinMs");

        // Only the stream ports, TCP and serial, are covered here.
        for (const DataChannel::Type type : {DataChannel::WIFI, DataChannel::SERIAL}) {
            const QByteArray p = type == DataChannel::SERIAL ? "serial" : "tcp";
            // Head-drop and silent rows allow the fixed wait plus the reader's first-byte
            // time-out. A drop after the head must be reported within the fixed wait alone.
            const int firstByte = ReplyReader::DefaultFirstByteTimeoutMs;
            QTest::newRow(p + ", line drops mid-frame")
                << type << SimulatedPrinter::ResetMidFrame << -1 << QList<int>{ErrReadPort} << 1000;
            // The first read waits for the frame's fixed part, which never completes.
            QTest::newRow(p + ", line drops inside the frame head")
                << type << SimulatedPrinter::ResetMidFrame << 5 << QList<int>{ErrOpenPort}
                << 1000 + firstByte;
            QTest::newRow(p + ", silent") << type << SimulatedPrinter::Silent << -1
                                          << QList<int>{ErrOpenPort} << 1000 + firstByte;
        }
    }

    void valuesReadEnds()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(SimulatedPrinter::Fault, fault);
        QFETCH(int, parameter);
        QFETCH(QList<int>, codes);
        QFETCH(int, withinMs);

        SimRig rig(type);
        // Twenty KiB of values make the frame long enough for a drop to land after its head.
        rig.printer->setData(rig.printer->deviceInfo(), rig.printer->menuTemplate(),
                             bulkValues(20));
        qint64 reportedAt = -1;
        // Records only the first emission's time on the virtual clock, so a later report cannot
        // move it.
        connect(rig.dispatcher.get(), &DataDispatcher::communicateError, this, [&] {
            if (reportedAt < 0)
                reportedAt = rig.clock.now();
        });
        // The echo and the key come; the fault strikes the values frame.
        if (fault == SimulatedPrinter::Silent)
            rig.printer->setReplyDelay(ReadCurrentSettings, 10 * 60 * 1000);
        else
            rig.printer->setFault(fault, parameter);

        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), codes);
        // The failed read keeps no values.
        QVERIFY(rig.last.realData.isEmpty());
        // Measured from the values request, not from the start of the run, so the echo and key
        // exchange do not count.
        const qint64 took = reportedAt - rig.sentAt(ReadCurrentSettings);
        QVERIFY2(took <= withinMs, qPrintable(QStringLiteral("reported after %1 ms").arg(took)));
        QVERIFY(!rig.channel.isOpen());
    }

    void writeAndReset_data() { addPorts(); }

    void writeAndReset()
    {
        QFETCH(DataChannel::Type, type);
        SimRig rig(type);
        QSignalSpy saved(rig.dispatcher.get(), &DataDispatcher::signalSaveEdsSucceedTips);
        QSignalSpy reset(rig.dispatcher.get(), &DataDispatcher::signalResetEdsSucceedTips);
        // The starting value must differ from 4.5, or the write and reset checks below would prove
        // nothing.
        const QString before = rig.printer->value(QStringLiteral("gapLength"));
        QVERIFY(before != QLatin1String("4.5"));

        // Values are read before SetParameters, as failureReasons also does before a WRITE.
        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        rig.dispatcher->SetParameters(QJsonObject{{"gapLength", "4.5"}});
        QCOMPARE(rig.run(DataDispatcher::WRITE), QList<int>());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(rig.printer->value(QStringLiteral("gapLength")), QStringLiteral("4.5"));

        // Read back: the new value is what the printer reports now.
        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        // The read-back is checked as a quoted JSON string in the raw reply text.
        QVERIFY(rig.last.realData.contains(QStringLiteral("\"4.5\"")));

        // A value the printer refuses: not acknowledged.
        rig.dispatcher->SetParameters(QJsonObject{{"gapLength", "not a number"}});
        // The refused write raises the write error, and saved stays at 1: no save signal came for
        // it.
        QCOMPARE(rig.run(DataDispatcher::WRITE_NO_TIPS), QList<int>{ErrWritePort});
        QCOMPARE(saved.count(), 1);

        QCOMPARE(rig.run(DataDispatcher::RESET), QList<int>());
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rig.printer->stats().resets, 1);
        // RESET restores the value read before the first write, and the printer counts exactly one
        // reset.
        QCOMPARE(rig.printer->value(QStringLiteral("gapLength")), before);
    }

    void testPageAndLabelPosition_data() { addPorts(); }

    void testPageAndLabelPosition()
    {
        QFETCH(DataChannel::Type, type);
        SimRig rig(type);
        QCOMPARE(rig.run(DataDispatcher::TEST_PAGE), QList<int>());
        QCOMPARE(rig.run(DataDispatcher::LABEL_POSITION), QList<int>());
        // The printer counts each mode once: one test page and one label position.
        QCOMPARE(rig.printer->stats().testPages, 1);
        QCOMPARE(rig.printer->stats().labelPositions, 1);
        QVERIFY(!rig.channel.isOpen());
    }

    // The printer's status reply may come late: after the protocol's fixed wait the reader
    // waits the first-byte time-out. Later than that the job is not confirmed (it may have been
    // done), which is no error.
    void slowPrinter_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("outcome");
        const int done = int(DispatchResult::Outcome::Done);
        const int unconfirmed = int(DispatchResult::Outcome::NotConfirmed);
        const int firstByte = ReplyReader::DefaultFirstByteTimeoutMs;
        QTest::newRow("test page 2 s late: within the 3 s wait")
            << int(DataDispatcher::TEST_PAGE) << 2000 << done;
        // This row passes only if the 3000 ms wait plus the first-byte time-out reach 4 s, which
        // needs a time-out of at least one second.
        QTest::newRow("test page 4 s late") << int(DataDispatcher::TEST_PAGE) << 4000 << done;
        QTest::newRow("label position 2 s late: after the 500 ms wait, within the time-out")
            << int(DataDispatcher::LABEL_POSITION) << 2000 << done;
        // These rows put the reply 500 ms past the fixed wait plus the time-out, so it comes after
        // the reader has given up.
        QTest::newRow("label position later than the wait and the time-out")
            << int(DataDispatcher::LABEL_POSITION) << 500 + firstByte + 500 << unconfirmed;
        QTest::newRow("test page later than the wait and the time-out")
            << int(DataDispatcher::TEST_PAGE) << 3000 + firstByte + 500 << unconfirmed;
    }

    void slowPrinter()
    {
        QFETCH(int, mode);
        QFETCH(int, delayMs);
        QFETCH(int, outcome);
        SimRig rig(DataChannel::WIFI);
        // Both delays are set on every row, so one table serves both modes whichever command the
        // mode sends.
        rig.printer->setReplyDelay(PrintTestPage, delayMs);
        rig.printer->setReplyDelay(LabelPosition, delayMs);
        // No error code in any row: a late status changes the outcome, not the error list.
        QCOMPARE(rig.run(Mode(mode)), QList<int>());
        QCOMPARE(int(rig.last.outcome), outcome);
        QVERIFY(!rig.channel.isOpen());
    }

    // A printer that answers every request a second late still connects over every port; one
    // later than the link's first-byte time-out is an "Open Port Error".
    void latePrinter_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<QList<int>>("codes");
        // Beyond the longest fixed wait (3 s for the echo over TCP) plus the time-out.
        const int beyond = 3000 + ReplyReader::DefaultFirstByteTimeoutMs + 1000;
        for (const DataChannel::Type type :
             {DataChannel::USB, DataChannel::SERIAL, DataChannel::WIFI}) {
            const QByteArray p = type == DataChannel::USB      ? "usb"
                                 : type == DataChannel::SERIAL ? "serial"
                                                               : "tcp";
            QTest::newRow(p + ", 1 s late") << type << 1000 << QList<int>();
            QTest::newRow(p + ", later than the time-out")
                << type << beyond << QList<int>{ErrOpenPort};
        }
    }

    void latePrinter()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, lateMs);
        QFETCH(QList<int>, codes);
        SimRig rig(type);
        rig.dispatcher->resetDefaultPrinter();
        rig.printer->setFault(SimulatedPrinter::Slow, lateMs);
        QCOMPARE(rig.run(DataDispatcher::CONNECT), codes);
        // Only a successful connect goes on to a values read, which must also cope with replies
        // that are 1 s late.
        if (codes.isEmpty()) {
            QCOMPARE(QJsonDocument::fromJson(rig.last.deviceInfo.toUtf8()).object(),
                     rig.printer->deviceInfo());
            QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        }
    }

    // The fast link: connecting and reading the settings make no wait longer than the short
    // gap, and each read ends as soon as its reply is complete; a printer a second late still
    // answers in time. Off by default (every other test here runs at the protocol's pacing).
    void fastLink_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("lateMs");
        QTest::newRow("usb") << DataChannel::USB << 0;
        QTest::newRow("serial") << DataChannel::SERIAL << 0;
        QTest::newRow("tcp") << DataChannel::WIFI << 0;
        QTest::newRow("tcp, a printer 1 s late") << DataChannel::WIFI << 1000;
    }

    void fastLink()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(int, lateMs);
        SimRig rig(type);
        rig.dispatcher->resetDefaultPrinter();
        // Fast link is switched on before the first run; every other test leaves it off.
        rig.dispatcher->setFastLink(true);
        if (lateMs > 0)
            rig.printer->setFault(SimulatedPrinter::Slow, lateMs);

        QList<int> waits;
        const qint64 start = rig.clock.now();
        // Each read sequence is followed by an exit, so the printer leaves configuration mode
        // twice.
        for (const Mode mode : {DataDispatcher::CONNECT, DataDispatcher::EXIT_CONFIG_MODE,
                                DataDispatcher::READ_REAL_DATA, DataDispatcher::READ_TEMPLATE,
                                DataDispatcher::EXIT_CONFIG_MODE}) {
            QCOMPARE(rig.run(mode), QList<int>());
            // The waits of all five runs are pooled, since run() clears the clock's record each
            // time.
            waits += rig.clock.waits();
        }
        const qint64 took = rig.clock.now() - start;
        // Both reads come from results because later runs overwrite last.
        QCOMPARE(QJsonDocument::fromJson(
                     rig.results.value(DataDispatcher::READ_REAL_DATA).realData.toUtf8())
                     .array(),
                 rig.printer->values());
        QCOMPARE(QJsonDocument::fromJson(
                     rig.results.value(DataDispatcher::READ_TEMPLATE).templateData.toUtf8())
                     .object(),
                 rig.printer->menuTemplate());
        for (const int wait : qAsConst(waits))
            QVERIFY(wait <= ReplyReader::FastGapMs);
        // The replies' own delays (and a second each when late), nothing more: at the
        // protocol's pacing the same takes over ten seconds.
        constexpr int Replies = 11;
        // Example: with a printer 1 s late the budget is 1500 + 11 * 1000 = 12500 ms; with lateMs
        // 0 it is 1500 ms.
        QVERIFY2(took <= 1500 + Replies * lateMs, qPrintable(QString::number(took)));
    }

    // The firmware transfer's waits are its only flow control: the fast link keeps them.
    void fastLinkKeepsFirmwarePacing()
    {
        SimRig rig(DataChannel::WIFI);
        rig.dispatcher->setFastLink(true);
        const QByteArray image(3000, 'f');
        QCOMPARE(rig.run(DataDispatcher::UPDATE_FIRMWARE, image), QList<int>());
        QVERIFY(rig.last.transferResult);
        // The same list as the normal TCP pacing for the printer target: 100 ms, the 15000 ms
        // preparation, then 3000 / 1024 = 2 packet pauses of 50 ms.
        QCOMPARE(rig.clock.waits(), (QList<int>{100, 15000, 50, 50}));
        // The printer must have received the 3000 bytes unchanged.
        QCOMPARE(rig.printer->stats().capturedImage, image);
    }

    void enterConfigMode_data() { addPorts(); }

    void enterConfigMode()
    {
        QFETCH(DataChannel::Type, type);
        SimRig rig(type);
        QCOMPARE(rig.run(DataDispatcher::ENTER_CONFIG_MODE), QList<int>());
        // The result must report the mode entered, and the printer must agree.
        QVERIFY(rig.last.configModeEntered);
        QVERIFY(rig.printer->stats().inConfigMode);
    }

    void disconnect_data() { addPorts(); }

    void disconnect()
    {
        QFETCH(DataChannel::Type, type);
        SimRig rig(type);
        QCOMPARE(rig.run(DataDispatcher::DISCONNECT), QList<int>());
        // DISCONNECT still enters configuration mode first. It then clears the default printer to
        // -1 and ends on a 500 ms wait.
        QCOMPARE(rig.printer->stats().commandLog, (QStringList{"EnterConfigMode", "Disconnect"}));
        QCOMPARE(rig.dispatcher->defaultPrinter(), -1);
        QCOMPARE(rig.clock.waits().last(), 500);
    }

    void firmware_data()
    {
        // packet is the transfer size, pause the wait after each whole packet, ready the printer's
        // preparation wait before any image byte.
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("packet");
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("ready");

        // Short names keep the rows on one line each.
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
        // Seventy thousand bytes is no whole multiple of either packet size, so each transfer ends
        // on a partial packet.
        QByteArray image(70000, '\0');
        // The bytes vary along the image, so a lost, repeated or reordered packet changes the
        // captured copy.
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((i * 131) ^ (i >> 8));
        QSignalSpy counts(rig.dispatcher.get(), &DataDispatcher::transferDataCount);
        QSignalSpy phases(rig.dispatcher.get(), &DataDispatcher::firmwarePhase);
        QCOMPARE(rig.run(Mode(mode), image), QList<int>());
        QVERIFY(rig.last.transferResult);
        // The operator is told each phase, with the length of the printer's preparation (the
        // wait that follows it), before the first byte of the image.
        using Phase = LinkContext::FirmwarePhase;
        QCOMPARE(phases.count(), 3);
        QCOMPARE(phases.at(0).at(0).toInt(), int(Phase::Entering));
        QCOMPARE(phases.at(1).at(0).toInt(), int(Phase::Preparing));
        // The Preparing emission's second argument is the length of the wait that follows, the
        // same as ready.
        QCOMPARE(phases.at(1).at(1).toInt(), ready);
        QCOMPARE(phases.at(2).at(0).toInt(), int(Phase::Sending));
        QCOMPARE(rig.printer->stats().capturedImage, image);
        QCOMPARE(int(rig.printer->stats().capturedTarget), target);
        QCOMPARE(rig.printer->stats().completedDownloads, 1);
        // The last progress report must give the full image size.
        QCOMPARE(toInts(counts).last(), image.size());
        // A firmware update leaves no default printer, as DISCONNECT does.
        QCOMPARE(rig.dispatcher->defaultPrinter(), -1);
        // Expected waits are 100 ms, then ready, with 50 ms before and after the packets over
        // serial. Then comes one pause per whole packet: 70000 / 32768 = 2 over USB, 70000 / 1024
        // = 68 for 1 KiB packets, and none after the partial tail.
        QList<int> waits{100, ready};
        if (type == DataChannel::SERIAL)
            waits.append(50);
        waits += repeated(image.size() / packet, pause);
        if (type == DataChannel::SERIAL) {
            waits.append(50);
            // The serial transport must record exactly two rate changes, the first of them to
            // 390625 baud.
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

        // Short names for the three modes the faults strike.
        const int C = DataDispatcher::CONNECT;
        const int S = DataDispatcher::READ_REAL_DATA;
        const int T = DataDispatcher::READ_TEMPLATE;
        for (const DataChannel::Type type :
             {DataChannel::USB, DataChannel::SERIAL, DataChannel::WIFI}) {
            const QByteArray p = type == DataChannel::USB      ? "usb"
                                 : type == DataChannel::SERIAL ? "serial"
                                                               : "tcp";
            QTest::newRow(p + " silent")
                << type << SimulatedPrinter::Silent << C << QList<int>{ErrOpenPort};
            QTest::newRow(p + " wrong echo")
                << type << SimulatedPrinter::WrongEcho << C << QList<int>{ErrOpenPort};
            QTest::newRow(p + " bad key length")
                << type << SimulatedPrinter::BadKeyLength << C << QList<int>{ErrReadKey};
            QTest::newRow(p + " bad check sum, device information")
                << type << SimulatedPrinter::BadCheckSum << C << QList<int>{ErrReadMenu};
            QTest::newRow(p + " bad check sum, values")
                << type << SimulatedPrinter::BadCheckSum << S << QList<int>{ErrReadPort};
            QTest::newRow(p + " truncated values")
                << type << SimulatedPrinter::TruncatedFrame << S << QList<int>{ErrReadPort};
            QTest::newRow(p + " oversized template")
                << type << SimulatedPrinter::OversizedLength << T << QList<int>{ErrReadPort};
            QTest::newRow(p + " wrong echo, template")
                << type << SimulatedPrinter::WrongEcho << T << QList<int>{ErrOpenPort};
        }
        // A failed key exchange during the values read is one failure: "Read Key Error" alone.
        QTest::newRow("tcp bad key length, values")
            << DataChannel::WIFI << SimulatedPrinter::BadKeyLength << S << QList<int>{ErrReadKey};
    }

    void faults()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(SimulatedPrinter::Fault, fault);
        QFETCH(int, mode);
        QFETCH(QList<int>, codes);

        SimRig rig(type);
        rig.printer->setFault(fault);
        // The list must hold exactly the expected codes: one fault raises one error, with no
        // second code for the same cause.
        QCOMPARE(rig.run(Mode(mode)), codes);
        // A failed read keeps nothing.
        QVERIFY(rig.last.templateData.isEmpty());
        QVERIFY(rig.last.deviceInfo.isEmpty());
        QVERIFY(rig.last.realData.isEmpty());
        // Every fault ends in bounded time on the virtual clock.
        QVERIFY(rig.clock.now() < 200000);
    }

    // Every failure is one error: its code, and the reason naming the step and why, in the
    // operator's words.
    void failureReasons_data()
    {
        QTest::addColumn<DataChannel::Type>("type");
        QTest::addColumn<SimulatedPrinter::Fault>("fault");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");

        const int C = DataDispatcher::CONNECT;
        const int S = DataDispatcher::READ_REAL_DATA;
        const int T = DataDispatcher::READ_TEMPLATE;
        const int W = DataDispatcher::WRITE;
        const auto tcp = DataChannel::WIFI;
        QTest::newRow("silent") << tcp << SimulatedPrinter::Silent << C << ErrOpenPort
                                << "Entering configuration mode: No reply came from the printer.";
        QTest::newRow("wrong echo")
            << tcp << SimulatedPrinter::WrongEcho << C << ErrOpenPort
            << "Entering configuration mode: The printer's reply was not the expected answer.";
        QTest::newRow("key of 8 bytes")
            << tcp << SimulatedPrinter::BadKeyLength << C << ErrReadKey
            << "Key exchange: The length the printer's reply gives cannot be right.";
        QTest::newRow("key of 8 bytes, values read")
            << tcp << SimulatedPrinter::BadKeyLength << S << ErrReadKey
            << "Key exchange: The length the printer's reply gives cannot be right.";
        QTest::newRow("device information, check sum")
            << tcp << SimulatedPrinter::BadCheckSum << C << ErrReadMenu
            << "Device information: The check sum of the printer's reply is wrong.";
        QTest::newRow("values cut short")
            << tcp << SimulatedPrinter::TruncatedFrame << S << ErrReadPort
            << "Settings values: The printer's reply was cut short.";
        QTest::newRow("values, line dropped")
            << tcp << SimulatedPrinter::ResetMidFrame << S << ErrReadPort
            << "Settings values: The printer closed the connection.";
        QTest::newRow("template beyond any size")
            << tcp << SimulatedPrinter::OversizedLength << T << ErrReadPort
            << "Menu template: The length the printer's reply gives cannot be right.";
        QTest::newRow("write refused") << tcp << SimulatedPrinter::NoWriteAck << W << ErrWritePort
                                       << "The printer refused the settings.";
        QTest::newRow("usb device information, check sum")
            << DataChannel::USB << SimulatedPrinter::BadCheckSum << C << ErrReadMenu
            << "Device information: The check sum of the printer's reply is wrong.";
        QTest::newRow("serial values cut short")
            << DataChannel::SERIAL << SimulatedPrinter::TruncatedFrame << S << ErrReadPort
            << "Settings values: The printer's reply was cut short.";
    }

    void failureReasons()
    {
        QFETCH(DataChannel::Type, type);
        QFETCH(SimulatedPrinter::Fault, fault);
        QFETCH(int, mode);
        QFETCH(int, code);
        QFETCH(QString, reason);

        SimRig rig(type);
        // For WRITE a values read runs first and the parameters are set, both before the fault, so
        // only the write meets it.
        if (mode == DataDispatcher::WRITE) {
            QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
            rig.dispatcher->SetParameters(QJsonObject{{"gapLength", "4.5"}});
        }
        rig.printer->setFault(fault);
        // Made after the preparatory read, so it counts only the run under test.
        QSignalSpy reasons(rig.dispatcher.get(), &DataDispatcher::communicateErrorReason);
        QCOMPARE(rig.run(Mode(mode)), QList<int>{code});
        QCOMPARE(reasons.count(), 1);
        QCOMPARE(reasons.first().at(0).toInt(), code);
        QCOMPARE(reasons.first().at(1).toString(), reason);
        // The dispatcher keeps the same text for later queries after the run.
        QCOMPARE(rig.dispatcher->lastErrorReason(), reason);
    }

    void writeRefused()
    {
        SimRig rig(DataChannel::WIFI);
        // The fault is set before the values read, which must still succeed; only the write's
        // acknowledgement is held back.
        rig.printer->setFault(SimulatedPrinter::NoWriteAck);
        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        rig.dispatcher->SetParameters(QJsonObject{{"gapLength", "4.5"}});
        QCOMPARE(rig.run(DataDispatcher::WRITE), QList<int>{ErrWritePort});
        // The refused value must not have been stored.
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
        // The installed filter forces debug output on, so the check covers everything the
        // dispatcher logs at debug level. The returned filter is kept to chain from and to
        // restore.
        g_previousFilter = QLoggingCategory::installFilter(debugOn);
        g_log.clear();
        // From here every message of the three runs lands in g_log until the previous handler is
        // put back.
        const QtMessageHandler previous = qInstallMessageHandler(collectLog);

        QCOMPARE(rig.run(DataDispatcher::CONNECT), QList<int>());
        QCOMPARE(rig.run(DataDispatcher::READ_REAL_DATA), QList<int>());
        rig.dispatcher->SetParameters(QJsonObject{{"wifiPassphrase", "An0therSecret"}});
        QCOMPARE(rig.run(DataDispatcher::WRITE), QList<int>());

        // Handler, filter and tracing are restored in reverse order of setup, before the checks,
        // so the checks' own output is not collected.
        qInstallMessageHandler(previous);
        QLoggingCategory::installFilter(g_previousFilter);
        ProtocolTrace::setEnabled(false);

        // The secret did pass through the dispatcher, so its absence from the log means something.
        QVERIFY(rig.results.value(DataDispatcher::READ_REAL_DATA).realData.contains(secret));
        const QString log = g_log.join(QLatin1Char('\n'));
        // A non-empty log shows the capture worked; an empty one would pass every absence check
        // below.
        QVERIFY(!log.isEmpty());
        QVERIFY(!log.contains(secret));
        QVERIFY(!log.contains(QStringLiteral("An0therSecret")));
        const QByteArray session = rig.printer->stats().sessionKey;
        // The session key is searched for as plain hex and as hex spaced by byte; the printer's
        // last key in the spaced form.
        QVERIFY(!log.contains(QString::fromLatin1(session.toHex())));
        QVERIFY(!log.contains(QString::fromLatin1(session.toHex(' '))));
        QVERIFY(!log.contains(QString::fromLatin1(rig.printer->stats().lastPrinterKey.toHex(' '))));
        // The mask appears exactly when tracing is on: with tracing off no value is logged, not
        // even masked.
        QCOMPARE(log.contains(QStringLiteral("***")), tracing);
    }
};

// Runs the tests under a QCoreApplication with no GUI. The .moc include follows because the
// Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestDispatcherSim)
#include "tst_dispatcher_sim.moc"
