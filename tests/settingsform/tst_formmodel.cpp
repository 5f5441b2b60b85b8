// The form model without a widget: what it holds, shows, judges and writes for the values a
// printer reports and the edits made to them. The window's form, the command line, import and
// the fleet ask it, so every verdict here is theirs.

#include "formmodel.h"
#include "generatedforms.h"
#include "importplan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace TemplateModel;
using Origin = FormModel::Origin;
using Scope = FormModel::Scope;

namespace {

const char *const kValues = R"([
  {"key":"print_darkness","val":"12","dflt":"15"},
  {"key":"labelWidth","val":"100","dflt":"100"},
  {"key":"printWidth","val":"100","dflt":"100"},
  {"key":"sleepAfter","val":"30","dflt":"30"},
  {"key":"media","val":"Gap","dflt":"Gap"},
  {"key":"markLen","val":"3","dflt":"3"},
  {"key":"markOffset","val":"0"},
  {"key":"gapLen","val":"3"},
  {"key":"rfid","val":"Off"},
  {"key":"rfidPower","val":"18"},
  {"key":"wlanSecurity","val":"Open"},
  {"key":"wpaPassphrase","val":""},
  {"key":"saeSecret","val":""},
  {"key":"net_ssid","val":"Shop"},
  {"key":"static_ip","val":"192.168.1.50"},
  {"key":"serial_number","val":"SN1"},
  {"key":"bootCount","val":"77"},
  {"key":"assetNote","val":null}
])";

const char *const kTemplate = R"({"template":[
 {"section":"Print","params":[
  {"key":"print_darkness","ctrl":"number","label":"Darkness","range":{"min":0,"max":30,"step":1}},
  {"key":"labelWidth","ctrl":"number","label":"Label Width","unit":"mm",
   "range":{"min":10,"max":120,"step":0.1}},
  {"key":"printWidth","ctrl":"number","label":"Print Width","unit":"mm",
   "range":{"min":10,"max":120,"step":0.1},"refRange":{"max":"labelWidth"}},
  {"key":"sleepAfter","ctrl":"number","label":"Sleep Timer","range":{"min":0,"max":600,"step":15}},
  {"key":"media","ctrl":"select","label":"Media","option":["Gap","Black Mark","Continuous"],
   "children":{
    "Black Mark":[{"key":"markLen","ctrl":"number","label":"Mark Length",
                   "range":{"min":1,"max":20,"step":0.5}},
                  {"key":"markOffset","ctrl":"number","label":"Mark Offset",
                   "range":{"min":0,"max":50}}],
    "Gap":[{"key":"gapLen","ctrl":"number","label":"Gap Length",
            "range":{"min":1,"max":20,"step":0.5}}]}},
  {"key":"rfid","ctrl":"select","label":"RFID","option":["Off","On"],
   "children":{"On":[{"key":"rfidPower","ctrl":"number","label":"RFID Power",
                      "range":{"min":0,"max":30}}]}}
 ]},
 {"section":"Wireless","params":[
  {"key":"wlanSecurity","ctrl":"select","label":"Security",
   "option":["Open","WPA2-PSK","WPA3-SAE"],
   "children":{
    "WPA2-PSK":[{"key":"wpaPassphrase","ctrl":"text","label":"Passphrase",
                 "strLen":{"min":8,"max":63}}],
    "WPA3-SAE":[{"key":"saeSecret","ctrl":"text","label":"SAE Password",
                 "strLen":{"min":8,"max":63}}]}},
  {"key":"net_ssid","ctrl":"text","label":"Network name"},
  {"key":"static_ip","ctrl":"ipv4","label":"Address"},
  {"key":"serial_number","ctrl":"text","label":"Serial","rw":"r"},
  {"key":"assetNote","ctrl":"text","label":"Note"}
 ]}
]})";

FormModel loaded()
{
    FormModel model;
    if (!model.load(QString::fromUtf8(kValues), QString::fromUtf8(kTemplate)))
        qFatal("fixture does not load");
    return model;
}

QStringList keysOf(const QList<FormModel::Problem> &problems)
{
    QStringList keys;
    for (const FormModel::Problem &p : problems)
        keys.append(p.key);
    return keys;
}

// Records what the model tells its view: values and rows in order, problems apart.
struct Recorder : FormModel::Observer
{
    QStringList events;
    QStringList problems;
    void valueChanged(const QString &key) override
    {
        events.append(QStringLiteral("value ") + key);
    }
    void visibilityChanged(int row, bool visible) override
    {
        events.append(QStringLiteral("row %1 %2").arg(row).arg(visible ? "shown" : "hidden"));
    }
    void problemChanged(const QString &key) override { problems.append(key); }
};

} // namespace

class TstFormModel : public QObject
{
    Q_OBJECT

private slots:
    void planInFormOrder();
    void untouchedWritesNothing();
    void entryKeptAsTypedAndRefused_data();
    void entryKeptAsTypedAndRefused();
    void problemGoesWhenAcceptable();
    void revealedChildStopsTheSave();
    void boundOfAnotherEditStopsTheSave();
    void checkJudgesTheSet_data();
    void checkJudgesTheSet();
    void checkLeavesHeldValuesAlone();
    void checkNeverJudgesTheFormsEdits();
    void hiddenEditsByScope();
    void freeEntryOfASelect();
    void exportHoldsEveryReportedValue();
    void acceptedWriteBecomesThePrinters();
    void observerHearsEachChange();
    void defaultsFromTheModel();
    void resetChangesAreThePrintersValues();
    void importPlanOfAFile();
    void languageIsWrittenFirst_data();
    void languageIsWrittenFirst();
    void deviceUniqueFollowsItsParent();
    void generatedFormsWriteNothingUntouched();
    void generatedEditsKeepTheirRule();
};

void TstFormModel::planInFormOrder()
{
    const FormModel model = loaded();
    QCOMPARE(model.pages(), QList<int>({0, 1}));
    QStringList keys;
    for (int r = 0; r < model.rowCount(); ++r)
        keys.append(model.row(r).key);
    // Children right after their parent, in the order of its choices; keys outside the
    // template have no row.
    QCOMPARE(keys, QStringList({"print_darkness", "labelWidth", "printWidth", "sleepAfter", "media",
                                "gapLen", "markLen", "markOffset", "rfid", "rfidPower",
                                "wlanSecurity", "wpaPassphrase", "saeSecret", "net_ssid",
                                "static_ip", "serial_number", "assetNote"}));
    QVERIFY(model.isShown("gapLen"));
    QVERIFY(!model.isShown("markLen") && !model.isShown("rfidPower"));
    QCOMPARE(model.row(model.rowsOf("markLen").first()).parent, model.rowsOf("media").first());
    QCOMPARE(model.ancestors("saeSecret"), QStringList({"wlanSecurity"}));
    QCOMPARE(model.place("rfidPower").pageTitle, QStringLiteral("Print"));
    QVERIFY(!model.hasRow("bootCount"));
}

void TstFormModel::untouchedWritesNothing()
{
    const FormModel model = loaded();
    QVERIFY(model.changes().isEmpty());
    QVERIFY(model.writePlan().values.isEmpty());
    QVERIFY(model.writePlan(Scope::Offered).ok());
    // The printer's own value without text is shown with why, never as a problem of a save.
    QCOMPARE(model.problem("assetNote").origin, Origin::Printer);
    QVERIFY(model.problems(Scope::Offered).isEmpty());
}

// An entry beyond its bounds or decimals stays as typed, is named and stops the save: never
// cut to a value nobody chose ("45" in a 0 to 30 box once became 4 and was written).
void TstFormModel::entryKeptAsTypedAndRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("beyond the maximum") << "print_darkness"
                                        << "45"
                                        << "must be at most 30";
    QTest::newRow("beyond a related bound") << "printWidth"
                                            << "105"
                                            << "must be at most 100, the value of \"Label Width\"";
    QTest::newRow("more decimals than the step") << "labelWidth"
                                                 << "100.25"
                                                 << "must have at most 1 decimal";
    QTest::newRow("off the step of a whole number") << "print_darkness"
                                                    << "4.5"
                                                    << "must be a whole number";
    QTest::newRow("an unfinished address") << "static_ip"
                                           << "192.168.1."
                                           << "must be a complete IPv4 address";
}

void TstFormModel::entryKeptAsTypedAndRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    FormModel model = loaded();
    QVERIFY(model.setValue(key, text).startsWith(reason));
    QCOMPARE(model.value(key), text);
    QVERIFY(model.isChanged(key));
    const FormModel::Problem problem = model.problem(key);
    QCOMPARE(problem.origin, Origin::Edit);
    QVERIFY(problem.reason.startsWith(reason));
    const FormModel::WritePlan plan = model.writePlan();
    QVERIFY(!plan.ok());
    QCOMPARE(keysOf(plan.refused), QStringList({key}));
    QVERIFY(plan.refused.first().line().contains(problem.label + QStringLiteral(": ") + reason));
}

void TstFormModel::problemGoesWhenAcceptable()
{
    FormModel model = loaded();
    Recorder recorder;
    model.setObserver(&recorder);
    model.setValue("print_darkness", "45");
    QCOMPARE(recorder.problems, QStringList({"print_darkness"}));
    // The same edit made acceptable: the problem goes at once, with no save in between.
    model.setValue("print_darkness", "25");
    QCOMPARE(recorder.problems, QStringList({"print_darkness", "print_darkness"}));
    QCOMPARE(model.problem("print_darkness").origin, Origin::None);
    QCOMPARE(model.writePlan().values, QJsonObject({{"print_darkness", "25"}}));
}

// A choice that shows a child whose value its rule refuses stops the save and names the child:
// writing the choice alone once left a printer on WPA3 without a password.
void TstFormModel::revealedChildStopsTheSave()
{
    FormModel model = loaded();
    QVERIFY(model.setValue("wlanSecurity", "WPA3-SAE").isEmpty());
    QVERIFY(model.isShown("saeSecret") && !model.isChanged("saeSecret"));
    FormModel::WritePlan plan = model.writePlan();
    QVERIFY(!plan.ok());
    QCOMPARE(keysOf(plan.refused), QStringList({"saeSecret"}));
    QCOMPARE(plan.refused.first().origin, Origin::Consequence);
    QCOMPARE(plan.refused.first().line(),
             QStringLiteral("[Wireless] SAE Password: must be at least 8 characters long (shown "
                            "by the new value of \"Security\")"));
    model.setValue("saeSecret", "long enough");
    plan = model.writePlan();
    QVERIFY(plan.ok());
    QCOMPARE(plan.values,
             QJsonObject({{"wlanSecurity", "WPA3-SAE"}, {"saeSecret", "long enough"}}));
    // Back to a choice that hides it: the child's edit is kept but neither written nor judged.
    model.setValue("wlanSecurity", "Open");
    QVERIFY(model.writePlan().values.isEmpty());
    QVERIFY(model.writePlan().ok());
}

// A bound that follows an edited setting is judged although its own value is not written: the
// printer would hold the two together.
void TstFormModel::boundOfAnotherEditStopsTheSave()
{
    FormModel model = loaded();
    QVERIFY(model.setValue("labelWidth", "50").isEmpty());
    const FormModel::Problem problem = model.problem("printWidth");
    QCOMPARE(problem.origin, Origin::Consequence);
    QCOMPARE(problem.reason, QStringLiteral("must be at most 50, the value of \"Label Width\""));
    QCOMPARE(keysOf(model.writePlan().refused), QStringList({"printWidth"}));
    model.setValue("printWidth", "48");
    QCOMPARE(model.writePlan().values,
             QJsonObject({{"labelWidth", "50.0"}, {"printWidth", "48.0"}}));
    // Without the edit, the printer's own pair is nobody's problem.
    model.revert("labelWidth");
    model.revert("printWidth");
    QCOMPARE(model.problem("printWidth").origin, Origin::None);
}

void TstFormModel::checkJudgesTheSet_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("refused"); // "key: reason" lines
    QTest::addColumn<QJsonObject>("accepted");
    QTest::newRow("acceptable")
        << QStringList{"print_darkness=18", "labelWidth=60", "printWidth=50"} << QStringList()
        << QJsonObject{{"print_darkness", "18"}, {"labelWidth", "60.0"}, {"printWidth", "50.0"}};
    QTest::newRow("a key given twice")
        << QStringList{"print_darkness=40", "print_darkness=5", "sleepAfter=45"}
        << QStringList{"print_darkness: is given more than once"}
        << QJsonObject{{"sleepAfter", "45"}};
    QTest::newRow("a bound of a value not given")
        << QStringList{"labelWidth=50"}
        << QStringList{"printWidth: must be at most 50, the value of \"Label Width\""}
        << QJsonObject{{"labelWidth", "50.0"}};
    QTest::newRow("a child a new choice shows")
        << QStringList{"wlanSecurity=WPA2-PSK"}
        << QStringList{"wpaPassphrase: must be at least 8 characters long (shown by the new "
                       "value of \"Security\")"}
        << QJsonObject{{"wlanSecurity", "WPA2-PSK"}};
    QTest::newRow("a hidden child, offered by the template")
        << QStringList{"markLen=4.5"} << QStringList() << QJsonObject{{"markLen", "4.5"}};
    QTest::newRow("a refused hidden child")
        << QStringList{"markLen=40"} << QStringList{"markLen: must be at most 20"} << QJsonObject();
    QTest::newRow("unknown, read-only and readings")
        << QStringList{"nosuch=1", "serial_number=X", "bootCount=1"}
        << QStringList{"bootCount: is not a setting of this printer",
                       "nosuch: is not a setting of this printer", "serial_number: is read-only"}
        << QJsonObject();
}

void TstFormModel::checkJudgesTheSet()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, refused);
    QFETCH(QJsonObject, accepted);
    const FormModel model = loaded();
    QList<FormModel::Edit> list;
    for (const QString &edit : edits) {
        const int eq = int(edit.indexOf(QLatin1Char('=')));
        list.append({edit.left(eq), edit.mid(eq + 1)});
    }
    const ValueCheck check = model.check(list, UnwritableKeys::Refuse);
    QCOMPARE(check.refusedLines(), refused);
    QCOMPARE(check.ok(), refused.isEmpty());
    // What would be written with the refusals out of the way; nothing is written while any.
    QCOMPARE(check.accepted, accepted);
}

void TstFormModel::checkLeavesHeldValuesAlone()
{
    const FormModel model = loaded();
    // Numbers and booleans are their plain text; a value the printer holds (as text or as the
    // same number) is neither written nor judged; null, lists and objects are refused.
    const ValueCheck check = model.check(QJsonObject{{"print_darkness", 12.0},
                                                     {"labelWidth", "100.0"},
                                                     {"sleepAfter", 45},
                                                     {"media", QJsonValue::Null},
                                                     {"net_ssid", QJsonArray{"a"}},
                                                     {"serial_number", "other"},
                                                     {"bootCount", "1"}},
                                         UnwritableKeys::Skip);
    QCOMPARE(check.unchanged, QStringList({"labelWidth", "print_darkness"}));
    QCOMPARE(check.accepted, QJsonObject({{"sleepAfter", "45"}}));
    QCOMPARE(check.skipped, QStringList({"bootCount", "serial_number"}));
    QCOMPARE(check.refusedLines(),
             QStringList({"media: must be text, a number or true/false, not null",
                          "net_ssid: must be text, a number or true/false, not a list"}));
}

void TstFormModel::checkNeverJudgesTheFormsEdits()
{
    FormModel model = loaded();
    model.setValue("print_darkness", "45");
    const ValueCheck check = model.check(QJsonObject{{"sleepAfter", "60"}}, UnwritableKeys::Skip);
    QVERIFY(check.ok());
    QCOMPARE(check.accepted, QJsonObject({{"sleepAfter", "60"}}));
    QCOMPARE(model.value("print_darkness"), QStringLiteral("45")); // the form keeps its edit
}

void TstFormModel::hiddenEditsByScope()
{
    FormModel model = loaded();
    model.setValue("media", "Black Mark");
    model.setValue("markLen", "5");
    model.setValue("media", "Gap");
    // The window writes what it shows; a file or command writes what the printer offers.
    QVERIFY(model.writePlan(Scope::Shown).values.isEmpty());
    QCOMPARE(model.writePlan(Scope::Offered).values, QJsonObject({{"markLen", "5.0"}}));
    QCOMPARE(model.changes(Scope::Shown), (QMap<QString, QString>()));
    // Shown again, the edit is there.
    model.setValue("media", "Black Mark");
    QCOMPARE(model.writePlan().values, QJsonObject({{"media", "Black Mark"}, {"markLen", "5.0"}}));
}

void TstFormModel::freeEntryOfASelect()
{
    FormModel model;
    QVERIFY(model.load(R"([{"key":"speed","val":"7"},{"key":"sub","val":"x"}])",
                       R"({"template":[{"section":"S","params":[
        {"key":"speed","ctrl":"select","option":["2","4"],"custom":1,"range":{"step":"0.5"},
         "children":{"4":[{"key":"sub","ctrl":"text"}]}}]}]})"));
    // A value that is none of the choices shows the free entry holding it.
    QVERIFY(model.isCustomChosen("speed"));
    QCOMPARE(model.freeText("speed"), QStringLiteral("7"));
    model.setValue("speed", "4");
    QVERIFY(!model.isCustomChosen("speed") && model.isShown("sub"));
    // The free entry's text counts only while it is chosen.
    model.setFreeText("speed", "9.5");
    QCOMPARE(model.value("speed"), QStringLiteral("4"));
    model.chooseFreeEntry("speed");
    QCOMPARE(model.value("speed"), QStringLiteral("9.5"));
    QVERIFY(!model.isShown("sub"));
    QCOMPARE(model.writePlan().values, QJsonObject({{"speed", "9.5"}}));
    model.setFreeText("speed", "9.25");
    QVERIFY(model.problem("speed").reason.contains(QStringLiteral("at most 1 decimals")));
    // A text typed straight in chooses the free entry.
    model.setValue("speed", "12");
    QVERIFY(model.isCustomChosen("speed"));
    QCOMPARE(model.writePlan().values, QJsonObject({{"speed", "12"}}));
}

// An export is the operator's backup: every value the printer reported, hidden rows (children
// of another choice) included; a value without text is left out and named.
void TstFormModel::exportHoldsEveryReportedValue()
{
    FormModel model = loaded();
    model.setValue("print_darkness", "20");
    const QJsonObject exported = model.exportValues();
    for (const char *hidden : {"markLen", "markOffset", "rfidPower", "wpaPassphrase", "saeSecret"})
        QVERIFY2(exported.contains(QLatin1String(hidden)), hidden);
    QCOMPARE(exported.value("print_darkness").toString(), QStringLiteral("20"));
    QCOMPARE(exported.value("bootCount").toString(), QStringLiteral("77"));
    QVERIFY(!exported.contains("assetNote"));
    QCOMPARE(model.exportLeftOut(), QStringList({"assetNote"}));
    QCOMPARE(exported.size(), 17);
}

void TstFormModel::acceptedWriteBecomesThePrinters()
{
    FormModel model = loaded();
    model.setValue("media", "Black Mark");
    model.setValue("markLen", "4");
    const FormModel::WritePlan plan = model.writePlan();
    QVERIFY(plan.ok());
    model.acceptWritten(plan.values);
    QVERIFY(model.changes().isEmpty());
    QCOMPARE(model.printerValue("markLen"), QStringLiteral("4.0"));
    // Shown now by the printer's own choice, the children are no edit's consequence.
    model.setValue("markOffset", "60");
    QCOMPARE(model.problem("markOffset").origin, Origin::Edit);
    model.revert("markOffset");
    QVERIFY(model.problems().isEmpty());
}

void TstFormModel::observerHearsEachChange()
{
    FormModel model = loaded();
    Recorder recorder;
    model.setObserver(&recorder);
    model.setValue("rfid", "On");
    const int power = model.rowsOf("rfidPower").first();
    // The row shown first, then the value: a view told of the value sees the rows as they are.
    QCOMPARE(recorder.events,
             QStringList({QStringLiteral("row %1 shown").arg(power), "value rfid"}));
    QVERIFY(recorder.problems.isEmpty()); // the power the printer holds is acceptable
    // The same value again tells nothing new.
    recorder.events.clear();
    model.setValue("rfid", "On");
    QVERIFY(recorder.events.isEmpty());
    // A copy has no observer.
    FormModel copy = model;
    copy.setValue("rfid", "Off");
    QVERIFY(recorder.events.isEmpty());
}

void TstFormModel::defaultsFromTheModel()
{
    FormModel model = loaded();
    QVERIFY(model.differsFromDefault("print_darkness"));
    QVERIFY(!model.differsFromDefault("labelWidth"));
    // An absent default reads as empty text: a default for a text item, none for a number.
    QCOMPARE(model.defaultDifferenceCounts(), (QHash<int, int>{{0, 1}, {1, 1}}));
    QVERIFY(model.restoreDefault("print_darkness"));
    QVERIFY(model.isChanged("print_darkness")); // an edit like any other, written by a save
    QCOMPARE(model.defaultDifferenceCount(0), 0);
    QVERIFY(!model.restoreDefault("print_darkness"));
}

// What a reset changes is read from the printer's values: hidden rows count (the printer
// resets them too), read-only items and the operator's edits do not, secrets are marked.
void TstFormModel::resetChangesAreThePrintersValues()
{
    QJsonArray values = QJsonDocument::fromJson(kValues).array();
    const QHash<QString, QString> defaults{{"markOffset", "5"},           // hidden: media is Gap
                                           {"wpaPassphrase", "x1234567"}, // hidden secret
                                           {"bootCount", "0"}};           // no row of the form
    for (int i = 0; i < values.size(); ++i) {
        QJsonObject item = values.at(i).toObject();
        const QString key = item.value("key").toString();
        if (defaults.contains(key))
            item.insert("dflt", defaults.value(key));
        values.replace(i, item);
    }
    FormModel model;
    QVERIFY(model.load(QString::fromUtf8(QJsonDocument(values).toJson()),
                       QString::fromUtf8(kTemplate)));
    model.setValue("labelWidth", "50");     // an unsaved edit is not what a reset changes
    model.setValue("print_darkness", "15"); // nor does an edit hide a difference
    QStringList seen;
    for (const FormModel::DefaultChange &change : model.resetChanges())
        seen.append(QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(change.place.label, change.printerValue, change.defaultValue)
                        .arg(change.secret ? "secret" : "")
                        .arg(change.place.pageTitle));
    QCOMPARE(seen,
             (QStringList{"Darkness|12|15||Print", "Mark Offset|0|5||Print",
                          "Passphrase||x1234567|secret|Wireless", "Network name|Shop|||Wireless"}));
}

void TstFormModel::languageIsWrittenFirst_data()
{
    QTest::addColumn<QString>("printerValues");
    QTest::addColumn<QJsonObject>("values");
    QTest::addColumn<QList<QJsonObject>>("batches");
    const QString english = R"([{"key":"language","val":"English"},{"key":"darkness","val":"9"}])";
    const QString none = R"([{"key":"darkness","val":"9"}])";
    const QJsonObject both{{"language", "Deutsch"}, {"darkness", "7"}};
    QTest::newRow("another language goes first")
        << english << both << QList<QJsonObject>{QJsonObject{{"language", "Deutsch"}}, both};
    const QJsonObject same{{"language", "English"}, {"darkness", "7"}};
    QTest::newRow("the same language: one write") << english << same << QList<QJsonObject>{same};
    QTest::newRow("no language in the file") << english << QJsonObject{{"darkness", "7"}}
                                             << QList<QJsonObject>{QJsonObject{{"darkness", "7"}}};
    QTest::newRow("the printer reports none") << none << both << QList<QJsonObject>{both};
}

void TstFormModel::languageIsWrittenFirst()
{
    QFETCH(QString, printerValues);
    QFETCH(QJsonObject, values);
    QFETCH(QList<QJsonObject>, batches);
    const char *const menu = R"({"template":[{"section":"General","params":[
        {"key":"language","ctrl":"select","label":"Language","option":["English","Deutsch"]},
        {"key":"darkness","ctrl":"number","label":"Darkness","range":{"min":0,"max":30}}]}]})";
    FormModel model;
    QVERIFY(model.load(printerValues, QString::fromUtf8(menu)));
    QCOMPARE(writeBatches(values, model), batches);
}

void TstFormModel::importPlanOfAFile()
{
    const FormModel model = loaded();
    const ImportPlan plan = planImport(QJsonObject{{"print_darkness", "20"},
                                                   {"static_ip", "192.168.1.77"},
                                                   {"wlanSecurity", "WPA3-SAE"},
                                                   {"serial_number", "SN9"},
                                                   {"nosuch", "1"}},
                                       model);
    QStringList changes;
    for (const ImportLine &line : plan.changes)
        changes.append(line.key + (line.deviceUnique ? QStringLiteral(" (unique)") : QString()));
    // The new choice may be written; the child it shows cannot, as the file has no value for it.
    QCOMPARE(changes, QStringList({"print_darkness", "wlanSecurity", "static_ip (unique)"}));
    QStringList apart;
    for (const ImportLine &line : plan.apart)
        apart.append(line.key + QStringLiteral(": ") + line.reason);
    QCOMPARE(apart, QStringList({"saeSecret: must be at least 8 characters long (shown by the new "
                                 "value of \"Security\")",
                                 "serial_number: is read-only",
                                 "nosuch: is not a setting of this printer"}));
}

void TstFormModel::deviceUniqueFollowsItsParent()
{
    const FormModel model = loaded();
    // "saeSecret" and "wpaPassphrase" name no wireless word; their parent "wlanSecurity" does.
    QVERIFY(model.isDeviceUnique("saeSecret"));
    QVERIFY(model.isDeviceUnique("wpaPassphrase"));
    QVERIFY(model.isDeviceUnique("net_ssid"));
    QVERIFY(model.isDeviceUnique("static_ip"));
    QVERIFY(model.isDeviceUnique("serial_number"));
    QVERIFY(!model.isDeviceUnique("wlanSecurity"));
    QVERIFY(!model.isDeviceUnique("labelWidth"));
}

void TstFormModel::generatedFormsWriteNothingUntouched()
{
    QRandomGenerator random(20261213);
    for (int round = 0; round < 200; ++round) {
        const GeneratedForms::Generated g =
            GeneratedForms::generate(random, 1 + random.bounded(10));
        FormModel model;
        QVERIFY(model.load(g.valuesText(), g.menuText()));
        QVERIFY2(model.changes(Scope::Offered).isEmpty(), qPrintable(g.replay()));
        QVERIFY2(model.writePlan(Scope::Offered).ok(), qPrintable(g.replay()));
        QVERIFY2(model.writePlan(Scope::Offered).values.isEmpty(), qPrintable(g.replay()));
        // A file of the printer's own values applies back to it, writing nothing.
        const ValueCheck back = model.check(model.exportValues(), UnwritableKeys::Skip);
        QVERIFY2(back.ok() && back.accepted.isEmpty(), qPrintable(g.replay()));
    }
}

void TstFormModel::generatedEditsKeepTheirRule()
{
    QRandomGenerator random(1213);
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 60; ++round) {
        const GeneratedForms::Generated g = GeneratedForms::generate(random, 1 + random.bounded(8));
        FormModel printer;
        QVERIFY(printer.load(g.valuesText(), g.menuText()));
        for (const QString &candidate : GeneratedForms::candidates()) {
            FormModel model = printer;
            for (int r = 0; r < model.rowCount(); ++r) {
                if (model.isVisible(r) && model.row(r).rule.isWritable())
                    model.setValue(model.row(r).key, candidate);
            }
            const FormModel::WritePlan plan = model.writePlan();
            const QString replay = candidate + QLatin1Char(' ') + g.replay();
            // Every refusal stops the save; everything written is the rule's own form of an
            // acceptable value, which the rule takes again unchanged.
            for (auto it = plan.values.constBegin(); it != plan.values.constEnd(); ++it) {
                const ValueRule *rule = model.rule(it.key());
                QVERIFY2(rule->accepts(model.value(it.key())), qPrintable(replay));
                QCOMPARE(it.value().toString(), rule->writtenText(model.value(it.key())));
                QCOMPARE(rule->writtenText(it.value().toString()), it.value().toString());
                ++accepted;
            }
            for (const FormModel::Problem &p : plan.refused) {
                QVERIFY2(p.stopsSave(), qPrintable(replay));
                QVERIFY2(!plan.values.contains(p.key), qPrintable(replay));
                ++refused;
            }
            // The same values from outside get the same verdict.
            QList<FormModel::Edit> edits;
            const QMap<QString, QString> changes = model.changes(Scope::Offered);
            for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
                edits.append({it.key(), it.value()});
            const ValueCheck check = printer.check(edits, UnwritableKeys::Refuse);
            QCOMPARE(check.ok(), model.writePlan(Scope::Offered).ok());
        }
    }
    QVERIFY(accepted > 50);
    QVERIFY(refused > 50);
}

QTEST_GUILESS_MAIN(TstFormModel)
#include "tst_formmodel.moc"
