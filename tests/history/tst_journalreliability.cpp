// The journal shared by programs that run at once and end badly: ten writers at once lose
// nothing, a writer killed in the middle of a write leaves every version committed before it,
// and a writer that runs out of disk space adds nothing and spoils nothing.

#include "journal.h"
#include "journalfixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

using namespace JournalFixture;

namespace {

constexpr int ProcessTimeoutMs = 120000;

QStringList writerArgs(const QString &journal, const QString &serial, int versions)
{
    return {journal, QStringLiteral("--serial"), serial, QStringLiteral("--versions"),
            QString::number(versions)};
}

// The ids a writer reported as committed.
QList<qint64> committedIds(const QByteArray &output)
{
    QList<qint64> ids;
    static const QRegularExpression line(QStringLiteral("^committed (\\d+)$"),
                                         QRegularExpression::MultilineOption);
    auto it = line.globalMatch(QString::fromLatin1(output));
    while (it.hasNext())
        ids.append(it.next().captured(1).toLongLong());
    return ids;
}

QString integrity(const QString &path)
{
    Raw raw(path);
    return raw.value(QStringLiteral("PRAGMA integrity_check")).toString();
}

} // namespace

class TstJournalReliability : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString journalPath() const { return m_dir.filePath(QStringLiteral("journal.sqlite")); }

private slots:
    void cleanup()
    {
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.filePath(name));
    }

    void tenWritersAtOnceLoseNothing()
    {
        constexpr int Writers = 10;
        constexpr int VersionsEach = 20;
        // They start together on a journal that does not exist yet: its making is raced too.
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 0; w < Writers; ++w) {
            auto process = std::make_unique<QProcess>();
            QStringList args =
                writerArgs(journalPath(), QStringLiteral("W%1").arg(w), VersionsEach);
            // Ten take turns: a write waits for nine others at most.
            args << QStringLiteral("--busy-timeout") << QStringLiteral("30000");
            process->start(QStringLiteral(RRV_JOURNAL_WRITER), args);
            writers.push_back(std::move(process));
        }
        QSet<qint64> reported;
        for (auto &process : writers) {
            QVERIFY(process->waitForFinished(ProcessTimeoutMs));
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
            const QList<qint64> ids = committedIds(process->readAllStandardOutput());
            QCOMPARE(ids.size(), VersionsEach);
            for (qint64 id : ids)
                reported.insert(id);
        }
        QCOMPARE(reported.size(), Writers * VersionsEach);

        Journal journal;
        QVERIFY(journal.open(journalPath(), Journal::OpenMode::ExistingOnly));
        QCOMPARE(journal.printers().size(), Writers);
        for (const Journal::Printer &printer : journal.printers())
            QCOMPARE(printer.versions, VersionsEach);
        const QList<Journal::Entry> entries = journal.entries();
        QCOMPARE(entries.size(), Writers * VersionsEach);
        // Each writer's versions in its own order, each finished, each with its own values.
        QHash<QString, int> next;
        for (const Journal::Entry &entry : entries) {
            QVERIFY(reported.contains(entry.id));
            QCOMPARE(entry.outcome, QStringLiteral("ok"));
            Journal::Version version;
            QVERIFY(journal.version(entry.id, &version));
            const int n = next[entry.printer.serialNumber]++;
            QCOMPARE(version.written.value(QStringLiteral("Print-Speed")).toString(),
                     QStringLiteral("%1.0").arg(n));
            QVERIFY(version.values.valuesReply.contains(QStringLiteral("\"%1.0\"").arg(n)));
        }
        QCOMPARE(integrity(journalPath()), QStringLiteral("ok"));
    }

    void killedInTheMiddleOfAWrite_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("fourthBegun"); // the fourth write's version was committed
        QTest::newRow("printer row written") << QStringLiteral("printer") << false;
        QTest::newRow("values stored") << QStringLiteral("content") << false;
        QTest::newRow("version inserted") << QStringLiteral("version") << false;
        QTest::newRow("about to commit") << QStringLiteral("commit") << false;
        QTest::newRow("outcome written, not committed") << QStringLiteral("finish") << true;
    }

    void killedInTheMiddleOfAWrite()
    {
        QFETCH(QString, step);
        QFETCH(bool, fourthBegun);
        constexpr int Committed = 3;
        QProcess writer;
        QStringList args = writerArgs(journalPath(), QStringLiteral("K"), 10);
        // Every version of the ones before differs, so the killed one stores new values too.
        args << QStringLiteral("--kill-at") << step << QStringLiteral("--kill-after")
             << QString::number(Committed) << QStringLiteral("--items") << QStringLiteral("50");
        writer.start(QStringLiteral(RRV_JOURNAL_WRITER), args);
        QVERIFY(writer.waitForFinished(ProcessTimeoutMs));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        const QList<qint64> ids = committedIds(writer.readAllStandardOutput());
        QCOMPARE(ids.size(), Committed);

        // The journal opens and holds every committed version, whole.
        QCOMPARE(integrity(journalPath()), QStringLiteral("ok"));
        Journal journal;
        QVERIFY2(journal.open(journalPath()), qPrintable(journal.lastError().text));
        const QList<Journal::Entry> entries = journal.entries();
        QCOMPARE(entries.size(), Committed + (fourthBegun ? 1 : 0));
        for (int i = 0; i < Committed; ++i) {
            QCOMPARE(entries.at(i).id, ids.at(i));
            QCOMPARE(entries.at(i).outcome, QStringLiteral("ok"));
            Journal::Version version;
            QVERIFY(journal.version(ids.at(i), &version));
            QCOMPARE(version.written.value(QStringLiteral("Print-Speed")).toString(),
                     QStringLiteral("%1.0").arg(i));
        }
        if (fourthBegun)
            QCOMPARE(entries.last().outcome, QStringLiteral("pending"));
        // Nothing half-made is left: no values without a version.
        Raw raw(journalPath());
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM contents")).toInt(),
                 entries.size());
        // And it takes the next write.
        QVERIFY(journal.beginWrite(printer(QStringLiteral("K")), Journal::Operation::Save,
                                   snapshot()) > ids.last());
    }

    void killedAtAnyMoment()
    {
        // Not at a chosen point this time: wherever the writer is when the signal comes.
        constexpr int Seen = 20;
        QProcess writer;
        QStringList args = writerArgs(journalPath(), QStringLiteral("R"), 100000);
        args << QStringLiteral("--items") << QStringLiteral("20");
        writer.start(QStringLiteral(RRV_JOURNAL_WRITER), args);
        QByteArray output;
        while (committedIds(output).size() < Seen) {
            QVERIFY(writer.waitForReadyRead(ProcessTimeoutMs));
            output += writer.readAllStandardOutput();
        }
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(ProcessTimeoutMs));
        output += writer.readAllStandardOutput();
        const QList<qint64> ids = committedIds(output);

        QCOMPARE(integrity(journalPath()), QStringLiteral("ok"));
        Journal journal;
        QVERIFY(journal.open(journalPath()));
        QSet<qint64> kept;
        for (const Journal::Entry &entry : journal.entries())
            kept.insert(entry.id);
        for (qint64 id : ids) {
            QVERIFY(kept.contains(id));
            Journal::Version version;
            QVERIFY(journal.version(id, &version));
            QCOMPARE(version.entry.outcome, QStringLiteral("ok"));
        }
        // A version committed after its line was printed is fine; one more at most.
        QVERIFY(kept.size() <= ids.size() + 1);
    }

    void fullDiskAddsNothingAndSpoilsNothing()
    {
        qint64 kept = 0;
        {
            Journal journal;
            QVERIFY(journal.open(journalPath()));
            kept = journal.beginWrite(printer(QStringLiteral("F")), Journal::Operation::Save,
                                      snapshot());
            QVERIFY(kept > 0);
        }
        // The writer may not make any file longer than three pages: its WAL file, where a write
        // goes first, has room for far less than the thousand new values of its write need.
        constexpr int FileSizeLimit = 3 * 4096;
        QProcess writer;
        QStringList args = writerArgs(journalPath(), QStringLiteral("F"), 1);
        args << QStringLiteral("--items") << QStringLiteral("1000")
             << QStringLiteral("--file-size-limit") << QString::number(FileSizeLimit);
        writer.start(QStringLiteral(RRV_JOURNAL_WRITER), args);
        QVERIFY(writer.waitForFinished(ProcessTimeoutMs));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 2);
        const QByteArray err = writer.readAllStandardError();
        QVERIFY2(err.startsWith("error Full") || err.startsWith("error Failed"), err.constData());
        QVERIFY2(err.contains("Nothing was added"), err.constData());

        QCOMPARE(integrity(journalPath()), QStringLiteral("ok"));
        Journal journal;
        QVERIFY(journal.open(journalPath()));
        QCOMPARE(journal.entries().size(), 1);
        Journal::Version version;
        QVERIFY(journal.version(kept, &version));
        // With room again, the same write goes in.
        QProcess again;
        QStringList againArgs = writerArgs(journalPath(), QStringLiteral("F"), 1);
        againArgs << QStringLiteral("--items") << QStringLiteral("1000");
        again.start(QStringLiteral(RRV_JOURNAL_WRITER), againArgs);
        QVERIFY(again.waitForFinished(ProcessTimeoutMs));
        QCOMPARE(again.exitCode(), 0);
        QCOMPARE(journal.entries().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TstJournalReliability)
#include "tst_journalreliability.moc"
