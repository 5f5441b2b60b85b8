// Settings files: written and read back, and every kind of damaged or foreign file refused
// with a reason instead of a crash or a half-read result.

#include "ciskip.h"
#include "filekinds.h"
#include "filemode.h"
#include "payloadcodec.h"
#include "settingsfile.h"

#include <QDataStream>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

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

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One key whose compact JSON ({"v":"..."}) is exactly `size` bytes long.
QJsonObject valuesOfJsonSize(int size, bool incompressible)
{
    const int textSize = size - int(sizeof(R"({"v":""})") - 1);
    QString text(textSize, QLatin1Char('a'));
    if (incompressible) {
        quint32 state = 12345;
        for (QChar &c : text) {
            state = state * 1103515245u + 12345u;
            c = QLatin1Char(char('!' + (state >> 16) % 90)); // printable, no quote or backslash
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                c = QLatin1Char('x');
        }
    }
    return QJsonObject{{"v", text}};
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
        QTest::addColumn<QString>("reason"); // part of the reason, where one is particular
        const QByteArray good = SettingsFile::encode(Sample);
        QByteArray flipped = good;
        flipped[10] = char(flipped.at(10) ^ 0x40);
        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("length only") << good.left(4) << QString();
        QTest::newRow("truncated") << good.left(good.size() - 7) << QString();
        QTest::newRow("three stray bytes") << QByteArray("abc") << QString();
        QTest::newRow("length far past the end")
            << QByteArray::fromHex("7fffffff") + QByteArray(16, 'x') << QString();
        QTest::newRow("null array") << QByteArray::fromHex("ffffffff") << QString();
        QTest::newRow("cipher text not whole blocks")
            << dataStreamArrays({QByteArray(20, 'x')}) << QString();
        QTest::newRow("one flipped bit") << flipped << QString();
        QTest::newRow("foreign data, whole blocks")
            << dataStreamArrays({QByteArray(64, 'z')}) << QString();
        QTest::newRow("valid layout, empty object")
            << dataStreamArrays({payloadFor(QJsonObject())}) << QString();
        QTest::newRow("plain JSON file")
            << QByteArray(R"({"media":"Gap"})") << QString("plain JSON");
        QTest::newRow("readable copy of settings")
            << QByteArray(" {\"format\": \"rureruvud-readable-settings\", \"version\": 1,"
                          " \"sections\": [{\"title\": \"Media\", \"items\": []}]}")
            << QString("readable copy");
        QTest::newRow("JSON text cut short")
            << QByteArray("{\"format\": \"rureruvud-readable-settings\", \"ver") << QString();
        QTest::newRow("good file with trailing garbage")
            << good + QByteArray("\x01\x02", 2) << QString();
        // Intact, but more than any reader takes: named as such, not as damage.
        QTest::newRow("settings over the bound")
            << dataStreamArrays(
                   {payloadFor(valuesOfJsonSize(SettingsFile::MaxJsonSize + 1, false))})
            << QString("decompresses to more than the 131072 bytes");
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QJsonObject values{{"stale", "1"}};
        QString error;
        QVERIFY(!SettingsFile::decode(bytes, values, &error));
        QVERIFY(values.isEmpty());
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains('\n'));
        QVERIFY2(error.contains(reason), qPrintable(error));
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

    // Only a regular file within the cap is read, and that is decided before a byte is read:
    // a pipe would hold the reader until someone writes to it, a device may never end.
    void readTakesRegularFilesUnderTheCapOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "a folder, not a file";
        QTest::newRow("pipe") << "fifo"
                              << "not a regular file";
        QTest::newRow("endless device") << "/dev/zero"
                                        << "not a regular file";
        QTest::newRow("link to an endless device") << "link to /dev/zero"
                                                   << "not a regular file";
        QTest::newRow("one byte over the cap") << "over the cap"
                                               << "larger than 16 MiB";
        QTest::newRow("socket") << "socket"
                                << "not a regular file";
        QTest::newRow("symbolic link loop") << "symbolic link loop"
                                            << "a symbolic link loop";
        QTest::newRow("link to nothing") << "link to nothing"
                                         << "a symbolic link to a file that does not exist";
    }
    void readTakesRegularFilesUnderTheCapOnly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath("input.cfg");
        if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("input.cfg"));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "link to /dev/zero") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "over the cap") {
            // Sparse: the size is there without the blocks.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(SettingsFile::MaxFileSize + 1));
        } else if (kind.startsWith('/')) {
            path = kind;
        } else {
            const QString why = FileKinds::make(kind, path);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
        QJsonObject values{{"stale", "1"}};
        QString error;
        QVERIFY(!SettingsFile::read(path, values, &error));
        QVERIFY(values.isEmpty());
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!error.contains('\n'));
    }

    // A writer replaces a regular file, or the one a symbolic link names, and nothing else: a
    // folder, a device, a pipe or a socket at the path is left as it was, with the reason (run
    // as root, an export to /dev/null used to leave a regular file in its place). So are a link
    // to nothing, which would make a file wherever it points, and a loop of links.
    void writeReplacesRegularFilesOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: written
        QTest::newRow("nothing there") << "nothing" << QString();
        QTest::newRow("regular file") << "regular file" << QString();
        QTest::newRow("link to a regular file") << "link to a regular file" << QString();
        QTest::newRow("folder") << "folder"
                                << "a folder, not a file";
        QTest::newRow("named pipe") << "named pipe"
                                    << "not a regular file";
        QTest::newRow("socket") << "socket"
                                << "not a regular file";
        QTest::newRow("link to a named pipe") << "link to a named pipe"
                                              << "not a regular file";
        QTest::newRow("symbolic link loop") << "symbolic link loop"
                                            << "a symbolic link loop";
        QTest::newRow("link to nothing") << "link to nothing"
                                         << "a symbolic link to a file that does not exist";
        QTest::newRow("character device") << "character device"
                                          << "not a regular file";
        QTest::newRow("/dev/null") << "/dev/null"
                                   << "not a regular file";
    }
    void writeReplacesRegularFilesOnly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (FileKinds::needsRoot(kind) && ::geteuid() != 0)
            RRV_SKIP_UNLESS_CI("needs root: a device node is made or written to");
        QTemporaryDir dir;
        if (kind == "/dev/null") {
            // The machine's own /dev/null is tried only once a device node of the test's own
            // has been refused: a writer that replaces devices must not break the machine.
            const QString guard = dir.filePath("guard.cfg");
            QVERIFY(FileKinds::make("character device", guard).isEmpty());
            QVERIFY(!SettingsFile::write(guard, Sample));
            QVERIFY(!SettingsFile::writeReadable(guard, "{}"));
            QCOMPARE(FileKinds::typeAt(guard), mode_t(S_IFCHR));
        }
        const QString path = kind == "/dev/null" ? kind : dir.filePath("out.cfg");
        const QString made = FileKinds::make(kind, path);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        const mode_t typeBefore = FileKinds::typeAt(path);
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System);

        // Both writers share the rule: the settings file and its readable copy.
        QString error;
        QString readableError;
        const bool written = SettingsFile::write(path, Sample, &error);
        const bool readableWritten = SettingsFile::writeReadable(path, "{}", &readableError);
        if (reason.isEmpty()) {
            QVERIFY2(written && readableWritten, qPrintable(error + readableError));
            QVERIFY(SettingsFile::write(path, Sample));
            QJsonObject back;
            QVERIFY2(SettingsFile::read(path, back, &error), qPrintable(error));
            QCOMPARE(back, Sample);
            // A link stays a link: the file it names took the new content.
            if (kind.startsWith("link"))
                QCOMPARE(FileKinds::typeAt(path), mode_t(S_IFLNK));
            return;
        }
        QVERIFY(!written);
        QVERIFY(!readableWritten);
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(readableError, error);
        QVERIFY(!error.contains('\n'));
        QCOMPARE(FileKinds::typeAt(path), typeBefore);
        // Nothing was begun beside it either (no temporary file left).
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System), filesBefore);
    }

    void readFollowsALinkToASettingsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("real.cfg");
        QVERIFY(SettingsFile::write(path, Sample));
        QVERIFY(QFile::link(path, dir.filePath("link.cfg")));
        QJsonObject back;
        QString error;
        QVERIFY2(SettingsFile::read(dir.filePath("link.cfg"), back, &error), qPrintable(error));
        QCOMPARE(back, Sample);
    }

    // A file of exactly the cap is read and judged by its content, not refused for its size.
    void fileOfExactlyTheCapIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("zeros.cfg");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(SettingsFile::MaxFileSize));
        f.close();
        QJsonObject values;
        QString error;
        QVERIFY(!SettingsFile::read(path, values, &error));
        QCOMPARE(error, QString("the file holds no settings data"));
    }

    // What a writer writes, a reader reads: the JSON of a file is bounded by the reader's
    // decompression buffer, and a writer refuses more with the reason, writing nothing.
    void writeRefusesWhatReadCannotTakeBack_data()
    {
        QTest::addColumn<int>("jsonSize");
        QTest::addColumn<bool>("incompressible");
        QTest::addColumn<bool>("written");
        QTest::newRow("at the limit") << SettingsFile::MaxJsonSize << false << true;
        QTest::newRow("at the limit, incompressible") << SettingsFile::MaxJsonSize << true << true;
        QTest::newRow("one byte over") << SettingsFile::MaxJsonSize + 1 << false << false;
        QTest::newRow("ten times over") << 10 * SettingsFile::MaxJsonSize << true << false;
    }
    void writeRefusesWhatReadCannotTakeBack()
    {
        QFETCH(int, jsonSize);
        QFETCH(bool, incompressible);
        QFETCH(bool, written);
        const QJsonObject values = valuesOfJsonSize(jsonSize, incompressible);
        QCOMPARE(QJsonDocument(values).toJson(QJsonDocument::Compact).size(), jsonSize);
        QTemporaryDir dir;
        const QString path = dir.filePath("big.cfg");
        QVERIFY(SettingsFile::write(path, Sample));
        const QByteArray before = fileBytes(path);
        QString error;
        QCOMPARE(SettingsFile::write(path, values, &error), written);
        QJsonObject back;
        if (written) {
            QVERIFY2(SettingsFile::read(path, back, &error), qPrintable(error));
            QCOMPARE(back, values);
        } else {
            QCOMPARE(error, QString("the settings take %1 bytes as JSON, more than the 131072 "
                                    "bytes a settings file can hold")
                                .arg(jsonSize));
            QVERIFY(SettingsFile::encode(values).isEmpty());
            QCOMPARE(fileBytes(path), before);
        }
    }

    // Settings files hold passwords: owner-only, whether new or written over a file that others
    // could read.
    void writtenFilesAreOwnerOnly()
    {
        QTemporaryDir dir;
        if (!FileMode::keptIn(dir.path()))
            QSKIP("this file system does not keep permission bits");

        const QString fresh = dir.filePath("fresh.cfg");
        QVERIFY(SettingsFile::write(fresh, Sample));
        QCOMPARE(FileMode::of(fresh), 0600);

        const QString earlier = dir.filePath("earlier.cfg");
        QVERIFY(SettingsFile::write(earlier, Sample));
        QVERIFY(QFile::setPermissions(earlier, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup |
                                                   QFileDevice::ReadOther));
        QCOMPARE(FileMode::of(earlier), 0644);
        QVERIFY(SettingsFile::write(earlier, Sample));
        QCOMPARE(FileMode::of(earlier), 0600);
    }
};

QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_settingsfile.moc"
