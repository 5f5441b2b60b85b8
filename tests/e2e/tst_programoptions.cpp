/*
 * Runs each of the five programs as a child process with --version, --help or an unknown option,
 * then checks its exit code, its output and that its temporary home stays empty. run() keeps each
 * child apart from the machine: home and XDG folders point into a fresh temporary folder, the
 * display variables are removed, and a 20-second wait limits any program that does not end.
 * programs() fills the one table that the three _data functions share, so each test function runs
 * once for each program.
 */
#include "rureruvudversion.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// Every program answers --version with the project's one version and --help with its usage,
// exits 0 and starts nothing: no window, no server, no log file.
class TestProgramOptions : public QObject
{
    Q_OBJECT

private:
    // exitCode stays -1 when the child timed out and was killed, and becomes -2 when it ended
    // abnormally; in both cases out and err are left empty or partial.
    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    static Run run(const QString &program, const QStringList &args, const QString &home)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Whatever a program would write for its user lands here, where the test can see it.
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        // The runtime folder is the home itself, so any socket or lock a program makes there also
        // fails the emptiness check.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        // No display: help and version must not need one.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.start(program, args);
        Run result;
        // A program that starts its window or its server instead would never end by itself.
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        // A crash maps to -2, so it fails both the "== 0" checks and unknownOptionIsAnError's ">
        // 0" check, just as a timeout's -1 does.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    static void programs(const char *option)
    {
        const struct
        {
            const char *path;
            const char *name;
        } rows[] = {
            {RRV_APP, "Rureruvud"},
            {RRV_CLI, "rureruvud-cli"},
            {RRV_CFG, "rureruvud-cfg"},
            {RRV_SIM, "rureruvud-printer-sim"},
            {RRV_PIPE_STUB, "rureruvud-pipe-stub"},
        };
        // Each row is named like "rureruvud-cli --version" and carries the path and the name, in
        // the column order that each _data function declares.
        for (const auto &row : rows)
            QTest::addRow("%s %s", row.name, option)
                << QString::fromLocal8Bit(row.path) << row.name;
    }

private slots:
    void version_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        programs("--version");
    }
    void version()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QTemporaryDir home;
        const Run result = run(program, {QStringLiteral("--version")}, home.path());
        QVERIFY2(result.exitCode == 0, result.err.constData());
        // Standard output must be exactly the name, one space, the version and one newline, with
        // nothing before or after it.
        QCOMPARE(QString::fromLocal8Bit(result.out),
                 QStringLiteral("%1 %2\n").arg(name, QLatin1String(Rureruvud::Version)));
        // Any configuration, data, log or runtime file the program made would show up in this
        // listing.
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void help_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        programs("--help");
    }
    void help()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QTemporaryDir home;
        const Run result = run(program, {QStringLiteral("--help")}, home.path());
        QVERIFY2(result.exitCode == 0, result.err.constData());
        const QString text = QString::fromLocal8Bit(result.out);
        QVERIFY2(text.startsWith(QStringLiteral("Usage: ")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("--version")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("--help")), qPrintable(text));
        // The window's help names its start commands and its log switch.
        if (name == QLatin1String("Rureruvud")) {
            QVERIFY(text.contains(QStringLiteral("autoConnectNetwork HOST")));
            QVERIFY(text.contains(QStringLiteral("--verbose")));
        }
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The window's options come before its command; what follows the command is the command's.
    void windowHelpOnlyBeforeTheCommand()
    {
        QTemporaryDir home;
        // Both switches are window options given before any command, so the short -h still prints
        // the usage even after --verbose.
        const Run result = run(QStringLiteral(RRV_APP),
                               {QStringLiteral("--verbose"), QStringLiteral("-h")}, home.path());
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.startsWith("Usage: "));
    }

    void unknownOptionIsAnError_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        // The option only names the rows here; the test passes its own arguments.
        programs("--no-such-option");
    }
    void unknownOptionIsAnError()
    {
        QFETCH(QString, program);
        QTemporaryDir home;
        // Qt's -platform offscreen is given so that a failing exit from a GUI program cannot come
        // from the missing display alone.
        const Run result = run(program,
                               {QStringLiteral("--no-such-option"), QStringLiteral("-platform"),
                                QStringLiteral("offscreen")},
                               home.path());
        // Requiring a positive exit code rules out the -1 of a timeout and the -2 of a crash.
        QVERIFY2(result.exitCode > 0, result.out.constData());
        QVERIFY2(result.err.contains("no-such-option"), result.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestProgramOptions)
#include "tst_programoptions.moc"
