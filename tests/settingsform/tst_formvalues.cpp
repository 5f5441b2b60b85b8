#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionlabel.h"
#include "adoptionspinbox.h"
#include "formrig.h"
#include "modalanswerer.h"
#include "settingscontrol.h"
#include "widgetengine.h"

#include <QAction>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QtTest>

// What the form shows, marks and writes for the values a printer reports: every value shown as
// it is, nothing marked or written that the operator did not change, and nothing written that
// the item's rule refuses. The last tests check the same over generated templates.
namespace {

const char *const kValues = R"([
  {"key":"fine","val":"1.125","dflt":"0"},
  {"key":"quarter","val":"0.75"},
  {"key":"tiny","val":"0.0001"},
  {"key":"counter","val":"250","dflt":"0"},
  {"key":"ratio","val":"1.5"},
  {"key":"retract","val":"","dflt":"10"},
  {"key":"standby","val":35,"dflt":"30"},
  {"key":"tag","val":null},
  {"key":"coarse","val":"1.125"},
  {"key":"beyond","val":"300"},
  {"key":"adminPassword","val":"1234","dflt":"0000"},
  {"key":"where","val":"Front desk"},
  {"key":"prefix","val":"JOB"}
])";

const char *const kTemplate = R"({"template":[
 {"section":"Numbers","params":[
  {"key":"fine","ctrl":"number","label":"Fine","range":{"min":-2,"max":2,"step":0.001}},
  {"key":"quarter","ctrl":"number","label":"Quarter","unit":"mm",
   "range":{"min":-5,"max":5,"step":0.25}},
  {"key":"tiny","ctrl":"number","label":"Tiny","range":{"min":0,"max":2,"step":"0.0001"}},
  {"key":"counter","ctrl":"number","label":"Counter"},
  {"key":"ratio","ctrl":"number","label":"Ratio"},
  {"key":"retract","ctrl":"number","label":"Retract","unit":"mm",
   "range":{"min":0,"max":50,"step":1}},
  {"key":"standby","ctrl":"number","label":"Standby","range":{"min":0,"max":120,"step":5}},
  {"key":"coarse","ctrl":"number","label":"Coarse","range":{"min":0,"max":10,"step":0.01}},
  {"key":"beyond","ctrl":"number","label":"Beyond","range":{"min":0,"max":255,"step":1}}
 ]},
 {"section":"Texts","params":[
  {"key":"tag","ctrl":"text","label":"Tag","strLen":{"max":16}},
  {"key":"adminPassword","ctrl":"text","label":"Password","strLen":{"min":4,"max":8}},
  {"key":"where","ctrl":"text","label":"Location","strLen":{"min":2}},
  {"key":"prefix","ctrl":"text","label":"Prefix","strLen":{"max":6}}
 ]}
]})";

} // namespace

class TstFormValues : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void numbersFollowTheirStep_data();
    void numbersFollowTheirStep();
    void oddNumbersShownAsReported_data();
    void oddNumbersShownAsReported();
    void oddNumberReplacedByTyping();
    void valueWithoutTextLeftOutOfExport();
    void secretsAreHidden();
    void eachLengthBoundOnItsOwn_data();
    void eachLengthBoundOnItsOwn();
    void laterReadForgetsOfferedChoices();
    void untouchedGeneratedFormsWriteNothing();
    void generatedEditsRoundTripAndRefusalsStop();

private:
    AdminSettingsWidget *m_widget = nullptr;
    WidgetEngine *m_engine = nullptr;

    void generate(const QString &values, const QString &menu)
    {
        FormRig::generate(m_engine, m_widget, values, menu);
    }
    void generate() { generate(QString::fromUtf8(kValues), QString::fromUtf8(kTemplate)); }
    template <typename T> T *control(const QString &key) const
    {
        return FormRig::control<T>(m_engine, key);
    }
    QJsonObject collect(bool all) { return FormRig::collect(m_engine, all); }
};

void TstFormValues::init()
{
    m_widget = new AdminSettingsWidget;
    m_engine = new WidgetEngine(m_widget);
    m_engine->SetadminSetWidget(m_widget);
}

void TstFormValues::cleanup()
{
    delete m_widget;
    m_widget = nullptr;
    m_engine = nullptr;
}

void TstFormValues::numbersFollowTheirStep_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");   // the box's text for the printer's value
    QTest::addColumn<QString>("edit");    // a value the operator enters
    QTest::addColumn<QString>("written"); // what the save sends for it
    QTest::newRow("step 0.001") << "fine"
                                << "1.125"
                                << "1.126"
                                << "1.126";
    QTest::newRow("step 0.25") << "quarter"
                               << "0.75 mm"
                               << "-1.25"
                               << "-1.25";
    QTest::newRow("step 0.0001") << "tiny"
                                 << "0.0001"
                                 << "1.0375"
                                 << "1.0375";
    QTest::newRow("no step, whole") << "counter"
                                    << "250"
                                    << "0"
                                    << "0";
    QTest::newRow("no step, fraction") << "ratio"
                                       << "1.5"
                                       << "1.123456"
                                       << "1.123456";
    QTest::newRow("step 5 from a number reply") << "standby"
                                                << "35"
                                                << "40"
                                                << "40";
}

void TstFormValues::numbersFollowTheirStep()
{
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(QString, edit);
    QFETCH(QString, written);
    generate();
    auto *spin = control<AdoptionSpinBox>(key);
    QVERIFY(spin != nullptr);
    QCOMPARE(spin->text(), shown);
    QVERIFY(!spin->isChanged());
    QCOMPARE(spin->look(), ControlLook::Normal);
    // Untouched: nothing to save, and the export holds the printer's value as reported.
    QVERIFY(collect(false).isEmpty());
    QCOMPARE(collect(true).value(key).toString(), m_engine->currentValues.value(key));
    QVERIFY(spin->setValueText(edit));
    QVERIFY(spin->isChanged());
    QCOMPARE(collect(false), QJsonObject({{key, written}}));
    QVERIFY(m_engine->CheckOptions());
}

void TstFormValues::oddNumbersShownAsReported_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << "retract"
                           << "(empty) mm"
                           << "must be a number";
    QTest::newRow("finer than the step") << "coarse"
                                         << "1.125"
                                         << "at most 2 decimals";
    QTest::newRow("beyond the bounds") << "beyond"
                                       << "300"
                                       << "at most 255";
}

void TstFormValues::oddNumbersShownAsReported()
{
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(QString, why);
    generate();
    auto *spin = control<AdoptionSpinBox>(key);
    QVERIFY(spin->isOutsideShown());
    QCOMPARE(spin->text(), shown);
    QCOMPARE(spin->valueText(), m_engine->currentValues.value(key));
    QVERIFY(!spin->isChanged());
    QCOMPARE(spin->look(), ControlLook::Attention);
    QVERIFY2(spin->toolTip().contains(why), qPrintable(spin->toolTip()));
    QVERIFY(collect(false).isEmpty());
    QCOMPARE(collect(true).value(key).toString(), m_engine->currentValues.value(key));
    // Leaving the box untouched keeps the text (no correction to the minimum).
    m_widget->show();
    m_widget->sectionList()->setCurrentRow(0);
    spin->setFocus();
    spin->clearFocus();
    QCOMPARE(spin->text(), shown);
    QVERIFY(!spin->isChanged());
    // A step is the operator's change; it starts from a value within the bounds.
    spin->stepBy(1);
    QVERIFY(spin->isChanged());
    QVERIFY(!spin->isOutsideShown());
    const QString stepped = collect(false).value(key).toString();
    QVERIFY(!stepped.isEmpty());
    QVERIFY(m_engine->CheckOptions());
    // Back to the printer's value: unchanged again.
    QVERIFY(spin->setValueText(m_engine->currentValues.value(key)));
    QVERIFY(!spin->isChanged());
    QVERIFY(collect(false).isEmpty());
}

void TstFormValues::oddNumberReplacedByTyping()
{
    generate();
    m_widget->show();
    m_widget->sectionList()->setCurrentRow(0);
    auto *spin = control<AdoptionSpinBox>("retract");
    spin->setFocus();
    QTest::keyClicks(spin, QStringLiteral("12"));
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(spin->text(), QStringLiteral("12 mm"));
    QVERIFY(spin->isChanged());
    QCOMPARE(collect(false), QJsonObject({{"retract", "12"}}));
}

void TstFormValues::valueWithoutTextLeftOutOfExport()
{
    generate();
    QCOMPARE(m_engine->unreadableValues, QSet<QString>({QStringLiteral("tag")}));
    auto *tag = control<AdOptionEdit>("tag");
    QCOMPARE(tag->text(), QString());
    QVERIFY(!tag->isChanged());
    QCOMPARE(tag->look(), ControlLook::Attention);
    QVERIFY(tag->toolTip().contains(QStringLiteral("left out of an export")));
    const QJsonObject all = collect(true);
    QVERIFY(!all.contains("tag"));
    QCOMPARE(m_engine->exportLeftOut(), QStringList({"tag"}));
    // Once the operator gives it a value, the value is the form's and is exported.
    tag->setText(QStringLiteral("A-17"));
    QCOMPARE(collect(true).value("tag").toString(), QStringLiteral("A-17"));
    QVERIFY(m_engine->exportLeftOut().isEmpty());
}

void TstFormValues::secretsAreHidden()
{
    generate();
    auto *password = control<AdOptionEdit>("adminPassword");
    QVERIFY(password->isSecret());
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(password->revealAction() != nullptr);
    password->revealAction()->trigger();
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    password->revealAction()->trigger();
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(password->valueText(), QStringLiteral("1234"));
    QVERIFY(!control<AdOptionEdit>("where")->isSecret());
    // The default of a secret is not shown either.
    const auto labels = m_engine->pageWidgetList.at(1)->findChildren<AdoptionLabel *>();
    for (const AdoptionLabel *label : labels)
        QVERIFY(label->text() != QLatin1String("0000"));
}

void TstFormValues::eachLengthBoundOnItsOwn_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: the save goes ahead
    QTest::newRow("minimum alone, long") << "where" << QString(40, QLatin1Char('x')) << "";
    QTest::newRow("minimum alone, short") << "where"
                                          << "x"
                                          << "[Texts] Location: must be at least 2 characters";
    QTest::newRow("maximum alone, short") << "prefix"
                                          << ""
                                          << "";
    QTest::newRow("maximum alone, long") << "prefix"
                                         << "TOOLONG1"
                                         << "[Texts] Prefix: must be at most 6 characters";
}

void TstFormValues::eachLengthBoundOnItsOwn()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    generate();
    control<AdOptionEdit>(key)->setText(text);
    ModalAnswerer answerer(ModalAnswerer::pressButton(QStringLiteral("Confirm(0)")));
    QCOMPARE(m_engine->CheckOptions(), refusal.isEmpty());
    if (!refusal.isEmpty())
        QVERIFY2(answerer.texts().value(0).contains(refusal),
                 qPrintable(answerer.texts().value(0)));
}

void TstFormValues::laterReadForgetsOfferedChoices()
{
    const QString menu = QStringLiteral(R"({"template":[{"section":"S","params":[
        {"key":"speed","ctrl":"select","option":["2 ips","4 ips","6 ips"]}]}]})");
    generate(QStringLiteral(R"([{"key":"speed","val":"2 ips","showOption":["2 ips"]}])"), menu);
    QCOMPARE(control<AdOptionCombobox>("speed")->count(), 1);
    // The second printer offers no choices of its own: the template's hold, and its value is
    // one of them, shown and not changed.
    generate(QStringLiteral(R"([{"key":"speed","val":"6 ips"}])"), menu);
    auto *speed = control<AdOptionCombobox>("speed");
    QCOMPARE(speed->count(), 3);
    QCOMPARE(speed->currentText(), QStringLiteral("6 ips"));
    QVERIFY(!speed->isChanged());
    QVERIFY(collect(false).isEmpty());
}

namespace {

// A template item of every kind with bounds present or absent, and a printer value inside or
// outside what the item takes, drawn from a fixed seed so a failure can be replayed.
struct Generated
{
    QJsonArray values;
    QJsonObject menu;
};

const QStringList kSteps{"", "1", "0.5", "0.25", "0.001", "0.0001", "10"};

QJsonValue numberOrText(QRandomGenerator &random, double v)
{
    // Printers send numbers as text, some as JSON numbers.
    if (random.bounded(4) == 0)
        return v;
    return QString::number(v, 'f', random.bounded(4));
}

Generated generateTemplate(QRandomGenerator &random, int items)
{
    Generated g;
    QJsonArray params;
    for (int i = 0; i < items; ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        QJsonObject item{{"key", key}, {"label", QStringLiteral("Item %1").arg(i)}};
        QJsonValue value;
        switch (random.bounded(6)) {
        case 0: { // select
            const QJsonArray choices{"A", "B", "C 1"};
            item.insert("ctrl", "select");
            item.insert("option", choices);
            if (random.bounded(2) == 0) {
                item.insert("custom", 1);
                if (random.bounded(2) == 0)
                    item.insert("range", QJsonObject{{"step", kSteps.at(random.bounded(4))}});
            }
            const QJsonArray pool{"A", "B", "C 1", "Z", "", "2.5", 7};
            value = pool.at(random.bounded(pool.size()));
            break;
        }
        case 1: { // text
            item.insert("ctrl", "text");
            QJsonObject len;
            if (random.bounded(2) == 0)
                len.insert("min", random.bounded(4));
            if (random.bounded(2) == 0)
                len.insert("max", 3 + random.bounded(6));
            if (!len.isEmpty())
                item.insert("strLen", len);
            const QJsonArray pool{"", "ab", "abcdef", "a longer text", "汉字", QJsonValue::Null};
            value = pool.at(random.bounded(pool.size()));
            break;
        }
        case 2: { // number
            item.insert("ctrl", "number");
            QJsonObject range;
            if (random.bounded(3) != 0)
                range.insert("min", -10);
            if (random.bounded(3) != 0)
                range.insert("max", 100);
            const QString step = kSteps.at(random.bounded(kSteps.size()));
            if (!step.isEmpty())
                range.insert("step", step);
            if (!range.isEmpty())
                item.insert("range", range);
            if (random.bounded(3) == 0)
                item.insert("unit", "mm");
            const int pick = random.bounded(6);
            value = pick == 0   ? QJsonValue(QString())
                    : pick == 1 ? QJsonValue(QStringLiteral("auto"))
                    : pick == 2 ? numberOrText(random, 250)
                                : numberOrText(random, random.bounded(-20, 120) / 8.0);
            break;
        }
        case 3:
            item.insert("ctrl", "ipv4");
            value =
                QJsonArray{"192.168.1.10", "192.168.1.", "", "10.0.0.255"}.at(random.bounded(4));
            break;
        case 4:
            item.insert("ctrl", "hex");
            value = QJsonArray{"1B", "7e", "1", "G1"}.at(random.bounded(4));
            break;
        default:
            item.insert("ctrl", "label");
            value = QStringLiteral("shown only");
            break;
        }
        if (random.bounded(8) == 0)
            item.insert("rw", "r");
        params.append(item);
        g.values.append(QJsonObject{{"key", key}, {"val", value}, {"dflt", "A"}});
    }
    g.menu = QJsonObject{
        {"template", QJsonArray{QJsonObject{{"section", "Generated"}, {"params", params}}}}};
    return g;
}

// Values an operator might enter, of every shape, for any kind of item.
const QStringList kCandidates{
    "A",   "C 1", "Z",  "",     "7",  "2.5",          "-3",         "1.125", "0.0001",
    "250", "abc", "ab", "汉字", "1B", "192.168.1.20", "192.168.1.", "99999", "a\tb"};

} // namespace

void TstFormValues::untouchedGeneratedFormsWriteNothing()
{
    QRandomGenerator random(20261213);
    for (int round = 0; round < 60; ++round) {
        const Generated g = generateTemplate(random, 1 + random.bounded(10));
        generate(QString::fromUtf8(QJsonDocument(g.values).toJson()),
                 QString::fromUtf8(QJsonDocument(g.menu).toJson()));
        const QString replay =
            QString::fromUtf8(QJsonDocument(g.values).toJson(QJsonDocument::Compact)) +
            QLatin1Char(' ') +
            QString::fromUtf8(QJsonDocument(g.menu).toJson(QJsonDocument::Compact));
        QVERIFY2(m_engine->unsavedChanges().isEmpty(), qPrintable(replay));
        QVERIFY2(collect(false).isEmpty(), qPrintable(replay));
        QVERIFY2(m_engine->checkProblems().isEmpty(), qPrintable(replay));
        // The export is the printer's values, exactly, for every visible row that has text.
        QJsonObject expected;
        for (const TemplateModel::FormRow &row :
             TemplateModel::visibleItems(m_engine->sectionNames, m_engine->pageItems,
                                         m_engine->currentValues, m_engine->showOptions)) {
            if (!m_engine->unreadableValues.contains(row.item.getkey()))
                expected.insert(row.item.getkey(), row.value);
        }
        QVERIFY2(collect(true) == expected, qPrintable(replay));
        // No control carries a changed mark or the changed look.
        for (const ControlType &item : m_engine->pageControls.value(0)) {
            if (SettingsControl *c = SettingsControl::of(item.valueWidget)) {
                QVERIFY2(!c->isChanged(), qPrintable(item.getkey() + QLatin1Char(' ') + replay));
                QVERIFY2(c->look() != ControlLook::Changed, qPrintable(replay));
            }
        }
    }
}

void TstFormValues::generatedEditsRoundTripAndRefusalsStop()
{
    QRandomGenerator random(1213);
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 40; ++round) {
        const Generated g = generateTemplate(random, 1 + random.bounded(8));
        const QString values = QString::fromUtf8(QJsonDocument(g.values).toJson());
        const QString menu = QString::fromUtf8(QJsonDocument(g.menu).toJson());
        for (const QString &candidate : kCandidates) {
            generate(values, menu);
            const QString replay = candidate + QLatin1Char(' ') + values + menu;
            // Enter the candidate wherever an operator could: as a choice, in the free entry,
            // in a text or number box.
            QHash<QString, QString> entered;
            for (const ControlType &item : m_engine->pageControls.value(0)) {
                if (item.valueWidget == nullptr || !item.valueWidget->isEnabled() ||
                    item.valueWidget->isHidden())
                    continue;
                auto *combo = qobject_cast<AdOptionCombobox *>(item.valueWidget);
                auto *editor = qobject_cast<AdOptionEdit *>(item.customWidget);
                if (combo != nullptr && combo->findValue(candidate) < 0 && editor != nullptr) {
                    combo->setCurrentText(TemplateModel::customEntry());
                    editor->setText(candidate);
                    entered.insert(item.getkey(), candidate);
                } else if (SettingsControl::of(item.valueWidget)->setValueText(candidate)) {
                    entered.insert(item.getkey(), candidate);
                }
            }
            const QJsonObject save = collect(false);
            const QStringList problems = m_engine->checkProblems();
            for (auto it = save.constBegin(); it != save.constEnd(); ++it) {
                const ValueRule rule =
                    ValueRule::forItem(m_engine->pageItems.value(0).value(it.key().mid(1).toInt()),
                                       m_engine->showOptions.value(it.key()));
                const QString text = it.value().toString();
                if (rule.accepts(text)) {
                    ++accepted;
                    // An accepted value survives its control: what is written is the rule's
                    // own form of what was entered.
                    QVERIFY2(text == rule.writtenText(entered.value(it.key())),
                             qPrintable(it.key() + QLatin1String(": ") + text + QLatin1Char(' ') +
                                        replay));
                } else {
                    ++refused;
                    // A refused value stops the save: it is named among the problems.
                    bool named = false;
                    for (const QString &p : problems)
                        named = named || p.contains(rule.label());
                    QVERIFY2(named, qPrintable(it.key() + QLatin1String(": ") + text +
                                               QLatin1Char(' ') + replay));
                }
            }
            // Whatever the form would save, it saves only when nothing is refused.
            ModalAnswerer answerer(ModalAnswerer::pressButton(QStringLiteral("Confirm(0)")));
            QCOMPARE(m_engine->CheckOptions(), problems.isEmpty());
        }
    }
    // The generated cases reach both sides of the rule.
    QVERIFY(accepted > 50);
    QVERIFY(refused > 50);
}

QTEST_MAIN(TstFormValues)
#include "tst_formvalues.moc"
