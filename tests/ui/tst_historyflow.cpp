// The History page in the window against a simulated printer: reached from the home page, a
// version restored through the import preview (settings of one printer unchecked) and the
// session's write, kept in the journal as a restore; a version of another printer is asked
// about before anything is read or written.

#include "historyflow.h"
#include "historypage.h"
#include "testfolders.h"
#include "windowrig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

using namespace WindowRig;

class TstHistoryFlow : public QObject
{
    Q_OBJECT

private:
    // A journal of this test's own.
    TemporaryUserFolders m_userFolders;
    std::unique_ptr<ScaledPacer> m_pacer;

    void connectTo(MainWindow &window)
    {
        window.onConnect();
        settle(window);
        QVERIFY2(window.session()->isConnected(), "connect failed");
    }

    // A version of the connected printer as the journal keeps it, with some values changed.
    Journal::Version keepVersion(MainWindow &window, const QMap<QString, QString> &changed,
                                 const Journal::PrinterIdentity &printer)
    {
        DispatchResult read;
        window.session()->readSettings([&read](const DispatchResult &result) { read = result; });
        settle(window);
        window.session()->exitConfigMode();
        settle(window);
        QJsonArray entries = QJsonDocument::fromJson(read.realData.toUtf8()).array();
        for (int i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries.at(i).toObject();
            const QString key = entry.value("key").toString();
            if (changed.contains(key)) {
                entry.insert("val", changed.value(key));
                entries.replace(i, entry);
            }
        }
        Journal journal;
        Journal::Version version;
        if (!journal.open(Journal::defaultPath()))
            return version;
        const qint64 id =
            journal.beginWrite(printer, Journal::Operation::Save,
                               Journal::Snapshot{QString::fromUtf8(QJsonDocument(entries).toJson()),
                                                 read.templateData});
        journal.version(id, &version);
        return version;
    }

private slots:
    void theHomePageOpensTheHistory()
    {
        SimPrinterHost sim;
        auto window = makeWindow(sim, m_pacer);
        QPushButton *button = window->connectPanel()->historyButton();
        QVERIFY(button->isVisibleTo(window.get()));
        button->click();
        HistoryPage *page = window->historyPage();
        QCOMPARE(window->pageStack()->currentWidget(), page);
        QVERIFY(!page->accessibleName().isEmpty());
        QSignalSpy loaded(page, &HistoryPage::loaded);
        QVERIFY(loaded.wait(10000) || loaded.count() > 0);
        // Nothing is connected: restore says so instead of doing nothing.
        QVERIFY(!page->restoreButton()->isEnabled());
        QVERIFY(!page->restoreReason()->text().isEmpty());
        connectTo(*window);
        // The page follows the session: with a printer, only the choice of a version is missing.
        QCOMPARE(page->restoreReason()->text(), QStringLiteral("Choose one version to restore."));
    }

    void restoreGoesThroughThePreviewAndIsKeptAsARestore()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim, m_pacer);
        connectTo(*window);
        const Journal::Version version =
            keepVersion(*window, {{"darkness", "21"}, {"hostName", "elsewhere"}},
                        window->historyFlow()->connectedPrinter());
        QVERIFY(version.entry.id != 0);
        const QString hostName = sim.printer->value("hostName");

        bool darknessChecked = false;
        bool hostNameChecked = true;
        PreviewAnswer preview([&](ImportPreview &p) {
            darknessChecked = p.isChecked("darkness");
            hostNameChecked = p.isChecked("hostName");
        });
        QSignalSpy finished(window->historyFlow(), &HistoryFlow::restoreFinished);
        window->historyFlow()->restore(version);
        QVERIFY(finished.wait(30000));
        settle(*window);
        QVERIFY2(finished.first().first().toBool(), qPrintable(pilot.texts().join(" | ")));
        QCOMPARE(preview.shown, 1);
        QVERIFY(darknessChecked);
        QVERIFY(!hostNameChecked);
        QCOMPARE(sim.printer->value("darkness"), QStringLiteral("21"));
        QCOMPARE(sim.printer->value("hostName"), hostName);
        QVERIFY(pilot.saw("Restored 1 setting"));
        // The printer is left as the operator found it: out of its configuration mode.
        QVERIFY(!window->session()->inConfigurationMode());

        // The journal keeps the restore like every write: the values it replaced, named so.
        Journal journal;
        QVERIFY(journal.open(Journal::defaultPath()));
        const QList<Journal::Entry> entries = journal.entries();
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.last().operation, Journal::operationName(Journal::Operation::Restore));
        QCOMPARE(entries.last().outcome, Journal::outcomeName(Journal::Outcome::Succeeded));
        Journal::Version kept;
        QVERIFY(journal.version(entries.last().id, &kept));
        QCOMPARE(kept.written, (QJsonObject{{"darkness", "21"}}));
    }

    void aVersionOfAnotherPrinterIsAskedAbout()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        pilot.script({ModalAnswerer::Cancel});
        auto window = makeWindow(sim, m_pacer);
        connectTo(*window);
        Journal::PrinterIdentity other = window->historyFlow()->connectedPrinter();
        other.serialNumber = QStringLiteral("ANOTHER-7");
        const Journal::Version version = keepVersion(*window, {{"darkness", "3"}}, other);
        QVERIFY(version.entry.id != 0);
        const int writes = sim.printer->stats().writes;
        PreviewAnswer preview;
        QSignalSpy finished(window->historyFlow(), &HistoryFlow::restoreFinished);
        window->historyFlow()->restore(version);
        settle(*window);
        QVERIFY(pilot.saw("another printer"));
        QVERIFY(pilot.saw("ANOTHER-7"));
        QCOMPARE(preview.shown, 0);
        QCOMPARE(sim.printer->stats().writes, writes);
        QVERIFY(sim.printer->value("darkness") != QStringLiteral("3"));
    }
};

QTEST_MAIN(TstHistoryFlow)
#include "tst_historyflow.moc"
