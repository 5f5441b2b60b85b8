// The reply reader's rules for the rest of a reply that streams in: read as it arrives until the
// reply's own length is in, within a deadline from that length and the link's slowest rate,
// ended by a pause without a byte, by the end of the stream, or by a length no reply has. On a
// scripted printer and a virtual clock, so every moment is exact.

#include "datachannel.h"
#include "linkpacer.h"
#include "portprofile.h"
#include "printerapi.h"
#include "replyreader.h"
#include "scriptedtransport.h"

#include <QTest>

using Piece = ScriptedTransport::Piece;
using Pieces = QList<Piece>;
Q_DECLARE_METATYPE(Pieces)

namespace {

// A plain frame of the values reply whose whole size is `size` bytes.
QByteArray frameOfSize(int size)
{
    QByteArray payload(size - PrinterAPI::FrameFixedSize - PrinterAPI::CheckSumSize, 'v');
    return PrinterAPI::buildReplyFrame(ReadCurrentSettings, payload, QByteArray(), false);
}

// The frame in pieces of `step` bytes, one every `everyMs`, the first at `firstMs`.
Pieces trickle(const QByteArray &frame, int step, int firstMs, int everyMs)
{
    Pieces pieces;
    for (int at = 0, i = 0; at < frame.size(); at += step, ++i)
        pieces.append({frame.mid(at, step), firstMs + i * everyMs});
    return pieces;
}

} // namespace

class TestReplyReader : public QObject
{
    Q_OBJECT

private slots:
    void streamedRest_data()
    {
        QTest::addColumn<Pieces>("pieces");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<LinkError>("error");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("doneAtMs"); // after the request, on the virtual clock

        const PortProfile &tcp = PortProfile::of(DataChannel::WIFI);
        const int wait = tcp.valuesFrame.waitMs;
        const int stall = ReplyReader::StallSlackMs;
        const QByteArray small = frameOfSize(4000);
        const QByteArray large = frameOfSize(64 * 1024);

        QTest::newRow("whole before the wait")
            << Pieces{{small, 80}} << false << LinkError::None << small.size() << wait;
        QTest::newRow("the rest a pause later")
            << Pieces{{small.left(100), 80}, {small.mid(100), wait + stall - 100}} << false
            << LinkError::None << small.size() << wait + stall - 100;
        QTest::newRow("the rest after a stall")
            << Pieces{{small.left(100), 80}, {small.mid(100), wait + stall + 500}} << false
            << LinkError::TimeOut << 100 << wait + stall;
        // 20 KB/s is above the slowest rate a TCP link is given (16 KiB/s): 64 KB in 3.3 s.
        QTest::newRow("large, slow and steady")
            << trickle(large, 1000, wait, 50) << false << LinkError::None << large.size()
            << wait + 65 * 50;
        // 2 KB/s is not: the deadline (the slack plus the size at the slowest rate) ends it.
        QTest::newRow("large, too slow")
            << trickle(large, 200, wait, 100) << false << LinkError::TimeOut << -1
            << wait + stall + large.size() * 1000 / tcp.minBytesPerSecond;
        QTest::newRow("connection closed mid-frame")
            << Pieces{{small.left(1500), 80}} << true << LinkError::EndOfStream << 1500 << wait;
        QByteArray beyond = small.left(PrinterAPI::FrameFixedSize);
        beyond[5] = char(0x7f); // a length field of about 2 GB
        QTest::newRow("a length no frame has")
            << Pieces{{beyond, 80}} << false << LinkError::Length << beyond.size() << wait;
        QTest::newRow("nothing") << Pieces{} << false << LinkError::TimeOut << 0
                                 << wait + ReplyReader::DefaultFirstByteTimeoutMs;
    }

    void streamedRest()
    {
        QFETCH(Pieces, pieces);
        QFETCH(bool, ends);
        QFETCH(LinkError, error);
        QFETCH(int, bytes);
        QFETCH(int, doneAtMs);

        VirtualClock clock;
        DataChannel channel;
        auto transport = std::make_shared<ScriptedTransport>(&clock);
        channel.setTransport(DataChannel::WIFI, transport);
        channel.setPortType(DataChannel::WIFI);
        QVERIFY(channel.openChannel(QString(), DataChannel::WIFI));
        if (ends)
            transport->answerThenEnd(pieces);
        else
            transport->answer(pieces);
        QByteArray request = PrinterAPI::request(ReadCurrentSettings);
        QVERIFY(channel.writeData(reinterpret_cast<uchar *>(request.data()), uint(request.size()),
                                  request));

        ReplyReader reader(&channel, &clock);
        const PortProfile &tcp = PortProfile::of(DataChannel::WIFI);
        const ReplyResult result = reader.read(tcp, tcp.valuesFrame, ReplyShape::Frame, "values");
        QCOMPARE(result.error, error);
        if (bytes >= 0)
            QCOMPARE(result.bytes.size(), bytes);
        QCOMPARE(clock.now(), qint64(doneAtMs));
        QCOMPARE(clock.waits(), QList<int>{tcp.valuesFrame.waitMs});
        // No read ever asks for more than the port's read size or the frame still lacks.
        for (const ScriptedTransport::Read &read : transport->reads())
            QVERIFY(read.maxBytes <= tcp.valuesFrame.readSize);
    }
};

QTEST_GUILESS_MAIN(TestReplyReader)
#include "tst_replyreader.moc"
