// The History page over a journal of its own: the printers and their versions, the difference
// of two versions in the import preview's table, what restore needs, a journal that cannot be
// read, and a version opened without the printer as a read-only form that exports its values.

#include "../history/journalfixture.h"
#include "historypage.h"
#include "settingsfile.h"
#include "versionform.h"
#include "widgetengine.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace JournalFixture;

// Registering the type lets QTest::addColumn and QFETCH carry a Journal::PrinterIdentity through
// the rows of samePrinter_data.
Q_DECLARE_METATYPE(Journal::PrinterIdentity)

namespace {

// Upper bound for every wait on a page signal, since reading and comparing finish later than the
// call that starts them; a timeout fails the check instead of hanging the run.
constexpr int LoadWaitMs = 10000;

} // namespace

// The journal is written once in initTestCase and only read afterwards, so each test opens its own
// page over the same five versions and none depends on another test's changes.
class TstHistoryPage : public QObject
{
    Q_OBJECT

private:
    // Holds the fixture journal and every file a test makes here (damaged and locked journals, the
    // exported version), all removed with the test object.
    QTemporaryDir m_dir;
    QString m_path;
    // Ids as returned by beginWrite or beginFirmware; initTestCase requires each to be non-zero.
    qint64 m_first = 0;  // SN-0001: speed 4.0
    qint64 m_second = 0; // SN-0001: speed 6.0, another address and passphrase
    qint64 m_third = 0;  // SN-0001: a firmware update, no settings
    qint64 m_other = 0;  // SN-0002
    qint64 m_bare = 0;   // SN-0002: a reset without a template

    // A page over the fixture journal, read.
    std::unique_ptr<HistoryPage> openPage(const QString &path)
    {
        auto page = std::make_unique<HistoryPage>();
        page->setJournalPath(path);
        // The spy exists before reload so that a loaded signal sent early is still caught; a
        // timeout returns null, which the callers' QVERIFY(page) turns into a failure.
        QSignalSpy loaded(page.get(), &HistoryPage::loaded);
        page->reload();
        if (!loaded.wait(LoadWaitMs))
            return nullptr;
        return page;
    }

    // Finds the row by the key stored in the setting cell's UserRole, not by its shown text, which
    // can be a label such as "Address (this printer only)"; returns every cell's text in column
    // order, or an empty list when no row has the key, so value() on it yields empty strings.
    QStringList diffRow(const HistoryPage &page, const QString &key)
    {
        QTableWidget *table = page.diffTable();
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->item(r, HistoryPage::DiffSetting)->data(Qt::UserRole).toString() == key) {
                QStringList cells;
                for (int c = 0; c < HistoryPage::DiffColumnCount; ++c)
                    cells.append(table->item(r, c)->text());
                return cells;
            }
        }
        return {};
    }

    // Reads a version straight from the journal with a Journal of its own, apart from any page; on
    // failure it logs the journal's error and returns a default Version.
    Journal::Version version(qint64 id)
    {
        Journal journal;
        Journal::Version out;
        if (!journal.open(m_path) || !journal.version(id, &out))
            qWarning() << journal.lastError().text;
        return out;
    }

private slots:
    // The writes run in this order, and the history tests depend on it: SN-0001 gets three
    // versions (save, import, firmware) and SN-0002 gets two, so the model shows the firmware
    // update first and the first save last.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath("journal.sqlite");
        Journal journal;
        // The operator given here is what the Operator column shows as "ops@desk-7".
        journal.setOperator(QStringLiteral("ops"), QStringLiteral("desk-7"));
        QVERIFY(journal.open(m_path));
        m_first = journal.beginWrite(printer(), Journal::Operation::Save, snapshot());
        QMap<QString, QString> later = values(QStringLiteral("6.0"));
        later.insert("HostIpAddr", "10.9.9.9");
        later.insert("wlan.passphrase", "battery staple");
        m_second = journal.beginWrite(printer(), Journal::Operation::Import,
                                      Journal::Snapshot{reply(later), menu()});
        // Only the import is finished; its values in the diff and the export stay those of its
        // snapshot (speed 6.0), not the "5.0" object passed here.
        QVERIFY(journal.finishWrite(m_second, QJsonObject{{"Print-Speed", "5.0"}},
                                    Journal::Outcome::Succeeded));
        Journal::Firmware image;
        image.fileName = QStringLiteral("fw.bin");
        image.target = QStringLiteral("printer");
        // A firmware entry carries no settings snapshot, which is what makes it impossible to
        // compare, restore or open.
        m_third = journal.beginFirmware(printer(), image);
        // Another serial at another address gives the model its second printer row.
        m_other = journal.beginWrite(printer(QStringLiteral("SN-0002"), QStringLiteral("10.1.2.4")),
                                     Journal::Operation::Save, snapshot());
        // A reset with an empty menu string gives a version whose values have no template to lay
        // them out.
        m_bare = journal.beginWrite(printer(QStringLiteral("SN-0002"), QStringLiteral("10.1.2.4")),
                                    Journal::Operation::Reset,
                                    Journal::Snapshot{reply(values()), QString()});
        QVERIFY(m_first && m_second && m_third && m_other && m_bare);
    }

    void listsPrintersAndTheirVersionsNewestFirst()
    {
        const auto page = openPage(m_path);
        QVERIFY(page);
        QVERIFY(page->messageLabel()->isHidden());
        HistoryModel *model = page->model();
        // Two rows, one per serial; under SN-0001 the three versions run newest first, firmware at
        // row 0 and the first save at row 2.
        QCOMPARE(model->rowCount(), 2);
        const QModelIndex first = model->index(0, HistoryModel::TimeColumn);
        QCOMPARE(first.data().toString(), QStringLiteral("LX-400 SN-0001"));
        QCOMPARE(model->rowCount(first), 3);
        QCOMPARE(model->versionId(model->index(0, 0, first)), m_third);
        QCOMPARE(model->versionId(model->index(2, 0, first)), m_first);
        QCOMPARE(model->index(1, HistoryModel::OperationColumn, first).data().toString(),
                 QStringLiteral("Import"));
        QCOMPARE(model->index(1, HistoryModel::OperatorColumn, first).data().toString(),
                 QStringLiteral("ops@desk-7"));
        // The time line is open: every version is in sight.
        QVERIFY(page->versionView()->isExpanded(first));
    }

    void choosingVersionsShowsTheirDifference_data()
    {
        QTest::addColumn<QList<qint64>>("chosen");
        QTest::addColumn<bool>("withPrinter");
        // Two versions; one is compared with the one before it, also when its printer's own
        // row is chosen with it.
        QTest::newRow("two") << QList<qint64>{m_first, m_second} << false;
        QTest::newRow("one, with the version before it") << QList<qint64>{m_second} << false;
        QTest::newRow("one and its printer") << QList<qint64>{m_second} << true;
    }

    void choosingVersionsShowsTheirDifference()
    {
        QFETCH(QList<qint64>, chosen);
        QFETCH(bool, withPrinter);
        const auto page = openPage(m_path);
        QVERIFY(page);
        QSignalSpy compared(page.get(), &HistoryPage::compared);
        if (withPrinter) {
            // The printer's row first: the selection lists it before its version.
            page->versionView()->selectionModel()->select(page->model()->index(0, 0),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
            const QModelIndex printer = page->model()->index(0, 0);
            for (int v = 0; v < page->model()->rowCount(printer); ++v) {
                const QModelIndex version = page->model()->index(v, 0, printer);
                if (chosen.contains(page->model()->versionId(version)))
                    page->versionView()->selectionModel()->select(
                        version, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        } else {
            page->chooseVersions(chosen);
        }
        QVERIFY(compared.wait(LoadWaitMs));
        // The compared signal's first argument says whether a difference could be shown.
        QCOMPARE(compared.first().first().toBool(), true);
        // Three rows are the three keys that differ between m_first and m_second: speed, address
        // and passphrase.
        QCOMPARE(page->diffTable()->rowCount(), 3);
        // Cells run page title, label, older value, newer value: 4.0 from m_first, 6.0 from
        // m_second.
        QCOMPARE(diffRow(*page, "Print-Speed"), (QStringList{"Media", "Speed", "4.0", "6.0"}));
        // The address belongs to one printer: marked and tinted as in the import preview.
        const QStringList address = diffRow(*page, "HostIpAddr");
        QCOMPARE(address.value(HistoryPage::DiffSetting),
                 QStringLiteral("Address (this printer only)"));
        QCOMPARE(address.value(HistoryPage::DiffNewer), QStringLiteral("10.9.9.9"));
        // A passphrase is never shown, on either side.
        const QStringList secret = diffRow(*page, "wlan.passphrase");
        QCOMPARE(secret.size(), int(HistoryPage::DiffColumnCount));
        for (const QString &cell : secret) {
            QVERIFY2(!cell.contains("horse") && !cell.contains("staple"), qPrintable(cell));
        }
        // Both sides hold the same masked text.
        QCOMPARE(secret.value(HistoryPage::DiffOlder), secret.value(HistoryPage::DiffNewer));
    }

    void aVersionWithoutSettingsIsNotCompared()
    {
        const auto page = openPage(m_path);
        QVERIFY(page);
        QSignalSpy compared(page.get(), &HistoryPage::compared);
        page->chooseVersions({m_first, m_third});
        QVERIFY(compared.wait(LoadWaitMs));
        // m_third has no settings, so the pair is refused: the signal carries false, the table is
        // empty and the label says why.
        QCOMPARE(compared.first().first().toBool(), false);
        QCOMPARE(page->diffTable()->rowCount(), 0);
        QVERIFY(page->diffLabel()->text().contains("cannot be compared"));
    }

    void restoreNeedsAConnectedPrinterAndSettings()
    {
        const auto page = openPage(m_path);
        QVERIFY(page);
        page->chooseVersions({m_second});
        QVERIFY(!page->restoreButton()->isEnabled());
        // Without a connected printer the button stays disabled, and the reason label also serves
        // as its tooltip.
        QVERIFY(page->restoreReason()->text().contains("connect"));
        QCOMPARE(page->restoreButton()->toolTip(), page->restoreReason()->text());
        // The connected identity is the one m_second was written for, so it counts as the same
        // printer.
        page->setConnectedPrinter(true, printer());
        QVERIFY(page->restoreButton()->isEnabled());
        QVERIFY(page->restoreReason()->text().isEmpty());
        // A firmware update holds no settings: nothing to restore or open.
        page->chooseVersions({m_third});
        QVERIFY(!page->restoreButton()->isEnabled());
        QVERIFY(!page->openButton()->isEnabled());
        QVERIFY(!page->restoreReason()->text().isEmpty());

        // The chosen version is read from the journal and handed on.
        page->chooseVersions({m_second});
        Journal::Version asked;
        // restoreRequested comes only once the version has been read from the journal, so the
        // check below polls the event loop until it arrives.
        connect(page.get(), &HistoryPage::restoreRequested,
                [&asked](const Journal::Version &version) { asked = version; });
        page->restoreButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(asked.entry.id, m_second, LoadWaitMs);
        // Restore hands on the stored passphrase in full, even though the diff table masks it.
        QVERIFY(asked.values.valuesReply.contains("battery staple"));
    }

    void samePrinter_data()
    {
        QTest::addColumn<Journal::PrinterIdentity>("a");
        QTest::addColumn<Journal::PrinterIdentity>("b");
        QTest::addColumn<bool>("same");
        // With serials on both sides, model and serial decide and the port does not matter; when
        // either side lacks a serial, both must match in full, port included.
        const Journal::PrinterIdentity one{"LX-400", "SN-1", "10.0.0.1", "tcp"};
        QTest::newRow("same serial, moved")
            << one << Journal::PrinterIdentity{"LX-400", "SN-1", "/dev/usb/lp0", "usb"} << true;
        QTest::newRow("another serial")
            << one << Journal::PrinterIdentity{"LX-400", "SN-2", "10.0.0.1", "tcp"} << false;
        QTest::newRow("another model")
            << one << Journal::PrinterIdentity{"LX-200", "SN-1", "10.0.0.1", "tcp"} << false;
        QTest::newRow("one without serial")
            << one << Journal::PrinterIdentity{"LX-400", "", "10.0.0.1", "tcp"} << false;
        const Journal::PrinterIdentity bare{"LX-200", "", "/dev/ttyS0", "serial"};
        QTest::newRow("no serial, same port") << bare << bare << true;
        QTest::newRow("no serial, another port")
            << bare << Journal::PrinterIdentity{"LX-200", "", "/dev/ttyS1", "serial"} << false;
    }

    void samePrinter()
    {
        QFETCH(Journal::PrinterIdentity, a);
        QFETCH(Journal::PrinterIdentity, b);
        QFETCH(bool, same);
        QCOMPARE(HistoryPage::samePrinter(a, b), same);
        // The check is run both ways because the relation must be symmetric.
        QCOMPARE(HistoryPage::samePrinter(b, a), same);
    }

    void aJournalThatCannotBeReadIsNamedInOneLine_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("damaged") << false;
        QTest::newRow("locked by another program") << true;
    }

    void aJournalThatCannotBeReadIsNamedInOneLine()
    {
        QFETCH(bool, locked);
        const QString path = m_dir.filePath(locked ? "locked.sqlite" : "damaged.sqlite");
        QFile file(path);
        std::unique_ptr<Raw> holder;
        if (locked) {
            {
                Journal journal;
                QVERIFY(journal.open(path));
                QVERIFY(journal.beginWrite(printer(), Journal::Operation::Save, snapshot()) > 0);
            }
            // Another program holds the file exclusively, readers included.
            holder = std::make_unique<Raw>(path);
            // Exclusive locking mode, an exclusive transaction and an uncommitted write keep every
            // other connection, readers included, out of the file until the ROLLBACK at the end.
            QVERIFY(holder->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
            QVERIFY(holder->exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(holder->exec(QStringLiteral("DELETE FROM meta")));
        } else {
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 8192 bytes of one repeated character are not a journal the page can read.
            file.write(QByteArray(8192, 'x'));
            file.close();
        }
        auto page = std::make_unique<HistoryPage>();
        page->setJournalPath(path);
        QSignalSpy loaded(page.get(), &HistoryPage::loaded);
        // The window goes on while the journal is read: a timer of the GUI thread fires before
        // the read has given up on a locked journal (it waits the journal's busy time-out).
        bool ticked = false;
        // A zero-delay timer runs on the next turn of the event loop; it records whether loaded
        // was still pending then, which shows that reload did not block the GUI thread.
        QTimer::singleShot(0, page.get(), [&] { ticked = loaded.isEmpty(); });
        page->reload();
        // reload returns before loaded is sent, so the read runs apart from this call.
        QVERIFY(loaded.isEmpty());
        QVERIFY(loaded.wait(LoadWaitMs));
        // Only the locked case must show the tick, since a damaged file may be rejected before the
        // timer gets its turn.
        QVERIFY(ticked || !locked);
        QCOMPARE(loaded.first().first().toBool(), false);
        QCOMPARE(page->model()->rowCount(), 0);
        const QString message = page->messageLabel()->text();
        QVERIFY2(message.startsWith("The history journal cannot be read"), qPrintable(message));
        QVERIFY(!message.contains('\n'));
        QVERIFY(!page->messageLabel()->isHidden());
        if (!locked) {
            // Nothing was written over it.
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray(8192, 'x'));
        } else {
            // Rolling back releases the lock and undoes the delete, leaving the locked journal as
            // it was written.
            QVERIFY(holder->exec(QStringLiteral("ROLLBACK")));
        }
    }

    void anEmptyHistorySaysWhatComesThere()
    {
        // The directory "none" does not exist, so the journal cannot exist either.
        const QString missing = m_dir.filePath("none/journal.sqlite");
        const auto page = openPage(missing);
        QVERIFY(page);
        QCOMPARE(page->model()->rowCount(), 0);
        QVERIFY(page->messageLabel()->text().startsWith("No versions yet."));
        // Reading makes no journal.
        QVERIFY(!QFile::exists(missing));
    }

    void aVersionOpensReadOnlyAndExportsItsValues()
    {
        const Journal::Version stored = version(m_second);
        // The form is built from the stored version alone, with no printer connected.
        VersionForm form(stored);
        QVERIFY(form.hasForm());
        // Two sections come from the menu kept with m_second.
        QCOMPARE(form.sectionList()->count(), 2);
        // Every control shows its value and takes no edit.
        auto *speed = form.engine()->findControlByKey("Print-Speed");
        QVERIFY(speed);
        QVERIFY(!speed->isEnabled());
        auto *media = qobject_cast<QComboBox *>(form.engine()->findControlByKey("media_kind"));
        QVERIFY(media);
        QVERIFY(!media->isEnabled());
        QCOMPARE(media->currentText(), QStringLiteral("Gap"));

        const QString file = m_dir.filePath("version.cfg");
        QString error;
        QVERIFY2(form.exportTo(file, &error), qPrintable(error));
        QJsonObject exported;
        QVERIFY(SettingsFile::read(file, exported, &error));
        QJsonObject expected;
        QMap<QString, QString> later = values(QStringLiteral("6.0"));
        later.insert("HostIpAddr", "10.9.9.9");
        later.insert("wlan.passphrase", "battery staple");
        for (auto it = later.constBegin(); it != later.constEnd(); ++it)
            expected.insert(it.key(), it.value());
        // The export holds exactly the snapshot values of m_second, rebuilt here from the same map
        // initTestCase used, passphrase included.
        QCOMPARE(exported, expected);
    }

    void aVersionWithoutItsMenuSaysSo()
    {
        // m_bare was written with an empty menu, so no form can be built and export is disabled.
        VersionForm form(version(m_bare));
        QVERIFY(!form.hasForm());
        QVERIFY(!form.exportButton()->isEnabled());
        QVERIFY(form.messageLabel()->text().contains("menu was not kept"));
    }
};

// QTEST_MAIN provides the application object the widgets need.
QTEST_MAIN(TstHistoryPage)
#include "tst_historypage.moc"
