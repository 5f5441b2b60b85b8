#include "keystore.h"
#include "payloadcodec.h"
#include "printerapi.h"
#include "simtcpserver.h"
#include "simthread.h"
#include "simulatedprinter.h"
#include "testpaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

// An independent client: speaks to the simulated printer over TCP from the protocol's byte
// layout alone (hand-written requests, hand-parsed frames and check sums), using only the raw
// SM4 block cipher and LZO of the link. Cross-checks the printer and the host's frame builder.
class TestRawClient : public QObject
{
    Q_OBJECT

private:
    static constexpr int ReplyTimeoutMs = 2000;

    static QByteArray readExactly(QTcpSocket &socket, int n)
    {
        QByteArray got;
        QDeadlineTimer deadline(ReplyTimeoutMs);
        while (got.size() < n && !deadline.hasExpired()) {
            if (socket.bytesAvailable() == 0 &&
                !socket.waitForReadyRead(int(deadline.remainingTime())))
                break;
            got += socket.read(n - got.size());
        }
        return got;
    }
    static quint16 byteSum(const QByteArray &bytes)
    {
        quint32 sum = 0;
        for (char c : bytes)
            sum += quint8(c);
        return quint16(sum & 0xFFFF);
    }
    static QByteArray be32(quint32 v)
    {
        QByteArray b(4, '\0');
        b[0] = char(v >> 24);
        b[1] = char(v >> 16);
        b[2] = char(v >> 8);
        b[3] = char(v);
        return b;
    }
    static quint32 readBe32(const QByteArray &b, int at)
    {
        return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
               (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
    }
    // Length prefix, zero padding to whole blocks, then SM4-ECB.
    static QByteArray seal(const QByteArray &key, const QByteArray &plain)
    {
        QByteArray block = be32(quint32(plain.size())) + plain;
        while (block.size() % 16)
            block.append('\0');
        return PrinterAPI::sm4Ecb(key, block, true);
    }
    static QByteArray unseal(const QByteArray &key, const QByteArray &cipher)
    {
        const QByteArray block = PrinterAPI::sm4Ecb(key, cipher, false);
        if (block.size() < 4)
            return {};
        const quint32 n = readBe32(block, 0);
        return n <= quint32(block.size() - 4) ? block.mid(4, int(n)) : QByteArray();
    }
    // Reads one reply frame and returns its plain JSON text.
    QByteArray readFrame(QTcpSocket &socket, const QByteArray &header, const QByteArray &key)
    {
        const QByteArray head = readExactly(socket, 9);
        if (head.size() != 9 || !head.startsWith(header))
            return {};
        const bool encrypted = head[3] != 0;
        const bool compressed = head[4] != 0;
        const quint32 l = readBe32(head, 5);
        const QByteArray rest = readExactly(socket, int(l));
        if (rest.size() != int(l))
            return {};
        const QByteArray frame = head + rest;
        const quint16 sum =
            quint16((quint8(frame[frame.size() - 2]) << 8) | quint8(frame[frame.size() - 1]));
        if (sum != byteSum(frame.left(frame.size() - 2)))
            return {};
        QByteArray payload = frame.mid(9, int(l) - 2);
        if (encrypted)
            payload = unseal(key, payload);
        if (compressed)
            payload = PrinterAPI::decompress(payload);
        return payload;
    }

private slots:
    void byteForByte()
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
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(socket.waitForConnected(ReplyTimeoutMs));

        // Configuration mode: the 10 bytes come back unchanged.
        const QByteArray enter = QByteArray::fromHex("1D1A1B1C1D4D4F444500");
        socket.write(enter);
        QCOMPARE(readExactly(socket, 10), enter);

        // Key exchange: 1D 05 04, big-endian length 16, the printer's key.
        socket.write(QByteArray::fromHex("1D0504"));
        const QByteArray keyHead = readExactly(socket, 5);
        QCOMPARE(keyHead.left(3), QByteArray::fromHex("1D0504"));
        QCOMPARE((quint8(keyHead[3]) << 8) | quint8(keyHead[4]), 16);
        const QByteArray printerKey = readExactly(socket, 16);
        QCOMPARE(printerKey.size(), 16);
        const QByteArray key1 = QByteArray::fromHex("3C71A904E25B8D16F027C46E931A58BD");
        const QByteArray session = PrinterAPI::sm4Ecb(key1, printerKey, true);
        QCOMPARE(session, printer->stats().sessionKey);

        // Device information, enciphered and compressed.
        socket.write(QByteArray::fromHex("1D0501"));
        const QByteArray infoJson = readFrame(socket, QByteArray::fromHex("1D0501"), session);
        const QJsonObject info = QJsonDocument::fromJson(infoJson).object();
        QCOMPARE(info.value("printerName").toString(), QString("LP-4T Label Printer"));
        QCOMPARE(info.value("extraBtns").toArray().size(), 2);

        // Values: a JSON array with key, val and dflt.
        socket.write(QByteArray::fromHex("1D0503"));
        const QJsonArray values =
            QJsonDocument::fromJson(readFrame(socket, QByteArray::fromHex("1D0503"), session))
                .array();
        QVERIFY(values.size() >= 60);
        QCOMPARE(values.at(0).toObject().keys(), QStringList({"dflt", "key", "val"}));

        // A write built by hand: compressed flag first, then the encrypted flag.
        const QByteArray json = QByteArray("{\"darkness\":\"9\"}");
        const QByteArray payload = seal(session, PrinterAPI::compress(json));
        QByteArray request = QByteArray::fromHex("1D0601") + QByteArray::fromHex("0101") +
                             be32(quint32(payload.size() + 2)) + payload;
        const quint16 sum = byteSum(request);
        request.append(char(sum >> 8));
        request.append(char(sum & 0xFF));
        // The host's frame builder produces the same bytes under the same session key.
        KeyStore::setSessionKey(session);
        QCOMPARE(PrinterAPI::writeSettings(QJsonObject{{"darkness", "9"}}, true, true), request);
        socket.write(request);
        QCOMPARE(readExactly(socket, 4), QByteArray::fromHex("1D060101"));
        QCOMPARE(printer->value("darkness"), QString("9"));

        // Reset: exactly one byte 00, and the default is back.
        socket.write(QByteArray::fromHex("1D0240"));
        QCOMPARE(readExactly(socket, 1), QByteArray(1, '\0'));
        QCOMPARE(printer->value("darkness"), QString("12"));

        // Leaving configuration mode is echoed as well.
        const QByteArray exit = QByteArray::fromHex("1D1A1B1C1D4D4F444502");
        socket.write(exit);
        QCOMPARE(readExactly(socket, 10), exit);
        KeyStore::resetSession();
    }

    void sampleDataMatchesTheBuiltInPrinter()
    {
        // The folder the command-line tool loads with --data is the one compiled in.
        const QString dir = testSourceDir() + "/tools/printer-sim/data";
        SimulatedPrinter fromFolder;
        QString error;
        QVERIFY2(fromFolder.loadData(dir, &error), qPrintable(error));
        const SimulatedPrinter builtIn;
        QCOMPARE(fromFolder.values(), builtIn.values());
        QCOMPARE(fromFolder.menuTemplate(), builtIn.menuTemplate());
        QVERIFY(!fromFolder.loadData(dir + "/missing", &error));
        QVERIFY(error.contains("deviceinfo.json"));
    }
};

QTEST_GUILESS_MAIN(TestRawClient)
#include "tst_rawclient.moc"
