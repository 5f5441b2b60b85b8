// What the History page shows: the printers of a journal, each with its versions newest first,
// and nothing at all (with the journal's error) when the journal cannot be read.

#include "historymodel.h"
#include "journalfixture.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace JournalFixture;

// Drives HistoryModel from real journals in one temporary directory, with QAbstractItemModelTester
// turning any broken item-model rule into a test failure.
class TstHistoryModel : public QObject
{
    Q_OBJECT

private:
    // Shared by both tests, which use different file names in it.
    QTemporaryDir m_dir;

private slots:
    void printersWithTheirTimeLines()
    {
        Journal journal;
        journal.setOperator(QStringLiteral("ops"), QStringLiteral("desk-7"));
        QVERIFY(journal.open(m_dir.filePath("journal.sqlite")));
        // Printer A gets a save left unfinished, then a failed apply through a second address; the
        // serial-port printer has no serial number, so it is a printer of its own.
        const qint64 a1 = journal.beginWrite(printer("A"), Journal::Operation::Save, snapshot());
        const qint64 b1 = journal.beginWrite({"LX-200", QString(), "/dev/ttyS0", "serial"},
                                             Journal::Operation::Reset, snapshot());
        const qint64 a2 = journal.beginWrite(printer("A", "10.0.0.7"), Journal::Operation::Apply,
                                             snapshot("5.0"));
        QVERIFY(journal.finishWrite(a2, {}, Journal::Outcome::Failed, QStringLiteral("cut")));
        bool unchanged = false;
        // The backup's values differ from every earlier version's, so it makes a new version, a3,
        // rather than matching an old one.
        const qint64 a3 =
            journal.recordBackup(printer("A", "10.0.0.7"), snapshot("6.0"), &unchanged);

        HistoryModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(model.reload(journal));
        // Top-level rows are printers; the Time column of a printer row shows its model and serial
        // number.
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex first = model.index(0, HistoryModel::TimeColumn);
        QCOMPARE(first.data().toString(), QStringLiteral("LX-400 A"));
        // A printer row shows the latest address the printer was reached at.
        QCOMPARE(model.index(0, HistoryModel::AddressColumn).data().toString(),
                 QStringLiteral("10.0.0.7"));
        // Without a serial number a printer is known by where it was reached.
        QCOMPARE(model.index(1, HistoryModel::TimeColumn).data().toString(),
                 QStringLiteral("LX-200 /dev/ttyS0"));

        // Children are the printer's versions, newest first: a3, a2, a1.
        QCOMPARE(model.rowCount(first), 3);
        const auto cell = [&model, &first](int row, int column) {
            return model.index(row, column, first);
        };
        QCOMPARE(model.versionId(cell(0, 0)), a3);
        QCOMPARE(model.versionId(cell(1, 0)), a2);
        QCOMPARE(model.versionId(cell(2, 0)), a1);
        QCOMPARE(cell(0, HistoryModel::OperationColumn).data().toString(),
                 QStringLiteral("Backup"));
        QCOMPARE(cell(0, HistoryModel::OutcomeColumn).data().toString(), QStringLiteral("Done"));
        QCOMPARE(cell(1, HistoryModel::OperationColumn).data().toString(), QStringLiteral("Apply"));
        QCOMPARE(cell(1, HistoryModel::OutcomeColumn).data().toString(), QStringLiteral("Failed"));
        QCOMPARE(cell(1, HistoryModel::OutcomeColumn).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("cut"));
        // a1 was begun but never finished, and it keeps the address it was written through.
        QCOMPARE(cell(2, HistoryModel::OutcomeColumn).data().toString(),
                 QStringLiteral("Not finished"));
        QCOMPARE(cell(2, HistoryModel::AddressColumn).data().toString(),
                 QStringLiteral("10.1.2.3"));
        // The operator is shown as user@host, from the values given to setOperator.
        QCOMPARE(cell(2, HistoryModel::OperatorColumn).data().toString(),
                 QStringLiteral("ops@desk-7"));
        QVERIFY(cell(0, 0).data(HistoryModel::TimeRole).toLongLong() >=
                cell(2, 0).data(HistoryModel::TimeRole).toLongLong());
        // A version row carries its printer's id, the same one the printer row has.
        QCOMPARE(model.index(1, 0).data(HistoryModel::PrinterIdRole),
                 model.index(0, 0, model.index(1, 0)).data(HistoryModel::PrinterIdRole));
        QCOMPARE(model.versionId(model.index(0, 0, model.index(1, 0))), b1);
        // A printer row is no version, so versionId gives 0 for it.
        QCOMPARE(model.versionId(first), qint64(0));

        // A filter keeps the printers it names.
        QVERIFY(model.reload(journal, QStringLiteral("/dev/ttyS0")));
        // The filter names the serial printer's port, so only that printer and its single version
        // remain.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.rowCount(model.index(0, 0)), 1);
    }

    // A failed reload must empty the model rather than keep the rows of the last good read.
    void unreadableJournalLeavesItEmpty()
    {
        const QString path = m_dir.filePath("damaged.sqlite");
        Journal journal;
        QVERIFY(journal.open(path));
        QVERIFY(journal.beginWrite(printer(), Journal::Operation::Save, snapshot()) > 0);
        HistoryModel model;
        QVERIFY(model.reload(journal));
        QCOMPARE(model.rowCount(), 1);
        {
            // Damaged under it: a table gone.
            Raw raw(path);
            // The table is dropped through Raw on the file itself, while the Journal object stays
            // open.
            QVERIFY(raw.exec(QStringLiteral("DROP TABLE versions")));
        }
        QVERIFY(!model.reload(journal));
        // A missing table is reported as Failed.
        QCOMPARE(journal.lastError().kind, Journal::ErrorKind::Failed);
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TstHistoryModel)
#include "tst_historymodel.moc"
