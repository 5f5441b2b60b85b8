// The import preview dialog on its own: what it shows for each line and what it lets the
// operator choose.

#include "formmodel.h"
#include "importpreview.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace TemplateModel;

namespace {

// Every line lands on page 0, "Media", with the upper-cased key as its label and a printer value
// that counts as known; the flags mark it as device-unique or secret.
ImportLine line(const char *key, const char *printer, const char *file, bool unique = false,
                bool secret = false)
{
    ImportLine l;
    l.key = QString::fromLatin1(key);
    l.place.page = 0;
    l.place.pageTitle = QStringLiteral("Media");
    l.place.label = l.key.toUpper();
    l.printerValue = QString::fromLatin1(printer);
    l.printerKnown = true;
    l.fileValue = QString::fromLatin1(file);
    l.deviceUnique = unique;
    l.secret = secret;
    return l;
}

ImportPlan samplePlan()
{
    ImportPlan plan;
    // One plain change, one device-unique change and one device-unique secret, which together
    // cover each way a row can start.
    plan.changes = {line("darkness", "15", "9"), line("hostName", "a", "b", true),
                    line("wifiPassphrase", "old-pass", "new-pass", true, true)};
    ImportLine unknown = line("noSuch", "", "1");
    // A line the printer does not know goes into the apart table rather than the changes table.
    unknown.printerKnown = false;
    unknown.reason = QStringLiteral("is not a setting of this printer");
    plan.apart = {unknown};
    return plan;
}

} // namespace

class TstImportPreview : public QObject
{
    Q_OBJECT

private slots:
    void linesAndTheirChecks()
    {
        ImportPreview preview(samplePlan());
        QTableWidget *changes = preview.changesTable();
        QCOMPARE(changes->rowCount(), 3);
        QCOMPARE(changes->item(0, ImportPreview::PageColumn)->text(), QString("Media"));
        QCOMPARE(changes->item(0, ImportPreview::PrinterColumn)->text(), QString("15"));
        QCOMPARE(changes->item(0, ImportPreview::FileColumn)->text(), QString("9"));
        // Device-unique rows start unchecked and say why.
        QCOMPARE(preview.checkedKeys(), QStringList{"darkness"});
        QVERIFY(changes->item(1, ImportPreview::LabelColumn)->text().contains("this printer only"));
        // Secrets never show, in either column.
        for (int c : {ImportPreview::PrinterColumn, ImportPreview::FileColumn}) {
            // The secret's row must not show either side's text, whether in the cell or in its
            // tooltip.
            QVERIFY(!changes->item(2, c)->text().contains("pass"));
            QVERIFY(!changes->item(2, c)->toolTip().contains("pass"));
        }
        QTableWidget *apart = preview.apartTable();
        QCOMPARE(apart->rowCount(), 1);
        QCOMPARE(apart->item(0, ImportPreview::ApartReason)->text(),
                 QString("is not a setting of this printer"));
        // A printer value that is not known is shown as "(none)".
        QCOMPARE(apart->item(0, ImportPreview::ApartPrinter)->text(), QString("(none)"));
        for (int c = 0; c < apart->columnCount(); ++c)
            QVERIFY(!(apart->item(0, c)->flags() & Qt::ItemIsUserCheckable));
    }

    // A file from another printer that names its settings its own way: the settings of one
    // printer start unchecked ("ip_address" once started checked and was copied).
    void settingsOfOnePrinterStartUnchecked()
    {
        FormModel printer;
        QVERIFY(printer.load(R"([{"key":"print_density","val":"4"},
            {"key":"ip_address","val":"10.0.0.2"},{"key":"asset_tag","val":"T-2"},
            {"key":"static_IPv4","val":"10.0.0.2"},{"key":"netMode","val":"wlan"},
            {"key":"key_1","val":"k2"}])",
                             R"({"template":[{"section":"Setup","params":[
            {"key":"print_density","ctrl":"number"},{"key":"ip_address","ctrl":"ipv4"},
            {"key":"asset_tag","ctrl":"text"},{"key":"static_IPv4","ctrl":"ipv4"},
            {"key":"netMode","ctrl":"select","option":["lan","wlan"],
             "children":{"wlan":[{"key":"key_1","ctrl":"text"}]}}]}]})"));
        const ImportPlan plan = planImport(QJsonObject{{"print_density", "9"},
                                                       {"ip_address", "10.0.0.1"},
                                                       {"asset_tag", "T-1"},
                                                       {"static_IPv4", "10.0.0.1"},
                                                       {"key_1", "k1"}},
                                           printer);
        ImportPreview preview(plan);
        // All five file values differ from the printer's, so each becomes a change; key_1 is
        // included, although it sits under the wlan choice of netMode.
        QCOMPARE(preview.changesTable()->rowCount(), 5);
        // Every row except print_density is a one-printer setting in this template, so only
        // print_density starts checked.
        QCOMPARE(preview.checkedKeys(), QStringList{"print_density"});
    }

    void applyNeedsACheckedRow()
    {
        ImportPreview preview(samplePlan());
        // Apply is enabled exactly while at least one row is checked; a device-unique row that the
        // operator checks counts as well.
        QVERIFY(preview.applyButton()->isEnabled());
        preview.setChecked("darkness", false);
        QVERIFY(!preview.applyButton()->isEnabled());
        preview.setChecked("hostName", true);
        QVERIFY(preview.applyButton()->isEnabled());
        QCOMPARE(preview.checkedKeys(), QStringList{"hostName"});
    }

    void buttonsAnswerTheDialog_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::newRow("apply") << true;
        QTest::newRow("cancel") << false;
    }
    void buttonsAnswerTheDialog()
    {
        QFETCH(bool, apply);
        ImportPreview preview(samplePlan());
        preview.show();
        (apply ? preview.applyButton() : preview.cancelButton())->click();
        // result() records which of the two buttons closed the dialog.
        QCOMPARE(preview.result(), apply ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }
};

QTEST_MAIN(TstImportPreview)
#include "tst_importpreview.moc"
