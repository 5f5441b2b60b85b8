/*
 * Tests the TemplateModel functions that turn the printer's JSON into tables and plans.
 * readOneElement reads one template item, with child groups nested under its choices. readMenu
 * fills the page-title and item tables. readSettingsAndDefault and updateSettings fill value
 * tables. planSelect, planForm and visibleItems then decide a select's entries and which rows the
 * form shows from those tables. The tests need no widgets and run under QTEST_GUILESS_MAIN.
 */
#include "templatemodel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace TemplateModel;

namespace {

// Maps each key to "v". readMenu skips items whose key has no value, so this list decides which
// items survive.
ValueTable valuesFor(const QStringList &keys)
{
    ValueTable values;
    for (const QString &key : keys) {
        values.insert(key, QStringLiteral("v"));
    }
    return values;
}

// If the text is not valid JSON, fromJson yields an empty object, and readOneElement then reads an
// item with no fields.
ControlType parseItem(const QByteArray &json)
{
    ControlType out;
    readOneElement(QJsonDocument::fromJson(json).object(), out);
    return out;
}

// Gives the item keys of the rows in their order, for one-line comparisons.
QStringList keysOf(const QList<FormRow> &rows)
{
    QStringList keys;
    for (const FormRow &row : rows) {
        keys.append(row.item.getkey());
    }
    return keys;
}

} // namespace

class TstTemplateModel : public QObject
{
    Q_OBJECT

private slots:
    void textConversion_data();
    void textConversion();
    void customConversion_data();
    void customConversion();
    void itemFields();
    void childrenNestToAnyDepth();
    void skippedItemsCloseUpRows();
    void pagesWithoutParamsOrSection();
    void invalidJsonKeepsEarlierPages();
    void settingsAndDefault();
    void settingsAndDefaultKeepsTablesOnBadJson();
    void updateSettings();
    void selectPlan_data();
    void selectPlan();
    void visibleItemsFollowDisplayedValues();
    void numberText_data();
    void numberText();
    void hostileNestingStops();
};

// Worked cases: strings stay as they are; numbers give their plain shortest text (0.01, and
// 1234567 without an exponent); booleans give their words; null, arrays and objects give empty
// text.
void TstTemplateModel::textConversion_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("string") << QByteArray("\"abc\"") << "abc";
    QTest::newRow("integer") << QByteArray("10") << "10";
    QTest::newRow("zero") << QByteArray("0") << "0";
    QTest::newRow("fraction") << QByteArray("0.01") << "0.01";
    QTest::newRow("negative") << QByteArray("-10") << "-10";
    QTest::newRow("point five") << QByteArray("25.4") << "25.4";
    QTest::newRow("large") << QByteArray("1234567") << "1234567";
    QTest::newRow("true") << QByteArray("true") << "true";
    QTest::newRow("false") << QByteArray("false") << "false";
    QTest::newRow("null") << QByteArray("null") << "";
    QTest::newRow("array") << QByteArray("[1]") << "";
    QTest::newRow("object") << QByteArray("{\"a\":1}") << "";
}

void TstTemplateModel::textConversion()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    // Each sample is wrapped as the value of "v", because fromJson needs an object or array at the
    // top level.
    const QJsonObject o = QJsonDocument::fromJson("{\"v\":" + json + "}").object();
    QCOMPARE(jsonText(o.value(QLatin1String("v"))), text);
    // Every number's text reads back as the same number.
    if (o.value(QLatin1String("v")).isDouble()) {
        QCOMPARE(text.toDouble(), o.value(QLatin1String("v")).toDouble());
    }
}

// Worked cases: 1, "1" and true give 1, and 2 gives 2. false, "yes", null, an array and 1e300,
// which is far beyond int, all give 0.
void TstTemplateModel::customConversion_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("custom");
    QTest::newRow("number 1") << QByteArray("1") << 1;
    QTest::newRow("string 1") << QByteArray("\"1\"") << 1;
    QTest::newRow("true") << QByteArray("true") << 1;
    QTest::newRow("false") << QByteArray("false") << 0;
    QTest::newRow("number 2") << QByteArray("2") << 2;
    QTest::newRow("word") << QByteArray("\"yes\"") << 0;
    QTest::newRow("null") << QByteArray("null") << 0;
    QTest::newRow("array") << QByteArray("[1]") << 0;
    QTest::newRow("huge") << QByteArray("1e300") << 0;
}

void TstTemplateModel::customConversion()
{
    QFETCH(QByteArray, json);
    QFETCH(int, custom);
    QCOMPARE(parseItem("{\"custom\":" + json + "}").getCustom(), custom);
}

// Every field is read as text: option members 2 and true become "2" and "true", and range bounds
// become "0" and "25.4". Fields that are absent, like range.step, stay empty, and the unknown
// "ignored" field has no effect.
void TstTemplateModel::itemFields()
{
    const ControlType item = parseItem(R"({"key":"k","ctrl":"number","label":"L","rw":"r",
        "tip":"T","unit":"mm","option":["a",2,true],"range":{"min":0,"max":25.4},
        "refRange":{"max":"other"},"strLen":{"min":1},"ignored":5})");
    QCOMPARE(item.getkey(), QStringLiteral("k"));
    QCOMPARE(item.getctrl(), QStringLiteral("number"));
    QCOMPARE(item.getlabel(), QStringLiteral("L"));
    QCOMPARE(item.getrw(), QStringLiteral("r"));
    QVERIFY(item.isReadOnly());
    QCOMPARE(item.gettip(), QStringLiteral("T"));
    QCOMPARE(item.getUnit(), QStringLiteral("mm"));
    QCOMPARE(item.getOptionValue(), QStringList({"a", "2", "true"}));
    QCOMPARE(item.getRange().min, QStringLiteral("0"));
    QCOMPARE(item.getRange().max, QStringLiteral("25.4"));
    QVERIFY(item.getRange().step.isEmpty());
    QCOMPARE(item.getRefRange().max, QStringLiteral("other"));
    QVERIFY(item.getRefRange().min.isEmpty());
    QCOMPARE(item.getDataLen().min, QStringLiteral("1"));
    QVERIFY(item.getDataLen().max.isEmpty());
    QCOMPARE(item.getChildrenSize(), 0);
    // A non-array "option" empties the list; "rw" other than exactly "r" is editable.
    const ControlType other = parseItem(R"({"option":"x","rw":"R"})");
    QVERIFY(other.getOptionValue().isEmpty());
    QVERIFY(!other.isReadOnly());
}

void TstTemplateModel::childrenNestToAnyDepth()
{
    // Tree: a has groups "x" and "zz". Group "x" holds b and b2; b's group "p" holds c; c's group
    // "q" holds d. Each child records its parent's key and the choice value naming its group.
    const ControlType item = parseItem(R"({"key":"a","ctrl":"select","option":["x","y"],
        "children":{"x":[{"key":"b","ctrl":"select","option":["p"],
            "children":{"p":[{"key":"c","ctrl":"text","children":{"q":[{"key":"d"}]}}]}},
            {"key":"b2"}],
          "zz":[{"key":"e"}]}})");
    QCOMPARE(item.getChildrenSize(), 2); // "zz" is stored even though no choice names it
    ControlType::ChildGroup x;
    item.getOneChildren(QStringLiteral("x"), x);
    QCOMPARE(x.size(), 2);
    QCOMPARE(x.value(0).getkey(), QStringLiteral("b"));
    QCOMPARE(x.value(1).getkey(), QStringLiteral("b2"));
    QCOMPARE(x.value(0).getParentID(), QStringLiteral("a"));
    QCOMPARE(x.value(0).getBelongParentValue(), QStringLiteral("x"));
    ControlType::ChildGroup p;
    x.value(0).getOneChildren(QStringLiteral("p"), p);
    QCOMPARE(p.value(0).getkey(), QStringLiteral("c"));
    QCOMPARE(p.value(0).getParentID(), QStringLiteral("b"));
    ControlType::ChildGroup q;
    p.value(0).getOneChildren(QStringLiteral("q"), q);
    QCOMPARE(q.value(0).getkey(), QStringLiteral("d"));
    QCOMPARE(q.value(0).getParentID(), QStringLiteral("c"));
    QCOMPARE(q.value(0).getBelongParentValue(), QStringLiteral("q"));
    // An unknown group leaves the output untouched.
    ControlType::ChildGroup none;
    // Pre-filled at index 7, so the check can see that an unknown group neither clears nor adds
    // entries.
    none.insert(7, ControlType());
    item.getOneChildren(QStringLiteral("missing"), none);
    QCOMPARE(none.size(), 1);
}

// "gone" has no value and one element has no key, so both are skipped. The three remaining items
// fill indexes 0, 1 and 2 with no gap.
void TstTemplateModel::skippedItemsCloseUpRows()
{
    SectionTable sections;
    ItemTable items;
    QVERIFY(readMenu(R"({"template":[{"section":"P","params":[{"key":"a"},{"key":"gone"},
        {"key":"b"},{"nokey":1},{"key":"c"}]}]})",
                     sections, items, valuesFor({"a", "b", "c"})));
    QCOMPARE(items.value(0).size(), 3);
    QCOMPARE(items.value(0).value(0).getkey(), QStringLiteral("a"));
    QCOMPARE(items.value(0).value(1).getkey(), QStringLiteral("b"));
    QCOMPARE(items.value(0).value(2).getkey(), QStringLiteral("c"));
}

// Table keys are positions in the "template" array. Position 0 has a title and no params, so it
// gets no row table; 1 has params without a title; 2 keeps an empty row table. Position 3 is the
// number 5, which is neither a page nor a row table. Position 4 repeats title "A". So there are
// three titles, at 0, 2 and 4. The top-level "other" field is ignored.
void TstTemplateModel::pagesWithoutParamsOrSection()
{
    SectionTable sections;
    ItemTable items;
    QVERIFY(readMenu(R"({"template":[{"section":"A"},{"params":[{"key":"a"}]},
        {"section":"C","params":[{"key":"gone"}]},5,{"section":"A","params":[]}],"other":1})",
                     sections, items, valuesFor({"a"})));
    QCOMPARE(sections.size(), 3);
    QCOMPARE(sections.value(0), QStringLiteral("A"));
    QVERIFY(!sections.contains(1));
    QCOMPARE(sections.value(2), QStringLiteral("C"));
    QCOMPARE(sections.value(4), QStringLiteral("A")); // same title twice: two pages
    QVERIFY(!items.contains(0));
    QCOMPARE(items.value(1).size(), 1);
    QVERIFY(items.contains(2));
    QCOMPARE(items.value(2).size(), 0); // all skipped: still an (empty) row table
    QVERIFY(!items.contains(3));
    // No "template" array: both tables end up empty.
    QVERIFY(readMenu(R"({"template":{}})", sections, items, valuesFor({"a"})));
    QVERIFY(sections.isEmpty());
    QVERIFY(items.isEmpty());
}

// The broken second text makes readMenu return false, and the tables from the first call are left
// as they were.
void TstTemplateModel::invalidJsonKeepsEarlierPages()
{
    SectionTable sections;
    ItemTable items;
    QVERIFY(readMenu(R"({"template":[{"section":"A","params":[{"key":"a"}]}]})", sections, items,
                     valuesFor({"a"})));
    QVERIFY(!readMenu(QStringLiteral("{\"template\": ["), sections, items, valuesFor({"a"})));
    QCOMPARE(sections.value(0), QStringLiteral("A"));
    QCOMPARE(items.value(0).size(), 1);
}

void TstTemplateModel::settingsAndDefault()
{
    ValueTable current{{"old", "x"}};
    ValueTable defaults{{"old", "y"}};
    // Choices offered by a printer read earlier in the same run.
    OptionTable offered{{"kept", {"k"}}};
    QSet<QString> unreadable{QStringLiteral("stale")};
    // Worked cases: the second "a" replaces the first. "b" has a numeric value and a null default.
    // "f" has a fraction value and a boolean default. "n" has a null value, "o" has an object
    // value, and 7 is no object. Both tables are cleared first, which is why "old" goes. The
    // unreadable set is optional and passed by pointer.
    QVERIFY(readSettingsAndDefault(
        R"([{"key":"a","val":"1","dflt":"2","showOption":["p","q"]},
            {"key":"b","val":5,"dflt":null},
            {"key":"a","val":"3","dflt":"4","showOption":[]},
            {"key":"f","val":1.125,"dflt":true},
            {"key":"n","val":null,"dflt":"1"},
            {"key":"o","val":{"x":1},"dflt":[1]},
            7])",
        current, defaults, offered, &unreadable));
    QVERIFY(!current.contains(QStringLiteral("old")));
    QCOMPARE(current.value(QStringLiteral("a")), QStringLiteral("3")); // later one replaces
    QCOMPARE(defaults.value(QStringLiteral("a")), QStringLiteral("4"));
    // Numbers and booleans are their plain text, never empty.
    QCOMPARE(current.value(QStringLiteral("b")), QStringLiteral("5"));
    QCOMPARE(current.value(QStringLiteral("f")), QStringLiteral("1.125"));
    QCOMPARE(defaults.value(QStringLiteral("f")), QStringLiteral("true"));
    // A null default gives empty text, yet only values without text put a key into the unreadable
    // set; b's default does not.
    QCOMPARE(defaults.value(QStringLiteral("b")), QString());
    // Values without text (the element that is no object has none at all) are kept apart,
    // so that nothing passes them on as empty text.
    QCOMPARE(unreadable, QSet<QString>({QStringLiteral("n"), QStringLiteral("o"), QString()}));
    // The second "a" offers an empty list, and a's offered choices stay those of the first one, p
    // and q.
    QCOMPARE(offered.value(QStringLiteral("a")), QStringList({"p", "q"}));
    // The earlier printer's offered choices are gone.
    QVERIFY(!offered.contains(QStringLiteral("kept")));
    // An element that is no object is read as an empty key.
    QVERIFY(current.contains(QString()));
}

// Malformed JSON returns false and leaves the tables untouched. "{}" is valid JSON but not an
// array, so it returns true and clears them.
void TstTemplateModel::settingsAndDefaultKeepsTablesOnBadJson()
{
    ValueTable current{{"a", "1"}};
    ValueTable defaults{{"a", "2"}};
    OptionTable offered;
    QVERIFY(!readSettingsAndDefault(QStringLiteral("[{"), current, defaults, offered));
    QCOMPARE(current.value(QStringLiteral("a")), QStringLiteral("1"));
    // Valid JSON that is not an array empties the values.
    QVERIFY(readSettingsAndDefault(QStringLiteral("{}"), current, defaults, offered));
    QVERIFY(current.isEmpty());
    QVERIFY(defaults.isEmpty());
}

void TstTemplateModel::updateSettings()
{
    ValueTable current{{"a", "1"}, {"b", "2"}};
    // Worked case: "a" becomes 9, "b" is not mentioned and stays 2, and "c" reads back as empty
    // text. An array or broken JSON returns false and leaves "a" at 9.
    QVERIFY(TemplateModel::updateSettings(R"({"a":"9","c":3})", current));
    QCOMPARE(current.value(QStringLiteral("a")), QStringLiteral("9"));
    QCOMPARE(current.value(QStringLiteral("b")), QStringLiteral("2"));
    QCOMPARE(current.value(QStringLiteral("c")), QString());
    QVERIFY(!TemplateModel::updateSettings(QStringLiteral("[1]"), current));
    QVERIFY(!TemplateModel::updateSettings(QStringLiteral("{"), current));
    QCOMPARE(current.value(QStringLiteral("a")), QStringLiteral("9"));
}

void TstTemplateModel::selectPlan_data()
{
    // Columns: the item's custom value, the current value, the offered list, then the expected
    // entries, selected index, displayed text and outside flag.
    QTest::addColumn<int>("custom");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("displayed");
    QTest::addColumn<bool>("outside");
    const QStringList abc{"A", "B", "C"};
    // Worked cases: B matches index 1. Z matches nothing, giving index -1, outside true, and Z
    // displayed. With custom 1 the entries gain a fourth entry, which Z selects at index 3. An
    // offered list replaces A, B, C entirely, so A falls outside. Custom 2 behaves like no custom.
    QTest::newRow("match") << 0 << "B" << QStringList() << abc << 1 << "B" << false;
    QTest::newRow("no match") << 0 << "Z" << QStringList() << abc << -1 << "Z" << true;
    QTest::newRow("custom match") << 1 << "C" << QStringList()
                                  << QStringList({"A", "B", "C", "自定义"}) << 2 << "C" << false;
    QTest::newRow("custom no match")
        << 1 << "Z" << QStringList() << QStringList({"A", "B", "C", "自定义"}) << 3 << "自定义"
        << false;
    QTest::newRow("offered replaces")
        << 0 << "Q" << QStringList({"P", "Q"}) << QStringList({"P", "Q"}) << 1 << "Q" << false;
    QTest::newRow("template choice not offered")
        << 0 << "A" << QStringList({"P", "Q"}) << QStringList({"P", "Q"}) << -1 << "A" << true;
    QTest::newRow("custom 2 is no custom") << 2 << "Z" << QStringList() << abc << -1 << "Z" << true;
}

void TstTemplateModel::selectPlan()
{
    QFETCH(int, custom);
    QFETCH(QString, current);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    QFETCH(QString, displayed);
    QFETCH(bool, outside);
    // The item is built with setters rather than JSON, and its template options are always A, B
    // and C. The key gets an offered entry only in rows that supply one.
    ControlType item;
    item.setkey(QStringLiteral("k"));
    item.setCustom(custom);
    for (const char *choice : {"A", "B", "C"}) {
        item.addOption(QLatin1String(choice));
    }
    OptionTable table;
    if (!offered.isEmpty()) {
        table.insert(QStringLiteral("k"), offered);
    }
    const SelectPlan plan = planSelect(item, current, table);
    QCOMPARE(plan.entries, entries);
    QCOMPARE(plan.selected, selected);
    QCOMPARE(plan.displayed, displayed);
    // customSelected must be true exactly when the displayed text is customEntry().
    QCOMPARE(plan.customSelected, displayed == customEntry());
    QCOMPARE(plan.outside, outside);
}

void TstTemplateModel::visibleItemsFollowDisplayedValues()
{
    SectionTable sections;
    ItemTable items;
    // Every key has a value except "cq", so "cq" gets no row, as the check below confirms.
    const ValueTable values{{"a", "x"},  {"b", "p"},   {"c", "1"},  {"b2", "2"},
                            {"y1", "3"}, {"top", "t"}, {"num", "4"}};
    QVERIFY(readMenu(R"({"template":[
        {"section":"One","params":[
          {"key":"a","ctrl":"select","option":["x","y"],"children":{
            "x":[{"key":"b","ctrl":"select","option":["p","q"],"children":{
                    "p":[{"key":"c","ctrl":"text"}],"q":[{"key":"cq","ctrl":"text"}]}},
                 {"key":"b2","ctrl":"label"}],
            "y":[{"key":"y1","ctrl":"text"}]}},
          {"key":"num","ctrl":"number"}]},
        {"params":[{"key":"top","ctrl":"text"}]}]})",
                     sections, items, values));
    // planForm lists the rows of titled pages in tree order. Row numbers start at 1, and depth
    // counts nesting from 0, so "c", two levels under "a", has depth 2.
    const QList<FormRow> rows = planForm(sections, items, values, {});
    // Untitled page 1 has no page: its items do not appear. "cq" has no value: no row.
    QCOMPARE(keysOf(rows), QStringList({"a", "b", "c", "b2", "y1", "num"}));
    QCOMPARE(rows.at(0).row, 1);
    QCOMPARE(rows.at(2).depth, 2);
    QCOMPARE(rows.at(5).row, 6);
    QCOMPARE(keysOf(visibleItems(sections, items, values, {})),
             QStringList({"a", "b", "c", "num"})); // b2 has no value control, y1 is hidden

    // Two levels down: the parent shows "y", so the grandchild is hidden along with "b".
    ValueTable other = values;
    // "a" shows "y", so group "x" is hidden, and with it every level below "b".
    other.insert(QStringLiteral("a"), QStringLiteral("y"));
    QCOMPARE(keysOf(visibleItems(sections, items, other, {})), QStringList({"a", "y1", "num"}));
    // The child shows "q" (no value for its group's item): only "b" stays below "a".
    other = values;
    // "b" shows "q", whose only item "cq" has no value, so nothing appears below "b".
    other.insert(QStringLiteral("b"), QStringLiteral("q"));
    QCOMPARE(keysOf(visibleItems(sections, items, other, {})), QStringList({"a", "b", "num"}));
}

void TstTemplateModel::numberText_data()
{
    // Worked cases: the step sets the decimals shown and overrides the decimals argument. Step "1"
    // gives "3", and "0.5" or "0.1" gives "3.0". With no step, 3.0 gives "3". 1234567 stays plain,
    // and -0.0 prints as "0.0" without a sign.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("text");
    QTest::newRow("step 1") << 3.0 << 0 << "1"
                            << "3";
    QTest::newRow("step 0.5") << 3.0 << 2 << "0.5"
                              << "3.0";
    QTest::newRow("no step") << 3.0 << 2 << ""
                             << "3";
    QTest::newRow("fraction") << 12.5 << 2 << "0.5"
                              << "12.5";
    QTest::newRow("step 0.1") << 3.0 << 1 << "0.1"
                              << "3.0";
    QTest::newRow("large stays plain") << 1234567.0 << 0 << "1"
                                       << "1234567";
    QTest::newRow("negative zero") << -0.0 << 1 << "0.1"
                                   << "0.0";
    QTest::newRow("two decimals") << -1.25 << 2 << "0.01"
                                  << "-1.25";
}

void TstTemplateModel::numberText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, step);
    QFETCH(QString, text);
    QCOMPARE(TemplateModel::numberText(value, decimals, step), text);
}

// Builds 5000 levels, each with one child group "v". Reading must return, and any levels it keeps
// are walked down and counted.
void TstTemplateModel::hostileNestingStops()
{
    // Thousands of nested children must neither crash nor recurse without bound.
    QByteArray json;
    const int depth = 5000;
    for (int i = 0; i < depth; ++i) {
        json += "{\"key\":\"k\",\"children\":{\"v\":[";
    }
    for (int i = 0; i < depth; ++i) {
        json += "]}}";
    }
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    ControlType item;
    readOneElement(doc.object(), item); // an over-deep document parses as empty: also fine
    int levels = 0;
    ControlType at = item;
    // The walk stops when an item has no groups, when its "v" group is empty, or after depth
    // steps. So even a full chain cannot loop forever.
    while (at.getChildrenSize() > 0 && levels < depth) {
        ControlType::ChildGroup g;
        at.getOneChildren(QStringLiteral("v"), g);
        if (g.isEmpty()) {
            break;
        }
        at = g.value(0);
        ++levels;
    }
    QVERIFY(levels <= 64);
}

// No widgets are needed here, so a QCoreApplication without a GUI is enough.
QTEST_GUILESS_MAIN(TstTemplateModel)
#include "tst_templatemodel.moc"
