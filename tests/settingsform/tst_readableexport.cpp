// The readable copy of a settings export: sections and captions from the template, the values
// as they are, secrets masked unless asked for, and the flags a reader needs.

#include "readableexport.h"
#include "templatemodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QtTest>

using namespace TemplateModel;

namespace {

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
  {"key":"wifiPassphrase","ctrl":"text","label":"Passphrase"},
  {"key":"adminPassword","ctrl":"text","label":"Admin password","strLen":{"min":4,"max":8}}
 ]}
]})";

ReadableSource source(bool showSecrets)
{
    ReadableSource s;
    ValueTable current{{"length", "40.00"},       {"mode", "Mark"},
                       {"markOffset", "2"},       {"counter", "17"},
                       {"ipAddress", "10.0.0.5"}, {"wifiPassphrase", "s3cret"},
                       {"adminPassword", "1234"}};
    SectionTable sections;
    ItemTable items;
    if (!readMenu(QString::fromLatin1(kMenu), sections, items, current))
        qFatal("the test's menu does not parse");
    const ValueTable defaults{
        {"length", "40.0"},        {"mode", "Gap"},        {"markOffset", "3"},  {"counter", "0"},
        {"ipAddress", "10.0.0.5"}, {"wifiPassphrase", ""}, {"adminPassword", ""}};
    s.form.setTables(sections, items, current, defaults, {}, {});
    // What the settings file holds: every value the form shows, and one key no template names.
    for (auto it = current.constBegin(); it != current.constEnd(); ++it)
        s.values.insert(it.key(), it.value());
    s.values.insert(QStringLiteral("legacyKey"), QStringLiteral("on"));
    s.model = QStringLiteral("LP-4T");
    s.serialNumber = QStringLiteral("LP4T2409A0017");
    s.exported = QDateTime(QDate(2026, 12, 13), QTime(9, 30), Qt::UTC);
    s.showSecrets = showSecrets;
    return s;
}

// The item of a key, with the title of the section that holds it.
QJsonObject itemOf(const QJsonObject &doc, const QString &key, QString *title)
{
    for (const QJsonValue &section : doc.value("sections").toArray()) {
        for (const QJsonValue &item : section.toObject().value("items").toArray()) {
            if (item.toObject().value("key").toString() == key) {
                *title = section.toObject().value("title").toString();
                return item.toObject();
            }
        }
    }
    return {};
}

} // namespace

class TstReadableExport : public QObject
{
    Q_OBJECT

private slots:
    // One row per item: where it lands and what it says. "default" is null where the item has
    // none worth naming (a reading; an empty default an item cannot hold).
    void items_data()
    {
        QTest::addColumn<bool>("showSecrets");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QJsonValue>("dflt");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("masked");
        QTest::addColumn<bool>("deviceUnique");

        const QJsonValue none(QJsonValue::Null);
        // The printer's text as it is, though the same number as the default.
        QTest::newRow("number equal to its default")
            << false << "length"
            << "Media"
            << "Length" << QJsonValue("40.00") << QJsonValue("40.0") << false << false << false;
        QTest::newRow("changed choice")
            << false << "mode"
            << "Media"
            << "Mode" << QJsonValue("Mark") << QJsonValue("Gap") << true << false << false;
        QTest::newRow("child item, in its parent's section")
            << false << "markOffset"
            << "Media"
            << "Mark offset" << QJsonValue("2") << QJsonValue("3") << true << false << false;
        QTest::newRow("read-only reading: no default")
            << false << "counter"
            << "Media"
            << "Counter" << QJsonValue("17") << none << false << false << false;
        QTest::newRow("device-unique address") << false << "ipAddress"
                                               << "Network"
                                               << "Address" << QJsonValue("10.0.0.5")
                                               << QJsonValue("10.0.0.5") << false << false << true;
        QTest::newRow("Wi-Fi passphrase masked")
            << false << "wifiPassphrase"
            << "Network"
            << "Passphrase" << QJsonValue("***") << QJsonValue("***") << true << true << true;
        QTest::newRow("Wi-Fi passphrase shown")
            << true << "wifiPassphrase"
            << "Network"
            << "Passphrase" << QJsonValue("s3cret") << QJsonValue("") << true << false << true;
        // A password of 4 to 8 characters cannot be empty: the empty default is none.
        QTest::newRow("password masked, empty default it cannot hold")
            << false << "adminPassword"
            << "Network"
            << "Admin password" << QJsonValue("***") << none << false << true << false;
        QTest::newRow("password shown")
            << true << "adminPassword"
            << "Network"
            << "Admin password" << QJsonValue("1234") << none << false << false << false;
        QTest::newRow("key no template names: kept, in the last section")
            << false << "legacyKey"
            << ""
            << "legacyKey" << QJsonValue("on") << none << false << false << false;
    }
    void items()
    {
        QFETCH(bool, showSecrets);
        QFETCH(QString, key);
        QFETCH(QString, section);
        QFETCH(QString, label);
        QFETCH(QJsonValue, value);
        QFETCH(QJsonValue, dflt);
        QFETCH(bool, changed);
        QFETCH(bool, masked);
        QFETCH(bool, deviceUnique);

        const QJsonObject doc = readableSettings(source(showSecrets)).object();
        QString title = QStringLiteral("(none)");
        const QJsonObject item = itemOf(doc, key, &title);
        QVERIFY2(!item.isEmpty(), qPrintable(key));
        QCOMPARE(title, section);
        QCOMPARE(item.value("label").toString(), label);
        QCOMPARE(item.value("value"), value);
        QCOMPARE(item.contains("default"), !dflt.isNull());
        if (!dflt.isNull())
            QCOMPARE(item.value("default"), dflt);
        QCOMPARE(item.value("changed"), QJsonValue(changed));
        // The flags are there only when true: a reader tests for their presence.
        QCOMPARE(item.contains("masked"), masked);
        QCOMPARE(item.contains("deviceUnique"), deviceUnique);
        if (masked)
            QCOMPARE(item.value("masked"), QJsonValue(true));
        if (deviceUnique)
            QCOMPARE(item.value("deviceUnique"), QJsonValue(true));
    }

    // The frame: format and version, the printer's known facts only, the date in UTC, the
    // sections and their items in form order, the unplaced values last.
    void documentInFormOrder()
    {
        ReadableSource s = source(false);
        s.exported = QDateTime(QDate(2026, 12, 13), QTime(10, 30), QTimeZone(3600));
        const QJsonObject doc = readableSettings(s).object();
        QCOMPARE(doc.value("format").toString(), QString("rureruvud-readable-settings"));
        QCOMPARE(doc.value("version").toInt(), 1);
        QCOMPARE(doc.value("exported").toString(), QString("2026-12-13T09:30:00Z"));
        QCOMPARE(doc.value("printer").toObject(),
                 QJsonObject({{"model", "LP-4T"}, {"serialNumber", "LP4T2409A0017"}}));
        QVERIFY(isReadableSettings(doc));

        QStringList layout;
        for (const QJsonValue &section : doc.value("sections").toArray()) {
            QStringList keys;
            for (const QJsonValue &item : section.toObject().value("items").toArray())
                keys << item.toObject().value("key").toString();
            layout << section.toObject().value("title").toString() + ": " + keys.join(',');
        }
        QCOMPARE(layout,
                 QStringList({"Media: length,mode,markOffset,counter",
                              "Network: ipAddress,wifiPassphrase,adminPassword", ": legacyKey"}));
    }

    // Only what the settings file holds is in the copy, and nothing at all for no values.
    void onlyTheFileValues()
    {
        ReadableSource s = source(false);
        s.values = QJsonObject{{"mode", "Gap"}};
        const QJsonArray sections = readableSettings(s).object().value("sections").toArray();
        QCOMPARE(sections.size(), 1);
        QCOMPARE(sections.at(0).toObject().value("items").toArray().size(), 1);

        s.values = QJsonObject();
        s.model.clear();
        s.serialNumber.clear();
        const QJsonObject empty = readableSettings(s).object();
        QVERIFY(empty.value("sections").toArray().isEmpty());
        QVERIFY(empty.value("printer").toObject().isEmpty());
    }
};

QTEST_APPLESS_MAIN(TstReadableExport)
#include "tst_readableexport.moc"
