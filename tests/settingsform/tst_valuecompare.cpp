// Comparing values of one item, and planning an import: what a settings file would change on a
// printer, what cannot be applied, and which items belong to one printer.

#include "deviceunique.h"
#include "formmodel.h"
#include "importplan.h"
#include "templatemodel.h"
#include "valuecompare.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace TemplateModel;

namespace {

// A template of two sections: Media holds length at one decimal (step 0.1), a mode select whose
// "Mark" choice shows markOffset beneath it, and a read-only counter; Network holds an address and
// a passphrase. The tests use the section indices 0 and 1 and this form order.
const char *const kMenu = R"({"template":[
 {"section":"Media","params":[
  {"key":"length","ctrl":"number","label":"Length","range":{"min":5,"max":100,"step":0.1}},
  {"key":"mode","ctrl":"select","label":"Mode","option":["Gap","Mark"],
   "children":{"Mark":[{"key":"markOffset","ctrl":"number","label":"Mark offset",
                        "range":{"min":0,"max":5,"step":1}}]}},
  {"key":"counter","ctrl":"number","label":"Counter","rw":"r"}
 ]},
 {"section":"Network","params":[
  {"key":"ipAddress","ctrl":"ipv4","label":"Address"},
  {"key":"wifiPassphrase","ctrl":"text","label":"Passphrase"}
 ]}
]})";

// The tables a printer's form is built from; current is what the printer reports, and mode "Gap"
// keeps markOffset hidden.
struct Printer
{
    SectionTable sections;
    ItemTable items;
    ValueTable current{{"length", "40.0"}, {"mode", "Gap"},           {"markOffset", "2"},
                       {"counter", "17"},  {"ipAddress", "10.0.0.5"}, {"wifiPassphrase", "s3cret"}};
    OptionTable options;
    Printer() { QVERIFY(readMenu(QString::fromLatin1(kMenu), sections, items, current)); }
    // Builds a fresh FormModel from the fixture on each call, with the given defaults and empty
    // options.
    FormModel form(const ValueTable &defaults = {}) const
    {
        FormModel model;
        model.setTables(sections, items, current, defaults, options, {});
        return model;
    }
};

// Keys in the order of the lines, so comparing them checks order as well as content.
QStringList keysOf(const QList<ImportLine> &lines)
{
    QStringList keys;
    for (const ImportLine &line : lines)
        keys.append(line.key);
    return keys;
}

} // namespace

class TstValueCompare : public QObject
{
    Q_OBJECT

private slots:
    // The rule of an item with step 0.1 compares numbers at one decimal: "40.04" and "40.0" are
    // both 40.0 there, while "40.1" is not. Numeric text is compared as numbers even for a text
    // item, and empty text is no zero.
    void sameValue_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        const QByteArray tenth = R"({"key":"k","ctrl":"number","range":{"step":0.1}})";
        const QByteArray text = R"({"key":"k","ctrl":"text"})";
        QTest::newRow("equal text") << text << "abc"
                                    << "abc" << true;
        QTest::newRow("other text") << text << "abc"
                                    << "abd" << false;
        QTest::newRow("numbers of a text item") << text << "1.50"
                                                << "1.5" << true;
        QTest::newRow("at the item's decimals") << tenth << "40.0"
                                                << "40" << true;
        QTest::newRow("beyond the decimals") << tenth << "40.04"
                                             << "40.0" << true;
        QTest::newRow("within the decimals") << tenth << "40.1"
                                             << "40.0" << false;
        QTest::newRow("a number and a word") << tenth << "40"
                                             << "forty" << false;
        QTest::newRow("empty and zero") << tenth << ""
                                        << "0" << false;
    }
    void sameValue()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        ControlType parsed;
        readOneElement(QJsonDocument::fromJson(item).object(), parsed);
        const ValueRule rule = ValueRule::forItem(parsed);
        // Both argument orders are checked, so the comparison must give the same answer either
        // way.
        QCOMPARE(TemplateModel::sameValue(&rule, a, b), same);
        QCOMPARE(TemplateModel::sameValue(&rule, b, a), same);
    }

    // The values reply gives an absent default as empty text: a default only where an empty
    // value is one the item takes.
    void hasDefault_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("dflt");
        QTest::addColumn<bool>("has");
        const QByteArray number = R"({"key":"k","ctrl":"number"})";
        const QByteArray text = R"({"key":"k","ctrl":"text"})";
        const QByteArray choice = R"({"key":"k","ctrl":"select","option":["a","b"]})";
        // Empty text is a default only for a text item; for a number or a choice it means no
        // default, while "0" and "b" are real defaults.
        QTest::newRow("empty number") << number << "" << false;
        QTest::newRow("number") << number << "0" << true;
        QTest::newRow("empty text") << text << "" << true;
        QTest::newRow("empty choice") << choice << "" << false;
        QTest::newRow("choice") << choice << "b" << true;
    }
    void hasDefault()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, dflt);
        QFETCH(bool, has);
        ControlType parsed;
        readOneElement(QJsonDocument::fromJson(item).object(), parsed);
        QCOMPARE(TemplateModel::hasDefault(ValueRule::forItem(parsed), dflt), has);
    }

    // Expected classification of keys: addresses, names, serials, network identities and
    // passphrases are unique to one printer, while shared network settings and print settings are
    // not; "IPADDR" checks an upper-case spelling.
    void deviceUnique_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("unique");
        for (const char *key : {"ipAddress", "wifiIpAddress", "IPADDR", "hostName", "macAddress",
                                "wifiMacAddress", "ethMac", "serialNumber", "wifiSsid",
                                "wifiPassphrase", "wifiSaePassword", "assetTag"})
            QTest::newRow(key) << key << true;
        for (const char *key : {"subnetMask", "gateway", "dnsServer", "serialBaudRate",
                                "adminPassword", "darkness", "machine", "wifiBand", "ipMode"})
            QTest::newRow(key) << key << false;
    }
    void deviceUnique()
    {
        QFETCH(QString, key);
        QFETCH(bool, unique);
        QCOMPARE(isDeviceUnique(key), unique);
    }

    // Differences in form order with their page, label and the printer's value; values that
    // cannot be applied apart, each with its reason; equal values (as numbers at the item's
    // decimals) counted, not listed.
    void planImportSortsTheFile()
    {
        Printer p;
        // The two "length" entries collapse into one, as QJsonObject keeps one value per key;
        // "mode2" is a key the template lacks.
        const QJsonObject file{{"wifiPassphrase", "other"},
                               {"length", "40"},
                               {"markOffset", "3"},
                               {"mode", "Mark"},
                               {"counter", "0"},
                               {"ipAddress", "10.0.0.6"},
                               {"mode2", "x"},
                               {"length", "40"}};
        // length "40" equals "40.0" at one decimal and is counted as unchanged; markOffset is
        // listed as a change, since the file also sets mode to "Mark".
        const ImportPlan plan = planImport(file, p.form());
        // The read-only counter as the printer holds it would change nothing: not listed.
        QJsonObject withReading = file;
        withReading.insert("counter", "17");
        const ImportPlan reading = planImport(withReading, p.form());
        QCOMPARE(keysOf(reading.apart), QStringList{"mode2"});
        QCOMPARE(reading.unchanged, 2);
        // Changes follow form order, not file order.
        QCOMPARE(keysOf(plan.changes),
                 (QStringList{"mode", "markOffset", "ipAddress", "wifiPassphrase"}));
        QCOMPARE(plan.unchanged, 1);
        const ImportLine &mark = plan.changes.at(1);
        QCOMPARE(mark.place.pageTitle, QString("Media"));
        QCOMPARE(mark.place.label, QString("Mark offset"));
        QCOMPARE(mark.printerValue, QString("2"));
        QCOMPARE(mark.fileValue, QString("3"));
        QVERIFY(!mark.deviceUnique && !mark.secret);
        QVERIFY(plan.changes.at(2).deviceUnique);
        QVERIFY(plan.changes.at(3).secret && plan.changes.at(3).deviceUnique);
        // The read-only counter and the unknown key are kept apart, the counter first.
        QCOMPARE(keysOf(plan.apart), (QStringList{"counter", "mode2"}));
        QCOMPARE(plan.apart.at(0).reason, QString("is read-only"));
        QVERIFY(!plan.apart.at(1).printerKnown);
        QCOMPARE(plan.apart.at(1).reason, QString("is not a setting of this printer"));
    }

    void planImportKeepsRefusedValuesApart()
    {
        Printer p;
        // length 400 lies above its maximum of 100, and an array is no text for the address; both
        // are refused, while mode is still planned.
        const QJsonObject file{{"length", "400"}, {"mode", "Mark"}, {"ipAddress", QJsonArray{}}};
        const ImportPlan plan = planImport(file, p.form());
        QCOMPARE(keysOf(plan.changes), QStringList{"mode"});
        QCOMPARE(keysOf(plan.apart), (QStringList{"length", "ipAddress"}));
        for (const ImportLine &line : plan.apart) {
            QVERIFY(line.refused);
            QVERIFY(!line.reason.isEmpty());
        }
    }

    // Counted from the form: shown rows whose value differs from a default they have.
    void changedFromDefaultCounts()
    {
        Printer p;
        const ValueTable defaults{{"length", "40"},
                                  {"mode", "Mark"},
                                  {"markOffset", "0"},
                                  {"counter", "0"},
                                  {"ipAddress", "10.0.0.5"}};
        // Counts are keyed by section index: 0 is Media, 1 is Network, whose address equals its
        // default.
        const QHash<int, int> counts = p.form(defaults).defaultDifferenceCounts();
        // "mode" differs; "length" equals its default as a number; the hidden "markOffset" and
        // the read-only counter do not count; the passphrase has no default.
        QCOMPARE(counts.value(0), 1);
        QCOMPARE(counts.value(1), 0);
    }
};

QTEST_GUILESS_MAIN(TstValueCompare)
#include "tst_valuecompare.moc"
