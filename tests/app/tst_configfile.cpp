/*
 * Checks ConfigFile, an INI-style settings store, by writing small files into a temporary folder
 * and reading them back through getValue and getIntValue. Each row builds its own stores from one
 * path, or from a shipped path plus a per-user path, so no state carries from one row to the next.
 * The cases fix the results that callers depend on: a single space for an absent file or key, zero
 * for text that is not a number, per-user values shadowing shipped ones, and which shipped file a
 * program folder resolves to.
 */
#include "configfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestConfigFile : public QObject
{
    Q_OBJECT

private:
    // Truncates, so the row's text replaces anything already there. A QVERIFY inside a void helper
    // returns only from the helper: a failed open marks the test as failed, but the caller goes
    // on.
    static void writeFile(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private slots:
    void getValue_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("intValue");

        // This row writes no file, so the store reads from a path that does not exist. An absent
        // value comes back as a single space rather than an empty string, and getIntValue gives 0.
        QTest::newRow("missing file") << QByteArray() << "Port/type"
                                      << " " << 0;
        QTest::newRow("missing key") << QByteArray("[Port]\ntype=USB\n") << "Mode/mode"
                                     << " " << 0;
        QTest::newRow("missing key in group") << QByteArray("[Port]\ntype=USB\n") << "Port/other"
                                              << " " << 0;
        QTest::newRow("text") << QByteArray("[Port]\ntype=Serial Port\n") << "Port/type"
                              << "Serial Port" << 0;
        QTest::newRow("number") << QByteArray("[SerialPort]\nbaudrate=3\n") << "SerialPort/baudrate"
                                << "3" << 3;
        QTest::newRow("minus one") << QByteArray("[LPT]\nLPT=-1\n") << "LPT/LPT"
                                   << "-1" << -1;
        // Text that does not parse as a number gives 0 from getIntValue, the same as a missing
        // key, so a 0 alone cannot tell the two cases apart.
        QTest::newRow("not a number") << QByteArray("[Mode]\nmode=abc\n") << "Mode/mode"
                                      << "abc" << 0;
        // An empty value that is present in the file reads as an empty string, which is how it
        // differs from the single space returned for a missing key.
        QTest::newRow("empty value") << QByteArray("[Mode]\nmode=\n") << "Mode/mode"
                                     << "" << 0;
        // The bytes are written as UTF-8 and must come back as the same text, so the store is
        // expected to read its file as UTF-8.
        QTest::newRow("utf-8 text")
            << QByteArray("[AboutUs]\nname=Drucker \xc3\xa4\xc3\xb6\n") << "AboutUs/name"
            << QString::fromUtf8("Drucker \xc3\xa4\xc3\xb6") << 0;
        // A hand-written about text with commas is one text, not a list.
        QTest::newRow("commas") << QByteArray("[AboutUs]\ncopyright=Copyright 2020, Acme, Inc.\n")
                                << "AboutUs/copyright"
                                << "Copyright 2020, Acme, Inc." << 0;
    }

    void getValue()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, intValue);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("config.ini"));
        // A null array leaves the path absent, which is the case the missing-file row needs.
        // Writing even an empty array would create an empty file instead.
        if (!ini.isNull())
            writeFile(path, ini);
        // No per-user path is given here, so only the file at path is involved.
        ConfigFile config(path, QString());
        QCOMPARE(config.getValue(key), value);
        QCOMPARE(config.getIntValue(key), intValue);
    }

    // These values hold spaces, dots and commas, and each must survive the write and the read
    // unchanged.
    void writtenValueIsReadBackByAnotherStore_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("port type") << "Port"
                                   << "type"
                                   << "Serial Port";
        QTest::newRow("index") << "SerialPort"
                               << "baudrate"
                               << "5";
        QTest::newRow("address") << "Wifi"
                                 << "serverip"
                                 << "192.168.0.10";
        QTest::newRow("commas") << "AboutUs"
                                << "title"
                                << "a, b,c";
    }

    void writtenValueIsReadBackByAnotherStore()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("config.ini"));
        // The reader is opened before anything is written. Its read after the writer's block shows
        // that it does not answer from a copy taken when it was built.
        ConfigFile reader(path, QString());
        {
            // The writer lives in its own block so that it is destroyed before the other stores
            // read. From that point the value is expected to be in the file, and the store opened
            // afterwards checks that a fresh store sees it too.
            ConfigFile writer(path, QString());
            writer.setValue(group, key, value);
            // The same store reads the value back straight after setValue, using the group/key
            // form of the key.
            QCOMPARE(writer.getValue(group + '/' + key), value);
        }
        QCOMPARE(reader.getValue(group + '/' + key), value);
        ConfigFile later(path, QString());
        QCOMPARE(later.getValue(group + '/' + key), value);
    }

    // Where the program's folder cannot be written, changes go to the per-user file, which is
    // read first; the shipped file still supplies everything the operator has not changed.
    void userFileOverridesShippedFile()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program/config.ini"));
        const QString user = dir.filePath(QStringLiteral("user/sub/config.ini"));
        // Only the program folder is made; the user/sub folders do not exist yet. The later
        // read-back of Wifi shows that setValue created them.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("program"))));
        writeFile(program, "[Port]\ntype=LPT\n[Mode]\nmode=3\n");
        {
            ConfigFile config(program, user);
            // With both paths given, writes go to the per-user file, even though the program
            // folder in this test can be written.
            QCOMPARE(config.writableFilePath(), user);
            QCOMPARE(config.getValue(QStringLiteral("Port/type")), QStringLiteral("LPT"));
            config.setValue(QStringLiteral("Port"), QStringLiteral("type"), QStringLiteral("Wifi"));
            QCOMPARE(config.getValue(QStringLiteral("Port/type")), QStringLiteral("Wifi"));
            // Mode/mode exists only in the shipped file, so this 3 comes from the fallback even
            // after the per-user file has gained a Port group.
            QCOMPARE(config.getIntValue(QStringLiteral("Mode/mode")), 3);
            // A key found in neither file still reads as a single space.
            QCOMPARE(config.getValue(QStringLiteral("Wifi/port")), QStringLiteral(" "));
        }
        // Kept between runs, and the shipped file is untouched.
        ConfigFile again(program, user);
        QCOMPARE(again.getValue(QStringLiteral("Port/type")), QStringLiteral("Wifi"));
        QFile shipped(program);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        // The shipped file still holds its original line after the change, which shows the write
        // went only to the per-user file.
        QVERIFY(shipped.readAll().contains("type=LPT"));
    }

    // Which shipped file a program in prefix/bin takes: its own beside it, else the installed
    // layout's prefix/share/rureruvud/config.ini, which marks it installed (never written).
    void shippedFilePath_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("installed");
        const QString beside = QStringLiteral("bin/config.ini");
        const QString shared = QStringLiteral("share/rureruvud/config.ini");
        QTest::newRow("build tree") << QStringList{beside} << beside << false;
        QTest::newRow("installed") << QStringList{shared} << shared << true;
        QTest::newRow("both: beside wins") << QStringList{beside, shared} << beside << false;
        // With neither file present, the path beside the program is still returned so that it can
        // be created, and the installed flag stays false.
        QTest::newRow("none: beside, to be made") << QStringList() << beside << false;
    }
    void shippedFilePath()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QFETCH(bool, installed);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
        for (const QString &file : files) {
            QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(file)).absolutePath()));
            writeFile(dir.filePath(file), "[Mode]\nmode=0\n");
        }
        // Seeded with the opposite of the expected flag, so the comparison below proves that
        // shippedFilePath set it rather than leaving it as it was.
        bool isInstalled = !installed;
        // Gets the bin folder and returns a full path. The expected value is relative to the
        // temporary root: share/rureruvud/config.ini becomes <root>/share/rureruvud/config.ini, a
        // sibling of bin rather than a folder inside it.
        QCOMPARE(ConfigFile::shippedFilePath(dir.filePath(QStringLiteral("bin")), &isInstalled),
                 dir.filePath(expected));
        QCOMPARE(isInstalled, installed);
    }
};

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
