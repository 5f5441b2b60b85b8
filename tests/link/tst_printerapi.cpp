// The command table, the WriteSettings request, and every way a reply frame or key reply is
// accepted or refused. Frames are assembled by hand here, byte by byte, so the checks do not
// lean on the code under test.

#include "keystore.h"
#include "payloadcodec.h"
#include "printerapi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace PrinterAPI;

Q_DECLARE_METATYPE(PrinterAPI::WriteAck)

namespace {

// Writes v as four bytes, most significant first; 70000 gives 00 01 11 70.
QByteArray be32(quint32 v)
{
    QByteArray b;
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xFF));
    return b;
}

// Appends the plain sum of every byte so far, high byte then low byte, keeping only the low 16
// bits; the bytes 1d 05 01 sum to 0x23 and get 00 23 appended.
QByteArray withSum(QByteArray frame)
{
    unsigned sum = 0;
    for (unsigned char c : frame)
        sum += c;
    frame.append(char((sum >> 8) & 0xFF));
    frame.append(char(sum & 0xFF));
    return frame;
}

// A reply frame: header, encrypted flag, compressed flag, L, payload, check sum.
QByteArray replyFrame(const QByteArray &header, char encrypted, char compressed,
                      const QByteArray &payload)
{
    // L counts the payload plus the two check-sum bytes, so the 24-byte JsonObject gives L = 26
    // and a frame of 3 + 2 + 4 + 24 + 2 = 35 bytes.
    return withSum(header + encrypted + compressed + be32(quint32(payload.size() + 2)) + payload);
}

const QByteArray ReadInfoHeader = QByteArray::fromHex("1d0501");
const QByteArray JsonObject = R"({"printerName":"LP-420"})";

// Device information of exactly `size` bytes of JSON (padded with a filler member).
QByteArray jsonOfSize(int size)
{
    const QByteArray open = R"({"printerName":"LP-420","filler":")";
    const QByteArray close = R"("})";
    // The opening part is 34 bytes and the closing part 2, so size must be at least 36 for the
    // filler count to be zero or more.
    return open + QByteArray(size - open.size() - close.size(), 'f') + close;
}

} // namespace

// Frames and key replies are built by the helpers above, so a change to the wire format has to be
// made here as well as in the code under test.
class tst_PrinterApi : public QObject
{
    Q_OBJECT

private slots:
    // Key exchanges in one test would otherwise leave a session key behind for the next; resetting
    // lets tests expect the store's starting keys.
    void init() { KeyStore::resetSession(); }

    // Each row pairs a command id with its request bytes and the bytes its reply must be; an empty
    // reply column means no reply is expected for that command.
    void commandTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("requestHex");
        QTest::addColumn<QByteArray>("replyHex");
        QTest::newRow("EnterConfigMode")
            << int(EnterConfigMode) << QByteArray("1d1a1b1c1d4d4f444500")
            << QByteArray("1d1a1b1c1d4d4f444500");
        QTest::newRow("ExitConfigMode") << int(ExitConfigMode) << QByteArray("1d1a1b1c1d4d4f444502")
                                        << QByteArray("1d1a1b1c1d4d4f444502");
        QTest::newRow("GetEncryptKey")
            << int(GetEncryptKey) << QByteArray("1d0504") << QByteArray("1d0504");
        QTest::newRow("ReadDeviceInfo")
            << int(ReadDeviceInfo) << QByteArray("1d0501") << QByteArray("1d0501");
        QTest::newRow("ReadMenuTemplate")
            << int(ReadMenuTemplate) << QByteArray("1d0502") << QByteArray("1d0502");
        QTest::newRow("ReadCurrentSettings")
            << int(ReadCurrentSettings) << QByteArray("1d0503") << QByteArray("1d0503");
        QTest::newRow("WriteSettings")
            << int(WriteSettings) << QByteArray("1d0601") << QByteArray("1d0601");
        // Disconnect and the update and print commands expect no reply, while ResetSettings and
        // EnterFirmwareUpdate expect a single byte of 00.
        QTest::newRow("Disconnect") << int(Disconnect) << QByteArray("1d0130") << QByteArray();
        QTest::newRow("ResetSettings")
            << int(ResetSettings) << QByteArray("1d0240") << QByteArray("00");
        QTest::newRow("EnterFirmwareUpdate")
            << int(EnterFirmwareUpdate) << QByteArray("1d0250") << QByteArray("00");
        QTest::newRow("EnterWifiUpdate")
            << int(EnterWifiUpdate) << QByteArray("1d1a1b1c1d4d4f4445011d0225") << QByteArray();
        QTest::newRow("EnterEthernetUpdate")
            << int(EnterEthernetUpdate) << QByteArray("1d1a1b1c1d4d4f4445011d0251") << QByteArray();
        QTest::newRow("PrintTestPage")
            << int(PrintTestPage) << QByteArray("1a0d0000030000000300") << QByteArray();
        QTest::newRow("LabelPosition") << int(LabelPosition)
                                       << QByteArray("1a0d0100180000001700"
                                                     "01")
                                       << QByteArray();
        // Ids with no command, such as 12 inside the range and 99 beyond it, must give an empty
        // request and an empty reply.
        QTest::newRow("no id 12") << 12 << QByteArray() << QByteArray();
        QTest::newRow("unknown id") << 99 << QByteArray() << QByteArray();
    }
    void commandTable()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, requestHex);
        QFETCH(QByteArray, replyHex);
        // Hex strings are compared so a failing row prints readable bytes.
        QCOMPARE(request(id).toHex(), requestHex);
        QCOMPARE(expectedReply(id).toHex(), replyHex);
    }

    void matchesReply_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<LinkError>("why");
        const QByteArray echo = QByteArray::fromHex("1d1a1b1c1d4d4f444500");
        QTest::newRow("exact echo") << int(EnterConfigMode) << echo << true << LinkError::None;
        // checkEcho says why an echo fails: one byte too many is Length, one too few is TooShort,
        // the same length with other bytes is WrongHeader.
        QTest::newRow("echo plus one byte")
            << int(EnterConfigMode) << echo + '\0' << false << LinkError::Length;
        QTest::newRow("echo short of one byte")
            << int(EnterConfigMode) << echo.left(9) << false << LinkError::TooShort;
        QTest::newRow("the other mode's echo")
            << int(EnterConfigMode) << QByteArray::fromHex("1d1a1b1c1d4d4f444502") << false
            << LinkError::WrongHeader;
        QTest::newRow("reset 00") << int(ResetSettings) << QByteArray(1, '\0') << true
                                  << LinkError::None;
        QTest::newRow("reset 00 00")
            << int(ResetSettings) << QByteArray(2, '\0') << false << LinkError::Length;
        // An empty reply, and any reply at all to a command that expects none, counts as TimeOut.
        QTest::newRow("empty reply")
            << int(ResetSettings) << QByteArray() << false << LinkError::TimeOut;
        QTest::newRow("no reply expected")
            << int(Disconnect) << QByteArray() << false << LinkError::TimeOut;
    }
    void matchesReply()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, reply);
        QFETCH(bool, matches);
        QFETCH(LinkError, why);
        // Both functions run on the same reply, so matchesReply is true exactly when checkEcho
        // returns None.
        QCOMPARE(PrinterAPI::matchesReply(id, reply), matches);
        QCOMPARE(checkEcho(id, reply), why);
    }

    void writeSettingsFrameForEmptyObject()
    {
        // With both flags set, the frame is the 1d 06 01 header, the two flags, a 4-byte
        // big-endian L at offset 5 and the payload at offset 9.
        const QByteArray frame = writeSettings(QJsonObject(), true, true);
        QCOMPARE(frame.left(5).toHex(), QByteArray("1d06010101"));
        const quint32 length =
            qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(frame.constData() + 5));
        // L already covers the two check-sum bytes, so the whole frame is the 9 fixed bytes plus L
        // and the payload is L - 2 bytes long.
        QCOMPARE(qint64(frame.size()), qint64(9) + length);
        const QByteArray payload = frame.mid(9, int(length) - 2);
        QCOMPARE(payload.size() % 16, 0);
        // Summing all but the last two bytes must give those two bytes back, so the sum covers
        // header, flags, length and payload.
        QCOMPARE(withSum(frame.left(frame.size() - 2)), frame);
        bool ok = false;
        // Decrypting first and decompressing second gives back "{}", so the payload was compressed
        // before it was encrypted.
        const QByteArray plain = decompress(decryptPayload(payload, &ok));
        QVERIFY(ok);
        QCOMPARE(plain, QByteArray("{}"));
    }

    void writeSettingsFlags_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain") << false << false;
        QTest::newRow("compressed only") << true << false;
        QTest::newRow("encrypted only") << false << true;
    }
    void writeSettingsFlags()
    {
        QFETCH(bool, compressed);
        QFETCH(bool, encrypted);
        const QJsonObject values{{"speed", "4"}};
        const QByteArray frame = writeSettings(values, compressed, encrypted);
        // In this request frame offset 3 holds the compressed flag and offset 4 the encrypted
        // flag, the reverse of the order replyFrame writes for replies.
        QCOMPARE(frame.at(3), char(compressed ? 1 : 0));
        QCOMPARE(frame.at(4), char(encrypted ? 1 : 0));
        QJsonObject back;
        // parseWriteRequest follows the flags it finds in the frame, so every combination has to
        // come back as the same object.
        QVERIFY(parseWriteRequest(frame, KeyStore::sessionKey(), back));
        QCOMPARE(back, values);
    }

    void replyAccepted_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("needsKey");
        const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        // The encrypted rows use the session key that an exchange with the key 00..0f yields, so
        // replyAccepted has to make that same exchange before it parses them.
        const QByteArray session = sessionKeyFor(KeyStore::defaultKey1(), key);
        QTest::newRow("plain, flags 00 00")
            << replyFrame(ReadInfoHeader, 0, 0, JsonObject) << false;
        QTest::newRow("encrypted only, flags 01 00")
            << replyFrame(ReadInfoHeader, 1, 0, encryptWithKey(JsonObject, session)) << true;
        QTest::newRow("compressed only, flags 00 01")
            << replyFrame(ReadInfoHeader, 0, 1, compress(JsonObject)) << false;
        QTest::newRow("both, flags 01 01")
            << replyFrame(ReadInfoHeader, 1, 1, encryptWithKey(compress(JsonObject), session))
            << true;
        // A flag byte counts as set when it is non-zero, not only when it is 1.
        QTest::newRow("any non-zero flag means yes")
            << replyFrame(ReadInfoHeader, 0, char(0x7f), compress(JsonObject)) << false;
        // JSON that decompresses to exactly MaxDecompressedSize bytes is still accepted.
        QTest::newRow("decompresses to the bound")
            << replyFrame(ReadInfoHeader, 0, 1, compress(jsonOfSize(MaxDecompressedSize))) << false;
    }
    void replyAccepted()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, needsKey);
        // parseKeyReply stores the key and derives the session key the encrypted rows were built
        // with; without it the reply would be deciphered under the key left by the reset.
        if (needsKey)
            QVERIFY(parseKeyReply(
                buildKeyReply(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"))));
        QJsonObject object;
        QVERIFY(parseJsonObject(ReadDeviceInfo, frame, object));
        QCOMPARE(object.value("printerName").toString(), QString("LP-420"));
    }

    void replyRefused_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<LinkError>("why");
        const QByteArray good = replyFrame(ReadInfoHeader, 0, 0, JsonObject);
        QByteArray badSum = good;
        // Flipping the low bit of the last byte breaks only the check sum, while the JSON stays
        // valid, so the error has to be CheckSum and not Json.
        badSum[badSum.size() - 1] = char(badSum.at(badSum.size() - 1) ^ 0x01);
        QByteArray wrongHeader = good;
        // Changing the last header byte from 01 to 02 makes it the ReadMenuTemplate header, which
        // is wrong for a ReadDeviceInfo reply.
        wrongHeader[2] = 0x02;
        QTest::newRow("wrong header") << wrongHeader << LinkError::WrongHeader;
        QTest::newRow("bad check sum, valid JSON") << badSum << LinkError::CheckSum;
        // Dropping 5 bytes leaves fewer bytes than L promises; 9 bytes is the fixed part alone, 6
        // bytes end inside the length field and 2 inside the header, and all count as TooShort.
        QTest::newRow("truncated") << good.left(good.size() - 5) << LinkError::TooShort;
        QTest::newRow("only the fixed part") << good.left(9) << LinkError::TooShort;
        QTest::newRow("shorter than the fixed part") << good.left(6) << LinkError::TooShort;
        QTest::newRow("cut inside the header") << good.left(2) << LinkError::TooShort;
        // L = 5000 promises far more than the 24 payload bytes that follow, so the frame is too
        // short rather than of a wrong length.
        QTest::newRow("length field past the end")
            << withSum(ReadInfoHeader + char(0) + char(0) + be32(5000) + JsonObject)
            << LinkError::TooShort;
        // L = 1 cannot even hold the two check-sum bytes, so it is a Length error.
        QTest::newRow("length field below 2")
            << withSum(ReadInfoHeader + char(0) + char(0) + be32(1)) << LinkError::Length;
        // Bytes after the check sum are a Length error, so a frame must end exactly where L says.
        QTest::newRow("trailing bytes after the check sum")
            << good + QByteArray("xy") << LinkError::Length;
        // 20 bytes of cipher text are not whole 16-byte blocks.
        QTest::newRow("cipher text not whole blocks")
            << replyFrame(ReadInfoHeader, 1, 0, QByteArray(20, 'c')) << LinkError::Cipher;
        QTest::newRow("damaged compressed payload")
            << replyFrame(ReadInfoHeader, 0, 1, QByteArray::fromHex("ff00ff00"))
            << LinkError::Compression;
        // Intact, but more than the decompressor's bound: named as such, not as damage.
        QTest::newRow("decompresses to one byte over the bound")
            << replyFrame(ReadInfoHeader, 0, 1, compress(jsonOfSize(MaxDecompressedSize + 1)))
            << LinkError::TooLarge;
        // Ten times the bound gets the same TooLarge as one byte over, not a Compression error.
        QTest::newRow("decompresses to ten times the bound")
            << replyFrame(ReadInfoHeader, 0, 1, compress(jsonOfSize(10 * MaxDecompressedSize)))
            << LinkError::TooLarge;
        QTest::newRow("not JSON") << replyFrame(ReadInfoHeader, 0, 0, "printer") << LinkError::Json;
        // An empty object is refused like text that is not JSON at all, so a reply must hold at
        // least one member.
        QTest::newRow("empty object") << replyFrame(ReadInfoHeader, 0, 0, "{}") << LinkError::Json;
        QTest::newRow("array where an object is due")
            << replyFrame(ReadInfoHeader, 0, 0, "[1]") << LinkError::Json;
        QTest::newRow("empty reply") << QByteArray() << LinkError::TooShort;
    }
    void replyRefused()
    {
        QFETCH(QByteArray, frame);
        QFETCH(LinkError, why);
        // The object starts with a stale member so the test shows a refusal empties it; it is
        // filled again before the second call, which the first call has already emptied.
        QJsonObject object{{"stale", "x"}};
        QVERIFY(!parseJsonObject(ReadDeviceInfo, frame, object));
        QVERIFY(object.isEmpty());
        object = QJsonObject{{"stale", "x"}};
        QCOMPARE(readJsonObject(ReadDeviceInfo, frame, QByteArray(), object), why);
        QVERIFY(object.isEmpty());
    }

    // Only a non-empty array is accepted for the values reply; an empty array and an object are
    // both refused, and the array is left empty.
    void jsonArrayReplies_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("values array")
            << QByteArray(R"([{"key":"speed","val":"4","dflt":"3"}])") << true;
        QTest::newRow("empty array") << QByteArray("[]") << false;
        QTest::newRow("object") << QByteArray(R"({"a":1})") << false;
    }
    void jsonArrayReplies()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, accepted);
        QJsonArray array;
        QCOMPARE(parseJsonArray(ReadCurrentSettings,
                                replyFrame(QByteArray::fromHex("1d0503"), 0, 0, payload), array),
                 accepted);
        QCOMPARE(array.isEmpty(), !accepted);
    }

    void parseReplyWithoutFlags()
    {
        // With the last argument of parseReply false, the frame has no flag bytes: the header runs
        // straight into L and the payload comes back untouched.
        const QByteArray frame =
            withSum(ReadInfoHeader + be32(quint32(JsonObject.size() + 2)) + JsonObject);
        QByteArray payload;
        QVERIFY(parseReply(ReadDeviceInfo, frame, payload, false));
        QCOMPARE(payload, JsonObject);
    }

    // A key reply is the 1d 05 04 header, a 2-byte big-endian length and the key. Only a length of
    // 16 is taken: 8 and 32 are Length errors even when the bytes are there, and a claim of 16
    // with only 10 bytes is TooShort.
    void keyReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<LinkError>("why");
        const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        const QByteArray header = QByteArray::fromHex("1d0504");
        QTest::newRow("16-byte key")
            << header + QByteArray::fromHex("0010") + key << LinkError::None;
        // Bytes after the 16 key bytes are ignored, so a reply may run longer than its length
        // field.
        QTest::newRow("extra bytes after the key are ignored")
            << header + QByteArray::fromHex("0010") + key + "zz" << LinkError::None;
        QTest::newRow("length field 8")
            << header + QByteArray::fromHex("0008") + key.left(8) << LinkError::Length;
        QTest::newRow("length field 32 runs past the store")
            << header + QByteArray::fromHex("0020") + key + key << LinkError::Length;
        QTest::newRow("shorter than it claims")
            << header + QByteArray::fromHex("0010") + key.left(10) << LinkError::TooShort;
        QTest::newRow("header only") << header << LinkError::TooShort;
        QTest::newRow("wrong header")
            << QByteArray::fromHex("1d0501") + QByteArray::fromHex("0010") + key
            << LinkError::WrongHeader;
    }
    void keyReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(LinkError, why);
        const bool accepted = why == LinkError::None;
        // Expected session key computed with the OpenSSL command line.
        const QByteArray expected("80c2cec8bc71c0fe938f0d6a1f3e4a4d");

        // As a value: the key store is not touched.
        QByteArray session("stale");
        // checkKeyReply hands back the session key without storing it: the derived key on success,
        // and on refusal the stale value is replaced by an empty array.
        QCOMPARE(checkKeyReply(reply, session), why);
        QCOMPARE(session.toHex(), accepted ? expected : QByteArray());
        // After checkKeyReply the store must still hold its default key2 and a session key of 16
        // zero bytes.
        QCOMPARE(KeyStore::key2(), KeyStore::defaultKey2());
        QCOMPARE(KeyStore::sessionKey(), QByteArray(16, '\0'));

        // parseKeyReply is the variant that stores: on success the store's session key becomes the
        // derived one, and on refusal both keys keep their defaults.
        QCOMPARE(parseKeyReply(reply), accepted);
        if (accepted) {
            QCOMPARE(KeyStore::sessionKey().toHex(), expected);
        } else {
            QCOMPARE(KeyStore::key2(), KeyStore::defaultKey2());
            QCOMPARE(KeyStore::sessionKey(), QByteArray(16, '\0'));
        }
    }

    // The session key of a key exchange deciphers the replies and enciphers the write as a
    // value of its own, while the key store keeps the key it had.
    void sessionKeyAsValue()
    {
        // Here the session key is used only as a value passed to each call, and the test checks
        // that the key store never holds it.
        const QByteArray printerKey = QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f");
        QByteArray session;
        QCOMPARE(checkKeyReply(buildKeyReply(printerKey), session), LinkError::None);
        // sessionKeyFor with key1 and the printer's key yields the same key as the exchange, so
        // frames can be built without the store.
        QCOMPARE(session, sessionKeyFor(KeyStore::defaultKey1(), printerKey));

        const QByteArray frame =
            replyFrame(ReadInfoHeader, 1, 1, encryptWithKey(compress(JsonObject), session));
        QJsonObject object;
        QCOMPARE(readJsonObject(ReadDeviceInfo, frame, session, object), LinkError::None);
        QCOMPARE(object.value("printerName").toString(), QString("LP-420"));
        // Under the key store's (all-zero) key the same frame does not decipher.
        QVERIFY(!parseJsonObject(ReadDeviceInfo, frame, object));
        QVERIFY(readJsonObject(ReadDeviceInfo, frame, QByteArray(), object) != LinkError::None);

        const QJsonObject values{{"darkness", "12"}};
        // Given a session key, buildWriteRequest sets both flags, as the 1d 06 01 01 01 prefix
        // shows.
        const QByteArray request = buildWriteRequest(values, session);
        QCOMPARE(request.left(5).toHex(), QByteArray("1d06010101"));
        QJsonObject back;
        QVERIFY(parseWriteRequest(request, session, back));
        QCOMPARE(back, values);
        // Under the store's key the same request does not parse, and the store still holds its key
        // from the reset, so no step above wrote to it.
        QVERIFY(!parseWriteRequest(request, KeyStore::sessionKey(), back));
        QCOMPARE(KeyStore::sessionKey(), QByteArray(16, '\0'));
    }

    // Only the exact four bytes count: a cut reply or one with a stray byte after the status
    // proves nothing, whatever its last byte.
    void writeAcknowledged_data()
    {
        // writeAck gives three results: Accepted only for 1d 06 01 01, Refused for the same header
        // with any other status, and Malformed for any other length or header.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<WriteAck>("ack");
        QTest::newRow("1d 06 01 01") << QByteArray::fromHex("1d060101") << WriteAck::Accepted;
        QTest::newRow("status 00") << QByteArray::fromHex("1d060100") << WriteAck::Refused;
        QTest::newRow("status 02") << QByteArray::fromHex("1d060102") << WriteAck::Refused;
        QTest::newRow("empty") << QByteArray() << WriteAck::Malformed;
        QTest::newRow("cut after the header")
            << QByteArray::fromHex("1d0601") << WriteAck::Malformed;
        QTest::newRow("refusal and a stray 01")
            << QByteArray::fromHex("1d06010001") << WriteAck::Malformed;
        QTest::newRow("acceptance and a stray byte")
            << QByteArray::fromHex("1d06010100") << WriteAck::Malformed;
        QTest::newRow("another header") << QByteArray::fromHex("1d050101") << WriteAck::Malformed;
        QTest::newRow("anything ending in 01")
            << QByteArray::fromHex("ffee01") << WriteAck::Malformed;
    }
    void writeAcknowledged()
    {
        QFETCH(QByteArray, reply);
        QFETCH(WriteAck, ack);
        QCOMPARE(writeAck(reply), ack);
        // isWriteAcknowledged must be true only where writeAck gives Accepted, so a Malformed
        // reply never counts as a success.
        QCOMPARE(isWriteAcknowledged(reply), ack == WriteAck::Accepted);
    }

    // frameSize reads L from the first nine bytes and returns 9 + L, so L = 2 gives 11 and L =
    // 70000 gives 70009; with only eight bytes, or with L below 2, it returns -1.
    void frameSizeFromHead_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("size");
        QTest::newRow("L = 2") << ReadInfoHeader + QByteArray(2, '\0') + be32(2) << qint64(11);
        QTest::newRow("L = 70000")
            << ReadInfoHeader + QByteArray(2, '\0') + be32(70000) << qint64(70009);
        QTest::newRow("eight bytes")
            << ReadInfoHeader + QByteArray(2, '\0') + be32(2).left(3) << qint64(-1);
        QTest::newRow("L below 2") << ReadInfoHeader + QByteArray(2, '\0') + be32(1) << qint64(-1);
    }
    void frameSizeFromHead()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, size);
        QCOMPARE(frameSize(head), size);
    }

    // With an empty key and the last argument false, buildReplyFrame must give the same bytes as
    // the plain frame assembled by hand.
    void replyFrameBuilderMatchesTheWireFormat()
    {
        // The printer side's builder against the hand-assembled frame.
        QCOMPARE(buildReplyFrame(ReadDeviceInfo, JsonObject, QByteArray(), false),
                 replyFrame(ReadInfoHeader, 0, 0, JsonObject));
    }
};

QTEST_GUILESS_MAIN(tst_PrinterApi)
#include "tst_printerapi.moc"
