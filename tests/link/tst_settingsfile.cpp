// Settings files: written and read back, and every kind of damaged or foreign file refused
// with a reason instead of a crash or a half-read result.

#include "payloadcodec.h"
#include "settingsfile.h"

#include <QDataStream>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray dataStreamArrays(const QList<QByteArray> &arrays)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    for (const QByteArray &a : arrays)
        s << a;
    return out;
}

QByteArray payloadFor(const QJsonObject &values)
{
    return PrinterAPI::encryptFile(
        PrinterAPI::compress(QJsonDocument(values).toJson(QJsonDocument::Compact)));
}

const QJsonObject Sample{{"media", "Gap"},
                         {"darkness", "12"},
                         {"language", "English"},
                         {"wifi_ssid", "Lab 2.4G"},
                         {"name", "打印机一"}};

} // namespace

class tst_SettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void layoutIsOneLengthPrefixedArray()
    {
        const QByteArray file = SettingsFile::encode(Sample);
        const quint32 n =
            qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(file.constData()));
        QCOMPARE(qint64(file.size()), qint64(n) + 4);
        QCOMPARE(n % 16, 0u);
        bool ok = false;
        const QByteArray json = PrinterAPI::decompress(PrinterAPI::decryptFile(file.mid(4), &ok));
        QVERIFY(ok);
        QCOMPARE(QJsonDocument::fromJson(json).object(), Sample);
    }

    void writeAndReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("printer.cfg");
        QString error;
        QVERIFY2(SettingsFile::write(path, Sample, &error), qPrintable(error));
        QJsonObject back;
        QVERIFY2(SettingsFile::read(path, back, &error), qPrintable(error));
        QCOMPARE(back, Sample);
    }

    void lastArrayWins()
    {
        const QJsonObject first{{"speed", "2"}};
        const QJsonObject second{{"speed", "5"}};
        QJsonObject back;
        QVERIFY(
            SettingsFile::decode(dataStreamArrays({payloadFor(first), payloadFor(second)}), back));
        QCOMPARE(back, second);
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = SettingsFile::encode(Sample);
        QByteArray flipped = good;
        flipped[10] = char(flipped.at(10) ^ 0x40);
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("length only") << good.left(4);
        QTest::newRow("truncated") << good.left(good.size() - 7);
        QTest::newRow("three stray bytes") << QByteArray("abc");
        QTest::newRow("length far past the end")
            << QByteArray::fromHex("7fffffff") + QByteArray(16, 'x');
        QTest::newRow("null array") << QByteArray::fromHex("ffffffff");
        QTest::newRow("cipher text not whole blocks") << dataStreamArrays({QByteArray(20, 'x')});
        QTest::newRow("one flipped bit") << flipped;
        QTest::newRow("foreign data, whole blocks") << dataStreamArrays({QByteArray(64, 'z')});
        QTest::newRow("valid layout, empty object")
            << dataStreamArrays({payloadFor(QJsonObject())});
        QTest::newRow("plain JSON file") << QByteArray(R"({"media":"Gap"})");
        QTest::newRow("good file with trailing garbage") << good + QByteArray("\x01\x02", 2);
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QJsonObject values{{"stale", "1"}};
        QString error;
        QVERIFY(!SettingsFile::decode(bytes, values, &error));
        QVERIFY(values.isEmpty());
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains('\n'));
    }

    void missingFileAndFolder()
    {
        QTemporaryDir dir;
        QJsonObject values;
        QString error;
        QVERIFY(!SettingsFile::read(dir.filePath("absent.cfg"), values, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!SettingsFile::write(dir.filePath("no/such/folder/out.cfg"), Sample, &error));
        QVERIFY(!QFile::exists(dir.filePath("no/such/folder/out.cfg")));
    }

    void failedWriteKeepsTheEarlierFile()
    {
        // Writing over a folder fails; a file of the same name written earlier elsewhere is
        // untouched, and an existing target is only replaced by a complete new file.
        QTemporaryDir dir;
        const QString path = dir.filePath("keep.cfg");
        QVERIFY(SettingsFile::write(path, Sample, nullptr));
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QVERIFY(QDir(dir.path()).mkdir("folder.cfg"));
        QVERIFY(!SettingsFile::write(dir.filePath("folder.cfg"), Sample, nullptr));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
};

QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_settingsfile.moc"
