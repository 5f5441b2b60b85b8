// rureruvud-cli history as a child process, on journals the test writes itself: the time line,
// one version, the difference of two, the exported copy, prune, masked secrets, a journal that
// cannot be used, and what does not belong on its command line.

#include "clisession.h"
#include "journal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int RunTimeoutMs = 60000;
constexpr int ExitJournal = 50; // CliHistory::ExitJournal, as scripts see it

// What one child run left behind; exitCode stays -1 and both streams stay empty when the run timed
// out or did not end with a normal exit, so every comparison on it fails instead of hanging.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // Parses all of standard output as one JSON document; empty or non-JSON output gives a null
    // document whose array() and object() come back empty, so the checks on them fail rather than
    // crash.
    QJsonDocument json() const { return QJsonDocument::fromJson(out); }
};

// Runs the program under test with the inherited environment, waits up to RunTimeoutMs, and only
// after it has finished reads its exit code and both output streams.
Run cli(const QStringList &args, const QString &dataHome)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The user's own journal is looked for here, never in the tester's home.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(env);
    // RRV_CLI must expand to a string literal, since QStringLiteral only takes literals; it names
    // the program every case runs.
    process.start(QStringLiteral(RRV_CLI), args);
    Run run;
    // Returns before reading anything, leaving the Run at its defaults.
    if (!process.waitForFinished(RunTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Builds one printer settings reply of three keys: speed and passphrase fill the val fields of
// print_speed and wifi_passphrase, while Label Width is 60, the same as its default. The arguments
// are spliced into the JSON as they are, so callers pass only text without quotes or backslashes.
QString reply(const QString &speed, const QString &passphrase)
{
    return QStringLiteral(R"([{"key":"print_speed","val":"%1","dflt":"4"},)"
                          R"({"key":"wifi_passphrase","val":"%2","dflt":""},)"
                          R"({"key":"Label Width","val":"60","dflt":"60"}])")
        .arg(speed, passphrase);
}

// Template that lays the three keys out on two sections, Print before Wireless; diffOfTwoVersions
// takes its row order, page and label columns from here.
const char *const Menu = R"({"template":[{"section":"Print","params":[
    {"key":"print_speed","ctrl":"number","label":"Speed","range":{"min":1,"max":8}},
    {"key":"Label Width","ctrl":"number","label":"Width"}]},
    {"section":"Wireless","params":[
    {"key":"wifi_passphrase","ctrl":"text","label":"Passphrase"}]}]})";

} // namespace

// All cases share one journal, built once in initTestCase, and look up the ids stored there; cases
// that change a journal work on an exported copy, so the shared one keeps its four entries for the
// rest.
class TstCliHistory : public QObject
{
    Q_OBJECT

private:
    // Temporary home for the whole run: every child gets it as XDG_DATA_HOME, and it holds the
    // shared journal and its copies.
    QTemporaryDir m_home;
    QString m_journal;
    // Ids the journal gave the four entries: m_first a Set on SN-A, m_other a failed Apply on
    // SN-B, m_second a backup of SN-A, m_firmware a firmware update of SN-B.
    qint64 m_first = 0;
    qint64 m_second = 0;
    qint64 m_other = 0;
    qint64 m_firmware = 0;

    // Puts history and --journal with the shared path in front of the case's own arguments.
    Run history(const QStringList &args) const
    {
        return cli(QStringList{QStringLiteral("history"), QStringLiteral("--journal"), m_journal} +
                       args,
                   m_home.path());
    }

private slots:
    // Writes four entries in a fixed order, each finished before the next starts. timeLine_data
    // expects them to get ids 1 to 4 in this order, and pruneKeepsTheNewest expects the last two
    // to be the newest.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_journal = m_home.filePath(QStringLiteral("work/journal.sqlite"));
        Journal journal;
        // Whatever is set here is what the list later reports as user and host, ops and desk-7, as
        // entryFields checks.
        journal.setOperator(QStringLiteral("ops"), QStringLiteral("desk-7"));
        QVERIFY(journal.open(m_journal));
        const Journal::PrinterIdentity a{"LX-400", "SN-A", "10.0.0.1", "tcp"};
        const Journal::PrinterIdentity b{"LX-400", "SN-B", "10.0.0.2", "tcp"};
        // The reply given at the start holds the values before the write, speed 4; the map given
        // at finish is what was written, so show reports values with 4 and written with 6.
        m_first = journal.beginWrite(a, Journal::Operation::Set,
                                     {reply("4", "correct horse"), QString::fromLatin1(Menu)});
        QVERIFY(journal.finishWrite(m_first, {{"print_speed", "6"}, {"wifi_passphrase", "x1"}},
                                    Journal::Outcome::Succeeded));
        // A failed write with its reason on the other printer, placed between the two versions of
        // SN-A, so it is the second entry of the list.
        m_other = journal.beginWrite(b, Journal::Operation::Apply,
                                     {reply("4", "other"), QString::fromLatin1(Menu)});
        QVERIFY(journal.finishWrite(m_other, {}, Journal::Outcome::Failed,
                                    QStringLiteral("No reply came from the printer")));
        // recordBackup reports through this flag whether the reply matched the last version; only
        // the returned id is checked here.
        bool unchanged = false;
        // The backup holds what the Set wrote, speed 6 and passphrase x1, so diffing m_first
        // against m_second gives exactly two changed keys.
        m_second =
            journal.recordBackup(a, {reply("6", "x1"), QString::fromLatin1(Menu)}, &unchanged);
        QVERIFY(m_second > m_other);
        // firmwareEntry reads back the file, size, target and version before given here, and the
        // version after given at finish.
        m_firmware = journal.beginFirmware(b, {"lx400-2.1.bin", 4096, "ab12", "wifi", "2.0", {}});
        QVERIFY(
            journal.finishFirmware(m_firmware, QStringLiteral("2.1"), Journal::Outcome::Succeeded));
    }

    void timeLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("all") << QStringList() << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("one printer by serial")
            << QStringList{"--printer", "SN-A"} << QList<qint64>{1, 3};
        QTest::newRow("one printer by address")
            << QStringList{"--printer", "10.0.0.2"} << QList<qint64>{2, 4};
    }

    void timeLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QList<qint64>, ids);
        const Run run = history(args);
        QCOMPARE(run.exitCode, 0);
        const QJsonArray entries = run.json().array();
        QList<qint64> got;
        for (const QJsonValue &entry : entries)
            got.append(entry[QStringLiteral("id")].toVariant().toLongLong());
        QCOMPARE(got, ids);
        const QJsonObject first = entries.first().toObject();
        // The full set of fields is checked on the first entry only; ids is never empty, so a
        // wrong list stops at the comparison above before entries.first() is reached.
        for (const char *field : {"id", "time", "serial", "model", "address", "portKind",
                                  "operation", "outcome", "user", "host"})
            QVERIFY2(first.contains(QLatin1String(field)), field);
    }

    // Picks entries from the unfiltered list by position: index 1 is the failed Apply on SN-B,
    // index 2 the backup of SN-A.
    void entryFields()
    {
        const QJsonArray entries = history({}).json().array();
        const QJsonObject failed = entries.at(1).toObject();
        QCOMPARE(failed[QStringLiteral("serial")].toString(), QStringLiteral("SN-B"));
        QCOMPARE(failed[QStringLiteral("operation")].toString(), QStringLiteral("apply"));
        QCOMPARE(failed[QStringLiteral("outcome")].toString(), QStringLiteral("failed"));
        QCOMPARE(failed[QStringLiteral("reason")].toString(),
                 QStringLiteral("No reply came from the printer"));
        QCOMPARE(failed[QStringLiteral("user")].toString(), QStringLiteral("ops"));
        QCOMPARE(failed[QStringLiteral("host")].toString(), QStringLiteral("desk-7"));
        // The time must parse as ISO 8601 with milliseconds.
        QVERIFY(QDateTime::fromString(failed[QStringLiteral("time")].toString(), Qt::ISODateWithMs)
                    .isValid());
        QCOMPARE(entries.at(2)[QStringLiteral("operation")].toString(), QStringLiteral("backup"));
    }

    void showMasksSecretsUnlessAsked_data()
    {
        QTest::addColumn<bool>("showSecrets");
        QTest::newRow("masked") << false;
        QTest::newRow("shown") << true;
    }

    // The Set entry holds both the values read before the write and the map that was written.
    // Without --show-secrets the passphrase is *** in both, while print_speed and Label Width come
    // through as they are.
    void showMasksSecretsUnlessAsked()
    {
        QFETCH(bool, showSecrets);
        QStringList args{QStringLiteral("show"), QString::number(m_first)};
        if (showSecrets)
            args << QStringLiteral("--show-secrets");
        const Run run = history(args);
        QCOMPARE(run.exitCode, 0);
        const QJsonObject version = run.json().object();
        QCOMPARE(version[QStringLiteral("id")].toVariant().toLongLong(), m_first);
        const QJsonObject values = version[QStringLiteral("values")].toObject();
        QCOMPARE(values[QStringLiteral("print_speed")].toString(), QStringLiteral("4"));
        QCOMPARE(values[QStringLiteral("Label Width")].toString(), QStringLiteral("60"));
        QCOMPARE(values[QStringLiteral("wifi_passphrase")].toString(),
                 showSecrets ? QStringLiteral("correct horse") : QStringLiteral("***"));
        const QJsonObject written = version[QStringLiteral("written")].toObject();
        QCOMPARE(written[QStringLiteral("print_speed")].toString(), QStringLiteral("6"));
        QCOMPARE(written[QStringLiteral("wifi_passphrase")].toString(),
                 showSecrets ? QStringLiteral("x1") : QStringLiteral("***"));
        // Searches the whole raw output: when masked, the real passphrase appears nowhere; when
        // shown, no mask is left anywhere.
        QVERIFY(!run.out.contains(showSecrets ? "***" : "correct horse"));
    }

    // From m_first to m_second the speed went from 4 to 6 and the passphrase from correct horse to
    // x1, while Label Width stayed 60, so exactly two rows come back. Versions that differ end
    // with ExitDifferent.
    void diffOfTwoVersions()
    {
        const Run run = history({QStringLiteral("diff"), QString::number(m_first),
                                 QString::number(m_second), QStringLiteral("--json")});
        QCOMPARE(run.exitCode, int(CliSession::ExitDifferent));
        const QJsonObject diff = run.json().object();
        QCOMPARE(diff[QStringLiteral("equal")].toBool(), false);
        const QJsonArray rows = diff[QStringLiteral("differences")].toArray();
        QCOMPARE(rows.size(), 2);
        // Form order of the versions' template: the print page, then the wireless one.
        QCOMPARE(rows.at(0)[QStringLiteral("key")].toString(), QStringLiteral("print_speed"));
        QCOMPARE(rows.at(0)[QStringLiteral("page")].toString(), QStringLiteral("Print"));
        QCOMPARE(rows.at(0)[QStringLiteral("label")].toString(), QStringLiteral("Speed"));
        QCOMPARE(rows.at(0)[QStringLiteral("a")].toString(), QStringLiteral("4"));
        QCOMPARE(rows.at(0)[QStringLiteral("b")].toString(), QStringLiteral("6"));
        // The passphrase row is masked on side a and flagged as deviceUnique.
        QCOMPARE(rows.at(1)[QStringLiteral("a")].toString(), QStringLiteral("***"));
        QVERIFY(rows.at(1)[QStringLiteral("deviceUnique")].toBool());

        // The same version twice: equal, exit code 0, an empty table.
        const Run same =
            history({QStringLiteral("diff"), QString::number(m_first), QString::number(m_first)});
        QCOMPARE(same.exitCode, 0);
        QVERIFY(same.out.isEmpty());
        // As a table, secrets shown when asked.
        const Run table = history({QStringLiteral("diff"), QString::number(m_first),
                                   QString::number(m_second), QStringLiteral("--show-secrets")});
        QCOMPARE(table.exitCode, int(CliSession::ExitDifferent));
        // Each table row holds key, page, label, a and b on a line of its own, with runs of spaces
        // between them.
        QVERIFY(QString::fromUtf8(table.out).contains(
            QRegularExpression(QStringLiteral("\nprint_speed +Print +Speed +4 +6\n"))));
        QVERIFY(table.out.contains("correct horse"));
    }

    // show on a firmware entry gives the update's details in place of values, and a diff that
    // takes it in is refused as a usage error.
    void firmwareEntry()
    {
        const Run run = history({QStringLiteral("show"), QString::number(m_firmware)});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject entry = run.json().object();
        QCOMPARE(entry[QStringLiteral("operation")].toString(), QStringLiteral("firmware"));
        const QJsonObject firmware = entry[QStringLiteral("firmware")].toObject();
        QCOMPARE(firmware[QStringLiteral("file")].toString(), QStringLiteral("lx400-2.1.bin"));
        QCOMPARE(firmware[QStringLiteral("size")].toInt(), 4096);
        QCOMPARE(firmware[QStringLiteral("target")].toString(), QStringLiteral("wifi"));
        QCOMPARE(firmware[QStringLiteral("versionBefore")].toString(), QStringLiteral("2.0"));
        QCOMPARE(firmware[QStringLiteral("versionAfter")].toString(), QStringLiteral("2.1"));
        QVERIFY(!entry.contains(QStringLiteral("values")));
        // It holds no settings to compare.
        const Run diff = history(
            {QStringLiteral("diff"), QString::number(m_other), QString::number(m_firmware)});
        QCOMPARE(diff.exitCode, int(CliSession::ExitUsage));
        QVERIFY2(diff.err.contains("holds no settings"), diff.err.constData());
    }

    // Without --show-secrets, export reports the number of versions it copied, all four, and that
    // their secrets were masked.
    void exportedCopyWithoutSecrets()
    {
        const QString copy = m_home.filePath(QStringLiteral("backup.sqlite"));
        const Run run = history({QStringLiteral("export"), copy});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.json()[QStringLiteral("versions")].toInt(), 4);
        QCOMPARE(run.json()[QStringLiteral("secretsMasked")].toBool(), true);
        // The copy reads like the journal, and has no secret to give even when asked.
        const Run shown = cli({QStringLiteral("history"), QStringLiteral("--journal"), copy,
                               QStringLiteral("show"), QString::number(m_first),
                               QStringLiteral("--show-secrets")},
                              m_home.path());
        QCOMPARE(shown.exitCode, 0);
        QCOMPARE(
            shown.json()[QStringLiteral("values")][QStringLiteral("wifi_passphrase")].toString(),
            QStringLiteral("***"));
        // The copy reports its own secretsMasked flag, and plain values such as speed 4 survive
        // the masking.
        QCOMPARE(shown.json()[QStringLiteral("secretsMasked")].toBool(), true);
        QCOMPARE(shown.json()[QStringLiteral("values")][QStringLiteral("print_speed")].toString(),
                 QStringLiteral("4"));
    }

    // The exported copy starts with ids 1 to 4; --keep 1 removes 1 and 2 and keeps 3 and 4, the
    // newest entry of SN-A and the newest of SN-B.
    void pruneKeepsTheNewest()
    {
        // On a copy, so that the other cases keep their versions.
        const QString copy = m_home.filePath(QStringLiteral("prune.sqlite"));
        // The case stops here if the copy could not be made, before prune touches anything.
        QCOMPARE(
            history({QStringLiteral("export"), copy, QStringLiteral("--show-secrets")}).exitCode,
            0);
        const Run run =
            cli({QStringLiteral("history"), QStringLiteral("--journal"), copy,
                 QStringLiteral("prune"), QStringLiteral("--keep"), QStringLiteral("1")},
                m_home.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.json()[QStringLiteral("removed")].toInt(), 2);
        QCOMPARE(run.json()[QStringLiteral("kept")].toInt(), 2);
        const Run left =
            cli({QStringLiteral("history"), QStringLiteral("--journal"), copy}, m_home.path());
        QCOMPARE(left.json().array().size(), 2);
        QCOMPARE(left.json().array().at(0)[QStringLiteral("id")].toVariant().toLongLong(),
                 m_second);
        QCOMPARE(left.json().array().at(1)[QStringLiteral("id")].toVariant().toLongLong(),
                 m_firmware);
    }

    // With XDG_DATA_HOME pointing at a fresh empty folder, the list is an empty array with exit
    // code 0 and the folder stays empty. Once a journal is written at
    // Rureruvud/Rureruvud/journal.sqlite under that folder, the same command lists its one entry.
    void theUsersOwnJournal()
    {
        // Without --journal: the user's data folder, where nothing is made by reading.
        QTemporaryDir home;
        const Run empty = cli({QStringLiteral("history")}, home.path());
        QCOMPARE(empty.exitCode, 0);
        QCOMPARE(empty.json().array().size(), 0);
        QVERIFY(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        {
            Journal journal;
            QVERIFY(
                journal.open(home.filePath(QStringLiteral("Rureruvud/Rureruvud/journal.sqlite"))));
            // The entry is only begun and never finished, yet the list still counts it.
            QVERIFY(journal.beginWrite({"LX-400", "SN-Z", "10.0.0.9", "tcp"},
                                       Journal::Operation::Save,
                                       {reply("4", "x"), QString::fromLatin1(Menu)}) > 0);
        }
        const Run found = cli({QStringLiteral("history")}, home.path());
        QCOMPARE(found.exitCode, 0);
        QCOMPARE(found.json().array().size(), 1);
    }

    // Rows with content have it written to damaged.sqlite: 21 bytes repeated 300 times, 6300 bytes
    // of plain text. An empty content uses the shared journal instead, where id 99 was never made,
    // so show 99 ends with exit code 1.
    void journalThatCannotBeUsed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QByteArray text = QByteArray("not a journal at all\n").repeated(300);
        QTest::newRow("damaged, list")
            << text << QStringList() << ExitJournal << QStringLiteral("is damaged");
        QTest::newRow("damaged, prune") << text << QStringList{"prune", "--keep", "2"}
                                        << ExitJournal << QStringLiteral("is damaged");
        QTest::newRow("no such version")
            << QByteArray() << QStringList{"show", "99"} << 1 << QStringLiteral("no version 99");
    }

    void journalThatCannotBeUsed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // Falls back to the shared journal when the row gives no content.
        QString path = m_journal;
        if (!content.isEmpty()) {
            path = m_home.filePath(QStringLiteral("damaged.sqlite"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const Run run =
            cli(QStringList{QStringLiteral("history"), QStringLiteral("--journal"), path} + args,
                m_home.path());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        // A refused journal prints nothing on standard output, and the damaged file must still
        // match what was written byte for byte, so neither list nor prune changed it.
        QVERIFY(run.out.isEmpty());
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
    }

    // Each row is a full command line and the text its usage error must contain. Options of other
    // commands are refused under history, a flag of one history subcommand is refused on another,
    // and --printer is refused outside history.
    void commandLineThatDoesNotBelong_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("a port") << QStringList{"history", "--tcp", "10.0.0.1"}
                                << QStringLiteral("--tcp does not belong");
        QTest::newRow("a fleet") << QStringList{"history", "--hosts", "hosts.txt"}
                                 << QStringLiteral("--hosts does not belong");
        QTest::newRow("no journal") << QStringList{"history", "--no-journal"}
                                    << QStringLiteral("--no-journal does not belong");
        QTest::newRow("unknown") << QStringList{"history", "restore", "1"}
                                 << QStringLiteral("Unknown history command");
        QTest::newRow("show without id")
            << QStringList{"history", "show"} << QStringLiteral("Wrong number of arguments");
        QTest::newRow("show of no number")
            << QStringList{"history", "show", "x"} << QStringLiteral("needs a version id");
        QTest::newRow("diff of one")
            << QStringList{"history", "diff", "1"} << QStringLiteral("Wrong number of arguments");
        QTest::newRow("prune without keep")
            << QStringList{"history", "prune"} << QStringLiteral("needs --keep N");
        QTest::newRow("prune keeping none")
            << QStringList{"history", "prune", "--keep", "0"} << QStringLiteral("1 or more");
        QTest::newRow("keep elsewhere") << QStringList{"history", "--keep", "3"}
                                        << QStringLiteral("--keep belongs to history prune");
        QTest::newRow("printer with show") << QStringList{"history", "show", "1", "--printer", "A"}
                                           << QStringLiteral("--printer belongs");
        QTest::newRow("json with show")
            << QStringList{"history", "show", "1", "--json"} << QStringLiteral("--json belongs");
        QTest::newRow("secrets with the list")
            << QStringList{"history", "--show-secrets"} << QStringLiteral("--show-secrets belongs");
        QTest::newRow("a journal that is not there")
            << QStringList{"history", "--journal", "/nonexistent/journal.sqlite"}
            << QStringLiteral("does not exist");
        QTest::newRow("printer without history")
            << QStringList{"info", "--tcp", "127.0.0.1:1", "--printer", "A"}
            << QStringLiteral("--printer belongs to the history command");
    }

    void commandLineThatDoesNotBelong()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run run = cli(args, m_home.path());
        // Every row must end with ExitUsage, with its message on standard error.
        QCOMPARE(run.exitCode, int(CliSession::ExitUsage));
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    }
};

QTEST_GUILESS_MAIN(TstCliHistory)
#include "tst_clihistory.moc"
