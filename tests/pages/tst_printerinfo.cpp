/*
 * Tests PrinterInfo, which turns the printer's device-information JSON, given to showDeviceInfo,
 * into one read-only line edit per key in a form layout. Value lookups answer from a table kept
 * apart from those rows. The tests show that the two can differ: a new document replaces the rows
 * while keys of the earlier one still answer, forget empties the table but keeps the rows, and
 * invalid JSON clears the rows while the table keeps its values. Known keys get translated labels;
 * other keys are labelled with their raw name.
 */
#include "printerinfo.h"
#include "uilanguage.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTranslator>

class TestPrinterInfo : public QObject
{
    Q_OBJECT

private slots:
    void rowsInNameOrder();
    void values_data();
    void values();
    void secondInformationReplacesRows();
    void forget();
    void invalidJson_data();
    void invalidJson();
    void firmwareVersion();
    void readableLabels_data();
    void readableLabels();
    void fieldsAreNamedByTheirLabels();
};

// Rows follow key order, so menuId comes before printerName although it is given later; the array
// extraBtns gets no row.
void TestPrinterInfo::rowsInNameOrder()
{
    PrinterInfo page;
    page.showDeviceInfo(R"({"printerName":"LP-4T","menuId":"M3","extraBtns":["testPageBtn"]})");
    QCOMPARE(page.rowKeys(), (QStringList{"menuId", "printerName"}));
    const QList<QLineEdit *> fields = page.findChildren<QLineEdit *>();
    QCOMPARE(fields.size(), 2);
    for (QLineEdit *field : fields)
        QVERIFY(field->isReadOnly());
    // The title stays first; the labels are the printer's own key names.
    QStringList labels;
    for (QLabel *label : page.findChildren<QLabel *>())
        labels << label->text();
    QVERIFY(labels.contains("Printer Info"));
    QVERIFY(labels.contains("menuId"));
    QVERIFY(!labels.contains("extraBtns"));
    // extraBtns is in the table even without a row (an array reads as empty text).
    QVERIFY(page.value("extraBtns").isEmpty());
}

void TestPrinterInfo::values_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << R"({"printerName":"LP-4T"})"
                          << "printerName"
                          << "LP-4T";
    QTest::newRow("number") << R"({"dpi":203})"
                            << "dpi"
                            << "203";
    QTest::newRow("boolean") << R"({"cutter":true})"
                             << "cutter"
                             << "true";
    QTest::newRow("object") << R"({"nested":{"a":1}})"
                            << "nested"
                            << "";
    QTest::newRow("absent") << R"({"printerName":"LP-4T"})"
                            << "menuId"
                            << "";
    QTest::newRow("NUL cut") << R"({"printerName":"LP-4T\u0000garbage"})"
                             << "printerName"
                             << "LP-4T";
}

void TestPrinterInfo::values()
{
    QFETCH(QString, json);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    PrinterInfo page;
    page.showDeviceInfo(json);
    QCOMPARE(page.value(key), expected);
}

// Rows follow the second document only, and printerName takes its new value, while menuId and
// bootId from the first document stay in the table.
void TestPrinterInfo::secondInformationReplacesRows()
{
    PrinterInfo page;
    page.showDeviceInfo(R"({"printerName":"LP-4T","menuId":"M3","bootId":"B1"})");
    page.showDeviceInfo(R"({"printerName":"LP-2","serialNumber":"S9"})");
    QCOMPARE(page.rowKeys(), (QStringList{"printerName", "serialNumber"}));
    QCOMPARE(page.findChildren<QLineEdit *>().size(), 2);
    QCOMPARE(page.printerName(), QStringLiteral("LP-2"));
    // Keys of the first set still answer until the table is emptied.
    QCOMPARE(page.menuId(), QStringLiteral("M3"));
    QCOMPARE(page.bootId(), QStringLiteral("B1"));
}

void TestPrinterInfo::forget()
{
    PrinterInfo page;
    page.showDeviceInfo(R"({"printerName":"LP-4T","menuId":"M3"})");
    page.forget();
    QCOMPARE(page.printerName(), QString());
    QCOMPARE(page.menuId(), QString());
    // The rows stay until the next information arrives.
    QCOMPARE(page.rowKeys().size(), 2);
}

// Each input fails to parse as JSON: cut short, empty, or control bytes followed by text.
void TestPrinterInfo::invalidJson_data()
{
    QTest::addColumn<QString>("json");
    QTest::newRow("truncated") << R"({"printerName":"LP)";
    QTest::newRow("empty") << "";
    QTest::newRow("garbage") << "\x01\x02 not json";
}

void TestPrinterInfo::invalidJson()
{
    QFETCH(QString, json);
    PrinterInfo page;
    page.showDeviceInfo(R"({"printerName":"LP-4T"})");
    page.showDeviceInfo(json);
    // Bad input clears the rows, yet the value from the earlier good document still answers.
    QVERIFY(page.rowKeys().isEmpty());
    QVERIFY(page.findChildren<QLineEdit *>().isEmpty());
    QCOMPARE(page.printerName(), QStringLiteral("LP-4T"));
}

// Both spellings of the firmware key are read; the later document's "V2" replaces "v1".
void TestPrinterInfo::firmwareVersion()
{
    PrinterInfo page;
    page.showDeviceInfo(R"({"fwVersion":"v1"})");
    QCOMPARE(page.firmwareVersion(), QStringLiteral("v1"));
    page.showDeviceInfo(R"({"FWVersion":"V2"})");
    QCOMPARE(page.firmwareVersion(), QStringLiteral("V2"));
    // An array document is valid JSON but has no members.
    page.forget();
    page.showDeviceInfo(R"(["printerName"])");
    QVERIFY(page.rowKeys().isEmpty());
    QCOMPARE(page.printerName(), QString());
}

void TestPrinterInfo::readableLabels_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("serialLabel");
    QTest::newRow("English") << "en"
                             << "Serial number";
    QTest::newRow("Chinese") << "zh_CN" << QString::fromUtf8("序列号");
}

void TestPrinterInfo::readableLabels()
{
    QFETCH(QString, language);
    QFETCH(QString, serialLabel);
    QTranslator translator;
    // The labels are fixed while showDeviceInfo runs, so removing the translator right after it
    // leaves them in the chosen language.
    QVERIFY(UiLanguage::loadEmbedded(translator, language));
    QCoreApplication::installTranslator(&translator);
    QJsonObject info;
    // Each value is "v-" followed by its key, so a field's text minus its first two characters
    // tells which key the row shows.
    for (const QString &key : PrinterInfo::knownKeys())
        info.insert(key, QStringLiteral("v-") + key);
    info.insert(QStringLiteral("somethingNew"), QStringLiteral("v-somethingNew"));
    PrinterInfo page;
    page.showDeviceInfo(QString::fromUtf8(QJsonDocument(info).toJson()));
    QCoreApplication::removeTranslator(&translator);

    // Each known key's row has a readable label, never the key itself; an unknown key is shown
    // as the printer names it. The values stay the printer's.
    QHash<QString, QString> labelOf;
    auto *form = qobject_cast<QFormLayout *>(page.layout());
    QVERIFY(form);
    for (QLineEdit *field : page.findChildren<QLineEdit *>()) {
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(field)))
            labelOf.insert(field->text().mid(2), label->text());
    }
    // One label for every known key plus one for somethingNew; a row without a QLabel would make
    // the count fall short.
    QCOMPARE(labelOf.size(), PrinterInfo::knownKeys().size() + 1);
    for (const QString &key : PrinterInfo::knownKeys()) {
        QVERIFY2(!labelOf.value(key).isEmpty() && labelOf.value(key) != key, qPrintable(key));
        QCOMPARE(page.value(key), QStringLiteral("v-") + key);
    }
    QCOMPARE(labelOf.value("serialNumber"), serialLabel);
    QCOMPARE(labelOf.value("somethingNew"), QString("somethingNew"));
}

// A screen reader names each read-only field by the label of its row.
void TestPrinterInfo::fieldsAreNamedByTheirLabels()
{
    // Two known keys and one unknown key, so both kinds of label are checked.
    PrinterInfo page;
    page.showDeviceInfo(R"({"printerName":"LP-4T","serialNumber":"S9","somethingNew":"x"})");
    auto *form = qobject_cast<QFormLayout *>(page.layout());
    QVERIFY(form);
    const QList<QLineEdit *> fields = page.findChildren<QLineEdit *>();
    QCOMPARE(fields.size(), 3);
    for (QLineEdit *field : fields) {
        auto *label = qobject_cast<QLabel *>(form->labelForField(field));
        QVERIFY(label != nullptr);
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
                 label->text());
    }
}

QTEST_MAIN(TestPrinterInfo)
#include "tst_printerinfo.moc"
