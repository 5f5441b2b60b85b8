/*
 * Each test builds a fresh AdminSettingsWidget and a WidgetEngine parented to it, fills the form
 * from a JSON list of printer values and a JSON template through FormRig::generate, then drives
 * controls looked up by key. collect(false) is the save and holds only changed values;
 * collect(true) is the full export. CheckOptions accepts or refuses a save, and a ModalAnswerer is
 * created before it so the texts it catches can be read afterwards. The data-driven tests use the
 * two tables below. The last two tests draw forms from GeneratedForms with fixed seeds and print a
 * replay string with any failure.
 */
#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionlabel.h"
#include "adoptionspinbox.h"
#include "formrig.h"
#include "generatedforms.h"
#include "modalanswerer.h"
#include "settingscontrol.h"
#include "widgetengine.h"

#include <QAccessible>
#include <QAction>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QToolButton>
#include <QtTest>

// What the form shows, marks and writes for the values a printer reports: every value shown as
// it is, nothing marked or written that the operator did not change, and nothing written that
// the item's rule refuses. The last tests check the same over generated templates.
namespace {

// Printer replies, one object per key. A val may be a string, a JSON number (standby), an empty
// string (retract) or null (tag), and dflt gives a default where one is reported.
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

// Two sections, which the tests address by position: sectionList row 0 is Numbers and
// pageWidgetList.at(1) is Texts. The ranges are paired with kValues. Coarse's 1.125 is finer than
// step 0.01, beyond's 300 exceeds max 255, counter and ratio have no range, and tiny's step is
// written as a string. Each text item sets only some of strLen's bounds.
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
    // init creates both objects and cleanup deletes only the widget: the engine was constructed
    // with the widget as its Qt parent, so it is destroyed with it.
    AdminSettingsWidget *m_widget = nullptr;
    WidgetEngine *m_engine = nullptr;

    // Can be called again within one test, as laterReadForgetsOfferedChoices and the generated
    // loops do, to rebuild the form on the same engine and widget.
    void generate(const QString &values, const QString &menu)
    {
        FormRig::generate(m_engine, m_widget, values, menu);
    }
    void generate() { generate(QString::fromUtf8(kValues), QString::fromUtf8(kTemplate)); }
    // Returns null when the key has no control of type T. Only numbersFollowTheirStep checks for
    // that; the other tests assume the control exists.
    template <typename T> T *control(const QString &key) const
    {
        return FormRig::control<T>(m_engine, key);
    }
    QJsonObject collect(bool all) { return FormRig::collect(m_engine, all); }
};

// QtTest runs this before every test function and before every data row, so each row starts from a
// new widget and engine.
void TstFormValues::init()
{
    m_widget = new AdminSettingsWidget;
    m_engine = new WidgetEngine(m_widget);
    m_engine->SetadminSetWidget(m_widget);
}

// The engine pointer is only cleared, because deleting its parent widget already destroyed it.
void TstFormValues::cleanup()
{
    delete m_widget;
    m_widget = nullptr;
    m_engine = nullptr;
}

// The quarter row shows the mm unit in the box text, while its written value carries no unit.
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
    // Standby arrives as the JSON number 35 rather than a string, and is still shown as 35.
    QTest::newRow("step 5 from a number reply") << "standby"
                                                << "35"
                                                << "40"
                                                << "40";
}

// Checks a reply that lies inside its range and on its step: it is shown plainly and not marked.
// After an edit, only that key is saved and CheckOptions accepts.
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
    // Export values are compared as strings with printerValue, which the standby row relies on for
    // its numeric reply.
    QCOMPARE(collect(true).value(key).toString(), m_engine->model().printerValue(key));
    // For example, tiny takes 1.0375 because it is 10375 steps of 0.0001 from its minimum 0 and
    // lies inside 0..2. Fine takes 1.126, which is 1126 steps of 0.001 and inside -2..2.
    QVERIFY(spin->setValueText(edit));
    QVERIFY(spin->isChanged());
    QCOMPARE(collect(false), QJsonObject({{key, written}}));
    QVERIFY(m_engine->CheckOptions());
}

// Rows for replies the box cannot hold as a value: an empty string, a number with more decimals
// than its step allows, and a number above the max. The why column holds a fragment that the
// tooltip must contain.
void TstFormValues::oddNumbersShownAsReported_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << "retract"
                           << "" // the box's "(empty)" shows
                           << "must be a number";
    // Step 0.01 allows two decimals, and 1.125 has three.
    QTest::newRow("finer than the step") << "coarse"
                                         << "1.125"
                                         << "at most 2 decimals";
    QTest::newRow("beyond the bounds") << "beyond"
                                       << "300"
                                       << "at most 255";
}

// An out-of-rule reply keeps its text and looks like Attention, yet it is not marked as changed
// and is not saved.
void TstFormValues::oddNumbersShownAsReported()
{
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(QString, why);
    generate();
    auto *spin = control<AdoptionSpinBox>(key);
    const QString printers = m_engine->model().printerValue(key);
    QCOMPARE(spin->text(), shown);
    // valueText keeps the reply even where the text differs, as for retract, whose text is empty.
    QCOMPARE(spin->valueText(), printers);
    QVERIFY(!spin->isChanged());
    QCOMPARE(spin->look(), ControlLook::Attention);
    QVERIFY2(spin->toolTip().contains(why), qPrintable(spin->toolTip()));
    QVERIFY(collect(false).isEmpty());
    QCOMPARE(collect(true).value(key).toString(), printers);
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
    const QString stepped = collect(false).value(key).toString();
    QVERIFY(!stepped.isEmpty());
    QVERIFY(m_engine->CheckOptions());
    // Back to the printer's value: unchanged again.
    QVERIFY(spin->setValueText(printers));
    QVERIFY(!spin->isChanged());
    QVERIFY(collect(false).isEmpty());
}

// Key events need a shown widget, a selected page and a focused box. Typing 12 and pressing Return
// shows "12 mm" in the box but saves "12" without the unit.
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

// Tag's reply is JSON null, which the model lists as unreadable. Having no text, tag is dropped
// from the export and named in exportLeftOut instead of being written as an empty string.
void TstFormValues::valueWithoutTextLeftOutOfExport()
{
    generate();
    QCOMPARE(m_engine->model().unreadable(), QSet<QString>({QStringLiteral("tag")}));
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
    // The where item is checked afterwards as the plain counterpart.
    QVERIFY(password->isSecret());
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(password->revealAction() != nullptr);
    // The eye button shows no text, yet a screen reader names it.
    auto *eye = password->findChild<QToolButton *>();
    QVERIFY(eye != nullptr);
    // The accessible name is read before and after a reveal and stays the same in both echo modes.
    QCOMPARE(QAccessible::queryAccessibleInterface(eye)->text(QAccessible::Name),
             QStringLiteral("Show password"));
    // Triggering twice toggles Password to Normal and back. The value stays 1234 throughout.
    password->revealAction()->trigger();
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    QCOMPARE(QAccessible::queryAccessibleInterface(eye)->text(QAccessible::Name),
             QStringLiteral("Show password"));
    password->revealAction()->trigger();
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(password->valueText(), QStringLiteral("1234"));
    QVERIFY(!control<AdOptionEdit>("where")->isSecret());
    // The default of a secret is not shown either.
    const auto labels = m_engine->pageWidgetList.at(1)->findChildren<AdoptionLabel *>();
    for (const AdoptionLabel *label : labels)
        QVERIFY(label->text() != QLatin1String("0000"));
}

// Each text item sets one length bound, and these rows check that the missing bound imposes
// nothing. Where has min 2 and no max, so 40 characters pass and 1 is refused. Prefix has max 6
// and no min, so an empty text passes and TOOLONG1, 8 characters, is refused.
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
    // The answerer is in place before CheckOptions, and its first caught text must hold the
    // refusal, which names the section and label as in "[Texts] Location".
    ModalAnswerer answerer(ModalAnswerer::pressButton(QStringLiteral("Confirm(0)")));
    // CheckOptions returns true exactly for the rows with no expected refusal.
    QCOMPARE(m_engine->CheckOptions(), refusal.isEmpty());
    if (!refusal.isEmpty())
        QVERIFY2(answerer.texts().value(0).contains(refusal),
                 qPrintable(answerer.texts().value(0)));
}

// The first reply limits speed to one offered choice through showOption. The second reply, from a
// fresh generate, has no showOption, so the combo must list all three template options again
// instead of keeping the earlier one.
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

void TstFormValues::untouchedGeneratedFormsWriteNothing()
{
    // Fixed seed, so every run draws the same forms. bounded(10) yields 0 to 9, so each form has 1
    // to 10 items.
    QRandomGenerator random(20261213);
    for (int round = 0; round < 60; ++round) {
        const GeneratedForms::Generated g =
            GeneratedForms::generate(random, 1 + random.bounded(10));
        generate(g.valuesText(), g.menuText());
        const QString replay = g.replay();
        const FormModel &model = m_engine->model();
        // A form that has just been built must report no unsaved changes, no save and no problems,
        // even where generated replies break their rules.
        QVERIFY2(m_engine->unsavedChanges().isEmpty(), qPrintable(replay));
        QVERIFY2(collect(false).isEmpty(), qPrintable(replay));
        QVERIFY2(m_engine->checkProblems().isEmpty(), qPrintable(replay));
        // The export is the printer's values, exactly, every one that has text.
        QJsonObject expected;
        // Expected export: every printer value except those the model lists as unreadable, as tag
        // is in valueWithoutTextLeftOutOfExport.
        for (auto it = model.printerValues().constBegin(); it != model.printerValues().constEnd();
             ++it) {
            if (!model.unreadable().contains(it.key()))
                expected.insert(it.key(), it.value());
        }
        QVERIFY2(collect(true) == expected, qPrintable(replay));
        // No control carries a changed mark or the changed look.
        for (int r = 0; r < model.rowCount(); ++r) {
            // Rows whose value widget gives no SettingsControl are skipped.
            if (SettingsControl *c =
                    SettingsControl::of(m_engine->rowWidgets(model.row(r).key)->value)) {
                QVERIFY2(!c->isChanged(), qPrintable(model.row(r).key + QLatin1Char(' ') + replay));
                QVERIFY2(c->look() != ControlLook::Changed, qPrintable(replay));
            }
        }
    }
}

// Forty forms of 1 to 8 items. The form is rebuilt for each candidate so that entries from one
// candidate never carry over to the next.
void TstFormValues::generatedEditsRoundTripAndRefusalsStop()
{
    QRandomGenerator random(1213);
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 40; ++round) {
        const GeneratedForms::Generated g = GeneratedForms::generate(random, 1 + random.bounded(8));
        for (const QString &candidate : GeneratedForms::candidates()) {
            generate(g.valuesText(), g.menuText());
            const QString replay = candidate + QLatin1Char(' ') + g.replay();
            const FormModel &model = m_engine->model();
            // Enter the candidate wherever an operator could: as a choice, in the free entry,
            // in a text or number box.
            QHash<QString, QString> entered;
            for (int r = 0; r < model.rowCount(); ++r) {
                const WidgetEngine::RowWidgets *cells = m_engine->rowWidgets(model.row(r).key);
                // Disabled or hidden controls and rows without a value widget are left untouched
                // and never enter the entered map.
                if (cells->value == nullptr || !cells->value->isEnabled() ||
                    cells->value->isHidden())
                    continue;
                auto *combo = qobject_cast<AdOptionCombobox *>(cells->value);
                // A candidate the combo does not list goes in through the custom-entry item and
                // the row's free-entry box, when the row has one. A listed candidate is picked
                // with FormRig::choose, and other controls take it through setValueText. Only keys
                // where the control took the text are recorded.
                if (combo != nullptr && combo->findValue(candidate) < 0 &&
                    cells->freeEntry != nullptr) {
                    combo->setCurrentText(combo->itemText(combo->customEntryIndex()));
                    cells->freeEntry->setText(candidate);
                    entered.insert(model.row(r).key, candidate);
                } else if (combo != nullptr) {
                    if (FormRig::choose(combo, candidate))
                        entered.insert(model.row(r).key, candidate);
                } else if (SettingsControl::of(cells->value)->setValueText(candidate)) {
                    entered.insert(model.row(r).key, candidate);
                }
            }
            const QJsonObject save = collect(false);
            const QStringList problems = m_engine->checkProblems();
            for (auto it = entered.constBegin(); it != entered.constEnd(); ++it) {
                // Keys hidden by the model, or whose entry equals the printer's value, are not
                // expected in the save and are judged by neither branch.
                if (!model.isShown(it.key()) || !model.isChanged(it.key()))
                    continue;
                const ValueRule *rule = model.rule(it.key());
                // A saved key is compared with writtenText of the entered text, not with the
                // entered text itself.
                if (save.contains(it.key())) {
                    ++accepted;
                    // An accepted value survives its control: what is written is the rule's
                    // own form of what was entered.
                    QVERIFY2(save.value(it.key()).toString() == rule->writtenText(it.value()),
                             qPrintable(it.key() + QLatin1Char(' ') + replay));
                } else {
                    // A key that was entered but not saved must be named among the problems by its
                    // rule's label.
                    ++refused;
                    // A refused value stops the save: it is named among the problems.
                    bool named = false;
                    for (const QString &p : problems)
                        named = named || p.contains(rule->label());
                    QVERIFY2(named, qPrintable(it.key() + QLatin1Char(' ') + replay));
                }
            }
            // Whatever the form would save, it saves only when nothing is refused.
            ModalAnswerer answerer(ModalAnswerer::pressButton(QStringLiteral("Confirm(0)")));
            // CheckOptions must agree with checkProblems: it accepts exactly when the problem list
            // is empty.
            QCOMPARE(m_engine->CheckOptions(), problems.isEmpty());
        }
    }
    // The generated cases reach both sides of the rule.
    QVERIFY(accepted > 50);
    QVERIFY(refused > 50);
}

QTEST_MAIN(TstFormValues)
#include "tst_formvalues.moc"
