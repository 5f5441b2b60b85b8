#include "ciskip.h"
#include "filekinds.h"
#include "filemode.h"
#include "settingsfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// rureruvud-cfg's exit status, as its help gives it (the tool has no header to include).
constexpr int ExitOk = 0;    // success
constexpr int ExitError = 1; // any error, its message on stderr

} // namespace

// rureruvud-cfg as a child process: what it refuses to read and to write, each with a one-line
// reason, and the mode of what it writes.
class TestCfgTool : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    static Run cfg(const QStringList &args)
    {
        QProcess process;
        process.start(QStringLiteral(RRV_CFG), args);
        Run run;
        // A tool that blocks on its input is a failure, not a hang of the whole suite.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }

    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    // A file of the given kind at path: a pipe, a link to an endless device, or a sparse file
    // one byte over the settings-file cap.
    static bool makeInput(const QString &kind, const QString &path)
    {
        if (kind == "pipe")
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (kind == "endless device")
            return QFile::link(QStringLiteral("/dev/zero"), path);
        if (kind == "symbolic link loop")
            return FileKinds::make(kind, path).isEmpty();
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(SettingsFile::MaxFileSize + 1);
    }

    // The settings of a values object whose compact JSON is `size` bytes long.
    static QByteArray jsonOfSize(int size)
    {
        const int overhead = int(sizeof(R"({"v":""})") - 1);
        return QJsonDocument(QJsonObject{{"v", QString(size - overhead, QLatin1Char('a'))}})
            .toJson(QJsonDocument::Compact);
    }

private slots:
    void refusesInputThatIsNoBoundedRegularFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        for (const char *command : {"decode", "encode"}) {
            QTest::addRow("%s a pipe", command) << command << "pipe"
                                                << "not a regular file";
            QTest::addRow("%s an endless device", command) << command << "endless device"
                                                           << "not a regular file";
            QTest::addRow("%s a file over the cap", command) << command << "over the cap"
                                                             << "larger than 16 MiB";
            // Named as what it is, not as a file that does not exist.
            QTest::addRow("%s a symbolic link loop", command) << command << "symbolic link loop"
                                                              << "a symbolic link loop";
        }
    }
    void refusesInputThatIsNoBoundedRegularFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString input = dir.filePath(command == "decode" ? "in.cfg" : "in.json");
        QVERIFY(makeInput(kind, input));
        const QString output = dir.filePath("out.cfg");
        const Run run = command == "decode" ? cfg({command, input}) : cfg({command, input, output});
        QCOMPARE(run.exitCode, ExitError);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("rureruvud-cfg: " + input.toLocal8Bit() + ": "),
                 run.err.constData());
        QVERIFY2(run.err.contains(reason.toLocal8Bit()), run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(!QFile::exists(output));
    }

    // encode writes only what decode reads back: at the limit both work; beyond it encode
    // refuses with the reason and leaves an earlier file as it was.
    void encodeWritesOnlyWhatDecodeReads_data()
    {
        QTest::addColumn<int>("jsonSize");
        QTest::addColumn<bool>("written");
        QTest::newRow("at the limit") << SettingsFile::MaxJsonSize << true;
        QTest::newRow("one byte over") << SettingsFile::MaxJsonSize + 1 << false;
        QTest::newRow("1.3 MB") << 1300 * 1000 << false;
    }
    void encodeWritesOnlyWhatDecodeReads()
    {
        QFETCH(int, jsonSize);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString json = dir.filePath("values.json");
        const QString out = dir.filePath("out.cfg");
        QVERIFY(writeFile(json, jsonOfSize(jsonSize)));
        QVERIFY(SettingsFile::write(out, QJsonObject{{"earlier", "1"}}));
        const Run encoded = cfg({"encode", json, out});
        const Run decoded = cfg({"decode", out});
        QCOMPARE(decoded.exitCode, ExitOk);
        const QJsonObject back = QJsonDocument::fromJson(decoded.out).object();
        if (written) {
            QVERIFY2(encoded.exitCode == ExitOk, encoded.err.constData());
            QCOMPARE(back.value("v").toString().size(), jsonSize - 8);
        } else {
            QCOMPARE(encoded.exitCode, ExitError);
            QCOMPARE(QString::fromLocal8Bit(encoded.err),
                     QString("rureruvud-cfg: %1: not written: the settings take %2 bytes as "
                             "JSON, more than the 131072 bytes a settings file can hold\n")
                         .arg(out)
                         .arg(jsonSize));
            QCOMPARE(back, QJsonObject({{"earlier", "1"}}));
        }
    }

    // encode writes OUT.cfg only in place of a regular file (or the one a link names): whatever
    // else stands there is left as it was, with the reason, and nothing is written. Run as
    // root, "encode x.json /dev/null" used to leave a regular file in place of /dev/null.
    void encodeReplacesRegularFilesOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: written
        QTest::newRow("regular file") << "regular file" << QString();
        QTest::newRow("link to a regular file") << "link to a regular file" << QString();
        QTest::newRow("folder") << "folder"
                                << "a folder, not a file";
        QTest::newRow("named pipe") << "named pipe"
                                    << "not a regular file";
        QTest::newRow("socket") << "socket"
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
    void encodeReplacesRegularFilesOnly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (FileKinds::needsRoot(kind) && ::geteuid() != 0)
            RRV_SKIP_UNLESS_CI("needs root: a device node is made or written to");
        QTemporaryDir dir;
        const QString json = dir.filePath("values.json");
        QVERIFY(writeFile(json, R"({"darkness":"9"})"));
        if (kind == "/dev/null") {
            // The machine's own /dev/null is tried only once a device node of the test's own
            // has been refused: a tool that replaces devices must not break the machine.
            const QString guard = dir.filePath("guard.cfg");
            QVERIFY(FileKinds::make("character device", guard).isEmpty());
            QCOMPARE(cfg({"encode", json, guard}).exitCode, ExitError);
            QCOMPARE(FileKinds::typeAt(guard), mode_t(S_IFCHR));
        }
        const QString out = kind == "/dev/null" ? kind : dir.filePath("out.cfg");
        const QString made = FileKinds::make(kind, out);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        const mode_t typeBefore = FileKinds::typeAt(out);

        const Run run = cfg({"encode", json, out});
        if (reason.isEmpty()) {
            QVERIFY2(run.exitCode == ExitOk, run.err.constData());
            const Run decoded = cfg({"decode", out});
            QCOMPARE(QJsonDocument::fromJson(decoded.out).object(),
                     QJsonObject({{"darkness", "9"}}));
            QCOMPARE(FileKinds::typeAt(out), typeBefore);
            return;
        }
        QCOMPARE(run.exitCode, ExitError);
        QVERIFY2(run.err.startsWith(
                     QString("rureruvud-cfg: %1: not written: %2").arg(out, reason).toLocal8Bit()),
                 run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
        QCOMPARE(FileKinds::typeAt(out), typeBefore);
    }

    // What encode refuses, decode refuses too: a settings file holds text values only.
    void decodeRefusesWhatEncodeRefuses_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("number") << QJsonValue(18);
        QTest::newRow("true") << QJsonValue(true);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("list") << QJsonValue(QJsonArray{"a"});
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", "1"}});
    }
    void decodeRefusesWhatEncodeRefuses()
    {
        QFETCH(QJsonValue, value);
        QTemporaryDir dir;
        const QJsonObject values{{"darkness", "9"}, {"speed", value}};
        const QString json = dir.filePath("values.json");
        QVERIFY(writeFile(json, QJsonDocument(values).toJson()));
        const QString out = dir.filePath("out.cfg");
        const Run encoded = cfg({"encode", json, out});
        QCOMPARE(encoded.exitCode, ExitError);
        QCOMPARE(
            QString::fromLocal8Bit(encoded.err),
            QString("rureruvud-cfg: %1: the value of \"speed\" is not a JSON string\n").arg(json));
        QVERIFY(!QFile::exists(out));

        // The same values in a settings file made by another writer.
        const QString cfgFile = dir.filePath("typed.cfg");
        QVERIFY(SettingsFile::write(cfgFile, values));
        const Run decoded = cfg({"decode", "--show-secrets", cfgFile});
        QCOMPARE(decoded.exitCode, ExitError);
        QVERIFY(decoded.out.isEmpty());
        QCOMPARE(QString::fromLocal8Bit(decoded.err),
                 QString("rureruvud-cfg: %1: the value of \"speed\" is not a JSON string\n")
                     .arg(cfgFile));
    }

    // decode masks passwords and passphrases as rureruvud-cli values does, unless asked.
    void decodeMasksSecrets_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("shown");
        QTest::newRow("masked") << QStringList() << false;
        QTest::newRow("--show-secrets") << QStringList{"--show-secrets"} << true;
        QTest::newRow("--show-secrets after the file")
            << QStringList{"@", "--show-secrets"} << true;
    }
    void decodeMasksSecrets()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        const QString file = dir.filePath("secrets.cfg");
        const QJsonObject values{
            {"wifiPassword", "s3cret-one"}, {"apPassphrase", "s3cret-two"}, {"darkness", "9"}};
        QVERIFY(SettingsFile::write(file, values));
        QStringList args{"decode"};
        if (options.value(0) == "@")
            args << file << options.mid(1);
        else
            args << options << file;
        const Run run = cfg(args);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(printed.value("darkness").toString(), QStringLiteral("9"));
        if (shown) {
            QCOMPARE(printed, values);
        } else {
            QCOMPARE(printed.value("wifiPassword").toString(), QStringLiteral("***"));
            QCOMPARE(printed.value("apPassphrase").toString(), QStringLiteral("***"));
            QVERIFY(!run.out.contains("s3cret"));
            QCOMPARE(printed.size(), values.size());
        }
    }

    void encodeWritesAnOwnerOnlyFile()
    {
        QTemporaryDir dir;
        if (!FileMode::keptIn(dir.path()))
            QSKIP("this file system does not keep permission bits");
        const QString json = dir.filePath("values.json");
        QVERIFY(writeFile(json, R"({"wifiPassword":"secret","darkness":"9"})"));
        const QString out = dir.filePath("out.cfg");
        const Run run = cfg({"encode", json, out});
        QVERIFY2(run.exitCode == ExitOk, run.err.constData());
        QCOMPARE(FileMode::of(out), 0600);
    }
};

QTEST_GUILESS_MAIN(TestCfgTool)
#include "tst_cfg_tool.moc"
