/*
 * Checks ValueRule, the rule one template item gives a value (optionally narrowed to the choices a
 * printer offers), through its problem text, its verdict, the form a value is written in, the
 * decimals it takes from a step, its bounds (including bounds taken from a related item) and the
 * text it reads from a JSON value. It then checks FormModel::check, which sorts an object of
 * wanted values into accepted, refused, skipped and unchanged keys, and planForm, which marks form
 * rows whose held value lies outside their rule. Rules are built from JSON snippets through
 * parseItem and ruleFor, and forms through smallPrinter.
 */
#include "formmodel.h"
#include "templatemodel.h"
#include "valuerule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace TemplateModel;

namespace {

// Parses one item from JSON text; the result of readOneElement is not checked, so a snippet it
// cannot read yields whatever the item holds by default.
ControlType parseItem(const QByteArray &json)
{
    ControlType out;
    readOneElement(QJsonDocument::fromJson(json).object(), out);
    return out;
}

// A non-empty offered list takes the place of the template's options for a select, as the "offered
// choice" rows show.
ValueRule ruleFor(const QByteArray &json, const QStringList &offered = {})
{
    return ValueRule::forItem(parseItem(json), offered);
}

} // namespace

// Each _data slot feeds the slot of the same name, which QtTest runs once per row.
class TstValueRule : public QObject
{
    Q_OBJECT

private slots:
    void problem_data();
    void problem();
    void writtenText_data();
    void writtenText();
    void decimalsFollowTheStep_data();
    void decimalsFollowTheStep();
    void relatedBoundsNameTheirItem();
    void textOf_data();
    void textOf();
    void checkValuesAllOrNothing();
    void checkValuesUnwritableKeys_data();
    void checkValuesUnwritableKeys();
    void checkValuesJsonTypes();
    void checkValuesJudgesRelatedBoundsWithNewValues();
    void checkValuesLeavesHeldValuesAlone();
    void formRowsMarkOutsideValues();
};

// One table for every kind: the text, whether the rule takes it, and a piece of the reason.
void TstValueRule::problem_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("related"); // "key=value" of a related item, or empty
    QTest::addColumn<QString>("reason");  // empty: accepted

    // A select without custom takes only its options; empty text is no option, so it is refused
    // with the same list in its reason.
    const QByteArray select = R"({"key":"s","ctrl":"select","option":["A","B","C"]})";
    // custom 1 lets a select also take a value of its own; with a range step that value must be a
    // number at the step's decimals, so step "1" takes "25" but not "2.5", and the step may be
    // given as text.
    const QByteArray custom1 =
        R"({"key":"s","ctrl":"select","option":["Off","10 m"],"custom":1,"range":{"step":"1"}})";
    const QByteArray custom05 =
        R"({"key":"s","ctrl":"select","option":["2 ips"],"custom":1,"range":{"step":"0.5"}})";
    // Without a range, the free entry of a custom select takes any text, but the entry the row
    // names as the custom one and empty text are refused.
    const QByteArray customText = R"({"key":"s","ctrl":"select","option":["A"],"custom":1})";
    // strLen also limits the free text of a custom select: "abcd" has four characters against a
    // maximum of 3.
    const QByteArray customShort =
        R"({"key":"s","ctrl":"select","option":["A"],"custom":1,"strLen":{"max":3}})";
    const QStringList none;

    QTest::newRow("select: a choice") << select << none << "B"
                                      << ""
                                      << "";
    QTest::newRow("select: not a choice") << select << none << "D"
                                          << ""
                                          << "must be one of: A, B, C";
    QTest::newRow("select: empty") << select << none << ""
                                   << ""
                                   << "must be one of";
    // Offered choices replace the template's: "Y" is taken, while the template's "A" is refused
    // with a reason that lists only X and Y.
    QTest::newRow("select: offered choice") << select << QStringList({"X", "Y"}) << "Y"
                                            << ""
                                            << "";
    QTest::newRow("select: template choice not offered") << select << QStringList({"X", "Y"}) << "A"
                                                         << ""
                                                         << "must be one of: X, Y";
    QTest::newRow("custom: a choice") << custom1 << none << "10 m"
                                      << ""
                                      << "";
    QTest::newRow("custom: whole number") << custom1 << none << "25"
                                          << ""
                                          << "";
    QTest::newRow("custom: decimals beyond the step") << custom1 << none << "2.5"
                                                      << ""
                                                      << "or a whole number";
    QTest::newRow("custom: step 0.5 takes one decimal") << custom05 << none << "4.5"
                                                        << ""
                                                        << "";
    QTest::newRow("custom: step 0.5, two decimals") << custom05 << none << "4.55"
                                                    << ""
                                                    << "at most 1 decimal";
    QTest::newRow("custom: empty") << custom1 << none << ""
                                   << ""
                                   << "or a value of your own";
    QTest::newRow("custom: the custom entry itself") << customText << none << "自定义"
                                                     << ""
                                                     << "or a value of your own";
    QTest::newRow("custom: free text") << customText << none << "anything"
                                       << ""
                                       << "";
    QTest::newRow("custom: free text over its length") << customShort << none << "abcd"
                                                       << ""
                                                       << "at most 3 characters";
    // Forty digits exceed the 15-digit limit, which holds for the free number of a custom select
    // as for a number control.
    QTest::newRow("custom: a huge number") << custom1 << none << QString(40, QLatin1Char('9')) << ""
                                           << "at most 15 digits";

    // strLen bounds apply one at a time: a minimum alone still allows long text, a maximum alone
    // still allows empty text, and a minimum of 1 refuses empty text.
    const QByteArray minOnly = R"({"key":"t","ctrl":"text","strLen":{"min":4}})";
    const QByteArray maxOnly = R"({"key":"t","ctrl":"text","strLen":{"max":6}})";
    const QByteArray both = R"({"key":"t","ctrl":"text","strLen":{"min":1,"max":4}})";
    const QByteArray text = R"({"key":"t","ctrl":"text"})";
    QTest::newRow("text: minimum alone, short") << minOnly << none << "abc"
                                                << ""
                                                << "at least 4 characters";
    QTest::newRow("text: minimum alone, long") << minOnly << none << "abcdefghijkl"
                                               << ""
                                               << "";
    QTest::newRow("text: maximum alone, long") << maxOnly << none << "1234567890"
                                               << ""
                                               << "at most 6 characters";
    QTest::newRow("text: maximum alone, empty") << maxOnly << none << ""
                                                << ""
                                                << "";
    QTest::newRow("text: both, empty") << both << none << ""
                                       << ""
                                       << "at least 1 character";
    // Length is counted in characters: these four characters fit a maximum of 4 although their
    // UTF-8 bytes would not.
    QTest::newRow("text: characters, not bytes") << both << none << "打印机名"
                                                 << ""
                                                 << "";
    QTest::newRow("text: no bounds, empty") << text << none << ""
                                            << ""
                                            << "";
    // Without strLen, text is still limited to ValueRule::MaxTextLength, which the reason gives as
    // 1024; one character more is refused.
    QTest::newRow("text: no bounds, too long")
        << text << none << QString(ValueRule::MaxTextLength + 1, QLatin1Char('x')) << ""
        << "at most 1024 characters";
    // Tabs and line feeds count as control characters and are refused even in text without bounds.
    QTest::newRow("text: control character") << text << none << "a\tb"
                                             << ""
                                             << "control characters";
    QTest::newRow("text: line feed") << text << none << "a\nb"
                                     << ""
                                     << "control characters";

    // The step fixes the decimals a number may have: 0.001 allows 3, so "1.1255" is refused; 0.25
    // allows 2, so "0.75" is taken; with no step at most 6 decimals are taken, as the rows around
    // it show.
    const QByteArray step001 = R"({"key":"n","ctrl":"number","range":{"step":0.001}})";
    const QByteArray step025 = R"({"key":"n","ctrl":"number","range":{"step":0.25}})";
    const QByteArray step00001 = R"({"key":"n","ctrl":"number","range":{"step":"0.0001"}})";
    const QByteArray step1 = R"({"key":"n","ctrl":"number","range":{"min":0,"max":30,"step":1}})";
    const QByteArray noStep = R"({"key":"n","ctrl":"number"})";
    // refRange names the key of another item whose value bounds this one; the tighter bound holds,
    // so with limit=300 the own maximum of 200 still refuses 250, and a related value that is not
    // a number adds no bound.
    const QByteArray related =
        R"({"key":"n","ctrl":"number","range":{"min":0,"max":200},"refRange":{"max":"limit"}})";
    const QByteArray relatedMin =
        R"({"key":"n","ctrl":"number","range":{"min":0,"max":200},"refRange":{"min":"floor"}})";
    QTest::newRow("number: step 0.001") << step001 << none << "1.125"
                                        << ""
                                        << "";
    QTest::newRow("number: step 0.001, four decimals") << step001 << none << "1.1255"
                                                       << ""
                                                       << "at most 3 decimals";
    QTest::newRow("number: step 0.25") << step025 << none << "0.75"
                                       << ""
                                       << "";
    QTest::newRow("number: step 0.0001") << step00001 << none << "0.0001"
                                         << ""
                                         << "";
    // Trailing zeros add no decimals: "3.00" is a whole number at step 1.
    QTest::newRow("number: trailing zeros are no decimals") << step1 << none << "3.00"
                                                            << ""
                                                            << "";
    QTest::newRow("number: step 1, a fraction") << step1 << none << "2.5"
                                                << ""
                                                << "must be a whole number";
    QTest::newRow("number: below the minimum") << step1 << none << "-1"
                                               << ""
                                               << "must be at least 0";
    QTest::newRow("number: above the maximum") << step1 << none << "31"
                                               << ""
                                               << "must be at most 30";
    QTest::newRow("number: at the maximum") << step1 << none << "30"
                                            << ""
                                            << "";
    QTest::newRow("number: no step, whole") << noStep << none << "250"
                                            << ""
                                            << "";
    QTest::newRow("number: no step, six decimals") << noStep << none << "-1.123456"
                                                   << ""
                                                   << "";
    QTest::newRow("number: no step, seven decimals") << noStep << none << "1.1234567"
                                                     << ""
                                                     << "at most 6 decimals";
    // Empty text, words, exponent notation and a leading space are all refused as not a number;
    // only plain decimal text is read.
    QTest::newRow("number: empty") << step1 << none << ""
                                   << ""
                                   << "must be a number";
    QTest::newRow("number: words") << step1 << none << "auto"
                                   << ""
                                   << "must be a number";
    QTest::newRow("number: exponent") << noStep << none << "1e3"
                                      << ""
                                      << "must be a number";
    QTest::newRow("number: spaces") << step1 << none << " 3"
                                    << ""
                                    << "must be a number";
    // Sixteen digits are one more than the 15 allowed; the row of 100000 digits checks that a very
    // long number is refused the same way.
    QTest::newRow("number: sixteen digits") << noStep << none << "1234567890123456"
                                            << ""
                                            << "at most 15 digits";
    QTest::newRow("number: a hundred thousand digits")
        << noStep << none << QString(100000, QLatin1Char('7')) << ""
        << "at most 15 digits";
    QTest::newRow("number: related maximum") << related << none << "105"
                                             << "limit=100"
                                             << "must be at most 100";
    QTest::newRow("number: within the related maximum") << related << none << "95"
                                                        << "limit=100"
                                                        << "";
    QTest::newRow("number: own maximum below the related one") << related << none << "250"
                                                               << "limit=300"
                                                               << "must be at most 200";
    QTest::newRow("number: related value not a number") << related << none << "150"
                                                        << "limit=auto"
                                                        << "";
    QTest::newRow("number: related minimum") << relatedMin << none << "5"
                                             << "floor=10"
                                             << "must be at least 10";

    // An IPv4 value must have four dot-separated parts, each at most 255, and nothing around them;
    // an empty value is refused as well.
    const QByteArray ipv4 = R"({"key":"ip","ctrl":"ipv4"})";
    QTest::newRow("ipv4: complete") << ipv4 << none << "192.168.1.10"
                                    << ""
                                    << "";
    QTest::newRow("ipv4: unfinished") << ipv4 << none << "192.168.1."
                                      << ""
                                      << "complete IPv4 address";
    QTest::newRow("ipv4: three parts") << ipv4 << none << "192.168.1"
                                       << ""
                                       << "complete IPv4 address";
    QTest::newRow("ipv4: part above 255") << ipv4 << none << "256.1.1.1"
                                          << ""
                                          << "complete IPv4 address";
    QTest::newRow("ipv4: trailing space") << ipv4 << none << "10.0.0.1 "
                                          << ""
                                          << "complete IPv4 address";
    QTest::newRow("ipv4: empty") << ipv4 << none << ""
                                 << ""
                                 << "complete IPv4 address";

    // A hex value is exactly two hexadecimal digits in either case.
    const QByteArray hex = R"({"key":"h","ctrl":"hex"})";
    QTest::newRow("hex: two digits") << hex << none << "1B"
                                     << ""
                                     << "";
    QTest::newRow("hex: lower case") << hex << none << "7e"
                                     << ""
                                     << "";
    QTest::newRow("hex: one digit") << hex << none << "1"
                                    << ""
                                    << "two hexadecimal digits";
    QTest::newRow("hex: three digits") << hex << none << "1B3"
                                       << ""
                                       << "two hexadecimal digits";
    QTest::newRow("hex: not hex") << hex << none << "G1"
                                  << ""
                                  << "two hexadecimal digits";

    // An item kind without a value, such as a label, refuses every text.
    QTest::newRow("other kind") << QByteArray(R"({"key":"l","ctrl":"label"})") << none << "x"
                                << ""
                                << "no value that can be set";
}

// The reason column is matched as a part of the problem text, and accepts() must agree with
// problem() being empty in both branches.
void TstValueRule::problem()
{
    QFETCH(QByteArray, item);
    QFETCH(QStringList, offered);
    QFETCH(QString, text);
    QFETCH(QString, related);
    QFETCH(QString, reason);
    const ValueRule rule = ruleFor(item, offered);
    ValueRule::Related values;
    // A related column "limit=100" is split at its first '=' into key and value of
    // ValueRule::Related.
    if (!related.isEmpty()) {
        const int eq = related.indexOf(QLatin1Char('='));
        values.values.insert(related.left(eq), related.mid(eq + 1));
    }
    const QString problem = rule.problem(text, values);
    if (reason.isEmpty()) {
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(rule.accepts(text, values));
    } else {
        QVERIFY2(problem.contains(reason), qPrintable(problem));
        QVERIFY(!rule.accepts(text, values));
    }
}

// The written form follows the step: step 0.5 turns "3" into "3.0", while step 0.01 turns "1.50"
// into "1.5"; "-0" is written "0", and text and select values are kept as they are.
void TstValueRule::writtenText_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("step 0.5 marks the decimals")
        << QByteArray(R"({"ctrl":"number","range":{"step":"0.5"}})") << "3"
        << "3.0";
    QTest::newRow("step 1") << QByteArray(R"({"ctrl":"number","range":{"step":"1"}})") << "3"
                            << "3";
    QTest::newRow("redundant zeros")
        << QByteArray(R"({"ctrl":"number","range":{"step":"0.01"}})") << "1.50"
        << "1.5";
    QTest::newRow("step 0.001 keeps its precision")
        << QByteArray(R"({"ctrl":"number","range":{"step":"0.001"}})") << "1.125"
        << "1.125";
    QTest::newRow("no step, large") << QByteArray(R"({"ctrl":"number"})") << "123456789012345"
                                    << "123456789012345";
    QTest::newRow("no step, fraction") << QByteArray(R"({"ctrl":"number"})") << "0.000001"
                                       << "0.000001";
    QTest::newRow("negative zero") << QByteArray(R"({"ctrl":"number"})") << "-0"
                                   << "0";
    QTest::newRow("text as it is") << QByteArray(R"({"ctrl":"text"})") << " a b "
                                   << " a b ";
    QTest::newRow("select as it is") << QByteArray(R"({"ctrl":"select","option":["3.0"]})") << "3.0"
                                     << "3.0";
}

// Beyond the expected text, the written form must itself be accepted and written unchanged a
// second time.
void TstValueRule::writtenText()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, text);
    QFETCH(QString, written);
    const ValueRule rule = ruleFor(item);
    QCOMPARE(rule.writtenText(text), written);
    // What is written is itself acceptable and writes the same.
    QVERIFY(rule.accepts(written));
    QCOMPARE(rule.writtenText(written), written);
}

// Decimals come from the step's text: "0.10" gives 1, since its trailing zero counts for nothing,
// and "1e-05" gives 5; empty, zero and negative steps count as no step and give
// FreeNumberDecimals.
void TstValueRule::decimalsFollowTheStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("decimals");
    QTest::newRow("1") << "1" << 0;
    QTest::newRow("10") << "10" << 0;
    QTest::newRow("0.5") << "0.5" << 1;
    QTest::newRow("0.25") << "0.25" << 2;
    QTest::newRow("0.05") << "0.05" << 2;
    QTest::newRow("0.001") << "0.001" << 3;
    QTest::newRow("0.0001") << "0.0001" << 4;
    QTest::newRow("0.10") << "0.10" << 1;
    QTest::newRow("exponent") << "1e-05" << 5;
    QTest::newRow("none") << "" << int(ValueRule::FreeNumberDecimals);
    QTest::newRow("zero is no step") << "0" << int(ValueRule::FreeNumberDecimals);
    QTest::newRow("negative is no step") << "-0.1" << int(ValueRule::FreeNumberDecimals);
}

// Only the step of the range is set; the other two fields stay empty, so the rule has no bounds.
void TstValueRule::decimalsFollowTheStep()
{
    QFETCH(QString, step);
    QFETCH(int, decimals);
    ControlType item;
    item.setctrl(QStringLiteral("number"));
    item.setRange({QString(), QString(), step});
    const ValueRule rule = ValueRule::forItem(item);
    QCOMPARE(rule.decimals(), decimals);
    // The number control and the free entry of a select take the same decimals from a step.
    item.setctrl(QStringLiteral("select"));
    item.setCustom(1);
    const int free = ValueRule::forItem(item).decimals();
    // A custom select takes the same decimals as the number control when there is a step; without
    // one its decimals() is -1 where the number control gives FreeNumberDecimals.
    QCOMPARE(free, decimals == ValueRule::FreeNumberDecimals ? -1 : decimals);
}

// With related values and labels, a related bound's reason names both the related value and its
// item's label, and bounds() reports the tightened maximum with maxSource set to the related key;
// the minimum stays the item's own 10.
void TstValueRule::relatedBoundsNameTheirItem()
{
    const ValueRule rule = ruleFor(
        R"({"key":"labelWidth","ctrl":"number","range":{"min":10,"max":108},
            "refRange":{"max":"printWidth"}})");
    ValueRule::Related related;
    related.values.insert(QStringLiteral("printWidth"), QStringLiteral("104"));
    related.labels.insert(QStringLiteral("printWidth"), QStringLiteral("Print width"));
    QCOMPARE(rule.problem(QStringLiteral("105"), related),
             QStringLiteral("must be at most 104, the value of \"Print width\""));
    const ValueRule::Bounds b = rule.bounds(related);
    QVERIFY(b.hasMin && b.hasMax);
    QCOMPARE(b.min, 10.0);
    QCOMPARE(b.max, 104.0);
    QCOMPARE(b.maxSource, QStringLiteral("printWidth"));
    // Without the related value only the item's own bounds hold.
    QVERIFY(rule.accepts(QStringLiteral("105")));
    QCOMPARE(rule.bounds().max, 108.0);
}

// Strings are kept as they are, numbers become plain text and booleans their words; null, arrays
// and objects give no text, and out is then not compared.
void TstValueRule::textOf_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<QString>("text");
    QTest::newRow("string") << QJsonValue(QStringLiteral(" x ")) << true << " x ";
    QTest::newRow("empty string") << QJsonValue(QString()) << true << "";
    QTest::newRow("whole number") << QJsonValue(250) << true << "250";
    QTest::newRow("fraction") << QJsonValue(1.125) << true << "1.125";
    QTest::newRow("negative") << QJsonValue(-3) << true << "-3";
    QTest::newRow("true") << QJsonValue(true) << true << "true";
    QTest::newRow("false") << QJsonValue(false) << true << "false";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << "";
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << false << "";
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << false << "";
}

void TstValueRule::textOf()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, hasText);
    QFETCH(QString, text);
    QString out;
    QCOMPARE(ValueRule::textOf(value, &out), hasText);
    if (hasText)
        QCOMPARE(out, text);
}

namespace {

// A small printer: its form, from its template and the values it reports.
FormModel smallPrinter(ValueTable current = {})
{
    // Reported values of the small printer; a key given in current keeps its given value, since
    // only missing keys are filled in from this table.
    FormModel p;
    const ValueTable values = {{"speed", "4 ips"},    {"darkness", "15"}, {"name", "Front desk"},
                               {"serial", "A123"},    {"ip", "10.0.0.5"}, {"printWidth", "104"},
                               {"labelWidth", "100"}, {"shown", "x"}};
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!current.contains(it.key()))
            current.insert(it.key(), it.value());
    }
    SectionTable sections;
    ItemTable items;
    readMenu(R"({"template":[{"section":"S","params":[
        {"key":"speed","ctrl":"select","option":["2 ips","4 ips"]},
        {"key":"darkness","ctrl":"number","range":{"min":0,"max":30,"step":1}},
        {"key":"name","ctrl":"text","strLen":{"min":1,"max":12}},
        {"key":"serial","ctrl":"text","rw":"r"},
        {"key":"ip","ctrl":"ipv4"},
        {"key":"printWidth","ctrl":"number","label":"Print width",
         "range":{"min":10,"max":108,"step":0.5}},
        {"key":"labelWidth","ctrl":"number","range":{"min":10,"max":108,"step":0.5},
         "refRange":{"max":"printWidth"}},
        {"key":"shown","ctrl":"label"}]}]})",
             sections, items, current);
    p.setTables(sections, items, current, {}, {}, {});
    return p;
}

} // namespace

// One refused value fails the whole check; refused keys come in key order, as QJsonObject keeps
// its keys sorted, so "ip", "name" and "speed" follow each other.
void TstValueRule::checkValuesAllOrNothing()
{
    const FormModel p = smallPrinter();
    const QJsonObject wanted{{"speed", "9 ips"},
                             {"darkness", "18"},
                             {"name", "A much too long name"},
                             {"ip", "192.168.1."}};
    const ValueCheck check = p.check(wanted, UnwritableKeys::Refuse);
    QVERIFY(!check.ok());
    // Each refused key is named with its reason, in key order.
    QCOMPARE(check.refused.size(), 3);
    QCOMPARE(check.refused.at(0).key, QStringLiteral("ip"));
    QCOMPARE(check.refused.at(1).key, QStringLiteral("name"));
    QCOMPARE(check.refused.at(2).key, QStringLiteral("speed"));
    // refusedLines() gives each refused key as "key: reason".
    QVERIFY(check.refusedLines().at(2).startsWith(QStringLiteral("speed: must be one of")));

    // The accepted values come back in their written form, so printWidth and labelWidth, both at
    // step 0.5, gain ".0"; labelWidth 48 is judged against the new printWidth 50.
    const ValueCheck good =
        p.check(QJsonObject{{"darkness", "18"}, {"printWidth", "50"}, {"labelWidth", "48"}},
                UnwritableKeys::Refuse);
    QVERIFY(good.ok());
    QCOMPARE(good.accepted,
             QJsonObject({{"darkness", "18"}, {"printWidth", "50.0"}, {"labelWidth", "48.0"}}));
}

// The three kinds of key that cannot be written at all, each with its fixed reason.
void TstValueRule::checkValuesUnwritableKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown") << "nosuch"
                             << "is not a setting of this printer";
    QTest::newRow("read-only") << "serial"
                               << "is read-only";
    QTest::newRow("no value control") << "shown"
                                      << "has no value that can be set";
}

// The same unwritable key is refused under Refuse, and under Skip is listed in skipped while
// darkness is still accepted.
void TstValueRule::checkValuesUnwritableKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, reason);
    const FormModel p = smallPrinter();
    const QJsonObject wanted{{key, "x"}, {"darkness", "3"}};
    const ValueCheck refused = p.check(wanted, UnwritableKeys::Refuse);
    QCOMPARE(refused.refused.size(), 1);
    QCOMPARE(refused.refused.first().key, key);
    QCOMPARE(refused.refused.first().reason, reason);
    // A settings file may carry such keys: they are left out and the rest is written.
    const ValueCheck skipped = p.check(wanted, UnwritableKeys::Skip);
    QVERIFY(skipped.ok());
    QCOMPARE(skipped.skipped, QStringList({key}));
    QCOMPARE(skipped.accepted, QJsonObject({{"darkness", "3"}}));
}

// Refused reasons follow key order: ip (an object), name (a list), then speed (null), each naming
// the JSON kind it got.
void TstValueRule::checkValuesJsonTypes()
{
    const FormModel p = smallPrinter();
    // Numbers are their plain text where the rule takes it; null, lists and objects never
    // become empty text.
    const ValueCheck check = p.check(QJsonObject{{"darkness", 18},
                                                 {"speed", QJsonValue::Null},
                                                 {"name", QJsonArray{"a"}},
                                                 {"ip", QJsonObject{}}},
                                     UnwritableKeys::Skip);
    QCOMPARE(check.accepted, QJsonObject({{"darkness", "18"}}));
    QCOMPARE(check.refused.size(), 3);
    QCOMPARE(check.refused.at(0).reason,
             QStringLiteral("must be text, a number or true/false, not an object"));
    QCOMPARE(check.refused.at(1).reason,
             QStringLiteral("must be text, a number or true/false, not a list"));
    QCOMPARE(check.refused.at(2).reason,
             QStringLiteral("must be text, a number or true/false, not null"));
    // A boolean is its word, which a select may offer; here it does not.
    const ValueCheck flag = p.check(QJsonObject{{"darkness", true}}, UnwritableKeys::Refuse);
    QCOMPARE(flag.refused.first().reason, QStringLiteral("must be a number"));
    // A number as large as 1e300 does not pass; only the failed check is asserted.
    const ValueCheck big = p.check(QJsonObject{{"darkness", 1e300}}, UnwritableKeys::Refuse);
    QVERIFY(!big.ok());
}

// The bound of labelWidth is taken from the printWidth written with it, 50, not from the printer's
// present 104.
void TstValueRule::checkValuesJudgesRelatedBoundsWithNewValues()
{
    const FormModel p = smallPrinter();
    // The label fits the printer's present width but not the width written with it.
    const ValueCheck check =
        p.check(QJsonObject{{"printWidth", "50"}, {"labelWidth", "60"}}, UnwritableKeys::Refuse);
    QCOMPARE(check.refused.size(), 1);
    QCOMPARE(check.refused.first().key, QStringLiteral("labelWidth"));
    QCOMPARE(check.refused.first().reason,
             QStringLiteral("must be at most 50, the value of \"Print width\""));
    // Lowering the width alone makes the printer's label width invalid: the printer would hold
    // the two together, so the write is refused and the label width named, although the
    // command does not write it.
    const ValueCheck alone = p.check(QJsonObject{{"printWidth", "50"}}, UnwritableKeys::Refuse);
    QCOMPARE(alone.refusedLines(),
             QStringList({"labelWidth: must be at most 50, the value of \"Print width\""}));
}

void TstValueRule::checkValuesLeavesHeldValuesAlone()
{
    // The printer reports a value its own template does not allow; a file exported from it
    // carries that value back, which is nothing to write and nothing to refuse.
    const FormModel p = smallPrinter({{"speed", "9 ips"}});
    // "9 ips" equals the held value, and "15.0" equals the held "15" as a number, so both land in
    // unchanged (in key order) instead of being refused or written; only "name" is accepted.
    const ValueCheck check =
        p.check(QJsonObject{{"speed", "9 ips"}, {"darkness", "15.0"}, {"name", "Back"}},
                UnwritableKeys::Skip);
    QVERIFY(check.ok());
    QCOMPARE(check.unchanged, QStringList({"darkness", "speed"}));
    QCOMPARE(check.accepted, QJsonObject({{"name", "Back"}}));
    // A different odd value is still refused.
    const ValueCheck other = p.check(QJsonObject{{"speed", "8 ips"}}, UnwritableKeys::Skip);
    QCOMPARE(other.refused.size(), 1);
}

// planForm marks each row whose held value its own rule would refuse, while the row keeps the held
// value as it is.
void TstValueRule::formRowsMarkOutsideValues()
{
    SectionTable sections;
    ItemTable items;
    const ValueTable values{{"sel", "Z"},      {"cus", "Z"},         {"num", ""}, {"big", "300"},
                            {"fine", "1.125"}, {"ip", "192.168.1."}, {"ok", "B"}, {"lbl", "x"}};
    QVERIFY(readMenu(R"({"template":[{"section":"S","params":[
        {"key":"sel","ctrl":"select","option":["A","B"]},
        {"key":"cus","ctrl":"select","option":["A","B"],"custom":1},
        {"key":"num","ctrl":"number","range":{"min":0,"max":10}},
        {"key":"big","ctrl":"number","range":{"min":0,"max":255,"step":1}},
        {"key":"fine","ctrl":"number","range":{"step":0.01}},
        {"key":"ip","ctrl":"ipv4"},
        {"key":"ok","ctrl":"select","option":["A","B"]},
        {"key":"lbl","ctrl":"label"}]}]})",
                     sections, items, values));
    const QList<FormRow> rows = planForm(sections, items, values, {});
    QHash<QString, bool> outside;
    for (const FormRow &row : rows) {
        outside.insert(row.item.getkey(), row.outside);
        QCOMPARE(row.value, values.value(row.item.getkey()));
    }
    // "sel" holds no option; "num" holds empty text, which is no number; "big" exceeds 255; "fine"
    // has three decimals against step 0.01; "ip" is unfinished.
    QCOMPARE(outside.value(QStringLiteral("sel")), true);
    QCOMPARE(outside.value(QStringLiteral("cus")), false); // free entry takes it
    QCOMPARE(outside.value(QStringLiteral("num")), true);
    QCOMPARE(outside.value(QStringLiteral("big")), true);
    QCOMPARE(outside.value(QStringLiteral("fine")), true);
    QCOMPARE(outside.value(QStringLiteral("ip")), true);
    QCOMPARE(outside.value(QStringLiteral("ok")), false);
    QCOMPARE(outside.value(QStringLiteral("lbl")), false); // no value control, nothing to judge
    // The first row is "sel", and its select part carries the outside mark too.
    QVERIFY(rows.at(0).select.outside);
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TstValueRule)
#include "tst_valuerule.moc"
