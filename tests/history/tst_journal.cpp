// The history journal's store: what a version holds, what is kept once, which printer a version
// belongs to, backups that change nothing, pruning, the exported copy, and journals it must not
// use (damaged, foreign, newer, locked) left exactly as they were.

#include "ciskip.h"
#include "filemode.h"
#include "journal.h"
#include "journalfixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace JournalFixture;

namespace {

// SHA-256 of the whole file, used to show that a file was left unchanged; a file that cannot be
// opened gives an empty array, so two unreadable files compare equal.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Copies the array backwards; the iterator is decremented before each read because end() points
// past the last element.
QJsonArray reversed(const QJsonArray &entries)
{
    QJsonArray out;
    for (auto it = entries.end(); it != entries.begin();)
        out.append(*--it);
    return out;
}

// The values of a reply text as key -> val.
QMap<QString, QString> valuesOf(const QString &reply)
{
    QMap<QString, QString> out;
    // A reply that is no JSON array gives an empty map, and a key given twice keeps its last
    // value, since QMap::insert replaces.
    const QJsonArray entries = QJsonDocument::fromJson(reply.toUtf8()).array();
    for (const QJsonValue &entry : entries)
        out.insert(entry[QStringLiteral("key")].toString(),
                   entry[QStringLiteral("val")].toString());
    return out;
}

} // namespace

// Tests the Journal store against real SQLite files, checking them also through Raw and plain file
// reads.
class TstJournal : public QObject
{
    Q_OBJECT

private:
    // Removed with its files when the test object is destroyed.
    QTemporaryDir m_dir;
    // Tests use journal.sqlite in the temporary directory unless they name another file.
    QString path(const QString &name = QStringLiteral("journal.sqlite")) const
    {
        return m_dir.filePath(name);
    }

private slots:
    // Every test writes into m_dir, so none can run without it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Removes every file, hidden ones included, after each test, so the next starts with no
    // journal, -wal file or copy, and its ids start again at 1.
    void cleanup()
    {
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.filePath(name));
    }

    void newJournalIsOwnerOnlyWalAndCurrent()
    {
        Journal journal;
        QVERIFY2(journal.open(path()), qPrintable(journal.lastError().text));
        QVERIFY(journal.beginWrite(printer(), Journal::Operation::Save, snapshot()) > 0);
        // File modes are only compared where FileMode::keptIn reports that this directory keeps
        // permission bits.
        if (FileMode::keptIn(m_dir.path())) {
            QCOMPARE(FileMode::of(path()), 0600);
            QCOMPARE(FileMode::of(path() + QStringLiteral("-wal")), 0600);
        }
        Raw raw(path());
        QCOMPARE(raw.value(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("wal"));
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), Journal::SchemaVersion);
        QCOMPARE(raw.value(QStringLiteral("PRAGMA application_id")).toInt(),
                 Journal::ApplicationId);
    }

    void existingFileIsMadeOwnerOnly()
    {
        // Where permission bits are not kept there is nothing to check.
        if (!FileMode::keptIn(m_dir.path()))
            RRV_SKIP_UNLESS_CI("this file system keeps no permission bits");
        {
            Journal journal;
            QVERIFY(journal.open(path()));
        }
        // Mode 0644, so group and others may read; opening the journal again must take those bits
        // away.
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
        Journal journal;
        QVERIFY(journal.open(path()));
        QCOMPARE(FileMode::of(path()), 0600);
    }

    void writeRecordsBeforeValuesThenOutcome()
    {
        Journal journal;
        journal.setOperator(QStringLiteral("ops"), QStringLiteral("desk-7"));
        QVERIFY(journal.open(path()));
        const Journal::Snapshot before = snapshot(QStringLiteral("4.0"));
        // beginWrite stores the values from before the write at once, and the version stays
        // pending until finishWrite.
        const qint64 id = journal.beginWrite(printer(), Journal::Operation::Set, before);
        QVERIFY2(id > 0, qPrintable(journal.lastError().text));

        Journal::Version pending;
        QVERIFY(journal.version(id, &pending));
        QCOMPARE(pending.entry.outcome, QStringLiteral("pending"));
        // A pending version has nothing written yet.
        QVERIFY(pending.written.isEmpty());

        const QJsonObject written{{"Print-Speed", "6.5"}};
        QVERIFY(journal.finishWrite(id, written, Journal::Outcome::Succeeded));

        Journal::Version version;
        QVERIFY(journal.version(id, &version));
        QCOMPARE(version.entry.id, id);
        QCOMPARE(version.entry.operation, QStringLiteral("set"));
        QCOMPARE(version.entry.outcome, QStringLiteral("ok"));
        QCOMPARE(version.entry.user, QStringLiteral("ops"));
        QCOMPARE(version.entry.host, QStringLiteral("desk-7"));
        QCOMPARE(version.entry.printer.model, QStringLiteral("LX-400"));
        QCOMPARE(version.entry.printer.serialNumber, QStringLiteral("SN-0001"));
        QCOMPARE(version.entry.printer.address, QStringLiteral("10.1.2.3"));
        QCOMPARE(version.entry.printer.portKind, QStringLiteral("tcp"));
        // The time is kept in UTC and must be within a minute of now.
        QVERIFY(qAbs(version.entry.time.msecsTo(QDateTime::currentDateTimeUtc())) < 60000);
        // The values the write replaced, the passphrase included (a restore needs it), and the
        // template as the same document.
        QCOMPARE(valuesOf(version.values.valuesReply), values(QStringLiteral("4.0")));
        // Compared as parsed JSON documents, so a template stored with other spacing or key order
        // still matches.
        QCOMPARE(QJsonDocument::fromJson(version.values.templateText.toUtf8()),
                 QJsonDocument::fromJson(menu().toUtf8()));
        QCOMPARE(version.written, written);
        QVERIFY(!version.secretsMasked);

        // A write is finished once.
        QVERIFY(!journal.finishWrite(id, written, Journal::Outcome::Failed));
        // Finishing a second time is refused as NotFound, just like an id that never existed.
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::NotFound);
        QVERIFY(!journal.finishWrite(id + 100, written, Journal::Outcome::Failed));
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::NotFound);
    }

    void firmwareUpdateOnTheTimeLine()
    {
        Journal journal;
        QVERIFY(journal.open(path()));
        const qint64 before = journal.beginWrite(printer(), Journal::Operation::Save, snapshot());
        // In order: file name, size, SHA-256, target, version before and version after, the last
        // one empty until the update finishes.
        const Journal::Firmware image{QStringLiteral("LX400_V2.1.bin"),
                                      1048576,
                                      QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b"
                                                     "822cd15d6c15b0f00a08"),
                                      QStringLiteral("printer"),
                                      QStringLiteral("V2.0"),
                                      QString()};
        const qint64 id = journal.beginFirmware(printer(), image);
        // Firmware updates take ids from the same sequence as versions, so the new id is above the
        // save's.
        QVERIFY2(id > before, qPrintable(journal.lastError().text));
        Journal::Version pending;
        QVERIFY(journal.version(id, &pending));
        QCOMPARE(pending.entry.operation, QStringLiteral("firmware"));
        QCOMPARE(pending.entry.outcome, QStringLiteral("pending"));
        // A firmware entry holds no setting values, only its firmware record.
        QVERIFY(!pending.entry.hasValues);
        QVERIFY(pending.hasFirmware);
        QCOMPARE(pending.firmware.fileName, image.fileName);
        QCOMPARE(pending.firmware.size, image.size);
        QCOMPARE(pending.firmware.sha256, image.sha256);
        QCOMPARE(pending.firmware.target, image.target);
        QCOMPARE(pending.firmware.versionBefore, image.versionBefore);
        QVERIFY(pending.firmware.versionAfter.isEmpty());
        // A write's finish does not finish a firmware update, nor the other way round.
        QVERIFY(!journal.finishWrite(id, {}, Journal::Outcome::Succeeded));
        // finishFirmware on a write's id is refused, just as finishWrite on a firmware id is
        // refused above.
        QVERIFY(
            !journal.finishFirmware(before, QStringLiteral("V2.1"), Journal::Outcome::Succeeded));
        QVERIFY(journal.finishFirmware(id, QStringLiteral("V2.1"), Journal::Outcome::Succeeded));
        Journal::Version done;
        QVERIFY(journal.version(id, &done));
        QCOMPARE(done.entry.outcome, QStringLiteral("ok"));
        QCOMPARE(done.firmware.versionAfter, QStringLiteral("V2.1"));
        // It is no version of the settings: a backup compares with the write's values.
        bool unchanged = false;
        // The backup matches the save's values and returns that save's id, so the firmware entry
        // after it is skipped when looking for the latest values.
        QCOMPARE(journal.recordBackup(printer(), snapshot(), &unchanged), before);
        QVERIFY(unchanged);
        // Pruned with its entry.
        QVERIFY(journal.beginWrite(printer(), Journal::Operation::Save, snapshot("7.0")) > id);
        // One printer with three entries (save, firmware, save): keeping one removes two, and the
        // firmware row goes with its entry.
        QCOMPARE(journal.prune(1), 2);
        Raw raw(path());
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM firmware")).toInt(), 0);
    }

    void failedWriteKeepsItsReason()
    {
        Journal journal;
        QVERIFY(journal.open(path()));
        const qint64 id = journal.beginWrite(printer(), Journal::Operation::Import, snapshot());
        // A failed import still records what it tried to write and why it failed.
        QVERIFY(journal.finishWrite(id, QJsonObject{{"HostIpAddr", "10.1.2.9"}},
                                    Journal::Outcome::Failed,
                                    QStringLiteral("No reply came from the printer")));
        const QList<Journal::Entry> entries = journal.entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().outcome, QStringLiteral("failed"));
        QCOMPARE(entries.first().reason, QStringLiteral("No reply came from the printer"));
        // A failed write keeps both its written values and the values from before it.
        QVERIFY(entries.first().hasWritten);
        QVERIFY(entries.first().hasValues);
    }

    void distinctTemplatesAndRepliesAreKeptOnce()
    {
        Journal journal;
        QVERIFY(journal.open(path()));
        // Two printers of one model with the same settings, a value changed, another template.
        QVERIFY(journal.beginWrite(printer(), Journal::Operation::Save, snapshot()) > 0);
        // Same snapshot, another serial number: a second printer, but no new template or content.
        QVERIFY(journal.beginWrite(printer(QStringLiteral("SN-0002")), Journal::Operation::Save,
                                   snapshot()) > 0);
        // One value changed: a second content, with the same template.
        QVERIFY(journal.beginWrite(printer(), Journal::Operation::Save,
                                   snapshot(QStringLiteral("5.5"))) > 0);
        // Same values with another template: a second template, but no new content.
        QVERIFY(journal.beginWrite(printer(), Journal::Operation::Save,
                                   Journal::Snapshot{reply(values()), menu("Paper")}) > 0);
        Raw raw(path());
        // Four versions share two templates and two contents.
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM versions")).toInt(), 4);
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM templates")).toInt(), 2);
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM contents")).toInt(), 2);
        // Every version still reads its own.
        Journal::Version paper;
        // Version 4 is the one begun with the Paper template.
        QVERIFY(journal.version(4, &paper));
        QVERIFY(paper.values.templateText.contains(QLatin1String("Paper")));
        // Read in turn, each version has its own template, the one read before it or another.
        const qint64 bare = journal.beginWrite(printer(), Journal::Operation::Reset,
                                               Journal::Snapshot{reply(values()), QString()});
        QVERIFY(bare > 0);
        // The order moves from one template to another, to none and back, so a template carried
        // over from the previous read would fail a check.
        const QList<QPair<qint64, QString>> turns{
            {1, "Media"}, {3, "Media"}, {4, "Paper"}, {bare, QString()}, {1, "Media"}};
        for (const auto &turn : turns) {
            Journal::Version version;
            QVERIFY(journal.version(turn.first, &version));
            if (turn.second.isEmpty()) {
                // The version begun with an empty template reads back with none.
                QVERIFY(version.values.templateText.isEmpty());
                continue;
            }
            QVERIFY(version.values.templateText.contains(turn.second));
            QCOMPARE(QJsonDocument::fromJson(version.values.templateText.toUtf8()),
                     QJsonDocument::fromJson(menu(turn.second).toUtf8()));
        }
    }

    void printerIdentity_data()
    {
        QTest::addColumn<QStringList>("second"); // model, serial, address, port kind
        QTest::addColumn<bool>("samePrinter");
        QTest::newRow("same serial, new address")
            << QStringList{"LX-400", "SN-1", "10.9.9.9", "tcp"} << true;
        QTest::newRow("same serial, other port")
            << QStringList{"LX-400", "SN-1", "/dev/usb/lp0", "usb"} << true;
        // The serial number decides, not the address: another serial number at the same address is
        // another printer.
        QTest::newRow("other serial, same address")
            << QStringList{"LX-400", "SN-2", "10.0.0.1", "tcp"} << false;
        // The model is part of the identity too.
        QTest::newRow("same serial, other model")
            << QStringList{"LX-200", "SN-1", "10.0.0.1", "tcp"} << false;
    }

    void printerIdentity()
    {
        QFETCH(QStringList, second);
        QFETCH(bool, samePrinter);
        Journal journal;
        QVERIFY(journal.open(path()));
        const Journal::PrinterIdentity first{"LX-400", "SN-1", "10.0.0.1", "tcp"};
        const Journal::PrinterIdentity other{second[0], second[1], second[2], second[3]};
        QVERIFY(journal.beginWrite(first, Journal::Operation::Save, snapshot()) > 0);
        QVERIFY(journal.beginWrite(other, Journal::Operation::Save, snapshot()) > 0);
        const QList<Journal::Printer> printers = journal.printers();
        QCOMPARE(printers.size(), samePrinter ? 1 : 2);
        if (samePrinter) {
            // The latest address is the printer's; each version keeps its own.
            QCOMPARE(printers.first().identity.address, second[2]);
            QCOMPARE(printers.first().versions, 2);
            // entries() lists the oldest first, and that first version still shows the address it
            // was written through.
            QCOMPARE(journal.entries().first().printer.address, QStringLiteral("10.0.0.1"));
        }
    }

    void printerWithoutSerialIsItsPort()
    {
        Journal journal;
        QVERIFY(journal.open(path()));
        // Without a serial number a printer is known by its port address: a and b are two
        // printers, and a's two versions share one time line.
        const Journal::PrinterIdentity a{"LX-400", QString(), "/dev/ttyS0", "serial"};
        const Journal::PrinterIdentity b{"LX-400", QString(), "/dev/ttyS1", "serial"};
        QVERIFY(journal.beginWrite(a, Journal::Operation::Save, snapshot()) > 0);
        QVERIFY(journal.beginWrite(b, Journal::Operation::Save, snapshot()) > 0);
        QVERIFY(journal.beginWrite(a, Journal::Operation::Save, snapshot()) > 0);
        QCOMPARE(journal.printers().size(), 2);
        QCOMPARE(journal.entries(QStringLiteral("/dev/ttyS0")).size(), 2);
    }

    void timeLineFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("everything") << QString() << QList<qint64>{1, 2, 3, 4};
        // Versions 1 and 3 belong to SN-A; 2 and 4 belong to other printers.
        QTest::newRow("by serial") << QStringLiteral("SN-A") << QList<qint64>{1, 3};
        // An address it had once finds the printer's whole time line.
        QTest::newRow("by an old address") << QStringLiteral("10.0.0.1") << QList<qint64>{1, 3};
        QTest::newRow("by its new address") << QStringLiteral("10.0.0.9") << QList<qint64>{1, 3};
        // The filter must match a whole serial number or address, not a prefix: "SN-" finds
        // nothing.
        QTest::newRow("nothing") << QStringLiteral("SN-") << QList<qint64>{};
    }

    void timeLineFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QList<qint64>, ids);
        Journal journal;
        QVERIFY(journal.open(path()));
        // Each id is checked as it is given, 1 to 4, so the expected lists in the data can name
        // them.
        QVERIFY(journal.beginWrite({"M", "SN-A", "10.0.0.1", "tcp"}, Journal::Operation::Save,
                                   snapshot()) == 1);
        QVERIFY(journal.beginWrite({"M", "SN-B", "10.0.0.2", "tcp"}, Journal::Operation::Save,
                                   snapshot()) == 2);
        QVERIFY(journal.beginWrite({"M", "SN-A", "10.0.0.9", "tcp"}, Journal::Operation::Save,
                                   snapshot()) == 3);
        QVERIFY(journal.beginWrite({"M", "SN-C", "10.0.0.3", "tcp"}, Journal::Operation::Save,
                                   snapshot()) == 4);
        QList<qint64> got;
        for (const Journal::Entry &entry : journal.entries(filter))
            got.append(entry.id);
        QCOMPARE(got, ids);
    }

    void backupMakesAVersionOnlyWhenSomethingChanged()
    {
        Journal journal;
        QVERIFY(journal.open(path()));
        // Starts true, so the call must be the one that sets it to false.
        bool unchanged = true;
        const qint64 first = journal.recordBackup(printer(), snapshot(), &unchanged);
        QVERIFY(first > 0);
        // The first backup makes a version and sets unchanged to false.
        QVERIFY(!unchanged);

        // The same settings reported in another order and spacing: nothing new.
        Journal::Snapshot same = snapshot();
        // The same entries reversed and written compactly: different text, same settings.
        const QJsonArray entries =
            reversed(QJsonDocument::fromJson(same.valuesReply.toUtf8()).array());
        same.valuesReply = QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
        // A matching backup returns the id of the version it matched instead of making a new one.
        QCOMPARE(journal.recordBackup(printer(), same, &unchanged), first);
        QVERIFY(unchanged);

        // A reading changed by itself (a counter): still the same settings.
        QCOMPARE(
            journal.recordBackup(printer(), {reply(values("4.0", "1300")), menu()}, &unchanged),
            first);
        QVERIFY(unchanged);

        // A value, a default or the template changed: a version each.
        const qint64 value = journal.recordBackup(printer(), snapshot("8.0"), &unchanged);
        QVERIFY(value > first);
        QVERIFY(!unchanged);
        // Same values as the 8.0 version, differing only in the second map given to reply.
        Journal::Snapshot dflt{reply(values("8.0"), {{"Print-Speed", "6.0"}}), menu()};
        const qint64 withDefault = journal.recordBackup(printer(), dflt, &unchanged);
        QVERIFY(withDefault > value);
        QVERIFY(!unchanged);
        // Same reply text, with another template.
        const qint64 menuChanged = journal.recordBackup(
            printer(), Journal::Snapshot{dflt.valuesReply, menu("Paper")}, &unchanged);
        QVERIFY(menuChanged > withDefault);
        QVERIFY(!unchanged);

        // Another printer with the same settings has a time line of its own.
        QVERIFY(journal.recordBackup(printer("SN-0002"), snapshot(), &unchanged) > menuChanged);
        QVERIFY(!unchanged);
        // Five versions: first, value, withDefault, menuChanged and the second printer's.
        QCOMPARE(journal.entries().size(), 5);
        QCOMPARE(journal.entries().first().operation, QStringLiteral("backup"));
        QCOMPARE(journal.entries().first().outcome, QStringLiteral("ok"));
    }

    void backupAfterAWriteComparesWithItsValuesBefore()
    {
        // A write's version holds the values before it; what the printer holds afterwards is
        // new to the journal, so the next backup keeps it.
        Journal journal;
        QVERIFY(journal.open(path()));
        // Version 1 holds the values of snapshot(), the ones from before the write of 9.0.
        const qint64 id = journal.beginWrite(printer(), Journal::Operation::Save, snapshot());
        QVERIFY(journal.finishWrite(id, {{"Print-Speed", "9.0"}}, Journal::Outcome::Succeeded));
        bool unchanged = true;
        // The printer now reports 9.0, which no version holds, so this makes version 2.
        QVERIFY(journal.recordBackup(printer(), snapshot("9.0"), &unchanged) > id);
        QVERIFY(!unchanged);
        // The same report again matches version 2, that is id + 1.
        QCOMPARE(journal.recordBackup(printer(), snapshot("9.0"), &unchanged), id + 1);
        QVERIFY(unchanged);
    }

    void refusedInputIsNotKept_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("menu");
        // Each row breaks the input one way: values that are no JSON or an object instead of a
        // list, or a template that is no JSON or is a list.
        QTest::newRow("values not JSON") << QStringLiteral("[{\"key\":") << menu();
        QTest::newRow("values an object") << QStringLiteral("{\"key\":\"a\"}") << menu();
        QTest::newRow("template not JSON") << reply(values()) << QStringLiteral("{\"template\":[");
        QTest::newRow("template a list") << reply(values()) << QStringLiteral("[]");
    }

    void refusedInputIsNotKept()
    {
        QFETCH(QString, values);
        QFETCH(QString, menu);
        Journal journal;
        QVERIFY(journal.open(path()));
        // A refused beginWrite returns 0, never an id.
        QCOMPARE(journal.beginWrite(printer(), Journal::Operation::Save, {values, menu}), 0);
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::BadInput);
        bool unchanged = false;
        QCOMPARE(journal.recordBackup(printer(), {values, menu}, &unchanged), 0);
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::BadInput);
        // Refused input leaves no version and no printer behind.
        QVERIFY(journal.entries().isEmpty());
        QVERIFY(journal.printers().isEmpty());
    }

    void versionWithoutTemplate()
    {
        Journal journal;
        QVERIFY(journal.open(path()));
        const qint64 id =
            journal.beginWrite(printer(), Journal::Operation::Reset, {reply(values()), QString()});
        QVERIFY(id > 0);
        Journal::Version version;
        QVERIFY(journal.version(id, &version));
        // An empty template is kept as none, while the values still read back.
        QVERIFY(version.values.templateText.isEmpty());
        QCOMPARE(valuesOf(version.values.valuesReply), values());
    }

    void unknownVersion()
    {
        Journal journal;
        QVERIFY(journal.open(path()));
        Journal::Version version;
        QVERIFY(!journal.version(42, &version));
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::NotFound);
        // The error text names the id that was asked for.
        QVERIFY(journal.lastError().text.contains(QLatin1String("42")));
    }

    void readingMakesNoFile()
    {
        Journal journal;
        // ExistingOnly succeeds even when the file is missing; the journal then reads as empty.
        QVERIFY(journal.open(path(), Journal::OpenMode::ExistingOnly));
        QVERIFY(!journal.exists());
        QVERIFY(journal.entries().isEmpty());
        QVERIFY(journal.printers().isEmpty());
        QVERIFY(!QFile::exists(path()));
        // A write through it is refused and still creates no file.
        QCOMPARE(journal.beginWrite(printer(), Journal::Operation::Save, snapshot()), 0);
        QVERIFY(!QFile::exists(path()));
    }

    void pruneKeepsTheNewestOfEachPrinter_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QList<qint64>>("left");
        // Printer A has versions 1, 3, 5, 6; printer B 2, 4.
        QTest::newRow("keep 1") << 1 << 4 << QList<qint64>{4, 6};
        // Keep 2: A keeps 5 and 6 and B keeps both of its versions, so only 1 and 3 go.
        QTest::newRow("keep 2") << 2 << 2 << QList<qint64>{2, 4, 5, 6};
        // Keep 10: nothing goes, and prune returns 0.
        QTest::newRow("keep more than there are") << 10 << 0 << QList<qint64>{1, 2, 3, 4, 5, 6};
    }

    void pruneKeepsTheNewestOfEachPrinter()
    {
        QFETCH(int, keep);
        QFETCH(int, removed);
        QFETCH(QList<qint64>, left);
        Journal journal;
        QVERIFY(journal.open(path()));
        const char *const speeds[] = {"1.0", "2.0", "3.0", "4.0", "5.0", "6.0"};
        const char *const serials[] = {"A", "B", "A", "B", "A", "A"};
        // Each beginWrite must get the next id, 1 to 6, so the data rows can name them.
        for (int i = 0; i < 6; ++i)
            QVERIFY(journal.beginWrite(printer(serials[i]), Journal::Operation::Save,
                                       snapshot(speeds[i])) == i + 1);
        QCOMPARE(journal.prune(keep), removed);
        QList<qint64> got;
        for (const Journal::Entry &entry : journal.entries())
            got.append(entry.id);
        QCOMPARE(got, left);
        // Values only pruned versions held are gone; each kept version still reads.
        Raw raw(path());
        // Every speed differs, so each kept version has a content of its own, and the pruned
        // versions' contents are deleted.
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM contents")).toInt(), left.size());
        for (qint64 id : left) {
            Journal::Version version;
            QVERIFY(journal.version(id, &version));
        }
        // Ids are never given again.
        QCOMPARE(journal.beginWrite(printer("A"), Journal::Operation::Save, snapshot()), 7);
    }

    void pruneKeepsOneAtLeast()
    {
        Journal journal;
        QVERIFY(journal.open(path()));
        QVERIFY(journal.beginWrite(printer(), Journal::Operation::Save, snapshot()) > 0);
        // prune(0) would remove every version, so it returns -1 with BadInput and removes nothing.
        QCOMPARE(journal.prune(0), -1);
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::BadInput);
        QCOMPARE(journal.entries().size(), 1);
    }

    void exportedCopy_data()
    {
        QTest::addColumn<bool>("withSecrets");
        QTest::newRow("secrets masked") << false;
        QTest::newRow("with secrets") << true;
    }

    void exportedCopy()
    {
        QFETCH(bool, withSecrets);
        Journal journal;
        QVERIFY(journal.open(path()));
        const qint64 id = journal.beginWrite(printer(), Journal::Operation::Set, snapshot());
        // The written values hold a passphrase too, which the masked copy must hide like the
        // stored ones.
        QVERIFY(journal.finishWrite(id, {{"wlan.passphrase", "battery staple"}},
                                    Journal::Outcome::Succeeded));
        // Two versions that differ only in the passphrase become one content once masked.
        Journal::Snapshot other = snapshot();
        // The second version's reply differs from the first only in the passphrase.
        other.valuesReply.replace(QStringLiteral("correct horse"),
                                  QStringLiteral("battery staple"));
        QVERIFY(journal.beginWrite(printer(), Journal::Operation::Set, other) > id);

        // An earlier file is replaced only by a complete copy.
        const QString copyPath = path(QStringLiteral("copy.sqlite"));
        {
            // A file already at the copy's path, which the export must replace as a whole.
            QFile earlier(copyPath);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier backup");
        }
        // withSecrets false masks the passphrase values in the copy.
        QVERIFY2(journal.exportTo(copyPath, withSecrets), qPrintable(journal.lastError().text));
        if (FileMode::keptIn(m_dir.path()))
            QCOMPARE(FileMode::of(copyPath), 0600);
        // Nothing of the copy's making is left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".copy").size(),
                 0);

        // Hash of the copy before it is opened, to show that reading it writes nothing.
        const QByteArray copied = fileHash(copyPath);
        Journal copy;
        QVERIFY2(copy.open(copyPath, Journal::OpenMode::ExistingOnly),
                 qPrintable(copy.lastError().text));
        // The copy records whether it was masked, both as a whole and for each version.
        QCOMPARE(copy.secretsMasked(), !withSecrets);
        QCOMPARE(copy.entries().size(), 2);
        Journal::Version first;
        QVERIFY(copy.version(id, &first));
        QCOMPARE(first.secretsMasked, !withSecrets);
        const QString passphrase = valuesOf(first.values.valuesReply).value("wlan.passphrase");
        // Masked passphrases read as "***", while other values such as HostIpAddr stay as they
        // were.
        QCOMPARE(passphrase, withSecrets ? QStringLiteral("correct horse") : QStringLiteral("***"));
        QCOMPARE(first.written.value("wlan.passphrase").toString(),
                 withSecrets ? QStringLiteral("battery staple") : QStringLiteral("***"));
        QCOMPARE(valuesOf(first.values.valuesReply).value("HostIpAddr"),
                 QStringLiteral("10.1.2.3"));
        Raw raw(copyPath);
        // Once masked, the two replies are equal and share one content; with secrets they stay
        // two.
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM contents")).toInt(),
                 withSecrets ? 2 : 1);
        // The secrets are not in the file at all, not even in its free pages.
        QFile file(copyPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // None of the earlier file's bytes remain in the replacement.
        QVERIFY(!bytes.contains("an earlier backup"));
        // Compressed, so the words themselves are not to be seen either way; the masked copy
        // must not hold them compressed alone either, which the values above show.

        // Reading the copy changed nothing of it.
        copy.close();
        // Opened with ExistingOnly and then closed, the copy keeps the same bytes and has no -wal
        // file beside it.
        QCOMPARE(fileHash(copyPath), copied);
        QVERIFY(!QFile::exists(copyPath + QStringLiteral("-wal")));

        // The original is untouched.
        Journal::Version original;
        // Masking touches only the copy; the journal still holds the passphrase.
        QVERIFY(journal.version(id, &original));
        QCOMPARE(valuesOf(original.values.valuesReply).value("wlan.passphrase"),
                 QStringLiteral("correct horse"));
    }

    void exportRefusesToReplaceTheJournal()
    {
        Journal journal;
        QVERIFY(journal.open(path()));
        QVERIFY(journal.beginWrite(printer(), Journal::Operation::Save, snapshot()) > 0);
        const QByteArray before = fileHash(path());
        // Exporting onto the journal's own path is refused as Unusable.
        QVERIFY(!journal.exportTo(path(), true));
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::Unusable);
        // A directory as the target is refused too, and the journal file's bytes stay the same.
        QVERIFY(!journal.exportTo(m_dir.path(), true));
        QCOMPARE(fileHash(path()), before);
        QCOMPARE(journal.entries().size(), 1);
    }

    void unusableJournalIsLeftAsItWas_data()
    {
        // content holds the raw file bytes or, when sql is true, a script of statements separated
        // by ';'.
        QTest::addColumn<QByteArray>("content"); // the file's bytes, or a SQL script
        QTest::addColumn<bool>("sql");
        QTest::addColumn<int>("kind");
        QTest::newRow("not a database")
            << QByteArray("This is a text file, not a journal.\n").repeated(200) << false
            << int(Journal::ErrorKind::Damaged);
        QTest::newRow("damaged header")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a') << false
            << int(Journal::ErrorKind::Damaged);
        QTest::newRow("another program's database")
            << QByteArray("CREATE TABLE t (x); INSERT INTO t VALUES (1)") << true
            << int(Journal::ErrorKind::Foreign);
        QTest::newRow("newer journal")
            << QByteArray("PRAGMA application_id = 0x5252564a; CREATE TABLE meta (name, value);"
                          " PRAGMA user_version = 99")
            << true << int(Journal::ErrorKind::Newer);
    }

    void unusableJournalIsLeftAsItWas()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, sql);
        QFETCH(int, kind);
        if (sql) {
            Raw raw(path());
            // The script is run one statement at a time, split at each ';'.
            for (const QByteArray &statement : content.split(';'))
                QVERIFY(raw.exec(QString::fromLatin1(statement)));
        } else {
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QByteArray before = fileHash(path());
        // Both open modes must refuse the file in the same way.
        for (Journal::OpenMode mode :
             {Journal::OpenMode::CreateIfMissing, Journal::OpenMode::ExistingOnly}) {
            Journal journal;
            QVERIFY(!journal.open(path(), mode));
            QCOMPARE(int(journal.lastError().kind), kind);
            // The error text names the file with native separators.
            QVERIFY(journal.lastError().text.contains(QDir::toNativeSeparators(path())));
            // Nothing can be written through it, and nothing crashes.
            QCOMPARE(journal.beginWrite(printer(), Journal::Operation::Save, snapshot()), 0);
            QVERIFY(journal.entries().isEmpty());
        }
        QCOMPARE(fileHash(path()), before);
        // The file's bytes are unchanged, and no -wal file was created beside it.
        QVERIFY(!QFile::exists(path() + QStringLiteral("-wal")));
    }

    void damagedVersionIsReportedNotRead()
    {
        Journal journal;
        QVERIFY(journal.open(path()));
        const qint64 id = journal.beginWrite(printer(), Journal::Operation::Save, snapshot());
        const qint64 other =
            journal.beginWrite(printer(), Journal::Operation::Save, snapshot("7.5"));
        {
            Raw raw(path());
            QSqlQuery damage(raw.db());
            // Overwrites the content of version id with 12 bytes that are no valid content;
            // version other has a different content and is untouched.
            damage.prepare(QStringLiteral("UPDATE contents SET data = ? WHERE id ="
                                          " (SELECT content_id FROM versions WHERE id = ?)"));
            damage.addBindValue(QByteArray("\x7f\xff\xff\xff garbage", 12));
            damage.addBindValue(id);
            QVERIFY(damage.exec());
        }
        Journal::Version version;
        // A damaged content is refused as Damaged instead of being read.
        QVERIFY(!journal.version(id, &version));
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::Damaged);
        // The rest of the journal is still of use; a copy without secrets cannot be made of it.
        QVERIFY(journal.version(other, &version));
        // A masked export fails with Damaged and leaves no file at the target.
        QVERIFY(!journal.exportTo(path(QStringLiteral("copy.sqlite")), false));
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::Damaged);
        QVERIFY(!QFile::exists(path(QStringLiteral("copy.sqlite"))));
    }

    void lockedJournalGivesUpWithinItsTimeOut()
    {
        {
            Journal journal;
            QVERIFY(journal.open(path()));
            QVERIFY(journal.beginWrite(printer(), Journal::Operation::Save, snapshot()) > 0);
        }
        // Another program holds the file exclusively, readers included.
        Raw holder(path());
        // EXCLUSIVE locking mode makes this connection keep its locks once taken, rather than
        // release them at the end of each transaction.
        QVERIFY(holder.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        QVERIFY(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // A change inside the open transaction; the ROLLBACK at the end undoes it, so meta is left
        // as it was.
        QVERIFY(holder.exec(QStringLiteral("DELETE FROM meta")));

        constexpr int ShortWaitMs = 200;
        Journal journal;
        // With a 200 ms busy time-out, open gives up with Locked instead of waiting on.
        QVERIFY(!journal.open(path(), Journal::OpenMode::CreateIfMissing, ShortWaitMs));
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::Locked);
        // The error text states how long it waited.
        QVERIFY(journal.lastError().text.contains(QLatin1String("200 ms")));
        QVERIFY(holder.exec(QStringLiteral("ROLLBACK")));
    }

    void writerLockedOutKeepsNothingHalfDone()
    {
        Journal journal;
        QVERIFY(journal.open(path(), Journal::OpenMode::CreateIfMissing, 200));
        QVERIFY(journal.beginWrite(printer(), Journal::Operation::Save, snapshot()) == 1);
        Raw holder(path());
        // BEGIN IMMEDIATE takes the write lock while readers can go on.
        QVERIFY(holder.exec(QStringLiteral("BEGIN IMMEDIATE")));
        // The write gives up after its 200 ms and returns 0, and uses up no id: the write after
        // the ROLLBACK gets 2.
        QCOMPARE(journal.beginWrite(printer(), Journal::Operation::Save, snapshot("2.0")), 0);
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::Locked);
        // finishWrite is stopped by the lock as well, so version 1 stays pending.
        QVERIFY(!journal.finishWrite(1, {}, Journal::Outcome::Succeeded));
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::Locked);
        // Readers go on while a writer holds the lock (WAL).
        QCOMPARE(journal.entries().size(), 1);
        QVERIFY(holder.exec(QStringLiteral("ROLLBACK")));
        // Once the lock is released, the same finish succeeds.
        QVERIFY(journal.finishWrite(1, {}, Journal::Outcome::Succeeded));
        QCOMPARE(journal.beginWrite(printer(), Journal::Operation::Save, snapshot("2.0")), 2);
    }

    void fullDiskAddsNothingAndSpoilsNothing()
    {
        Journal journal;
        QVERIFY(journal.open(path()));
        // A version written before the cap, which must still read afterwards.
        const qint64 kept = journal.beginWrite(printer(), Journal::Operation::Save, snapshot());
        QVERIFY(kept > 0);
        // The file may not grow by a page: what a full disk does to it.
        {
            Raw raw(path());
            // A TRUNCATE checkpoint copies the WAL into the main file and empties the -wal file,
            // so every page is in the main file.
            QVERIFY(raw.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        }
        // Large distinct values need new pages.
        QMap<QString, QString> big = values();
        // Multiplying by 7919 only keeps each value different from the others and from the earlier
        // ones.
        for (int i = 0; i < 400; ++i)
            big.insert(QStringLiteral("item_%1").arg(i), QString::number(i * 7919));
        // max_page_count is a per-connection setting, so it is set on the journal's own
        // connection.
        QVERIFY(setMaxPages(journal));
        QCOMPARE(journal.beginWrite(printer(), Journal::Operation::Save, {reply(big), menu()}), 0);
        // The refused write returns 0 and is reported as Full.
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::Full);
        journal.close();

        Journal again;
        // A fresh connection has no page cap: the journal still holds one version, reads it, and
        // accepts the same large write with a later id.
        QVERIFY(again.open(path()));
        QCOMPARE(again.entries().size(), 1);
        Journal::Version version;
        QVERIFY(again.version(kept, &version));
        QVERIFY(again.beginWrite(printer(), Journal::Operation::Save, {reply(big), menu()}) > kept);
    }

private:
    // The journal's own connection may not grow its file beyond the pages it has.
    static bool setMaxPages(Journal &journal)
    {
        // Looks for the journal's connection among Qt's named connections by name prefix and
        // database path; returns false if none matches.
        for (const QString &name : QSqlDatabase::connectionNames()) {
            if (!name.startsWith(QLatin1String("rureruvud-journal-")))
                continue;
            // Passing false takes the existing connection without opening it again.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.databaseName() != journal.path())
                continue;
            QSqlQuery query(db);
            // SQLite never sets max_page_count below the current page count, so 1 keeps the file
            // at the pages it has; returns true only when both statements run.
            return query.exec(QStringLiteral("PRAGMA max_page_count = 1")) &&
                   query.exec(QStringLiteral("PRAGMA page_count"));
        }
        return false;
    }
};

QTEST_GUILESS_MAIN(TstJournal)
#include "tst_journal.moc"
