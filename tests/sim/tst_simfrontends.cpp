// The simulated printer's real front ends against a host that sends many requests and does not
// read the replies: the printer stops taking input while its reply queue is full, the queue
// stays within its cap, and a host that reads late still gets every reply.

#include "printerapi.h"
#include "replyqueue.h"
#include "simptyport.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

class TestSimFrontEnds : public QObject
{
    Q_OBJECT

private:
    // Waits for the front ends: they run on this thread's event loop.
    static constexpr int WaitMs = 30000;

    struct Flood
    {
        QByteArray requests;
        qint64 replyBytes = 0; // what the printer answers to all of them
        int commands = 0;
    };

    // Configuration mode, then the menu template asked for again and again: each small request
    // brings a reply of several kilobytes. `replyBytes` of replies in all.
    static Flood flood(qint64 replyBytes, SimulatedPrinter::LinkKind link)
    {
        SimulatedPrinter probe;
        const QByteArray enter = PrinterAPI::request(EnterConfigMode);
        const QByteArray ask = PrinterAPI::request(ReadMenuTemplate);
        Flood f;
        for (const auto &r : probe.receive(enter, link))
            f.replyBytes += r.bytes.size();
        qint64 one = 0;
        for (const auto &r : probe.receive(ask, link))
            one += r.bytes.size();
        const int asks = int(replyBytes / one) + 1;
        f.requests = enter + ask.repeated(asks);
        f.replyBytes += one * asks;
        f.commands = 1 + asks;
        return f;
    }

private slots:
    void tcpHostThatDoesNotRead()
    {
        auto printer = std::make_shared<SimulatedPrinter>();
        SimTcpServer server(printer);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // More than the system's socket buffers take on top of the cap, so that the printer
        // must stop.
        const Flood f = flood(32 * ReplyQueue::MaxQueuedBytes, SimulatedPrinter::StreamLink);
        QTcpSocket host;
        host.setReadBufferSize(1); // the host's socket buffers nothing for it either
        host.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(host.waitForConnected(WaitMs));
        QCOMPARE(host.write(f.requests), qint64(f.requests.size()));

        QTRY_VERIFY_WITH_TIMEOUT(server.isInputPaused(), WaitMs);
        QVERIFY(server.queuedBytes() <= ReplyQueue::MaxQueuedBytes);
        QVERIFY(printer->stats().commandLog.size() < f.commands);

        // Reading late, the host gets every reply, and the queue never went past its cap.
        host.setReadBufferSize(0);
        qint64 received = 0;
        QDeadlineTimer deadline(WaitMs);
        while (received < f.replyBytes && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            received += host.readAll().size();
        }
        QCOMPARE(received, f.replyBytes);
        QCOMPARE(printer->stats().commandLog.size(), f.commands);
        QVERIFY2(server.peakQueuedBytes() <= ReplyQueue::MaxQueuedBytes,
                 qPrintable(QString::number(server.peakQueuedBytes())));
        QVERIFY(!server.isInputPaused());
    }

    void ptyHostThatDoesNotRead_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("serial") << int(SimPtyPort::SerialMode);
        QTest::newRow("usb") << int(SimPtyPort::UsbMode);
    }
    void ptyHostThatDoesNotRead()
    {
        QFETCH(int, mode);
        auto printer = std::make_shared<SimulatedPrinter>();
        SimPtyPort pty(printer, SimPtyPort::Mode(mode));
        QString error;
        QVERIFY2(pty.open(&error), qPrintable(error));
        const Flood f = flood(4 * ReplyQueue::MaxQueuedBytes, mode == SimPtyPort::UsbMode
                                                                  ? SimulatedPrinter::UsbLink
                                                                  : SimulatedPrinter::StreamLink);
        const int host =
            ::open(QFile::encodeName(pty.slavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(host >= 0);
        QCOMPARE(::write(host, f.requests.constData(), size_t(f.requests.size())),
                 ssize_t(f.requests.size()));

        QTRY_VERIFY_WITH_TIMEOUT(pty.isInputPaused(), WaitMs);
        QVERIFY(pty.queuedBytes() <= ReplyQueue::MaxQueuedBytes);
        QVERIFY(printer->stats().commandLog.size() < f.commands);

        qint64 received = 0;
        QByteArray buffer(65536, '\0');
        QDeadlineTimer deadline(WaitMs);
        while (received < f.replyBytes && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            const ssize_t n = ::read(host, buffer.data(), size_t(buffer.size()));
            if (n > 0)
                received += n;
        }
        ::close(host);
        QCOMPARE(received, f.replyBytes);
        QCOMPARE(printer->stats().commandLog.size(), f.commands);
        QVERIFY2(pty.peakQueuedBytes() <= ReplyQueue::MaxQueuedBytes,
                 qPrintable(QString::number(pty.peakQueuedBytes())));
    }
};

QTEST_GUILESS_MAIN(TestSimFrontEnds)
#include "tst_simfrontends.moc"
