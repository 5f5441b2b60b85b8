// Journals of every earlier schema, as those programs wrote them (fixtures/journal-schema-N.sql),
// are brought up to this one when opened, keep every version, and take new ones; a step that
// fails leaves the file as it was.

#include "journal.h"
#include "journalfixture.h"
#include "journalschema.h"
#include "testpaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace JournalFixture;

namespace {

// Runs a dump of sqlite3 (one statement a line, "--" comments) into a new file.
bool load(const QString &script, const QString &path)
{
    QFile file(script);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Raw raw(path);
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (!raw.exec(line)) {
            qWarning("fixture statement failed: %s", qPrintable(line.left(80)));
            return false;
        }
    }
    return true;
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

QString fixture(int schema)
{
    return testSourceDir() +
           QStringLiteral("/tests/history/fixtures/journal-schema-%1.sql").arg(schema);
}

} // namespace

class TstJournalSchema : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void everyEarlierSchemaHasItsFixture()
    {
        QCOMPARE(JournalSchema::latest(), Journal::SchemaVersion);
        for (int schema = 1; schema < Journal::SchemaVersion; ++schema)
            QVERIFY2(QFile::exists(fixture(schema)), qPrintable(fixture(schema)));
    }

    void broughtUpKeepingEverything_data()
    {
        QTest::addColumn<int>("schema");
        for (int schema = 1; schema < Journal::SchemaVersion; ++schema)
            QTest::addRow("from schema %d", schema) << schema;
    }

    void broughtUpKeepingEverything()
    {
        QFETCH(int, schema);
        const QString path = m_dir.filePath(QStringLiteral("from-%1.sqlite").arg(schema));
        QVERIFY(load(fixture(schema), path));
        {
            Raw raw(path);
            QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), schema);
        }
        // Reading brings it up as well: the file is the user's, of a program since updated.
        Journal journal;
        QVERIFY2(journal.open(path, Journal::OpenMode::ExistingOnly),
                 qPrintable(journal.lastError().text));
        {
            Raw raw(path);
            QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(),
                     Journal::SchemaVersion);
            QCOMPARE(raw.value(QStringLiteral("PRAGMA integrity_check")).toString(),
                     QStringLiteral("ok"));
        }

        // The fixture's four entries, each as it was written.
        const QList<Journal::Entry> entries = journal.entries();
        QCOMPARE(entries.size(), 4);
        const QStringList operations{"set", "import", "backup", "reset"};
        const QStringList outcomes{"ok", "failed", "ok", "pending"};
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries.at(i).id, qint64(i + 1));
            QCOMPARE(entries.at(i).operation, operations.at(i));
            QCOMPARE(entries.at(i).outcome, outcomes.at(i));
            QCOMPARE(entries.at(i).user, QStringLiteral("ops"));
            Journal::Version version;
            QVERIFY(journal.version(entries.at(i).id, &version));
            QVERIFY(version.values.valuesReply.contains(QLatin1String("correct horse")));
            QVERIFY(version.values.templateText.contains(QLatin1String("Print-Speed")));
        }
        QCOMPARE(entries.at(1).reason, QStringLiteral("No reply came from the printer"));
        QCOMPARE(entries.at(1).printer.serialNumber, QString());
        QCOMPARE(entries.at(1).printer.address, QStringLiteral("/dev/ttyS0"));
        Journal::Version first;
        QVERIFY(journal.version(1, &first));
        QCOMPARE(first.written.value(QStringLiteral("wlan.passphrase")).toString(),
                 QStringLiteral("battery staple"));
        QCOMPARE(journal.printers().size(), 2);

        // Its printers are the same printers (the latest version of this one holds these
        // values), and it takes what this schema brought.
        bool unchanged = false;
        QCOMPARE(journal.recordBackup(printer("SN-0001", "10.1.2.4"), snapshot("6.5"), &unchanged),
                 qint64(4));
        QVERIFY(unchanged);
        const qint64 next = journal.beginFirmware(printer("SN-0001"),
                                                  {"fw.bin", 10, "00", "printer", "V1", QString()});
        QCOMPARE(next, qint64(5));
        QCOMPARE(journal.printers().size(), 2);

        // Opened again, nothing more is done.
        journal.close();
        const QByteArray before = fileHash(path);
        Journal again;
        QVERIFY(again.open(path, Journal::OpenMode::ExistingOnly));
        again.close();
        QCOMPARE(fileHash(path), before);
    }

    void failedStepLeavesTheFileAsItWas()
    {
        // The journal has a step to fail since schema 2; this case can never be passed over.
        static_assert(Journal::SchemaVersion >= 2, "a failed step needs a step");
        const int schema = Journal::SchemaVersion - 1;
        const QString path = m_dir.filePath(QStringLiteral("failing.sqlite"));
        QVERIFY(load(fixture(schema), path));
        {
            // Something of the last step's is there already: the step cannot run.
            Raw raw(path);
            QVERIFY(raw.exec(QStringLiteral("CREATE TABLE firmware (x)")));
            QVERIFY(raw.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
        }
        const QByteArray before = fileHash(path);
        Journal journal;
        QVERIFY(!journal.open(path));
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::Failed);
        journal.close();
        QCOMPARE(fileHash(path), before);
        Raw raw(path);
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), schema);
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM versions")).toInt(), 4);
    }
};

QTEST_GUILESS_MAIN(TstJournalSchema)
#include "tst_journalschema.moc"
