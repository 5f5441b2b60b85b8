// Cipher, compression and key derivation of the printer link, checked against published and
// independently computed vectors.

#include "keystore.h"
#include "payloadcodec.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace PrinterAPI;

// Checks the SM4 helpers, how payloads and files are framed before encryption, session key
// derivation from key2, the key setters, and the bounded compressor.
class tst_PayloadCodec : public QObject
{
    Q_OBJECT

private slots:
    // Keys stored or derived by one test would otherwise carry into the next, so each test starts
    // from a reset session.
    void init() { KeyStore::resetSession(); }

    void sm4StandardVector()
    {
        // The test vector published with the SM4 standard: key = plaintext.
        const QByteArray key = QByteArray::fromHex("0123456789abcdeffedcba9876543210");
        const QByteArray cipher = sm4Ecb(key, key, true);
        QCOMPARE(cipher.toHex(), QByteArray("681edf34d206965e86b3e94f536e4246"));
        QCOMPARE(sm4Ecb(key, cipher, false), key);
    }

    void sm4EcbHasNoChaining()
    {
        const QByteArray key = QByteArray::fromHex("0123456789abcdeffedcba9876543210");
        // Two copies of the same 16-byte block must give two equal cipher blocks, which shows each
        // block is enciphered on its own, with no chaining between blocks.
        const QByteArray cipher = sm4Ecb(key, key + key, true);
        QCOMPARE(cipher.size(), 32);
        QCOMPARE(cipher.left(16), cipher.mid(16));
    }

    // sm4Ecb works on whole 16-byte blocks under a 16-byte key; a 15-byte key, 17 bytes of data
    // and no data at all must each give an empty result.
    void sm4RefusesBadInput_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("short key") << QByteArray(15, 'k') << QByteArray(16, 'd');
        QTest::newRow("partial block") << QByteArray(16, 'k') << QByteArray(17, 'd');
        QTest::newRow("empty data") << QByteArray(16, 'k') << QByteArray();
    }
    void sm4RefusesBadInput()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, data);
        QVERIFY(sm4Ecb(key, data, true).isEmpty());
    }

    // The sizes follow from a 4-byte length prefix put before the data and zero padding up to a
    // multiple of 16: 12 bytes make 4 + 12 = 16, one block; 13 make 17, rounded up to 32; 29 make
    // 33, rounded up to 48. Even empty input yields one block, for the prefix.
    void cipherTextSize_data()
    {
        QTest::addColumn<int>("plainSize");
        QTest::addColumn<int>("cipherSize");
        QTest::newRow("empty") << 0 << 16;
        QTest::newRow("12 bytes fill one block") << 12 << 16;
        QTest::newRow("13 bytes need two") << 13 << 32;
        QTest::newRow("28 bytes") << 28 << 32;
        QTest::newRow("29 bytes") << 29 << 48;
    }
    void cipherTextSize()
    {
        QFETCH(int, plainSize);
        QFETCH(int, cipherSize);
        QCOMPARE(encryptPayload(QByteArray(plainSize, 'x')).size(), cipherSize);
        QCOMPARE(encryptFile(QByteArray(plainSize, 'x')).size(), cipherSize);
    }

    void fileKeyKnownCipherText()
    {
        // Computed independently with the OpenSSL command line: one block holding the
        // big-endian length 12 and the 12 plaintext bytes, under the built-in file key.
        QCOMPARE(encryptFile("hello world!").toHex(),
                 QByteArray("b3b0d1e64ab38f63e456bd1ffa3df572"));
    }

    void thirteenBytesArePaddedWithZeros()
    {
        // The raw cipher is used to decrypt so the padding stays visible: a 4-byte big-endian
        // length 13, the 13 bytes, then 15 zero bytes filling the second block (4 + 13 + 15 = 32).
        const QByteArray plain = "thirteen byte";
        const QByteArray decrypted = sm4Ecb(KeyStore::fileKey(), encryptFile(plain), false);
        QCOMPARE(decrypted.size(), 32);
        QCOMPARE(decrypted.left(4), QByteArray::fromHex("0000000d"));
        QCOMPARE(decrypted.mid(4, 13), plain);
        QCOMPARE(decrypted.mid(17), QByteArray(15, '\0'));
    }

    void roundTripUnderEachKey_data()
    {
        QTest::addColumn<bool>("fileKey");
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("session, json") << false << QByteArray(R"({"darkness":"10"})");
        QTest::newRow("session, empty") << false << QByteArray();
        QTest::newRow("file, binary") << true << QByteArray::fromHex("00ff11131000");
        QTest::newRow("file, 1 KiB") << true << QByteArray(1024, 'z');
    }
    void roundTripUnderEachKey()
    {
        QFETCH(bool, fileKey);
        QFETCH(QByteArray, plain);
        bool ok = false;
        // The session rows go through the payload functions and the file rows through the file
        // functions, so each pair is checked under its own key, and the empty input must survive
        // too.
        const QByteArray back = fileKey ? decryptFile(encryptFile(plain), &ok)
                                        : decryptPayload(encryptPayload(plain), &ok);
        QVERIFY(ok);
        QCOMPARE(back, plain);
    }

    // Before any exchange, encryptPayload and decryptPayload still agree, since both use the key
    // the store holds after a reset.
    void sessionKeyIsZeroBeforeAnyExchange()
    {
        QCOMPARE(KeyStore::sessionKey(), QByteArray(16, '\0'));
        bool ok = false;
        QCOMPARE(decryptPayload(encryptPayload("abc"), &ok), QByteArray("abc"));
        QVERIFY(ok);
    }

    void sessionKeyDerivation_data()
    {
        QTest::addColumn<QByteArray>("key2");
        QTest::addColumn<QByteArray>("session");
        // Expected values computed with the OpenSSL command line under the built-in key1.
        QTest::newRow("initial key2")
            << QByteArray("QTR8bwLnHpVeUx3F") << QByteArray("d7708438494bf56c7ddab9ca093d122f");
        QTest::newRow("printer key 00..0f")
            << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
            << QByteArray("80c2cec8bc71c0fe938f0d6a1f3e4a4d");
    }
    void sessionKeyDerivation()
    {
        QFETCH(QByteArray, key2);
        QFETCH(QByteArray, session);
        // The key is stored first because the derivation works from the stored key2 together with
        // the built-in key1.
        KeyStore::storeKey2(key2);
        deriveSessionKey();
        QCOMPARE(KeyStore::sessionKey().toHex(), session);
    }

    void payloadsDoNotSurviveTheNextExchange()
    {
        KeyStore::storeKey2(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
        deriveSessionKey();
        const QByteArray cipher = encryptPayload(R"({"a":"1"})");
        KeyStore::storeKey2(QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100"));
        deriveSessionKey();
        bool ok = true;
        const QByteArray back = decryptPayload(cipher, &ok);
        // Under the new session key the old cipher text may fail outright or decrypt to other
        // bytes; either result passes, but getting the old JSON back does not.
        QVERIFY(!ok || back != QByteArray(R"({"a":"1"})"));
    }

    // Rows for decryptFile: no data, 20 bytes (not whole blocks), and one valid block whose prefix
    // of 000000ff claims 255 bytes while only 12 follow it.
    void decryptionRefusesDamagedInput_data()
    {
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not whole blocks") << QByteArray(20, 'x');
        // A block whose length prefix (decrypted) claims more bytes than there are.
        QTest::newRow("length prefix past the data") << sm4Ecb(
            KeyStore::fileKey(), QByteArray::fromHex("000000ff") + QByteArray(12, 'a'), true);
    }
    void decryptionRefusesDamagedInput()
    {
        QFETCH(QByteArray, cipher);
        // ok starts true so the test shows decryptFile sets it to false, not merely that it was
        // never set.
        bool ok = true;
        QVERIFY(decryptFile(cipher, &ok).isEmpty());
        QVERIFY(!ok);
    }

    void keySettersOverrideTheBuiltInKeys()
    {
        const QByteArray original = KeyStore::fileKey();
        const QByteArray custom = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        // A key that is not 16 bytes long is refused, and the next line shows the key in use is
        // left as it was.
        QVERIFY(!KeyStore::setFileKey("short"));
        QCOMPARE(KeyStore::fileKey(), original);
        QVERIFY(KeyStore::setFileKey(custom));
        // This cipher text, made under the custom key, must not come back as "x" under the
        // original key but must under the custom key again; the original key is put back at the
        // end so later tests get the built-in file key.
        const QByteArray cipher = encryptFile("x");
        QVERIFY(KeyStore::setFileKey(original));
        bool ok = true;
        QVERIFY(decryptFile(cipher, &ok) != QByteArray("x") || !ok);
        QVERIFY(KeyStore::setFileKey(custom));
        QCOMPARE(decryptFile(cipher, &ok), QByteArray("x"));
        QVERIFY(KeyStore::setFileKey(original));
    }

    void keyFromHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("32 digits") << "3C71A904E25B8D16F027C46E931A58BD" << true;
        QTest::newRow("spaced") << "3C 71 A9 04 E2 5B 8D 16 F0 27 C4 6E 93 1A 58 BD" << true;
        QTest::newRow("too short") << "3C71A904" << false;
        QTest::newRow("not hex") << "ZZ71A904E25B8D16F027C46E931A58BD" << false;
    }
    void keyFromHex()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const QByteArray key = KeyStore::keyFromHex(text);
        // keyFromHex must give 16 bytes for 32 hex digits, with or without spaces, and anything
        // else for short or non-hex text; both valid rows spell the built-in key1, so they compare
        // equal to defaultKey1.
        QCOMPARE(key.size() == 16, valid);
        if (valid)
            QCOMPARE(key, KeyStore::defaultKey1());
    }

    void compressionRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("json") << QByteArray(R"({"media":"gap","darkness":"8"})").repeated(50);
        // Random bytes do not compress, so this row checks that output larger than its input still
        // decompresses to the input.
        QByteArray random(4000, Qt::Uninitialized);
        for (char &c : random)
            c = char(QRandomGenerator::global()->bounded(256));
        QTest::newRow("incompressible") << random;
        // Data of exactly MaxDecompressedSize bytes must round-trip, so the bound is inclusive;
        // the next test shows one byte more is refused.
        QTest::newRow("exactly the limit") << QByteArray(MaxDecompressedSize, 'a');
    }
    void compressionRoundTrip()
    {
        QFETCH(QByteArray, data);
        const QByteArray packed = compress(data);
        QVERIFY(!packed.isEmpty());
        bool ok = false;
        QCOMPARE(decompress(packed, &ok), data);
        QVERIFY(ok);
    }

    // Every row must give empty output and ok false: one byte past the bound, bytes that are no
    // compressed stream, a stream cut after 10 bytes, and no input.
    void decompressionIsBounded_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("one byte past the limit")
            << compress(QByteArray(MaxDecompressedSize + 1, 'a'));
        QTest::newRow("garbage") << QByteArray::fromHex("deadbeef00112233");
        QTest::newRow("truncated stream") << compress(QByteArray(5000, 'q')).left(10);
        QTest::newRow("empty input") << QByteArray();
    }
    void decompressionIsBounded()
    {
        QFETCH(QByteArray, data);
        // ok starts true so a pass shows decompress set it to false.
        bool ok = true;
        QVERIFY(decompress(data, &ok).isEmpty());
        QVERIFY(!ok);
    }
};

QTEST_GUILESS_MAIN(tst_PayloadCodec)
#include "tst_payloadcodec.moc"
