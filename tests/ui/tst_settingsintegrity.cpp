// The window against a simulated printer with a small menu of its own, one test per fault seen
// against an independent printer: what reaches the printer is what the operator chose, in a
// form its template allows, and nothing else; nothing is reported as done that was not.

#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionspinbox.h"
#include "modalanswerer.h"
#include "settingsfile.h"
#include "testfolders.h"
#include "tipwidget.h"
#include "windowrig.h"

#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace WindowRig;

namespace {

const char *const kMenu = R"({"template":[
 {"section":"Quality","params":[
  {"key":"fine","ctrl":"number","label":"Fine tune","range":{"min":-2,"max":2,"step":0.001}},
  {"key":"counter","ctrl":"number","label":"Counter"},
  {"key":"retract","ctrl":"number","label":"Retract","unit":"mm",
   "range":{"min":0,"max":50,"step":1}},
  {"key":"printWidth","ctrl":"number","label":"Print width","range":{"min":10,"max":108,"step":0.5}},
  {"key":"labelWidth","ctrl":"number","label":"Label width","range":{"min":10,"max":108,"step":0.5},
   "refRange":{"max":"printWidth"}},
  {"key":"cutter","ctrl":"select","label":"Cutter","option":["Off","Every label"]},
  {"key":"speed","ctrl":"select","label":"Speed","option":["2 ips","4 ips","6 ips"]}
 ]},
 {"section":"Network","params":[
  {"key":"address","ctrl":"ipv4","label":"Address"},
  {"key":"location","ctrl":"text","label":"Location","strLen":{"min":2}},
  {"key":"prefix","ctrl":"text","label":"Prefix","strLen":{"max":6}},
  {"key":"adminPassword","ctrl":"text","label":"Password","strLen":{"min":4,"max":8}},
  {"key":"serviceNote","ctrl":"text","label":"Service note"}
 ]}
]})";

QJsonArray fixtureValues(bool offerSpeeds)
{
    QJsonArray values{
        QJsonObject{{"key", "fine"}, {"val", "1.125"}, {"dflt", "0"}},
        QJsonObject{{"key", "counter"}, {"val", 250}, {"dflt", "0"}},
        QJsonObject{{"key", "retract"}, {"val", ""}, {"dflt", "10"}},
        // a value the printer reports without text: an export leaves it out and says so
        QJsonObject{{"key", "serviceNote"}, {"val", QJsonValue::Null}},
        QJsonObject{{"key", "printWidth"}, {"val", "104.0"}, {"dflt", "104.0"}},
        QJsonObject{{"key", "labelWidth"}, {"val", "100.0"}, {"dflt", "100.0"}},
        QJsonObject{{"key", "cutter"}, {"val", "Batch"}, {"dflt", "Off"}},
        QJsonObject{{"key", "address"}, {"val", "192.168.1.20"}, {"dflt", ""}},
        QJsonObject{{"key", "location"}, {"val", "Front desk"}, {"dflt", ""}},
        QJsonObject{{"key", "prefix"}, {"val", "JOB"}, {"dflt", ""}},
        QJsonObject{{"key", "adminPassword"}, {"val", "1234"}, {"dflt", "0000"}},
    };
    QJsonObject speed{{"key", "speed"}, {"val", offerSpeeds ? "2 ips" : "6 ips"}};
    if (offerSpeeds)
        speed.insert("showOption", QJsonArray{"2 ips", "4 ips"});
    values.append(speed);
    return values;
}

void useFixture(SimPrinterHost &sim, bool offerSpeeds = false)
{
    QString error;
    const bool ok =
        sim.printer->setData(sim.printer->deviceInfo(), QJsonDocument::fromJson(kMenu).object(),
                             fixtureValues(offerSpeeds), &error);
    QVERIFY2(ok, qPrintable(error));
}

} // namespace

class tst_SettingsIntegrity : public QObject
{
    Q_OBJECT

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;

    std::unique_ptr<ScaledPacer> m_pacer;

    std::unique_ptr<MainWindow> openFixture(SimPrinterHost &sim, bool offerSpeeds = false)
    {
        useFixture(sim, offerSpeeds);
        auto window = makeWindow(sim, m_pacer);
        window->onConnect();
        settle(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        return window;
    }

private slots:
    // Decimals follow any step, a number without a step shows its own, and an export keeps the
    // printer's precision through an import.
    void decimalsSurviveExportAndImport()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = openFixture(sim);
        QCOMPARE(control<AdoptionSpinBox>(*window, "fine")->text(), QString("1.125"));
        QCOMPARE(control<AdoptionSpinBox>(*window, "counter")->text(), QString("250"));
        QTemporaryDir dir;
        const QString file = dir.filePath("fine.cfg");
        window->settingsFlow()->setSaveFileChooser([&] { return file; });
        window->settingsFlow()->onExportSettings();
        QVERIFY(pilot.saw("Export Successfully"));
        // What the file leaves out is named as the form names it, not by its key.
        QVERIFY2(pilot.saw("the printer reports no value for them: Service note"),
                 qPrintable(pilot.texts().join(QLatin1Char('|'))));
        QJsonObject exported;
        QVERIFY(SettingsFile::read(file, exported));
        QCOMPARE(exported.value("fine").toString(), QString("1.125"));
        QCOMPARE(exported.value("counter").toString(), QString("250"));
        QCOMPARE(exported.value("retract").toString(), QString()); // the printer's, not a minimum
        QCOMPARE(exported.value("cutter").toString(), QString("Batch"));

        // The printer changes; read again, the file brings the value back.
        sim.printer->setValue("fine", "0.5");
        window->settingsFlow()->onRefreshSettings();
        settle(*window);
        QCOMPARE(control<AdoptionSpinBox>(*window, "fine")->text(), QString("0.500"));
        window->settingsFlow()->setOpenFileChooser([&] { return file; });
        PreviewAnswer preview;
        window->settingsFlow()->onImportSettings();
        settle(*window);
        QCOMPARE(preview.shown, 1);
        QCOMPARE(sim.printer->value("fine"), QString("1.125"));
        // The printer's own odd values came back unchanged and were not written.
        QVERIFY(!sim.printer->stats().lastWrite.contains("cutter"));
        QVERIFY(!sim.printer->stats().lastWrite.contains("retract"));
    }

    // Untouched values, odd ones included, are never written: a save says there is nothing to
    // save and sends nothing.
    void untouchedFormSendsNothing()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = openFixture(sim);
        auto *cutter = control<AdOptionCombobox>(*window, "cutter");
        QCOMPARE(cutter->currentText(), QString("Batch"));
        QVERIFY(!cutter->isChanged());
        QVERIFY(control<AdoptionSpinBox>(*window, "retract")->valueText().isEmpty());
        const int writes = sim.printer->stats().writes;
        pilot.clear();
        QVERIFY(saveNow(*window));
        QVERIFY(pilot.saw("There is nothing to save"));
        QVERIFY(!pilot.saw("Parameter setting succeeded!"));
        QCOMPARE(sim.printer->stats().writes, writes);
        QVERIFY(sim.printer->stats().lastWrite.isEmpty());
        QCOMPARE(sim.printer->value("cutter"), QString("Batch"));
        QCOMPARE(sim.printer->value("retract"), QString());
    }

    // Values the rule refuses stop the save, named by page, caption and rule; nothing is sent.
    void refusedEditsStopTheSave_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("unfinished address") << "address"
                                            << "192.168.1."
                                            << "[Network] Address: must be a complete IPv4 address";
        QTest::newRow("maximum length alone")
            << "prefix"
            << "1234567890"
            << "[Network] Prefix: must be at most 6 characters long";
        QTest::newRow("minimum length alone")
            << "location"
            << "x"
            << "[Network] Location: must be at least 2 characters long";
    }

    void refusedEditsStopTheSave()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, message);
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = openFixture(sim);
        control<AdOptionEdit>(*window, key.toLatin1().constData())->setText(text);
        const int writes = sim.printer->stats().writes;
        pilot.clear();
        QVERIFY(!saveNow(*window));
        QVERIFY2(pilot.saw(message), qPrintable(pilot.texts().join(QLatin1Char('|'))));
        QCOMPARE(sim.printer->stats().writes, writes);
        QVERIFY(sim.printer->value(key) != text);
    }

    // A valid text that only a one-sided bound governs is written.
    void oneSidedLengthsWrite()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = openFixture(sim);
        control<AdOptionEdit>(*window, "location")->setText(QString(40, QLatin1Char('L')));
        control<AdOptionEdit>(*window, "prefix")->setText("ABCDEF");
        pilot.script({ModalAnswerer::Cancel}); // "Continue setting"
        QVERIFY(saveNow(*window));
        QCOMPARE(sim.printer->value("location"), QString(40, QLatin1Char('L')));
        QCOMPARE(sim.printer->value("prefix"), QString("ABCDEF"));
    }

    // A bound that follows another item: lowering the print width below the label width marks
    // the label width and refuses the save, without rewriting it.
    void followingBoundRefusedNotRewritten()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = openFixture(sim);
        auto *printWidth = control<AdoptionSpinBox>(*window, "printWidth");
        auto *labelWidth = control<AdoptionSpinBox>(*window, "labelWidth");
        printWidth->setValueText(QStringLiteral("50"));
        QCOMPARE(labelWidth->valueText(), QStringLiteral("100.0"));
        QCOMPARE(labelWidth->look(), ControlLook::Attention);
        const int writes = sim.printer->stats().writes;
        pilot.clear();
        QVERIFY(!saveNow(*window));
        QVERIFY(
            pilot.saw("[Quality] Label width: must be at most 50, the value of \"Print width\""));
        QCOMPARE(sim.printer->stats().writes, writes);
        QCOMPARE(sim.printer->value("labelWidth"), QString("100.0"));
    }

    // A second printer read in the same run shows its own value among the template's choices.
    void secondPrinterKeepsItsChoice()
    {
        SimPrinterHost first;
        ModalAnswerer pilot;
        {
            auto window = openFixture(first, true);
            QCOMPARE(control<AdOptionCombobox>(*window, "speed")->count(), 2);
            useFixture(first, false); // the same window reads a printer that offers none
            pilot.script({ModalAnswerer::Close});
            window->settingsFlow()->onRefreshSettings();
            settle(*window);
            auto *speed = control<AdOptionCombobox>(*window, "speed");
            QCOMPARE(speed->count(), 3);
            QCOMPARE(speed->currentText(), QString("6 ips"));
            QVERIFY(!speed->isChanged());
            QVERIFY(window->engine()->unsavedChanges().isEmpty());
        }
    }

    // Reading again with unsaved edits asks first: Save writes them, Discard lets them go, and
    // Cancel keeps them on the page, read nothing again.
    void readAgainAsksAboutUnsavedEdits_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("save") << int(ModalAnswerer::Confirm) << "NEW" << true;
        QTest::newRow("discard") << int(ModalAnswerer::Discard) << "JOB" << true;
        QTest::newRow("cancel stays") << int(ModalAnswerer::Cancel) << "JOB" << false;
    }

    void readAgainAsksAboutUnsavedEdits()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(bool, readAgain);
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = openFixture(sim);
        control<AdOptionEdit>(*window, "prefix")->setText("NEW");
        pilot.clear();
        const int reads = sim.printer->stats().keyExchanges;
        // The question, then (after a save) "Continue setting", then the setup-mode notice.
        pilot.script({ModalAnswerer::Answer(answer), ModalAnswerer::Cancel, ModalAnswerer::Close});
        window->settingsFlow()->onRefreshSettings();
        settle(*window);
        QVERIFY(pilot.saw("Some paramter not be saved"));
        QCOMPARE(sim.printer->value("prefix"), stored);
        QCOMPARE(sim.printer->stats().keyExchanges > reads, readAgain);
        auto *prefix = control<AdOptionEdit>(*window, "prefix");
        if (readAgain) {
            // The form was read again: it shows what the printer holds, unchanged.
            QCOMPARE(prefix->text(), stored);
            QVERIFY(!prefix->isChanged());
        } else {
            // The edit is still there, and still unsaved.
            QCOMPARE(prefix->text(), QStringLiteral("NEW"));
            QVERIFY(prefix->isChanged());
        }
    }

    // A read that gives no pages clears the earlier form and turns off what cannot work.
    void readWithoutPagesClearsTheForm()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = openFixture(sim);
        QVERIFY(window->settingsPages()->exportButton()->isEnabled());
        QString error;
        QVERIFY(sim.printer->setData(sim.printer->deviceInfo(),
                                     QJsonObject{{"template", QJsonArray{}}}, fixtureValues(false),
                                     &error));
        pilot.clear();
        window->settingsFlow()->onRefreshSettings();
        settle(*window);
        QVERIFY(pilot.saw("holds no settings pages"));
        AdminSettingsWidget *pages = window->settingsPages();
        QCOMPARE(pages->sectionList()->count(), 0);
        QVERIFY(!pages->saveButton()->isEnabled());
        QVERIFY(!pages->exportButton()->isEnabled());
        QVERIFY(!pages->importButton()->isEnabled());
        QVERIFY(pages->readButton()->isEnabled());
        // Even reached another way, an export of no form writes no file and says so.
        QTemporaryDir dir;
        const QString file = dir.filePath("empty.cfg");
        window->settingsFlow()->setSaveFileChooser([&] { return file; });
        pilot.clear();
        window->settingsFlow()->onExportSettings();
        QVERIFY(pilot.saw("Export fail"));
        QVERIFY(!QFile::exists(file));
    }

    // A settings file whose values are not all text: numbers and booleans are their plain text
    // where the rule takes them. A value the rule refuses is listed apart with the reason and
    // never written; the rest may still be applied. A file of refused values alone writes
    // nothing.
    void importJudgesEveryValue_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("refusedKey");
        QTest::addColumn<QString>("message");
        QTest::newRow("numbers") << QByteArray(R"({"counter":7,"fine":0.25})") << ""
                                 << "";
        QTest::newRow("null") << QByteArray(R"({"counter":7,"location":null})") << "location"
                              << "must be text, a number or true/false, not null";
        QTest::newRow("outside the choices")
            << QByteArray(R"({"counter":7,"cutter":"Sometimes"})") << "cutter"
            << "must be one of: Off, Every label";
        QTest::newRow("refused alone") << QByteArray(R"({"cutter":"Sometimes"})") << "cutter"
                                       << "Cutter: must be one of: Off, Every label";
    }

    void importJudgesEveryValue()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, refusedKey);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("values.cfg");
        QVERIFY(SettingsFile::write(path, QJsonDocument::fromJson(file).object()));
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = openFixture(sim);
        const int writes = sim.printer->stats().writes;
        const QString refusedBefore = sim.printer->value(refusedKey);
        window->settingsFlow()->setOpenFileChooser([&] { return path; });
        pilot.clear();
        QStringList reasons;
        PreviewAnswer preview([&](ImportPreview &p) {
            for (int r = 0; r < p.apartTable()->rowCount(); ++r)
                reasons.append(p.apartTable()->item(r, ImportPreview::ApartReason)->text());
        });
        window->settingsFlow()->onImportSettings();
        settle(*window);
        if (!file.contains("counter")) {
            // Nothing to choose: the refusal is told and nothing is written.
            QCOMPARE(preview.shown, 0);
            QVERIFY2(pilot.saw(message), qPrintable(pilot.texts().join(QLatin1Char('|'))));
            QVERIFY(pilot.saw("Nothing was written"));
            QCOMPARE(sim.printer->stats().writes, writes);
            return;
        }
        QCOMPARE(preview.shown, 1);
        QCOMPARE(sim.printer->value("counter"), QString("7"));
        if (refusedKey.isEmpty()) {
            QCOMPARE(sim.printer->value("fine"), QString("0.25"));
            QVERIFY(reasons.isEmpty());
        } else {
            QCOMPARE(reasons, QStringList{message});
            QVERIFY(!sim.printer->stats().lastWrite.contains(refusedKey));
            QCOMPARE(sim.printer->value(refusedKey), refusedBefore);
        }
    }

    // Passwords and passphrases are shown as dots until revealed.
    void secretsAreNotShown()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = openFixture(sim);
        auto *password = control<AdOptionEdit>(*window, "adminPassword");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QVERIFY(password->isSecret());
    }

    // The export's file dialog owns the ".cfg" suffix, so its question before overwriting
    // covers the name that is written.
    void exportDialogOwnsTheSuffix()
    {
        QTemporaryDir dir;
        QFile existing(dir.filePath("line3.cfg"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("earlier");
        existing.close();
        std::unique_ptr<QFileDialog> dialog(SettingsFlow::createSaveDialog(nullptr, dir.path()));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->defaultSuffix(), QString("cfg"));
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->selectFile(QStringLiteral("line3"));
        QCOMPARE(dialog->selectedFiles().value(0), dir.filePath("line3.cfg"));
        // Accepting the name of an existing file asks first; declining keeps the dialog open.
        bool asked = false;
        QTimer::singleShot(50, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = true;
                box->done(QMessageBox::No);
            }
        });
        dialog->open();
        QMetaObject::invokeMethod(dialog.get(), "accept"); // a press of "Save"
        QTRY_VERIFY(asked);
        QCOMPARE(dialog->result(), 0);
        QVERIFY(dialog->isVisible());
    }

    // The export's dialog offers the readable copy beside the settings file; choosing it
    // changes the suffix the dialog gives a bare name.
    void exportDialogOffersTheReadableCopy()
    {
        QTemporaryDir dir;
        std::unique_ptr<QFileDialog> dialog(SettingsFlow::createSaveDialog(nullptr, dir.path()));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        const QStringList filters = dialog->nameFilters();
        QCOMPARE(filters.size(), 2);
        QVERIFY(filters.at(0).contains("(*.cfg)"));
        QVERIFY(filters.at(1).contains("(*.json)"));
        QCOMPARE(dialog->selectedNameFilter(), filters.at(0));
        dialog->selectFile(QStringLiteral("line3"));
        // As the operator's choice in the dialog's list of kinds.
        dialog->selectNameFilter(filters.at(1));
        emit dialog->filterSelected(filters.at(1));
        QCOMPARE(dialog->selectedFiles().value(0), dir.filePath("line3.json"));
        dialog->selectNameFilter(filters.at(0));
        emit dialog->filterSelected(filters.at(0));
        QCOMPARE(dialog->selectedFiles().value(0), dir.filePath("line3.cfg"));
    }

    // A ".json" name writes the readable copy: the form's values with captions and defaults,
    // passwords masked unless the operator confirms (closing the question counts as Cancel).
    // The copy is never imported: trying says so and writes nothing.
    void readableExport_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("password");
        QTest::newRow("question closed: masked") << false << "***";
        QTest::newRow("confirmed: in clear") << true << "1234";
    }
    void readableExport()
    {
        QFETCH(bool, clear);
        QFETCH(QString, password);
        SimPrinterHost sim;
        std::unique_ptr<MainWindow> window;
        {
            ModalAnswerer opening;
            window = openFixture(sim);
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("line3.json");
        window->settingsFlow()->setSaveFileChooser([&] { return file; });
        {
            ModalAnswerer pilot(
                [clear](QWidget *dialog) {
                    // The question comes in the tool's own message box, as every other one.
                    auto *tip = qobject_cast<TipWidget *>(dialog);
                    if (clear && tip != nullptr &&
                        tip->messageLabel()->text().contains(QLatin1String("passwords")))
                        tip->confirmButton()->click();
                    else
                        dialog->close();
                },
                3);
            window->settingsFlow()->onExportSettings();
            QVERIFY(pilot.saw("passwords"));
            QVERIFY(pilot.saw("Export Successfully"));
        }
        QVERIFY(!QFile::exists(file + ".cfg"));

        QFile copy(file);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QJsonObject doc = QJsonDocument::fromJson(copy.readAll()).object();
        QCOMPARE(doc.value("format").toString(), QString("rureruvud-readable-settings"));
        QVERIFY(!doc.value("printer").toObject().value("model").toString().isEmpty());
        QHash<QString, QJsonObject> items;
        for (const QJsonValue &section : doc.value("sections").toArray()) {
            for (const QJsonValue &item : section.toObject().value("items").toArray())
                items.insert(item.toObject().value("key").toString(), item.toObject());
        }
        QCOMPARE(items.value("fine"), QJsonObject({{"key", "fine"},
                                                   {"label", "Fine tune"},
                                                   {"value", "1.125"},
                                                   {"default", "0"},
                                                   {"changed", true}}));
        QCOMPARE(items.value("adminPassword").value("value").toString(), password);
        QCOMPARE(items.value("adminPassword").contains("masked"), !clear);

        const int writes = sim.printer->stats().writes;
        window->settingsFlow()->setOpenFileChooser([&] { return file; });
        ModalAnswerer importing(ModalAnswerer::closeDialog());
        window->settingsFlow()->onImportSettings();
        settle(*window);
        QVERIFY(importing.saw("readable copy"));
        QCOMPARE(sim.printer->stats().writes, writes);
    }
};

QTEST_MAIN(tst_SettingsIntegrity)
#include "tst_settingsintegrity.moc"
