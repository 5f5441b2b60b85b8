#include "deviceidentity.h"
#include "dispatchresult.h"
#include "journal.h"
#include "journalfixture.h"
#include "journalrecorder.h"
#include "sessionrig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The session rig's writes kept by a recorder in a journal of a temporary folder.
struct RecorderRig : SessionRig
{
    RecorderRig()
    {
        journal.open(dir.filePath(QStringLiteral("journal.sqlite")));
        recorder = std::make_unique<JournalRecorder>(session.get());
        recorder->setJournal(&journal);
    }
    ~RecorderRig() override { recorder.reset(); }

    bool save(const QJsonObject &values)
    {
        return wait([&](PrinterSession::Done done) {
                   return session->save(values, QJsonObject(), std::move(done));
               })
            .ok;
    }

    // The value a version's values reply holds for a key.
    static QString valueIn(const Journal::Version &version, const QString &key)
    {
        const QJsonArray items =
            QJsonDocument::fromJson(version.values.valuesReply.toUtf8()).array();
        for (const QJsonValue &item : items) {
            if (item.toObject().value(QStringLiteral("key")).toString() == key)
                return item.toObject().value(QStringLiteral("val")).toString();
        }
        return QStringLiteral("(none)");
    }

    QTemporaryDir dir;
    Journal journal;
    std::unique_ptr<JournalRecorder> recorder;
};

} // namespace

// Every write of a printer session is kept in the history journal: the values it replaces
// before, what it sent and how it ended after, whatever flow asked for it.
class TestJournalRecorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<DispatchResult>(); }

    // Two saves in a row: each version holds the printer's values as they were just before it,
    // the second one's including what the first wrote (the form does not read again between).
    void eachSaveKeepsWhatItReplaced()
    {
        RecorderRig rig;
        QVERIFY(rig.journal.isOpen());
        QVERIFY(rig.connectPrinter().ok);
        QVERIFY(rig.readSettings().ok);
        const QString before = rig.printer->value(QStringLiteral("darkness"));
        QVERIFY(!before.isEmpty());
        QVERIFY(rig.save({{"darkness", "20"}}));
        QVERIFY(rig.save({{"darkness", "21"}}));

        const QList<Journal::Entry> entries = rig.journal.entries();
        QCOMPARE(entries.size(), 2);
        const QString serial = DeviceIdentity::fromDeviceInfo(rig.session->deviceInfo(),
                                                              QStringLiteral("tcp"), QString())
                                   .serialNumber;
        for (const Journal::Entry &entry : entries) {
            QCOMPARE(entry.operation, Journal::operationName(Journal::Operation::Save));
            QCOMPARE(entry.outcome, Journal::outcomeName(Journal::Outcome::Succeeded));
            QCOMPARE(entry.printer.portKind, QStringLiteral("tcp"));
            QCOMPARE(entry.printer.address, rig.session->port().where());
            QCOMPARE(entry.printer.serialNumber, serial);
        }
        Journal::Version first;
        Journal::Version second;
        QVERIFY(rig.journal.version(entries.at(0).id, &first));
        QVERIFY(rig.journal.version(entries.at(1).id, &second));
        QCOMPARE(RecorderRig::valueIn(first, "darkness"), before);
        QCOMPARE(first.written, QJsonObject({{"darkness", "20"}}));
        QCOMPARE(RecorderRig::valueIn(second, "darkness"), QStringLiteral("20"));
        QCOMPARE(second.written, QJsonObject({{"darkness", "21"}}));
        // The template read with the values is kept, so the version opens without the printer.
        QVERIFY(!first.values.templateText.isEmpty());
    }

    // A write the printer refused is kept as failed, with the reason the operator was given.
    void refusedWriteIsKeptAsFailed()
    {
        RecorderRig rig;
        QVERIFY(rig.connectPrinter().ok);
        QVERIFY(rig.readSettings().ok);
        rig.printer->setFault(SimulatedPrinter::NoWriteAck);
        QVERIFY(!rig.save({{"darkness", "20"}}));
        const QList<Journal::Entry> entries = rig.journal.entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().outcome, Journal::outcomeName(Journal::Outcome::Failed));
        QVERIFY(!entries.first().reason.isEmpty());
        QCOMPARE(entries.first().reason, rig.session->errorString());
    }

    // A write whose port does not open (the printer went away) replaced nothing: no version of
    // it is kept, nor what only that version held (its values, a printer seen only then), while
    // what was kept before stays.
    void writeThatNeverReachedThePrinterIsNotKept_data()
    {
        QTest::addColumn<bool>("reset");      // a reset instead of a save
        QTest::addColumn<bool>("keptBefore"); // a save was kept before the printer went
        QTest::newRow("save, the printer's first write") << false << false;
        QTest::newRow("save after a kept one") << false << true;
        QTest::newRow("reset after a kept save") << true << true;
    }

    void writeThatNeverReachedThePrinterIsNotKept()
    {
        QFETCH(bool, reset);
        QFETCH(bool, keptBefore);
        RecorderRig rig;
        QVERIFY(rig.connectPrinter().ok);
        QVERIFY(rig.readSettings().ok);
        if (keptBefore)
            QVERIFY(rig.save({{"darkness", "20"}}));
        rig.server->close(); // nobody answers at the printer's address any more
        const DispatchResult result = rig.wait([&](PrinterSession::Done done) {
            return reset ? rig.session->restoreDefaults(std::move(done))
                         : rig.session->save({{"darkness", "21"}}, QJsonObject(), std::move(done));
        });
        QVERIFY(!result.ok);
        QCOMPARE(result.linkError, LinkError::OpenFailed);

        const int kept = keptBefore ? 1 : 0;
        const QList<Journal::Entry> entries = rig.journal.entries();
        QCOMPARE(entries.size(), kept);
        if (keptBefore)
            QCOMPARE(entries.first().outcome, Journal::outcomeName(Journal::Outcome::Succeeded));
        QCOMPARE(rig.journal.printers().size(), kept);
        JournalFixture::Raw raw(rig.dir.filePath(QStringLiteral("journal.sqlite")));
        for (const char *table : {"contents", "templates"})
            QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), kept);
        QVERIFY(rig.recorder->journal() != nullptr);
    }

    // A reset with nothing read before it is kept too, as a reset.
    void resetWithoutReadIsKept()
    {
        RecorderRig rig;
        QVERIFY(rig.connectPrinter().ok);
        QVERIFY(rig.wait([&](PrinterSession::Done done) {
                       return rig.session->restoreDefaults(std::move(done));
                   })
                    .ok);
        const QList<Journal::Entry> entries = rig.journal.entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().operation, Journal::operationName(Journal::Operation::Reset));
        QCOMPARE(entries.first().outcome, Journal::outcomeName(Journal::Outcome::Succeeded));
    }

    // A journal held by another program: the operator hears of it once, the writes to the
    // printer go on, and nothing more is asked of the journal.
    void lockedJournalNeverStopsAWrite()
    {
        RecorderRig rig;
        QVERIFY(rig.journal.open(rig.dir.filePath(QStringLiteral("journal.sqlite")),
                                 Journal::OpenMode::CreateIfMissing, 100));
        QSignalSpy failed(rig.recorder.get(), &JournalRecorder::journalFailed);
        QVERIFY(rig.connectPrinter().ok);
        QVERIFY(rig.readSettings().ok);
        JournalFixture::Raw holder(rig.dir.filePath(QStringLiteral("journal.sqlite")));
        QVERIFY(holder.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(rig.save({{"darkness", "20"}}));
        QVERIFY(rig.save({{"darkness", "21"}}));
        QCOMPARE(rig.printer->value(QStringLiteral("darkness")), QStringLiteral("21"));
        QCOMPARE(failed.size(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
        QCOMPARE(rig.recorder->journal(), nullptr);
        QVERIFY(holder.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(rig.journal.entries().size(), 0);
    }

    // A firmware update: the image's name, size and SHA-256, its target, and the version the
    // printer reported before.
    void firmwareUpdateIsKept()
    {
        RecorderRig rig;
        QVERIFY(rig.connectPrinter().ok);
        const QString versionBefore = DeviceIdentity::firmwareVersion(rig.session->deviceInfo());
        QVERIFY(!versionBefore.isEmpty());
        const QByteArray image(4096, 'F');
        rig.recorder->setFirmwareImage(QStringLiteral("/tmp/images/printer-2.1.bin"), image,
                                       QStringLiteral("printer"));
        const DispatchResult result = rig.wait([&](PrinterSession::Done done) {
            return rig.session->loadFirmware(DataDispatcher::UPDATE_FIRMWARE, image,
                                             std::move(done));
        });
        QVERIFY(result.ok);
        // The printer restarts: the update is finished once its version is known, or when the
        // program ends first.
        rig.recorder.reset();
        const QList<Journal::Entry> entries = rig.journal.entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().operation, Journal::operationName(Journal::Operation::Firmware));
        QCOMPARE(entries.first().outcome, Journal::outcomeName(Journal::Outcome::Succeeded));
        Journal::Version version;
        QVERIFY(rig.journal.version(entries.first().id, &version));
        QVERIFY(version.hasFirmware);
        QCOMPARE(version.firmware.fileName, QStringLiteral("printer-2.1.bin"));
        QCOMPARE(version.firmware.size, qint64(image.size()));
        QCOMPARE(version.firmware.sha256,
                 QString::fromLatin1(
                     QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(version.firmware.target, QStringLiteral("printer"));
        QCOMPARE(version.firmware.versionBefore, versionBefore);
    }
};

QTEST_MAIN(TestJournalRecorder)
#include "tst_journalrecorder.moc"
