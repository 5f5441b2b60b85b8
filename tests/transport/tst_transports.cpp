/*
 * Tests each host transport against a SimulatedPrinter served by a real front end on a SimThread.
 * TCP uses SimTcpServer on loopback, serial and USB use SimPtyPort pseudo-terminals, and the
 * parallel port writes into a FIFO or a pseudo-terminal. The test thread opens a DataChannel or a
 * bare transport and blocks in its reads while the printer answers from the other thread's event
 * loop. conversation drives the same handshake over every kind, readFrame gathers one framed reply
 * from repeated short reads, and Bench bundles the setup shared by the fault matrix and the
 * busy-port test. Results are checked on the shared SimulatedPrinter through value() and stats(),
 * and on the KeyStore session, which init resets before each test.
 */
#include "datachannel.h"
#include "keystore.h"
#include "lpttransport.h"
#include "printerapi.h"
#include "serialtransport.h"
#include "simptyport.h"
#include "simtcpserver.h"
#include "simthread.h"
#include "simulatedprinter.h"
#include "tcptransport.h"
#include "usbprinterlister.h"
#include "usbtransport.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each real transport against the simulated printer behind its real front end: TCP on
// loopback, serial and USB over pseudo-terminals, the parallel port into a FIFO. No protocol
// sleeps: every read relies on the transport's own short time-out.
class TestTransports : public QObject
{
    Q_OBJECT

private:
    // The simulated printer behind the real front end of one port kind, and a channel with the
    // real transport opened to it.
    struct Bench
    {
        // Shared with the front end on the sim thread; the test inspects it and injects faults
        // through it.
        std::shared_ptr<SimulatedPrinter> printer = std::make_shared<SimulatedPrinter>();
        // Holds the fake USB sysfs and dev tree; it is removed when the Bench is destroyed.
        QTemporaryDir dir;
        // Declared after printer and dir and before channel. Destruction therefore closes the
        // channel first, then ends the thread and its teardown, and only then drops the printer
        // and the directory.
        std::unique_ptr<SimThread> sim;
        // At most one of server and pty is set. Both are created and deleted on the sim thread.
        SimTcpServer *server = nullptr;
        SimPtyPort *pty = nullptr;
        DataChannel channel;
        // Filled by the pty's open or createUsbTree, or set to "open failed" here, and shown by
        // QVERIFY2.
        QString error;

        // The setup lambda may capture ok and port by reference: the SimThread constructor waits
        // on its semaphore until setup has finished, so both are final when read below.
        bool start(DataChannel::Type kind)
        {
            bool ok = false;
            quint16 port = 0;
            sim = std::make_unique<SimThread>(
                [&]() {
                    if (kind == DataChannel::WIFI) {
                        server = new SimTcpServer(printer);
                        ok = server->listen(QHostAddress::LocalHost, 0);
                        port = server->port();
                        // A TCP bench has no pty, so port stays 0 for every other kind.
                        return;
                    }
                    pty =
                        new SimPtyPort(printer, kind == DataChannel::USB ? SimPtyPort::UsbMode
                                                                         : SimPtyPort::SerialMode);
                    // A USB bench also needs a device tree named lp0 in dir; its dev/usb/lp0 node
                    // is the path opened below.
                    ok = pty->open(&error) &&
                         (kind != DataChannel::USB ||
                          pty->createUsbTree(dir.path(), "lp0", "Acme", "LP-4T", "SN1", &error));
                },
                [this]() {
                    // Teardown captures this, not the locals, because it runs when the thread
                    // ends, long after start() has returned.
                    delete server;
                    delete pty;
                });
            if (!ok)
                return false;
            // All settings are applied for every kind. The serial name is empty without a pty, and
            // the port is 0 unless the bench is TCP.
            channel.setPortType(kind);
            channel.setWifiConfig("127.0.0.1", port);
            channel.setSerialProperty(pty ? pty->slavePath() : QString(), QSerialPort::Baud38400,
                                      QSerialPort::NoParity, QSerialPort::Data8,
                                      QSerialPort::OneStop, QSerialPort::NoFlowControl);
            // Only USB opens a device by path; the other kinds pass an empty string.
            const QString path = kind == DataChannel::USB ? dir.filePath("dev/usb/lp0") : QString();
            if (!channel.openChannel(path, kind)) {
                error = "open failed";
                return false;
            }
            return true;
        }
        // One read the way the dispatcher reads this port kind.
        QByteArray readOnce()
        {
            // Serial uses serialReadSize 1, so a read can return as soon as any byte has arrived.
            // USB and TCP read up to 1024 bytes at once.
            switch (channel.portType()) {
            case DataChannel::USB:
                return usbRead(channel, 1024);
            case DataChannel::SERIAL:
                channel.serialReadSize = 1;
                return channel.SerialReadData();
            default:
                return channel.WifiReadData(1024);
            }
        }
    };
    // Bounded collection of one data frame from repeated reads.
    static QByteArray readFrame(const std::function<QByteArray()> &readOnce)
    {
        // Caps the loop at 200 reads, so a printer that keeps trickling bytes cannot hold the test
        // forever.
        constexpr int MaxReads = 200;
        QByteArray frame;
        for (int i = 0; i < MaxReads; ++i) {
            const QByteArray got = readOnce();
            frame += got;
            // Once the fixed-size head gives a positive frame size, reading stops as soon as that
            // many bytes are held.
            const qint64 size = PrinterAPI::frameSize(frame.left(PrinterAPI::FrameFixedSize));
            if (size > 0 && frame.size() >= size)
                break;
            // An empty read ends collection, except on the first try. For example, a 10-byte echo
            // arriving in read 0 followed by an empty read 1 returns those 10 bytes. A reply that
            // never comes returns empty after two reads.
            if (got.isEmpty() && i > 0)
                break;
        }
        return frame;
    }
    static bool send(DataChannel &channel, const QByteArray &bytes)
    {
        // writeData takes a non-const uchar pointer, so it is given a copy and the caller's bytes
        // stay untouched.
        QByteArray copy = bytes;
        return channel.writeData(reinterpret_cast<uchar *>(copy.data()), uint(copy.size()), copy);
    }
    static QByteArray usbRead(DataChannel &channel, int max)
    {
        // The buffer is sized to max and trimmed to what arrived. A failed read yields an empty
        // array, the same as nothing read.
        QByteArray buf(max, '\0');
        uint got = 0;
        if (!channel.readData(reinterpret_cast<uchar *>(buf.data()), uint(max), &got))
            return {};
        return buf.left(int(got));
    }

    // Runs connect-like traffic over an open channel: echo, key, device info, a write.
    void conversation(DataChannel &channel, SimulatedPrinter &printer)
    {
        const DataChannel::Type type = channel.portType();
        // Serial waits for size bytes, USB reads one transfer of at most size, and TCP reads up to
        // size.
        auto readStream = [&](int size) {
            if (type == DataChannel::SERIAL) {
                channel.serialReadSize = size;
                return channel.SerialReadData();
            }
            if (type == DataChannel::USB)
                return usbRead(channel, size);
            return channel.WifiReadData(size);
        };
        QVERIFY(send(channel, PrinterAPI::request(EnterConfigMode)));
        QCOMPARE(readStream(10), PrinterAPI::expectedReply(EnterConfigMode));

        QVERIFY(send(channel, PrinterAPI::request(GetEncryptKey)));
        // Non-USB links ask for exactly the 21-byte key reply. USB asks for far more, because each
        // read returns a single transfer.
        QByteArray key = readStream(type == DataChannel::USB ? 102400 : 21);
        if (type == DataChannel::USB) {
            // One transfer per read: all but the last N bytes, then the last N.
            const int n = quint8(key.at(2)) | (quint8(key.at(3)) << 8);
            QCOMPARE(key.size(), 21 - n);
            key += usbRead(channel, n);
        }
        // The parsed key must land in KeyStore equal to the printer's session key. The encrypted
        // device-info reply and the write built below depend on that key.
        QVERIFY(PrinterAPI::parseKeyReply(key));
        QCOMPARE(KeyStore::sessionKey(), printer.stats().sessionKey);

        QVERIFY(send(channel, PrinterAPI::request(ReadDeviceInfo)));
        // The device-info frame may span several reads, so it goes through readFrame.
        const QByteArray frame = readFrame([&]() { return readStream(1024); });
        QJsonObject info;
        QVERIFY(PrinterAPI::parseJsonObject(ReadDeviceInfo, frame, info));
        QCOMPARE(info.value("printerName").toString(), QString("LP-4T Label Printer"));

        QVERIFY(
            send(channel, PrinterAPI::writeSettings(QJsonObject{{"darkness", "21"}}, true, true)));
        // The write acknowledgement is a fixed 4-byte reply.
        QVERIFY(PrinterAPI::isWriteAcknowledged(readStream(4)));
        QCOMPARE(printer.value("darkness"), QString("21"));
    }

private slots:
    void init() { KeyStore::resetSession(); }

    // sim is declared before channel, so the channel closes before the server thread is torn down
    // at the end of scope.
    void tcpConversation()
    {
        auto printer = std::make_shared<SimulatedPrinter>();
        quint16 port = 0;
        SimTcpServer *server = nullptr;
        SimThread sim(
            [&]() {
                server = new SimTcpServer(printer);
                server->listen(QHostAddress::LocalHost, 0);
                port = server->port();
            },
            [&]() { delete server; });
        // A port of 0 would mean listen failed on the sim thread.
        QVERIFY(port != 0);
        DataChannel channel;
        channel.setPortType(DataChannel::WIFI);
        channel.setWifiConfig("127.0.0.1", port);
        QVERIFY(channel.openChannel(QString(), DataChannel::WIFI));
        conversation(channel, *printer);
        channel.closeChannel();
        // The printer keeps its state across connections.
        QVERIFY(channel.openChannel(QString(), DataChannel::WIFI));
        QVERIFY(send(channel, PrinterAPI::request(ReadCurrentSettings)));
        QJsonArray values;
        QVERIFY(PrinterAPI::parseJsonArray(
            ReadCurrentSettings, readFrame([&]() { return channel.WifiReadData(1024); }), values));
        QVERIFY(values.size() >= 60);
    }

    // A read capped at 4 bytes must leave the other 6 of the 10-byte echo buffered for the next
    // read. The third read finds nothing within 50 ms, which shows no bytes were duplicated or
    // lost.
    void tcpReadKeepsTheRest()
    {
        auto printer = std::make_shared<SimulatedPrinter>();
        quint16 port = 0;
        SimTcpServer *server = nullptr;
        SimThread sim(
            [&]() {
                server = new SimTcpServer(printer);
                server->listen(QHostAddress::LocalHost, 0);
                port = server->port();
            },
            [&]() { delete server; });
        TcpTransport tcp;
        ChannelConfig config;
        config.host = "127.0.0.1";
        config.port = port;
        QVERIFY(tcp.open(config));
        QVERIFY(tcp.write(PrinterAPI::request(EnterConfigMode)));
        const QByteArray first = tcp.read(4, 1, DataChannel::WifiFirstByteTimeoutMs);
        QCOMPARE(first.size(), 4);
        QByteArray rest = tcp.read(1024, 6, DataChannel::WifiFirstByteTimeoutMs);
        QCOMPARE(first + rest, PrinterAPI::expectedReply(EnterConfigMode));
        QVERIFY(tcp.read(1024, 1, 50).isEmpty());
    }

    // Nine rows for each of the three kinds, 27 in all. replyArrives says whether any bytes come
    // back; replyValid says whether they also pass the reply check.
    void faultsOverRealLinks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("replyArrives");
        QTest::addColumn<bool>("replyValid");
        const struct
        {
            const char *name;
            DataChannel::Type kind;
        } kinds[] = {
            {"tcp", DataChannel::WIFI}, {"serial", DataChannel::SERIAL}, {"usb", DataChannel::USB}};
        for (const auto &k : kinds) {
            // newRow returns a reference; taking its address lets each call site stream into the
            // row with a leading *.
            auto row = [&](const char *what) {
                return &QTest::newRow(qPrintable(QString("%1 %2").arg(k.name, what)));
            };
            *row("well-behaved echo") << int(k.kind) << int(SimulatedPrinter::NoFault) << -1
                                      << int(EnterConfigMode) << true << true;
            *row("well-behaved frame") << int(k.kind) << int(SimulatedPrinter::NoFault) << -1
                                       << int(ReadDeviceInfo) << true << true;
            *row("silent") << int(k.kind) << int(SimulatedPrinter::Silent) << -1
                           << int(EnterConfigMode) << false << false;
            // Later than any read time-out of the transports.
            *row("slow") << int(k.kind) << int(SimulatedPrinter::Slow) << 1000
                         << int(EnterConfigMode) << false << false;
            *row("wrong echo") << int(k.kind) << int(SimulatedPrinter::WrongEcho) << -1
                               << int(EnterConfigMode) << true << false;
            *row("bad check sum") << int(k.kind) << int(SimulatedPrinter::BadCheckSum) << -1
                                  << int(ReadDeviceInfo) << true << false;
            *row("truncated frame") << int(k.kind) << int(SimulatedPrinter::TruncatedFrame) << -1
                                    << int(ReadDeviceInfo) << true << false;
            *row("oversized length") << int(k.kind) << int(SimulatedPrinter::OversizedLength) << -1
                                     << int(ReadDeviceInfo) << true << false;
            *row("line dropped") << int(k.kind) << int(SimulatedPrinter::DropLine) << 5
                                 << int(EnterConfigMode) << false << false;
        }
    }
    // Runs each printer fault over the real link and separates "nothing came" from "something came
    // but is invalid".
    void faultsOverRealLinks()
    {
        QFETCH(int, kind);
        QFETCH(int, fault);
        QFETCH(int, parameter);
        QFETCH(int, command);
        QFETCH(bool, replyArrives);
        QFETCH(bool, replyValid);
        Bench bench;
        QVERIFY2(bench.start(DataChannel::Type(kind)), qPrintable(bench.error));
        // Already in configuration mode, as after a handshake.
        bench.printer->receive(PrinterAPI::request(EnterConfigMode));
        bench.printer->setFault(SimulatedPrinter::Fault(fault), parameter);
        send(bench.channel, PrinterAPI::request(command));
        const QByteArray reply = readFrame([&]() { return bench.readOnce(); });
        QCOMPARE(!reply.isEmpty(), replyArrives);
        QByteArray payload;
        // Echo commands are checked against their expected reply. Framed commands go through
        // parseReply, which also checks the check sum and length.
        const bool valid = command == EnterConfigMode
                               ? PrinterAPI::matchesReply(EnterConfigMode, reply)
                               : PrinterAPI::parseReply(command, reply, payload);
        QCOMPARE(valid, replyValid);
    }
    // Listening on port 0 picks a free port, and closing the probe leaves nothing listening there,
    // so a connection to it is refused.
    void tcpRefusedPort()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        DataChannel channel;
        channel.setWifiConfig("127.0.0.1", port);
        QVERIFY(!channel.openChannel(QString(), DataChannel::WIFI));
        // The open error must name the port that was tried.
        QVERIFY(channel.lastOpenError().contains(QString::number(port)));
        TcpTransport tcp;
        ChannelConfig config;
        config.host = "127.0.0.1";
        config.port = port;
        // The bare TcpTransport must fail the same way. It must also stay closed, so later write
        // and read calls fail or return empty instead of blocking.
        QVERIFY(!tcp.open(config));
        QVERIFY(!tcp.lastError().isEmpty());
        QVERIFY(!tcp.isOpen());
        QVERIFY(!tcp.write("x"));
        QVERIFY(tcp.read(10, 1, 10).isEmpty());
    }

    // The printer closing or resetting the connection is seen at once: what it sent before is
    // read first, then the channel reports the end instead of reading on until a time-out.
    void tcpEndOfStream_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QByteArray>("last");
        QTest::newRow("closed after a last reply") << false << QByteArray("tail");
        QTest::newRow("reset") << true << QByteArray();
    }
    void tcpEndOfStream()
    {
        QFETCH(bool, reset);
        QFETCH(QByteArray, last);
        QTcpServer *server = nullptr;
        quint16 port = 0;
        SimThread sim(
            [&]() {
                server = new QTcpServer;
                server->listen(QHostAddress::LocalHost, 0);
                port = server->serverPort();
                // The far end ends the connection once the host has sent its request.
                QObject::connect(server, &QTcpServer::newConnection, server, [&]() {
                    QTcpSocket *socket = server->nextPendingConnection();
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [=]() {
                        socket->readAll();
                        if (reset) {
                            // abort() resets the connection at once. The other row sends its last
                            // bytes and then closes normally.
                            socket->abort();
                            return;
                        }
                        socket->write(last);
                        socket->disconnectFromHost();
                    });
                });
            },
            [&]() { delete server; });
        QVERIFY(port != 0);
        DataChannel channel;
        channel.setPortType(DataChannel::WIFI);
        channel.setWifiConfig("127.0.0.1", port);
        QVERIFY(channel.openChannel(QString(), DataChannel::WIFI));
        QVERIFY(!channel.atEnd());
        QVERIFY(send(channel, "request"));
        // With a one-minute time-out, a read that only ended at its deadline would stall the test.
        // A quick return therefore shows the end of stream was detected.
        constexpr int LongerThanAnyTestMs = 60000;
        // One byte more than the server sends is waited for. The read can only return early by
        // seeing the close, and it returns "tail" (4 of 5) or, after a reset, nothing.
        QCOMPARE(channel.read(1024, 1 + last.size(), LongerThanAnyTestMs), last);
        // Once the tail has been read, a further read returns empty and atEnd turns true.
        QVERIFY(channel.read(1024, 1, LongerThanAnyTestMs).isEmpty());
        QVERIFY(channel.atEnd());
    }

    void serialConversation()
    {
        auto printer = std::make_shared<SimulatedPrinter>();
        SimPtyPort *pty = nullptr;
        QString path, error;
        SimThread sim(
            [&]() {
                pty = new SimPtyPort(printer, SimPtyPort::SerialMode);
                if (pty->open(&error))
                    path = pty->slavePath();
            },
            [&]() { delete pty; });
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        DataChannel channel;
        channel.setPortType(DataChannel::SERIAL);
        channel.setSerialProperty(path, QSerialPort::Baud38400, QSerialPort::NoParity,
                                  QSerialPort::Data8, QSerialPort::OneStop,
                                  QSerialPort::NoFlowControl);
        QVERIFY(channel.openChannel(QString(), DataChannel::SERIAL));
        conversation(channel, *printer);

        // The values frame is far larger than the 9 bytes waited for, and arrives whole.
        QVERIFY(send(channel, PrinterAPI::request(ReadCurrentSettings)));
        channel.serialReadSize = 9;
        QByteArray frame = channel.SerialReadData();
        QVERIFY(frame.size() >= 9);
        // The lambda hands back the bytes already read exactly once, with std::exchange emptying
        // its copy; later calls read from the port. It is mutable so that the captured copy can
        // change.
        frame = readFrame([&, first = frame]() mutable {
            if (!first.isEmpty())
                return std::exchange(first, QByteArray());
            channel.serialReadSize = 1;
            return channel.SerialReadData();
        });
        QJsonArray values;
        QVERIFY(PrinterAPI::parseJsonArray(ReadCurrentSettings, frame, values));

        // The firmware speed and back, on the open port; the line still works afterwards.
        auto serial =
            std::dynamic_pointer_cast<SerialTransport>(channel.transport(DataChannel::SERIAL));
        QVERIFY(serial);
        QVERIFY2(serial->setBaudRate(390625), qPrintable(serial->lastError()));
        // After the port's speed has been changed and restored, an ExitConfigMode echo must still
        // match, and the printer must leave configuration mode.
        channel.setOrgSerialBaudRate();
        QVERIFY(send(channel, PrinterAPI::request(ExitConfigMode)));
        channel.serialReadSize = 10;
        QCOMPARE(channel.SerialReadData(), PrinterAPI::expectedReply(ExitConfigMode));
        QVERIFY(!printer->stats().inConfigMode);
    }

    // The same transport object is reused; a missing device and an empty port name must both fail
    // and leave a message.
    void serialMissingPort()
    {
        SerialTransport serial;
        ChannelConfig config;
        config.serial.portName = "/nonexistent/ttyRRV0";
        QVERIFY(!serial.open(config));
        QVERIFY(!serial.lastError().isEmpty());
        config.serial.portName.clear();
        QVERIFY(!serial.open(config));
        QVERIFY(!serial.lastError().isEmpty());
    }

    // Opening the same slave path succeeds once the bench channel closes, which shows the first
    // failure came from the port being held.
    void serialBusyPort()
    {
        Bench bench;
        QVERIFY2(bench.start(DataChannel::SERIAL), qPrintable(bench.error));
        SerialTransport second;
        ChannelConfig config;
        config.serial.portName = bench.pty->slavePath();
        // The first channel holds the port: a second program cannot take it.
        QVERIFY(!second.open(config));
        QVERIFY(!second.lastError().isEmpty());
        bench.channel.closeChannel();
        QVERIFY2(second.open(config), qPrintable(second.lastError()));
    }

    void serialSilentPrinterReadsNothing()
    {
        auto printer = std::make_shared<SimulatedPrinter>();
        printer->setFault(SimulatedPrinter::Silent);
        SimPtyPort *pty = nullptr;
        QString path;
        SimThread sim(
            [&]() {
                pty = new SimPtyPort(printer, SimPtyPort::SerialMode);
                if (pty->open())
                    path = pty->slavePath();
            },
            [&]() { delete pty; });
        SerialTransport serial;
        ChannelConfig config;
        config.serial.portName = path;
        QVERIFY(serial.open(config));
        QVERIFY(serial.write(PrinterAPI::request(EnterConfigMode)));
        // A silent printer must produce an empty read that ends at the 100 ms time-out.
        QVERIFY(serial.read(1024, 10, 100).isEmpty());
    }

    void usbConversation()
    {
        auto printer = std::make_shared<SimulatedPrinter>();
        QTemporaryDir dir;
        SimPtyPort *pty = nullptr;
        QString error;
        bool ok = false;
        SimThread sim(
            [&]() {
                pty = new SimPtyPort(printer, SimPtyPort::UsbMode);
                ok = pty->open(&error) &&
                     pty->createUsbTree(dir.path(), "lp0", "Acme", "LP-4T", "SN0001", &error);
            },
            [&]() { delete pty; });
        QVERIFY2(ok, qPrintable(error));
        // The lister scans the tree that createUsbTree built under dir. The printer name joins the
        // manufacturer and the product, "Acme" and "LP-4T".
        const UsbPrinterLister lister(dir.filePath("sys"), dir.filePath("dev"));
        const QList<USBDeviceInfo> found = lister.list();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).printerName(), QString("Acme LP-4T"));
        QCOMPARE(found.at(0).serialNum(), QString("SN0001"));

        DataChannel channel;
        // The channel lists devices through the same lister, which it captures by reference. The
        // lister outlives the channel because it is declared first.
        channel.setUsbLister([&]() { return lister.list(); });
        channel.setPortType(DataChannel::USB);
        QVERIFY(
            channel.openChannel(channel.queryUSBDevices().at(0).devicePath(), DataChannel::USB));
        conversation(channel, *printer);
        // Nothing more to come: the read fails instead of returning zero bytes.
        uchar buf[16];
        // got starts at 99, so the check shows readData sets it to 0 on failure.
        uint got = 99;
        QVERIFY(!channel.readData(buf, sizeof buf, &got));
        QCOMPARE(got, 0u);
    }

    // The error must name the missing device; an empty path must also fail and leave the transport
    // closed.
    void usbMissingDevice()
    {
        UsbTransport usb;
        ChannelConfig config;
        config.path = "/nonexistent/usb/lp9";
        QVERIFY(!usb.open(config));
        QVERIFY(usb.lastError().contains("lp9"));
        config.path.clear();
        QVERIFY(!usb.open(config));
        QVERIFY(!usb.isOpen());
    }

    void lptWritesToFifo()
    {
        QTemporaryDir dir;
        const QByteArray fifo = dir.filePath("lp0").toLocal8Bit();
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        DataChannel channel;
        channel.setPortType(DataChannel::LPT);
        channel.setLptDevice(QString::fromLocal8Bit(fifo));
        // No reader: nobody there to print, the write fails instead of blocking.
        QVERIFY(!send(channel, PrinterAPI::request(PrintTestPage)));
        // The reader is opened non-blocking, so open does not wait for a writer; from then on
        // writes have somewhere to go.
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        QVERIFY(send(channel, PrinterAPI::request(PrintTestPage)));
        QVERIFY(send(channel, PrinterAPI::request(LabelPosition)));
        char buf[64];
        const ssize_t n = ::read(reader, buf, sizeof buf);
        // Both requests must appear in the FIFO in order. A failed read (n < 0) is clamped to 0,
        // so it gives an empty array that fails the comparison.
        QCOMPARE(QByteArray(buf, int(qMax<ssize_t>(0, n))),
                 PrinterAPI::request(PrintTestPage) + PrinterAPI::request(LabelPosition));
        // The parallel port mostly answers nothing: the read ends at its time-out, empty.
        uchar rbuf[16];
        uint got = 0;
        QVERIFY(!channel.readData(rbuf, sizeof rbuf, &got));
        channel.closeChannel();
        ::close(reader);
    }

    // The parallel-port transport writes to a pseudo-terminal slave, so the simulated printer
    // behind it answers. A non-empty read and a test-page count of 1 show the request arrived.
    void lptToPseudoTerminalPrinter()
    {
        auto printer = std::make_shared<SimulatedPrinter>();
        SimPtyPort *pty = nullptr;
        QString path;
        SimThread sim(
            [&]() {
                pty = new SimPtyPort(printer, SimPtyPort::SerialMode);
                if (pty->open())
                    path = pty->slavePath();
            },
            [&]() { delete pty; });
        LptTransport lpt;
        ChannelConfig config;
        config.lptDevice = path;
        QVERIFY(lpt.open(config));
        QVERIFY(lpt.write(PrinterAPI::request(PrintTestPage)));
        QVERIFY(!lpt.read(1024, 1, DataChannel::LptReadTimeoutMs).isEmpty());
        QCOMPARE(printer->stats().testPages, 1);
        ChannelConfig missing;
        missing.lptDevice = "/nonexistent/lp7";
        // Reopening the same object with a missing device must fail and set an error.
        QVERIFY(!lpt.open(missing));
        QVERIFY(!lpt.lastError().isEmpty());
    }

    // The update is requested on one connection and the image sent on a second one, whose close
    // marks the image's end.
    void firmwareOverTcpCompletesOnClose()
    {
        auto printer = std::make_shared<SimulatedPrinter>();
        quint16 port = 0;
        SimTcpServer *server = nullptr;
        SimThread sim(
            [&]() {
                server = new SimTcpServer(printer);
                server->listen(QHostAddress::LocalHost, 0);
                port = server->port();
            },
            [&]() { delete server; });
        DataChannel channel;
        channel.setWifiConfig("127.0.0.1", port);
        QVERIFY(channel.openChannel(QString(), DataChannel::WIFI));
        QVERIFY(send(channel, PrinterAPI::request(EnterEthernetUpdate)));
        channel.closeChannel();
        QByteArray image(70000, '\0');
        // Since 251 does not divide 32768, each chunk starts at a different point of the pattern
        // (32768 % 251 = 138). A reordered chunk would therefore change the captured image.
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(i % 251);
        QVERIFY(channel.openChannel(QString(), DataChannel::WIFI));
        // 70000 bytes go out as 32768, 32768 and 4464.
        for (int offset = 0; offset < image.size(); offset += 32768)
            QVERIFY(send(channel, image.mid(offset, 32768)));
        channel.closeChannel();
        // Completion happens on the sim thread after the close, so the count is polled for up to
        // 5000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(printer->stats().completedDownloads, 1, 5000);
        QCOMPARE(printer->stats().capturedImage, image);
        QCOMPARE(printer->stats().capturedTarget, SimulatedPrinter::EthernetTarget);
    }
};

// Builds a QCoreApplication-based main, since no GUI is needed.
QTEST_GUILESS_MAIN(TestTransports)
#include "tst_transports.moc"
