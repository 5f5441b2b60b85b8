// The real window against the simulated printer on TCP loopback: connecting, the sibling tool's
// pipe, disconnecting, the settings actions, tests and firmware. The protocol waits run at a
// tenth of their real length; one connect runs at the real pacing.

#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionspinbox.h"
#include "configfile.h"
#include "connectconfig.h"
#include "connectionstrip.h"
#include "connectpanel.h"
#include "datadispatcher.h"
#include "defaulttransports.h"
#include "filemode.h"
#include "firmwareimage.h"
#include "fleetrunner.h"
#include "journal.h"
#include "listwidget.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "optionbar.h"
#include "pipestubserver.h"
#include "printerinfo.h"
#include "printersession.h"
#include "printerspage.h"
#include "replyreader.h"
#include "settingsfile.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"
#include "simulatedtransport.h"
#include "testfolders.h"
#include "updatefirmware.h"
#include "widgetengine.h"
#include "windowrig.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QUuid>
#include <QtTest>

#include <sys/stat.h>

using namespace WindowRig;

namespace {

// The dispatcher's error codes under short names.
constexpr int ErrNoPrinterChosen = DataDispatcher::ERR_NO_PRINTER_CHOSEN;

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;

    // Forwards to WindowRig::makeWindow with the fixture's own m_pacer, so every window a test
    // builds goes through the same pacer member. The default FastPace gives the shortened protocol
    // waits; passing 1.0 keeps the real pacing, as connectAtTheRealPacing does.
    std::unique_ptr<MainWindow> makeWindow(SimPrinterHost &sim, double pace = FastPace)
    {
        return WindowRig::makeWindow(sim, m_pacer, pace);
    }

    // Entries of the user's journal (the test's own); -1 when it cannot be read.
    static int journalEntries()
    {
        // ExistingOnly keeps the count from creating a journal that is not there yet. A missing or
        // unreadable journal gives -1 instead of 0, so a before/after comparison still holds when
        // neither call can read one.
        Journal journal;
        if (!journal.open(Journal::defaultPath(), Journal::OpenMode::ExistingOnly))
            return -1;
        return int(journal.entries().size());
    }

    // Shared first step of most tests. It starts the connect, lets the window settle, and takes a
    // non-empty printer name as the sign that the information was read. On failure QVERIFY2
    // returns from this helper only: the test is marked failed with "connect failed", and the
    // caller's later checks still run.
    void connectTo(MainWindow &window)
    {
        window.onConnect();
        settle(window);
        QVERIFY2(!window.printerPanel()->printerName().isEmpty(), "connect failed");
    }

    // Owned by the fixture, not by a test, and handed by reference to WindowRig::makeWindow each
    // time a window is built.
    std::unique_ptr<ScaledPacer> m_pacer;

private slots:
    // A clean connect fills the printer panel, enables Disconnect, and shows the two printer
    // functions on the function bar while Test stays hidden. isVisibleTo(functionBar) judges
    // visibility relative to the bar, so these checks hold even though this window is never shown
    // on screen.
    void connectShowsInformationAndExtraButtons()
    {
        SimPrinterHost sim;
        QVERIFY(sim.listening());
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        QCOMPARE(window->printerPanel()->printerName(), QString("LP-4T Label Printer"));
        QVERIFY(window->connectPanel()->disconnectButton()->isEnabled());
        QVERIFY(window->functionBar()->button("PrintTestPage")->isVisibleTo(window->functionBar()));
        QVERIFY(window->functionBar()->button("lablePosition")->isVisibleTo(window->functionBar()));
        QVERIFY(!window->functionBar()->button("Test")->isVisibleTo(window->functionBar()));
        // The window leaves the configuration mode after reading the information.
        QVERIFY(!sim.printer->stats().inConfigMode);
        // A clean connect raises no modal message at all; any text caught by the answerer here is
        // a failure.
        QVERIFY(pilot.texts().isEmpty());
    }

    // Two connects in quick succession: the second must not start a new handshake with the
    // printer. The simulated printer's count of key exchanges shows this.
    void secondConnectWithinASecondIsOnlyLogged()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        // Snapshot after the first connect. An unchanged count after the second onConnect means no
        // new key exchange reached the printer.
        const int exchanges = sim.printer->stats().keyExchanges;
        window->onConnect();
        settle(*window);
        QCOMPARE(sim.printer->stats().keyExchanges, exchanges);
    }

    // The sibling tool is asked over a pipe before any port is opened. When it reports itself in
    // use, the connect stops with one message.
    void busySiblingToolRefusesTheConnect()
    {
        SimPrinterHost sim;
        // The stub's argument is the answer the sibling tool gives on this pipe. It is one the
        // window reads as busy, as the expected message below shows.
        PipeHost pipe(QStringLiteral("Bussy"));
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        // Points the session at the stub's pipe. It must come before onConnect, because the pipe
        // is asked at the start of the connect.
        window->session()->setPipeName(pipe.name);
        window->onConnect();
        settle(*window);
        QVERIFY(window->printerPanel()->printerName().isEmpty());
        // An empty command log shows the refusal came before a single command was sent to the
        // printer.
        QVERIFY(sim.printer->stats().commandLog.isEmpty());
        QCOMPARE(pilot.texts(),
                 QStringList{"communicate Error: The Dozavuzoz printing tool is currently in use"});
        // The window sent exactly one request to the pipe, and nothing after the refusal.
        QCOMPARE(pipe.received(), QStringList{"RequestConnect"});
    }

    // Disconnect with a free sibling tool. The panel starts its countdown and keeps Connect
    // disabled, the printer hears Disconnect, and the pipe hears Disconnected after the earlier
    // RequestConnect.
    void disconnectStartsTheCountdownAndTellsTheSiblingTool()
    {
        SimPrinterHost sim;
        PipeHost pipe(QStringLiteral("Free"));
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        window->session()->setPipeName(pipe.name);
        connectTo(*window);
        // Cleared so the Disconnect found below can only come from the click, not from anything
        // the connect sent.
        sim.printer->clearCommandLog();
        window->connectPanel()->disconnectButton()->click();
        settle(*window);
        // While the countdown runs the connect button stays disabled. That is the second half of
        // this check.
        QVERIFY(window->connectPanel()->isCountingDown());
        QVERIFY(!window->connectPanel()->connectButton()->isEnabled());
        QVERIFY(window->printerPanel()->printerName().isEmpty());
        QVERIFY(sim.printer->stats().commandLog.contains("Disconnect"));
        // The pipe message may arrive after settle returns, so the comparison is polled with
        // QTRY_COMPARE instead of being checked once.
        QTRY_COMPARE(pipe.received(), (QStringList{"RequestConnect", "Disconnected"}));
    }

    // The session's failures reach the operator as one message each; a code that is shown to
    // nobody (no printer chosen) shows nothing. (The texts themselves: tst_errortexts.)
    void sessionErrorsAreShown()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        // The signal is emitted from outside the session, as Qt signals allow, so an error reaches
        // the window without any printer traffic. No connect happens first.
        emit window->session()->errorOccurred(ErrNoPrinterChosen);
        QCOMPARE(pilot.texts(), QStringList());
    }

    // A write the printer does not acknowledge is reported as one message with the reason on a
    // second line, and the printer keeps its old host name.
    void refusedSaveSaysWhy()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        control<AdOptionEdit>(*window, "hostName")->setText("label-9");
        // Set after the edit and before the save, so only the write itself goes unanswered; the
        // connect and the settings read are unaffected.
        sim.printer->setFault(SimulatedPrinter::NoWriteAck);
        // Drops the setup-mode notice shown on opening the settings, so the comparison below sees
        // only what the save produced.
        pilot.clear();
        QVERIFY(!saveNow(*window));
        QCOMPARE(pilot.texts(), QStringList{"communicate Error: Write Port Error\n"
                                            "The printer refused the settings."});
        // The value the printer holds is unchanged, so the refused write was not applied.
        QVERIFY(sim.printer->value("hostName") != QLatin1String("label-9"));
    }

    // Nothing listens on the loopback port, so the TCP connect is refused.
    void refusedConnectionShowsOpenPortError()
    {
        SimPrinterHost sim;
        // Stopped before the window exists, so the very first open attempt fails.
        sim.stopListening();
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        window->onConnect();
        settle(*window);
        // One message: the code's text, and why on a line of its own.
        QCOMPARE(pilot.texts().size(), 1);
        // Only the start is compared, because the text goes on with the host's port, which changes
        // from run to run. The full text is printed on failure.
        QVERIFY2(pilot.texts().first().startsWith(
                     QStringLiteral("communicate Error: Open Port Error\n"
                                    "The port could not be opened. (127.0.0.1:")),
                 qPrintable(pilot.texts().first()));
        // A failed open leaves the session NotConnected with Disconnect disabled, not in a
        // half-connected state.
        QVERIFY(!window->connectPanel()->disconnectButton()->isEnabled());
        QCOMPARE(window->session()->state(), PrinterSession::State::NotConnected);
    }

    // The single test at real pacing. A full information read must still finish, and the firmware
    // version must reach the panel without any error message.
    void connectAtTheRealPacing()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim, 1.0);
        connectTo(*window);
        QCOMPARE(window->printerPanel()->value("FWVersion"), QString("V2.31.7"));
        QVERIFY(pilot.texts().isEmpty());
    }

    // Changing four settings sends exactly those four keys in one write. Afterwards the engine
    // holds no unsaved changes.
    void saveWritesExactlyTheChangedKeys()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        // Opening the settings switched the page stack to the settings pages. The setup-mode
        // notice was shown on the way.
        QCOMPARE(window->pageStack()->currentWidget(), window->settingsPages());
        QVERIFY(pilot.saw("The printer is in setup mode and cannot print!"));

        // Three kinds of controls are edited: a combo box, a spin box given text, and a line edit.
        // Each should be written as the text the printer stores.
        control<AdOptionCombobox>(*window, "mediaType")->setCurrentText("Black Mark");
        control<AdoptionSpinBox>(*window, "labelLength")->setValueText(QStringLiteral("52.5"));
        control<AdOptionEdit>(*window, "mediaModelName")->setText("Shelf tags");
        // Choosing this entry brings up the row's freeEntry edit. The printer then receives that
        // edit's text, 3.5, and not the combo entry's label.
        control<AdOptionCombobox>(*window, "printSpeed")
            ->setCurrentText(QString::fromUtf8("自定义"));
        AdOptionEdit *custom = window->engine()->rowWidgets("printSpeed")->freeEntry;
        QVERIFY(custom);
        custom->setText("3.5");

        pilot.script({ModalAnswerer::Cancel}); // "Continue setting"
        QVERIFY(saveNow(*window));
        QVERIFY(pilot.saw("Parameter setting succeeded!"));
        const QJsonObject written = sim.printer->stats().lastWrite;
        // QJsonObject keeps its keys sorted, so the expected list is alphabetical and not in the
        // order of the edits. hostName and the other untouched keys must be absent.
        QCOMPARE(written.keys(),
                 (QStringList{"labelLength", "mediaModelName", "mediaType", "printSpeed"}));
        QCOMPARE(sim.printer->value("mediaType"), QString("Black Mark"));
        QCOMPARE(sim.printer->value("labelLength"), QString("52.5"));
        QCOMPARE(sim.printer->value("mediaModelName"), QString("Shelf tags"));
        QCOMPARE(sim.printer->value("printSpeed"), QString("3.5"));
        // Saved values are no longer "unsaved": leaving asks nothing.
        QVERIFY(window->engine()->unsavedChanges().isEmpty());
    }

    // The settings pages stay up after a disconnect: their Save, Import and Restore Default send
    // nothing then, keep nothing in the journal, and say why.
    void settingsPagesWithoutAPrinterWriteNothing_data()
    {
        // The tag is the one the test branches on; the row name is only what the test log shows.
        QTest::addColumn<QString>("action");
        QTest::newRow("save") << "save";
        QTest::newRow("import") << "import";
        QTest::newRow("restore default") << "reset";
    }

    // Each action is tried after doDisconnect, with the settings pages still showing. It must send
    // no command, add no journal entry, and tell the operator to connect.
    void settingsPagesWithoutAPrinterWriteNothing()
    {
        QFETCH(QString, action);
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        // An unsaved edit makes sure Save has something to write.
        control<AdOptionEdit>(*window, "hostName")->setText("label-8");
        // A real settings file is prepared so Import fails for lack of a printer, not for lack of
        // a file.
        QTemporaryDir dir;
        const QString file = dir.filePath("darkness.cfg");
        QVERIFY(SettingsFile::write(file, {{"darkness", "21"}}));
        // Replaces the open-file dialog, so no native dialog blocks the test. The lambda holds
        // file by reference, and file outlives the call.
        window->settingsFlow()->setOpenFileChooser([&file] { return file; });
        // Counted while still connected, so any journal entry the action adds afterwards would
        // change the count.
        const int entries = journalEntries();
        window->doDisconnect();
        settle(*window);
        QVERIFY(!window->session()->isConnected());
        QCOMPARE(window->pageStack()->currentWidget(), window->settingsPages());
        // The disconnect's own commands and messages are cleared, so what remains below belongs to
        // the action alone.
        sim.printer->clearCommandLog();
        pilot.clear();
        pilot.script({ModalAnswerer::Confirm}); // whatever is asked
        if (action == QLatin1String("save"))
            QVERIFY(!saveNow(*window));
        else if (action == QLatin1String("import"))
            window->settingsFlow()->onImportSettings();
        else
            window->settingsFlow()->onResetSettings();
        settle(*window);
        // On failure the texts are joined with " | ", to show every message that did appear.
        QVERIFY2(pilot.saw("Please Connect To A Printer."), qPrintable(pilot.texts().join(" | ")));
        QVERIFY2(sim.printer->stats().commandLog.isEmpty(),
                 qPrintable(sim.printer->stats().commandLog.join(' ')));
        QCOMPARE(journalEntries(), entries);
    }

    // Leaving the settings with an unsaved host name asks whether to save. Confirming writes the
    // new name, goes home, and takes the printer out of configuration mode.
    void leavingWithUnsavedChangesAsksAndSaves()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        control<AdOptionEdit>(*window, "hostName")->setText("label-7");
        pilot.clear();
        // Confirm answers the save question. Cancel answers the question that follows a save, as
        // in unsavedEditsAsk.
        pilot.script({ModalAnswerer::Confirm, ModalAnswerer::Cancel});
        window->settingsFlow()->returnHome(true);
        settle(*window);
        QVERIFY(pilot.saw("Some paramter not be saved\nDo you want to save ?"));
        QCOMPARE(sim.printer->value("hostName"), QString("label-7"));
        QCOMPARE(window->pageStack()->currentWidget(), window->homePage());
        QVERIFY(!sim.printer->stats().inConfigMode);
    }

    // Restore Default resets the printer once, puts darkness back to its default, disconnects, and
    // returns to the home page.
    void resetRestoresDefaultsAndDisconnects()
    {
        SimPrinterHost sim;
        // Set away from the default before the window connects, so a reset visibly changes the
        // value.
        sim.printer->setValue("darkness", "25");
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        pilot.script({ModalAnswerer::Confirm}); // "Restore and restart"
        window->settingsFlow()->onResetSettings();
        settle(*window);
        // Exactly one reset, so confirming the question did not send it twice.
        QCOMPARE(sim.printer->stats().resets, 1);
        QCOMPARE(sim.printer->value("darkness"), sim.printer->defaultValue("darkness"));
        // The question warned of the network settings, and the operator hears that it was done.
        QVERIFY(pilot.saw("the network settings too"));
        QVERIFY(pilot.saw("back to their defaults; it restarts now"));
        // An empty printer name means the window disconnected after the reset, and the home page
        // shows again.
        QVERIFY(window->printerPanel()->printerName().isEmpty());
        QCOMPARE(window->pageStack()->currentWidget(), window->homePage());
    }

    // A file exported from one simulated printer is imported into a second. hostName is offered
    // unchecked, and once the operator checks it, it is written. Read-only keys are never written.
    void exportThenImportIntoAnotherPrinter()
    {
        QTemporaryDir dir;
        // What the save dialog returns: the name with the suffix it added.
        const QString file = dir.filePath("lp4t.cfg");
        SimPrinterHost first;
        first.printer->setValue("darkness", "21");
        first.printer->setValue("hostName", "line-3");
        ModalAnswerer pilot;
        {
            auto window = makeWindow(first);
            connectTo(*window);
            window->settingsFlow()->openSettingsPage();
            settle(*window);
            // Replaces the save dialog. The lambda returns the path with its suffix, as a dialog
            // would.
            window->settingsFlow()->setSaveFileChooser([&] { return file; });
            window->settingsFlow()->onExportSettings();
            QVERIFY(pilot.saw("Export Successfully"));
        }
        QJsonObject exported;
        QVERIFY(SettingsFile::read(file, exported));
        QCOMPARE(exported.value("darkness").toString(), QString("21"));
        // It holds the printer's passwords: for its owner's eyes only.
        if (FileMode::keptIn(dir.path()))
            QCOMPARE(FileMode::of(file), 0600);

        SimPrinterHost second;
        auto window = makeWindow(second);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        window->settingsFlow()->setOpenFileChooser([&] { return file; });
        // Starts true, so the check below passes only if the preview callback ran and actually saw
        // hostName unchecked.
        bool hostNameOffered = true;
        // The host name belongs to the first printer: left out unless the operator includes it.
        PreviewAnswer preview([&](ImportPreview &p) {
            hostNameOffered = p.isChecked("hostName");
            // The operator includes hostName, which is why the second printer ends up with the
            // first printer's name.
            p.setChecked("hostName", true);
        });
        window->settingsFlow()->onImportSettings();
        settle(*window);
        QCOMPARE(preview.shown, 1);
        QVERIFY(!hostNameOffered);
        QCOMPARE(second.printer->value("darkness"), QString("21"));
        QCOMPARE(second.printer->value("hostName"), QString("line-3"));
        // Read-only values stay the printer's own.
        QVERIFY(!second.printer->stats().lastWrite.contains("macAddress"));
        QCOMPARE(window->pageStack()->currentWidget(), window->settingsPages());
    }

    // A file that changes the language along with another value is written to the printer in two
    // writes instead of one. Both values land, and the message counts both settings.
    void importWithAnotherLanguageWritesTwice()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("de.cfg");
        QVERIFY(SettingsFile::write(file, QJsonObject{{"language", "Deutsch"}, {"darkness", "9"}}));
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        // Counted after opening the settings, so only the import's writes are measured.
        const int writesBefore = sim.printer->stats().writes;
        window->settingsFlow()->setOpenFileChooser([&] { return file; });
        // Constructed without a callback, so the preview is left as offered. Both values are
        // expected to be written.
        PreviewAnswer preview;
        window->settingsFlow()->onImportSettings();
        settle(*window);
        QCOMPARE(sim.printer->stats().writes, writesBefore + 2);
        QCOMPARE(sim.printer->value("language"), QString("Deutsch"));
        QCOMPARE(sim.printer->value("darkness"), QString("9"));
        QVERIFY(pilot.saw("Imported 2 setting(s)."));
    }

    // The preview lists what differs; only the rows left checked reach the printer. Keys the
    // printer lacks or keeps read-only are listed apart and cannot be checked.
    void importPreviewWritesOnlyTheCheckedRows()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("line.cfg");
        QVERIFY(SettingsFile::write(file, QJsonObject{{"darkness", "9"},
                                                      {"printSpeed", "2 ips"},
                                                      {"labelLength", "40"}, // the same number
                                                      {"hostName", "LP-4T-0099"},
                                                      {"wifiPassphrase", "other-secret"},
                                                      {"macAddress", "00:00:00:00:00:01"},
                                                      {"noSuchSetting", "1"}}));
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        window->settingsFlow()->setOpenFileChooser([&] { return file; });
        QStringList listed;
        QStringList apart;
        QStringList checkedAtFirst;
        QString shownPassphrase;
        bool apartCheckable = true;
        PreviewAnswer preview([&](ImportPreview &p) {
            QTableWidget *changes = p.changesTable();
            for (int r = 0; r < changes->rowCount(); ++r) {
                // The row's key is read from Qt::UserRole of the apply-column item, not from its
                // visible label.
                const QString key =
                    changes->item(r, ImportPreview::ApplyColumn)->data(Qt::UserRole).toString();
                listed.append(key);
                if (key == "wifiPassphrase")
                    shownPassphrase = changes->item(r, ImportPreview::FileColumn)->text();
            }
            // Taken before any change. darkness and printSpeed start checked, while hostName and
            // wifiPassphrase are listed but start unchecked.
            checkedAtFirst = p.checkedKeys();
            QTableWidget *rest = p.apartTable();
            for (int r = 0; r < rest->rowCount(); ++r) {
                apart.append(
                    rest->item(r, ImportPreview::ApartLabel)->data(Qt::UserRole).toString());
                // Stays true only while every apart row so far carries Qt::ItemIsUserCheckable.
                apartCheckable =
                    apartCheckable && (rest->item(r, 0)->flags() & Qt::ItemIsUserCheckable);
            }
            // Unchecking darkness leaves printSpeed as the only checked row, so it is the only key
            // the write carries.
            p.setChecked("darkness", false);
        });
        window->settingsFlow()->onImportSettings();
        settle(*window);
        QCOMPARE(preview.shown, 1);
        // The table's row order is not part of the rule, so both lists are sorted before
        // comparing.
        listed.sort();
        QCOMPARE(listed, (QStringList{"darkness", "hostName", "printSpeed", "wifiPassphrase"}));
        QCOMPARE(checkedAtFirst, (QStringList{"darkness", "printSpeed"}));
        apart.sort();
        QCOMPARE(apart, (QStringList{"macAddress", "noSuchSetting"}));
        QVERIFY(!apartCheckable);
        QVERIFY(!shownPassphrase.contains("secret"));
        // printSpeed alone changed. darkness, hostName and the passphrase keep the simulated
        // printer's own values.
        QCOMPARE(sim.printer->value("printSpeed"), QString("2 ips"));
        QCOMPARE(sim.printer->value("darkness"), QString("15"));
        QCOMPARE(sim.printer->value("hostName"), QString("LP-4T-0001"));
        QCOMPARE(sim.printer->value("wifiPassphrase"), QString("labelprint2024"));
        // The last write carries exactly the one checked key.
        QCOMPARE(sim.printer->stats().lastWrite.keys(), QStringList{"printSpeed"});
    }

    // Cancelling the preview writes nothing. The preview was shown once, the write count is
    // unchanged, and darkness keeps its 15.
    void importPreviewCancelledWritesNothing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("line.cfg");
        QVERIFY(SettingsFile::write(file, QJsonObject{{"darkness", "9"}}));
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        const int writesBefore = sim.printer->stats().writes;
        window->settingsFlow()->setOpenFileChooser([&] { return file; });
        // No callback, and false as the answer, so the preview is dismissed without importing.
        PreviewAnswer preview({}, false);
        window->settingsFlow()->onImportSettings();
        settle(*window);
        QCOMPARE(preview.shown, 1);
        QCOMPARE(sim.printer->stats().writes, writesBefore);
        QCOMPARE(sim.printer->value("darkness"), QString("15"));
    }

    // A file whose values the printer holds already (numbers in another spelling included)
    // says so, without a preview and without a write.
    void importOfValuesThePrinterHoldsShowsNoPreview()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("same.cfg");
        // "15.0" is the printer's darkness of 15 in another spelling, and labelLength equals the
        // printer's value. macAddress is read-only and does not count as a difference.
        QVERIFY(SettingsFile::write(
            file, QJsonObject{{"darkness", "15.0"}, {"labelLength", "40"}, {"macAddress", "x"}}));
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        const int writesBefore = sim.printer->stats().writes;
        window->settingsFlow()->setOpenFileChooser([&] { return file; });
        PreviewAnswer preview({}, false);
        window->settingsFlow()->onImportSettings();
        settle(*window);
        // No preview is built when nothing differs. The message below replaces it.
        QCOMPARE(preview.shown, 0);
        QVERIFY(pilot.saw("The printer already holds every value of the file."));
        QCOMPARE(sim.printer->stats().writes, writesBefore);
    }

    // Alt+Home leaves the settings for the home page (and the printer's setup mode), as the
    // title bar's button does.
    void homeKeyLeavesTheSettings()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        // Shown and made active, because a key click only reaches the window's shortcut when the
        // window has focus.
        window->show();
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        QCOMPARE(window->pageStack()->currentWidget(), window->settingsPages());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_Home, Qt::AltModifier);
        // The page switch is polled, in case the shortcut's handling has not finished by the time
        // keyClick returns.
        QTRY_COMPARE(window->pageStack()->currentWidget(), window->homePage());
        settle(*window);
        // Going home by the shortcut also took the printer out of setup mode.
        QVERIFY(!sim.printer->stats().inConfigMode);
    }

    // The printer stays in setup mode while its settings are open: the operator is told once
    // per connection, not each time the settings are opened again.
    void setupNoticeOncePerConnection()
    {
        const QString notice = QStringLiteral("The printer is in setup mode and cannot print!");
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        window->settingsFlow()->returnHome(true);
        settle(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        QCOMPARE(window->pageStack()->currentWidget(), window->settingsPages());
        // The settings were opened twice on one connection, and the notice appears once.
        QCOMPARE(pilot.texts().count(notice), 1);

        window->settingsFlow()->returnHome(true);
        settle(*window);
        // A second connect within the double-click guard would be ignored.
        QTest::qWait(MainWindow::ConnectGuardMs + 50);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        // A new connection shows the notice again, for two in total.
        QCOMPARE(pilot.texts().count(notice), 2);
    }

    void damagedSettingsFileIsRefused()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("broken.cfg");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A few fixed bytes followed by twenty 'x' characters. SettingsFile must refuse this
        // content.
        f.write(QByteArray::fromHex("00000020") + QByteArray(20, 'x'));
        f.close();
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        const int writesBefore = sim.printer->stats().writes;
        window->settingsFlow()->setOpenFileChooser([&] { return file; });
        window->settingsFlow()->onImportSettings();
        settle(*window);
        // The message uses a full-width exclamation mark, so the literal is built with fromUtf8.
        QVERIFY(pilot.saw(QString::fromUtf8("Import error！")));
        // The refused file led to no write at all.
        QCOMPARE(sim.printer->stats().writes, writesBefore);
    }

    void printTestAndLabelPositionReachThePrinter()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->functionBar()->button("PrintTestPage")->click();
        settle(*window);
        window->functionBar()->button("lablePosition")->click();
        settle(*window);
        QCOMPARE(sim.printer->stats().testPages, 1);
        QCOMPARE(sim.printer->stats().labelPositions, 1);
        // One confirmation per command, in the order the buttons were clicked.
        QCOMPARE(pilot.texts(), (QStringList{"The printer took the test page command.",
                                             "The printer took the label positioning command."}));
    }

    void printTestNeedsAPrinter()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        // The signal is emitted directly while nothing is connected. The window answers with the
        // connect reminder, and no test page is counted.
        emit window->functionBar()->printTest();
        QCOMPARE(pilot.texts(), QStringList{"Please Connect To A Printer."});
        QCOMPARE(sim.printer->stats().testPages, 0);
    }

    // The printers page works without a connected printer: its button opens it at once, with
    // no message about a missing connection.
    void printersButtonOpensThePrintersPage()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        QCOMPARE(window->pageStack()->currentWidget(), window->homePage());
        // The switch happens within click(), so the page stack is checked without settling first.
        window->connectPanel()->printersButton()->click();
        QCOMPARE(window->pageStack()->currentWidget(), window->printersPage());
        QCOMPARE(pilot.texts(), QStringList());
    }

    // Closing while the printers page configures printers asks first: Cancel keeps the window
    // and the run, Confirm closes.
    void closingDuringAPrintersRunAsks()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        QTemporaryDir dir;
        // A stand-in for the command line that never ends by itself.
        const QString program = dir.filePath(QStringLiteral("slow-cli"));
        // A shell script that only sleeps keeps the runner busy for the whole test. It must be
        // executable by its owner to be started.
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec sleep 60\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString settings = dir.filePath(QStringLiteral("site.cfg"));
        // An empty settings file is enough for the runner to be started with ApplySettings.
        QFile cfg(settings);
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.close();
        FleetRunner *runner = window->printersPage()->runner();
        runner->setProgram(program);
        // One printer on the loopback address, port 9100, as the runner's target list.
        QVERIFY(runner->start(FleetRunner::ApplySettings, settings, QString(),
                              {{QStringLiteral("127.0.0.1"), 9100}}));

        pilot.script({ModalAnswerer::Cancel});
        // QWidget::close returns false when the close event is ignored. Cancel keeps the window
        // visible and the runner running, after exactly one question.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QVERIFY(runner->isRunning());
        QCOMPARE(pilot.texts().size(), 1);
        QVERIFY(pilot.texts().first().contains(QStringLiteral("Close anyway?")));

        pilot.script({ModalAnswerer::Confirm});
        // Confirm lets the close go through. The second text is that same question asked again.
        QVERIFY(window->close());
        QCOMPARE(pilot.texts().size(), 2);
    }

    // What is no bounded regular file is refused with the reason on a second line, and nothing
    // is written.
    void importRefusesWhatIsNoSettingsFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link to an endless device")
            << "device"
            << "not a regular file (a device, a pipe or a socket)";
        QTest::newRow("over the cap")
            << "over the cap"
            << "the file is larger than 16 MiB, the most a settings file may be";
        // A pipe named like a settings file: opened, it would block the window.
        QTest::newRow("pipe") << "pipe"
                              << "not a regular file (a device, a pipe or a socket)";
    }
    // Each kind is a path that opens or reads badly as a settings file: a device behind a .cfg
    // name, a FIFO, or a file one byte over the cap. Each one must be refused before any write.
    void importRefusesWhatIsNoSettingsFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString file = dir.filePath("printer.cfg");
        if (kind == "device") {
            // A symbolic link, so the name looks like a settings file while its target is a
            // device.
            QVERIFY(QFile::link("/dev/zero", file));
        } else if (kind == "pipe") {
            // mkfifo returns 0 on success. 0600 limits the pipe to its owner.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte over SettingsFile::MaxFileSize. resize extends the file with zeros without
            // writing them out.
            QVERIFY(f.resize(SettingsFile::MaxFileSize + 1));
        }
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        const int writesBefore = sim.printer->stats().writes;
        window->settingsFlow()->setOpenFileChooser([&] { return file; });
        window->settingsFlow()->onImportSettings();
        settle(*window);
        // The reason follows the heading on a second line. All texts are joined into the failure
        // message.
        QVERIFY2(pilot.saw(QString::fromUtf8("Import error！\n") + reason),
                 qPrintable(pilot.texts().join('|')));
        QCOMPARE(sim.printer->stats().writes, writesBefore);
    }

    // The image must arrive unchanged, with each of the 256 byte values in it.
    void firmwareImageArrivesByteForByte()
    {
        QTemporaryDir dir;
        QByteArray image(5000, Qt::Uninitialized);
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((i * 7 + 3) & 0xFF); // every byte value, 0x11 and 0x13 included
        const QString path = dir.filePath("fw.bin");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
        f.close();

        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        // Opens the firmware page. The page must be current before a file can be chosen on it.
        window->firmwareFlow()->onUpgradeFirmware();
        settle(*window);
        QCOMPARE(window->pageStack()->currentWidget(), window->firmwarePage());
        // Replaces the file dialog. onBrowse then takes path as the chosen image.
        window->firmwarePage()->setFileChooser([&] { return path; });
        window->firmwarePage()->onBrowse();
        window->firmwareFlow()->onUpdateFirmware(UpdateFirmware::PrinterFirmware);
        settle(*window);
        // The transfer goes on after settle returns, so the captured bytes are polled until they
        // equal the image.
        QTRY_COMPARE(sim.printer->stats().capturedImage, image);
        // Told once the progress dialog has shown its end; then home, without the printer.
        QTRY_VERIFY(pilot.saw("Complete!\nPrinter will be restarted"));
        settle(*window);
        // The last progress value equals the image size, 5000, so the progress bar reached the
        // end.
        QCOMPARE(window->firmwarePage()->lastProgress(), image.size());
        QCOMPARE(window->pageStack()->currentWidget(), window->homePage());
        // After the update the window went home and dropped the connection, leaving the printer
        // panel empty.
        QVERIFY(window->printerPanel()->printerName().isEmpty());
    }

    void firmwareLineDroppedMidImage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("fw.bin");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 16 KiB of one byte value: large enough that a drop after 2000 bytes cuts the image
        // short.
        f.write(QByteArray(16 * 1024, 'f'));
        f.close();
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->firmwareFlow()->onUpgradeFirmware();
        settle(*window);
        window->firmwarePage()->setFileChooser([&] { return path; });
        window->firmwarePage()->onBrowse();
        // The printer takes 2000 bytes of the image, then the line drops.
        sim.printer->setFault(SimulatedPrinter::DropLine, 2000);
        window->firmwareFlow()->onUpdateFirmware(UpdateFirmware::PrinterFirmware);
        settle(*window);
        // Told once the progress dialog has shown its end.
        QTRY_VERIFY(pilot.saw("Firmware Update Error!"));
        // The printer captured less than the whole image, so the error came mid-transfer and not
        // after it finished.
        QVERIFY(sim.printer->stats().capturedImage.size() < 16 * 1024);
    }

    void firmwareOverABrokenLineReportsAnError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("fw.bin");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'f'));
        f.close();
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->firmwareFlow()->onUpgradeFirmware();
        settle(*window);
        window->firmwarePage()->setFileChooser([&] { return path; });
        window->firmwarePage()->onBrowse();
        // The listener stops after the connect, so the firmware step cannot reach the printer.
        // WifiFirmware is the target this time.
        sim.stopListening(); // the printer is gone when the image should follow
        window->firmwareFlow()->onUpdateFirmware(UpdateFirmware::WifiFirmware);
        settle(*window);
        QTRY_VERIFY(pilot.saw("Firmware Update Error!"));
    }

    // A file that is no firmware image the tool loads is refused with the reason before the
    // transfer starts: the printer is never put into its download mode, and the connection and
    // the page stay as they were (the operator may choose another file).
    void firmwareFileRefusedBeforeTheTransfer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString notRegular = "not a regular file (a device, a pipe or a socket)";
        QTest::newRow("no file chosen") << "none"
                                        << "no firmware file is chosen";
        QTest::newRow("endless device") << "/dev/zero" << notRegular;
        QTest::newRow("pipe") << "pipe" << notRegular;
        QTest::newRow("over the cap")
            << "over the cap"
            << "the file is larger than 32 MiB, the most a firmware image may be";
        QTest::newRow("empty file") << "empty"
                                    << "the file is empty";
    }
    // An unusable firmware file is refused twice, once from the page's Start and once from the
    // flow called directly, both with the same message. Nothing is sent, and the session stays in
    // configuration mode on the firmware page.
    void firmwareFileRefusedBeforeTheTransfer()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath("fw.bin");
        // The kinds cover a FIFO, an empty file, a file one byte over FirmwareImage::MaxSize, no
        // file at all, and a device path ("/dev/zero") used directly.
        if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "over the cap" || kind == "empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(kind == "empty" ? 0 : FirmwareImage::MaxSize + 1));
        } else if (kind == "none") {
            // An empty path means no browse happens below, so the page has no file chosen.
            path.clear();
        } else {
            path = kind;
        }
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->firmwareFlow()->onUpgradeFirmware();
        settle(*window);
        if (!path.isEmpty()) {
            window->firmwarePage()->setFileChooser([&] { return path; });
            window->firmwarePage()->onBrowse();
        }
        // Cleared after the connect and the page switch, so the comparison below sees only what
        // the refused start might send.
        sim.printer->clearCommandLog();
        bool asked = false;
        // The assignment inside return both records that a question was asked and answers it with
        // true.
        window->firmwarePage()->setConfirmer([&asked](const QString &) { return asked = true; });
        // Start on the page: the file is refused before any question (no "(0 bytes)").
        window->firmwarePage()->onStart();
        settle(*window);
        QVERIFY(!asked);
        // And should the flow be asked directly, it refuses the same way.
        window->firmwareFlow()->onUpdateFirmware(UpdateFirmware::PrinterFirmware);
        settle(*window);
        // One refusal from onStart and one from the flow, so the same text appears exactly twice.
        QCOMPARE(pilot.texts().count("Firmware cannot be read!\n" + reason), 2);
        QVERIFY(!window->firmwarePage()->isFileSizeShown());
        // Nothing reached the printer: the connection and the page are as they were.
        QCOMPARE(sim.printer->stats().commandLog, QStringList());
        // The simulated printer never left NoDownload, so no download mode was entered.
        QCOMPARE(sim.printer->stats().downloadMode, SimulatedPrinter::NoDownload);
        QCOMPARE(window->pageStack()->currentWidget(), window->firmwarePage());
        // The session is still in the ConfigurationMode it had on the firmware page.
        QCOMPARE(window->session()->state(), PrinterSession::State::ConfigurationMode);
        QVERIFY(!window->printerPanel()->printerName().isEmpty());
    }

    // The RFID target only shows a message naming RFID. It sends no command and leaves the
    // firmware page in place.
    void rfidTargetRunsNothing()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->firmwareFlow()->onUpgradeFirmware();
        settle(*window);
        sim.printer->clearCommandLog();
        window->firmwareFlow()->onUpdateFirmware(UpdateFirmware::RfidFirmware);
        settle(*window);
        QVERIFY(pilot.saw("RFID"));
        QVERIFY(sim.printer->stats().commandLog.isEmpty());
        QCOMPARE(window->pageStack()->currentWidget(), window->firmwarePage());
    }
    // Only a confirmed port choice reaches the session: a page picked in the connection panel,
    // edited and left with Esc changes neither where the next action goes nor what the strip
    // says nor what is stored.
    void anUnconfirmedPortPageChangesNothing()
    {
        // An edited port choice that is left with Esc changes nothing: not the strip, not where
        // the next test page goes, and not the stored Port/type.
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        // Read before the panel opens, so it can be compared after Esc and after the test page.
        const QString stored = window->config()->getValue(QStringLiteral("Port/type"));
        // The strip's text for the live network connection, with the two spaces as the strip
        // writes them.
        const QString live = QStringLiteral("Network  127.0.0.1:%1").arg(sim.port);
        QCOMPARE(window->statusStrip()->portText(), live);

        // Made active so QApplication::focusWidget is a widget in this window when Esc is sent.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        emit window->connectPanel()->showConnectConfig();
        ConnectConfig *panel = window->connectionPanel();
        // Switches the panel to the Wifi entry by its item data, not its label, and then types an
        // address.
        panel->portCombo()->setCurrentIndex(panel->portCombo()->findData(QStringLiteral("Wifi")));
        panel->wifiIpEdit()->setText(QStringLiteral("192.168.0.1"));
        // While the panel is being edited, the strip still shows the live port and the panel's own
        // live label still names the loopback host.
        QCOMPARE(window->statusStrip()->portText(), live);
        QVERIFY(panel->livePortLabel()->text().contains(QStringLiteral("127.0.0.1")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        // The edit is gone: the panel shows the stored choice again.
        QCOMPARE(panel->portCombo()->currentData().toString(),
                 stored.trimmed().isEmpty() ? QStringLiteral("USB") : stored.trimmed());

        // The test page still reaches the printer on the loopback connection, so the unconfirmed
        // Wifi address was never used.
        window->functionBar()->button("PrintTestPage")->click();
        settle(*window);
        QCOMPARE(sim.printer->stats().testPages, 1);
        QCOMPARE(pilot.texts().last(), QStringLiteral("The printer took the test page command."));
        QCOMPARE(window->statusStrip()->portText(), live);
        QCOMPARE(window->config()->getValue(QStringLiteral("Port/type")), stored);
    }

    // The printer dies in the middle of a read: the strip says the connection is lost at once,
    // and the connection can be dropped or made again.
    void theStripSaysLostWhenThePrinterDies()
    {
        // A connection reset in the middle of a reply, met while the settings are being read.
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        sim.printer->setFault(SimulatedPrinter::ResetMidFrame);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        // Exactly one error message, starting with the communication prefix.
        QCOMPARE(pilot.texts().size(), 1);
        QVERIFY(pilot.texts().first().startsWith(QStringLiteral("communicate Error: ")));
        // The session is Lost, not NotConnected. The strip says so in the Idle tone, Disconnect
        // stays enabled, and the window went home.
        QCOMPARE(window->session()->state(), PrinterSession::State::Lost);
        QCOMPARE(window->statusStrip()->stateText(), QStringLiteral("Connection lost"));
        QCOMPARE(window->statusStrip()->tone(), ConnectionStrip::Idle);
        QVERIFY(window->connectPanel()->disconnectButton()->isEnabled());
        QCOMPARE(window->pageStack()->currentWidget(), window->homePage());

        sim.printer->setFault(SimulatedPrinter::NoFault);
        // The fault is cleared, and the guard is waited out so the reconnect is not ignored.
        QTest::qWait(MainWindow::ConnectGuardMs + 50);
        connectTo(*window);
        QCOMPARE(window->statusStrip()->stateText(), QStringLiteral("Connected"));
    }

    // The function bar follows the session: nothing can be pressed while it works.
    void theFunctionBarFollowsTheState()
    {
        // While the session is busy, the settings button on the function bar cannot be pressed.
        // Afterwards it is enabled again.
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        QToolButton *settings = window->functionBar()->button("Setting");
        QVERIFY(settings->isEnabled());
        bool disabledWhileBusy = true;
        bool sawBusy = false;
        // With this as context, the lambda runs on each state change of the session. Only busy
        // states are checked; the others return at once.
        connect(window->session(), &PrinterSession::stateChanged, this, [&] {
            if (!window->session()->isBusy())
                return;
            sawBusy = true;
            // Starts true and stays true only while every busy state found the button disabled.
            disabledWhileBusy = disabledWhileBusy && !settings->isEnabled();
        });
        connectTo(*window);
        // sawBusy shows the check actually ran, so an unchanged disabledWhileBusy is not simply
        // true by default.
        QVERIFY(sawBusy);
        QVERIFY(disabledWhileBusy);
        QVERIFY(settings->isEnabled());
    }

    // Closing the window while the settings page holds the printer in configuration mode takes
    // it out of it (and disconnects) before the window goes.
    void closingInConfigurationModeLeavesIt()
    {
        // Closing while the settings page holds the printer in configuration mode sends
        // ExitConfigMode before the window is gone.
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        QVERIFY(sim.printer->stats().inConfigMode);
        sim.printer->clearCommandLog();
        // The window may stay visible while the printer is taken out of configuration mode. Its
        // disappearance is polled for up to 20 seconds.
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 20000);
        const QStringList commands = sim.printer->stats().commandLog;
        // The whole command log is printed on failure, to show what was sent instead.
        QVERIFY2(commands.contains(QStringLiteral("ExitConfigMode")),
                 qPrintable(commands.join(' ')));
        QVERIFY(!sim.printer->stats().inConfigMode);
    }

    // Unsaved edits, on leaving the page and on closing the window: Save writes them and goes
    // on, Discard goes on without them, Cancel stays with them.
    void unsavedEditsAsk_data()
    {
        // Six rows: leaving or closing, each with Save, Discard or Cancel. written and stays give
        // the expected outcome for each row.
        QTest::addColumn<bool>("closing");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("stays");
        for (const bool closing : {false, true}) {
            const char *what = closing ? "closing" : "leaving";
            QTest::addRow("%s, Save", what)
                << closing << int(ModalAnswerer::Confirm) << true << false;
            QTest::addRow("%s, Discard", what)
                << closing << int(ModalAnswerer::Discard) << false << false;
            QTest::addRow("%s, Cancel", what)
                << closing << int(ModalAnswerer::Cancel) << false << true;
        }
    }
    // One question, asked by a TipWidget, on leaving the settings or on closing. Save writes
    // label-5 and goes on, Discard goes on without writing, and Cancel stays with the edit unsaved
    // and the printer still in configuration mode.
    void unsavedEditsAsk()
    {
        QFETCH(bool, closing);
        QFETCH(int, answer);
        QFETCH(bool, written);
        QFETCH(bool, stays);
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        control<AdOptionEdit>(*window, "hostName")->setText("label-5");
        pilot.clear();
        // The answer, then "Continue setting" after a save.
        pilot.script({ModalAnswerer::Answer(answer), ModalAnswerer::Cancel});
        if (closing)
            window->close();
        else
            window->settingsFlow()->returnHome(true);
        settle(*window);
        // value(0) gives an empty string when no question came, so a missing question fails the
        // comparison instead of indexing past the end.
        QCOMPARE(pilot.texts().value(0),
                 QStringLiteral("Some paramter not be saved\nDo you want to save ?"));
        QCOMPARE(pilot.classNames().value(0), QStringLiteral("TipWidget"));
        // The printer holds label-5 exactly when the answer was Save.
        QCOMPARE(sim.printer->value("hostName") == QLatin1String("label-5"), written);
        if (closing) {
            // When closing, the window stays visible only on Cancel. Closing may take until the
            // printer leaves configuration mode, hence the polled 20-second wait.
            QTRY_COMPARE_WITH_TIMEOUT(window->isVisible(), stays, 20000);
        } else {
            QCOMPARE(window->pageStack()->currentWidget() == window->settingsPages(), stays);
        }
        if (stays) {
            // The edit is still there, unsaved.
            QCOMPARE(control<AdOptionEdit>(*window, "hostName")->text(), QStringLiteral("label-5"));
            QVERIFY(window->settingsFlow()->hasUnsavedChanges());
            QVERIFY(sim.printer->stats().inConfigMode);
        } else {
            QVERIFY(!sim.printer->stats().inConfigMode);
        }
    }

    // A test page the printer does not answer in time is not confirmed: the operator is told it
    // may have been printed, and the connection stays.
    void aLateTestPageIsNotConfirmed()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        // The first-byte time-out is set to its minimum before connecting. The 1500 ms reply delay
        // below then lies beyond both the wait and the time-out.
        window->session()->setFirstByteTimeout(ReplyReader::MinFirstByteTimeoutMs);
        connectTo(*window);
        // The wait (3 s, at a tenth) and the time-out are over long before this.
        sim.printer->setReplyDelay(PrintTestPage, 1500);
        pilot.clear();
        window->functionBar()->button("PrintTestPage")->click();
        settle(*window);
        // One message: the page is reported as unconfirmed, not as a communication error.
        QCOMPARE(pilot.texts().size(), 1);
        QVERIFY2(pilot.texts().first().contains(QStringLiteral("did not confirm")),
                 qPrintable(pilot.texts().first()));
        QVERIFY(!pilot.texts().first().contains(QStringLiteral("communicate Error")));
        // An unconfirmed test page does not drop the connection.
        QCOMPARE(window->session()->state(), PrinterSession::State::Connected);
    }

    // Label positioning answered a second late is within the first-byte time-out: it
    // succeeds.
    void aLateLabelPositioningWithinTheTimeOutSucceeds()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        // A 1000 ms delay with the default first-byte time-out. The command is still confirmed,
        // and the printer counts it once.
        sim.printer->setReplyDelay(LabelPosition, 1000);
        pilot.clear();
        window->functionBar()->button("lablePosition")->click();
        settle(*window);
        QCOMPARE(pilot.texts(),
                 QStringList{QStringLiteral("The printer took the label positioning command.")});
        QCOMPARE(sim.printer->stats().labelPositions, 1);
    }
    // Several USB printers attached and none chosen: the window asks with its device list and
    // connects to the printer chosen; Cancel connects to none and says nothing.
    void severalUsbPrintersAreChosenFromTheList_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("the second printer") << 1;
        QTest::newRow("cancelled") << -1;
    }
    void severalUsbPrintersAreChosenFromTheList()
    {
        QFETCH(int, row);
        // One simulated printer on the USB side of the DataChannel singleton. The lister offers a
        // fixed first device and this printer as the second, under its own path.
        auto printer = std::make_shared<SimulatedPrinter>();
        DataChannel *channel = DataChannel::instance();
        SimulatedTransport::attach(*channel, DataChannel::USB, printer);
        const QString second = QStringLiteral("sim:/dev/usb/lp1");
        channel->setUsbLister([printer, second] {
            return QList<USBDeviceInfo>{USBDeviceInfo(QStringLiteral("sim:/dev/usb/lp0"),
                                                      QStringLiteral("Front Desk"),
                                                      QStringLiteral("SN1")),
                                        printer->usbDeviceInfo(second)};
        });
        // Runs however the test ends, even after a failed check returns early. It gives the
        // singleton back its own USB lister and removes the simulated transport, so later tests do
        // not find them.
        const auto restore = qScopeGuard([channel] {
            channel->setTransport(DataChannel::USB, nullptr);
            channel->setUsbLister(&listUsbPrinters);
        });
        // Built directly instead of through makeWindow, so that the port is USB and not the
        // loopback host.
        MainWindow window;
        ScaledPacer pacer(FastPace);
        window.session()->dispatcher()->setPacer(&pacer);
        PortChoice usb;
        usb.kind = PortSettings::Usb;
        window.session()->setPort(usb);
        // A pipe name with no PipeHost behind it in this test.
        window.session()->setPipeName(uniqueName("rrv_nopipe_"));
        // A short after-connect wait of 20, so the connect finishes quickly.
        window.session()->setAfterConnectWait(20);
        window.show();

        // The device list is answered; the busy dialog closes by itself.
        constexpr int MaxDialogs = 8;
        QStringList offered;
        int lists = 0;
        // The callback acts only on the device list; any other dialog goes past it unanswered. It
        // records the offered names and then either picks the given row and confirms, or cancels.
        ModalAnswerer answerer(
            [&](QWidget *dialog) {
                auto *list = qobject_cast<ListWidget *>(dialog);
                if (list == nullptr)
                    return;
                ++lists;
                offered = list->deviceNames();
                if (row < 0) {
                    list->cancelButton()->click();
                    return;
                }
                list->list()->setCurrentRow(row);
                list->confirmButton()->click();
            },
            MaxDialogs);
        window.onConnect();
        // Polled until the device list has been answered once.
        QTRY_COMPARE(lists, 1);
        settle(window);
        // The first device's name as the lister gives it, then the simulated printer's own name.
        QCOMPARE(offered, (QStringList{"Front Desk", "LP-4T Label Printer"}));
        // The list was asked for exactly once.
        QCOMPARE(answerer.classNames().count("ListWidget"), 1);
        // Cancel leaves the session NotConnected, with no command sent. A chosen row connects,
        // shows the printer's name, and becomes the dispatcher's default printer, here index 1.
        if (row < 0) {
            QCOMPARE(window.session()->state(), PrinterSession::State::NotConnected);
            QVERIFY(printer->stats().commandLog.isEmpty());
        } else {
            QCOMPARE(window.session()->state(), PrinterSession::State::Connected);
            QCOMPARE(window.printerPanel()->printerName(), QStringLiteral("LP-4T Label Printer"));
            QCOMPARE(window.session()->dispatcher()->defaultPrinter(), row);
        }
    }
};

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
