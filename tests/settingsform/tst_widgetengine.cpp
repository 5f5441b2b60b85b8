/*
 * Tests WidgetEngine, which turns a JSON list of key, value and default records plus a JSON
 * template of titled sections into settings pages of labelled value controls. init() gives each
 * test a fresh AdminSettingsWidget and engine, and cleanup() deletes them, so no test sees
 * another's rows. generate() feeds both JSON texts through FormRig. control() and rowShown() then
 * find the generated controls by key. Tests edit controls as an operator would and check child-row
 * visibility, looks, what collect() returns for a save (changed rows) or an export (all reported
 * values), and the messages CheckOptions() shows, which ModalAnswerer captures and dismisses.
 */
#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionlabel.h"
#include "adoptionspinbox.h"
#include "controllooks.h"
#include "formrig.h"
#include "formstyle.h"
#include "modalanswerer.h"
#include "settingsfile.h"
#include "testpaths.h"
#include "widgetengine.h"

#include <QDir>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every record has a key and a value, and some have a default. "odd" and "oddc" hold Z, which is
// not among their template options P and Q. The template keys "missing", "nochild" and "never"
// have no record here, so the tests expect them to get no value control.
const char *const kValues = R"([
  {"key":"sel","val":"A","dflt":"A"},
  {"key":"child1","val":"X","dflt":"X"},
  {"key":"grand","val":"g","dflt":""},
  {"key":"grandY","val":"gy"},
  {"key":"child2","val":"5","dflt":"5"},
  {"key":"childB","val":"b"},
  {"key":"odd","val":"Z","dflt":"P"},
  {"key":"oddc","val":"Z","dflt":"P"},
  {"key":"num1","val":"3","dflt":"3"},
  {"key":"num05","val":"3","dflt":"3"},
  {"key":"numnone","val":"3"},
  {"key":"txt","val":"ab","dflt":"ab"},
  {"key":"txtmin","val":"","dflt":""},
  {"key":"ip","val":"192.168.1.10"},
  {"key":"hx","val":"1B"},
  {"key":"ro","val":"fixed"},
  {"key":"other","val":"o"},
  {"key":"width","val":"50"},
  {"key":"limit","val":"60"}
])";

// Children are grouped by the option of their parent select that shows them. Group "Q" under "sel"
// matches none of A, B or C, so it is never shown. "width" takes its upper bound from the value of
// "limit" through refRange instead of its own range maximum of 200.
const char *const kTemplate = R"({"template":[
 {"section":"Main","params":[
  {"key":"sel","ctrl":"select","label":"Select","tip":"pick","option":["A","B","C"],
   "children":{
    "A":[{"key":"child1","ctrl":"select","label":"Child 1","option":["X","Y"],
          "children":{"X":[{"key":"grand","ctrl":"text","label":"Grand"}],
                      "Y":[{"key":"grandY","ctrl":"text","label":"Grand Y"}]}},
         {"key":"child2","ctrl":"number","label":"Child 2","range":{"step":1}},
         {"key":"nochild","ctrl":"text"}],
    "B":[{"key":"childB","ctrl":"text","label":"Child B"}],
    "Q":[{"key":"never","ctrl":"text"}]}},
  {"key":"odd","ctrl":"select","label":"Odd","option":["P","Q"]},
  {"key":"oddc","ctrl":"select","label":"Odd custom","option":["P","Q"],"custom":1,
   "range":{"step":"0.01"}},
  {"key":"missing","ctrl":"text"},
  {"key":"num1","ctrl":"number","label":"N1","range":{"min":0,"max":10,"step":1}},
  {"key":"num05","ctrl":"number","label":"N05","unit":"mm","range":{"min":0,"max":10,"step":0.5}},
  {"key":"numnone","ctrl":"number","label":"Nnone"}
 ]},
 {"section":"Texts","params":[
  {"key":"txt","ctrl":"text","label":"Name","tip":"1 to 4 characters","strLen":{"min":1,"max":4}},
  {"key":"txtmin","ctrl":"text","label":"Min only","tip":"t","strLen":{"min":1}},
  {"key":"ip","ctrl":"ipv4","label":"Address"},
  {"key":"hx","ctrl":"hex","label":"Hex"},
  {"key":"ro","ctrl":"text","label":"Read only","rw":"r"},
  {"key":"other","ctrl":"label","label":"Other kind"},
  {"key":"width","ctrl":"number","label":"Width","range":{"min":0,"max":200},
   "refRange":{"max":"limit"}},
  {"key":"limit","ctrl":"number","label":"Limit","range":{"min":0,"max":200}}
 ]}
]})";

} // namespace

// Each slot builds its own form, so tests stay independent. The _data slots feed table rows to the
// slot of the same name.
class TstWidgetEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pagesAndHeader();
    void controlSetUp_data();
    void controlSetUp();
    void selectOutsideChoices();
    void childrenTwoLevelsDeep();
    void customEntryShowsEditor();
    void numberFormatting();
    void collectChangedOnly();
    void exportLeavesMarks();
    void failedWriteKeepsMarks();
    void hiddenChildrenExportedNeverSaved();
    void unsavedChanges();
    void lengthCheck_data();
    void lengthCheck();
    void importData();
    void valuesRoundTripThroughFile();
    void newFormForgetsOldRows();
    void refRangeByKeyAndRow();
    void relatedBoundNeverRewrites();
    void untitledPageIsSkipped();
    void startEngineModes();
    void stylingWaitsForFirstShow();
    void childReusingParentKeyEnds();
    void samplePrinterForm();

private:
    // Recreated in init(). cleanup() deletes only this widget.
    AdminSettingsWidget *m_widget = nullptr;
    // Cleared in cleanup() but never deleted there directly.
    WidgetEngine *m_engine = nullptr;

    void generate(const QString &values, const QString &menu)
    {
        // A second call replaces the current form; newFormForgetsOldRows relies on that.
        FormRig::generate(m_engine, m_widget, values, menu);
    }
    // The default form from kValues and kTemplate, used by most tests.
    void generate() { generate(QString::fromUtf8(kValues), QString::fromUtf8(kTemplate)); }
    // Tests dereference the result without a check, so a wrong key or type fails the test with a
    // crash rather than a message.
    template <typename T> T *control(const QString &key) const
    {
        return FormRig::control<T>(m_engine, key);
    }
    bool rowShown(const QString &key) const
    {
        // A key with no value control counts as not shown, so "never" and "nochild" read the same
        // as hidden rows.
        QWidget *w = m_engine->findControlByKey(key);
        return w != nullptr && !w->isHidden();
    }
    // Whether the widgets of a model row are hidden exactly when the model hides the row.
    enum class RowShown { Consistent, Differs };
    // One key can own several model rows (childReusingParentKeyEnds makes three rows of "a"). Only
    // the first row of a key has widgets to compare, so later rows, and rows without widgets,
    // count as Consistent. Otherwise the caption's hidden state must match the model's visibility.
    RowShown rowShownOf(const FormModel &model, int row) const
    {
        const WidgetEngine::RowWidgets *cells = m_engine->rowWidgets(model.row(row).key);
        if (cells == nullptr || model.rowsOf(model.row(row).key).first() != row)
            return RowShown::Consistent;
        return cells->caption->isHidden() == !model.isVisible(row) ? RowShown::Consistent
                                                                   : RowShown::Differs;
    }
    // all=true gives the export (every reported value); all=false gives the save (changed, shown
    // rows only).
    QJsonObject collect(bool all) { return FormRig::collect(m_engine, all); }
};

void TstWidgetEngine::init()
{
    m_widget = new AdminSettingsWidget;
    // The engine is created with the widget as its parent.
    m_engine = new WidgetEngine(m_widget);
    m_engine->SetadminSetWidget(m_widget);
    // Every test starts from the same window size.
    m_widget->resize(1024, 690);
}

void TstWidgetEngine::cleanup()
{
    // The engine is not deleted here; only the pointer is cleared below.
    delete m_widget;
    m_widget = nullptr;
    m_engine = nullptr;
}

void TstWidgetEngine::pagesAndHeader()
{
    generate();
    // Titles keep template order.
    QCOMPARE(m_engine->pageTitleList, QStringList({"Main", "Texts"}));
    QCOMPARE(m_engine->pageWidgetList.size(), 2);
    // The second page reports its template index, 1.
    AdminSettingsOption *page = m_engine->pageWidgetList.at(1);
    QCOMPARE(page->pageIndex(), 1);
    QCOMPARE(page->objectName(), QStringLiteral("Texts"));
    // Each page's grid is found by the object name "Layout0".
    auto *grid = page->findChild<QGridLayout *>(QStringLiteral("Layout0"));
    QVERIFY(grid != nullptr);
    // The third column has no header. It is 80 wide, the same width as the free-entry editor of a
    // custom select.
    const QStringList headers{"Parameters", "Current Values", "", "Defaults"};
    const QList<int> widths{280, 180, 80, 280};
    // Row 0 of the grid holds one header label of height 25 per column.
    for (int c = 0; c < 4; ++c) {
        auto *label = qobject_cast<QLabel *>(grid->itemAtPosition(0, c)->widget());
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), headers.at(c));
        QCOMPARE(label->size(), QSize(widths.at(c), 25));
    }
    // Row 1 holds caption, value and default of "txt".
    auto *caption = qobject_cast<AdoptionLabel *>(grid->itemAtPosition(1, 0)->widget());
    QCOMPARE(caption->text(), QStringLiteral("Name"));
    QCOMPARE(caption->annotation(), QStringLiteral("1 to 4 characters"));
    // Column 1 holds the very widget that findControlByKey returns.
    QCOMPARE(grid->itemAtPosition(1, 1)->widget(), m_engine->findControlByKey("txt"));
    auto *dflt = qobject_cast<AdoptionLabel *>(grid->itemAtPosition(1, 3)->widget());
    QCOMPARE(dflt->text(), QStringLiteral("ab"));
    // A key without a value gets no row; "other" gets a row without a value control.
    QVERIFY(m_engine->findControlByKey("missing") == nullptr);
    // "other" has a value, but its "label" control type yields no value control.
    QVERIFY(m_engine->findControlByKey("other") == nullptr);
    int rows = 0;
    // Counts model rows whose page is 1, the "Texts" section.
    for (int r = 0; r < m_engine->model().rowCount(); ++r)
        rows += m_engine->model().row(r).page == 1 ? 1 : 0;
    // Eight: txt, txtmin, ip, hx, ro, other, width and limit all have values, so all get rows,
    // including the control-less "other".
    QCOMPARE(rows, 8);
}

void TstWidgetEngine::controlSetUp_data()
{
    // Columns are the key, the runtime class name, the shown text, enabled state, look as int, and
    // the validator pattern.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("look");
    QTest::addColumn<QString>("validator"); // pattern, or empty for none
    // Looks go into the table as int, so they compare as int in controlSetUp.
    const int normal = int(ControlLook::Normal);
    QTest::newRow("select") << "sel"
                            << "AdOptionCombobox"
                            << "A" << true << normal << "";
    QTest::newRow("text") << "txt"
                          << "AdOptionEdit"
                          << "ab" << true << normal << "";
    // The IPv4 edit uses a regular-expression validator with four dotted octets of 0 to 255.
    QTest::newRow("ipv4")
        << "ip"
        << "AdOptionEdit"
        << "192.168.1.10" << true << normal
        << "^((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)$";
    QTest::newRow("hex") << "hx"
                         << "AdOptionEdit"
                         << "1B" << true << normal << "^[0-9A-Fa-f]{2}$";
    // "rw":"r" yields a disabled edit with the ReadOnly look.
    QTest::newRow("read-only") << "ro"
                               << "AdOptionEdit"
                               << "fixed" << false << int(ControlLook::ReadOnly) << "";
    // Step 0.5 gives one decimal, and the unit becomes a suffix after a space, so the value 3
    // shows as "3.0 mm".
    QTest::newRow("number unit") << "num05"
                                 << "AdoptionSpinBox"
                                 << "3.0 mm" << true << normal << "";
    // Step 1 gives no decimals: "3".
    QTest::newRow("number step 1") << "num1"
                                   << "AdoptionSpinBox"
                                   << "3" << true << normal << "";
}

void TstWidgetEngine::controlSetUp()
{
    QFETCH(QString, key);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(int, look);
    QFETCH(QString, validator);
    generate();
    QWidget *w = m_engine->findControlByKey(key);
    QVERIFY(w != nullptr);
    // Compares the runtime class name, so a subclass or other type fails here.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    // Every value control is 180x25, matching the 180-wide "Current Values" column.
    QCOMPARE(w->size(), QSize(180, 25));
    QCOMPARE(w->isEnabled(), enabled);
    // Each control type is checked for its text, look, and being unchanged right after generation.
    if (auto *combo = qobject_cast<AdOptionCombobox *>(w)) {
        QCOMPARE(combo->currentText(), text);
        QCOMPARE(int(combo->look()), look);
        QVERIFY(!combo->isChanged());
    } else if (auto *edit = qobject_cast<AdOptionEdit *>(w)) {
        QCOMPARE(edit->text(), text);
        QCOMPARE(int(edit->look()), look);
        QVERIFY(!edit->isChanged());
        auto *v = qobject_cast<const QRegularExpressionValidator *>(edit->validator());
        // An edit without a regular-expression validator compares as an empty pattern, which
        // matches the "" rows.
        QCOMPARE(v != nullptr ? v->regularExpression().pattern() : QString(), validator);
    } else if (auto *spin = qobject_cast<AdoptionSpinBox *>(w)) {
        QCOMPARE(spin->text(), text);
        QCOMPARE(int(spin->look()), look);
        QVERIFY(!spin->isChanged());
    }
}

void TstWidgetEngine::selectOutsideChoices()
{
    generate();
    // The printer's value is none of the choices: it is shown as an entry of its own, marked
    // for attention, and is no change of the operator's.
    auto *odd = control<AdOptionCombobox>("odd");
    // Three entries: P, Q, and the reported Z appended after them, which is why the current index
    // is 2.
    QCOMPARE(odd->count(), 3);
    QCOMPARE(odd->currentIndex(), 2);
    QCOMPARE(odd->currentText(), QStringLiteral("Z"));
    QCOMPARE(odd->valueText(), QStringLiteral("Z"));
    QVERIFY(!odd->isChanged());
    QCOMPARE(odd->look(), ControlLook::Attention);
    QVERIFY(odd->toolTip().contains(QStringLiteral("must be one of: P, Q")));
    // An unchanged row is left out of a save but still exported.
    QVERIFY(collect(false).isEmpty());
    QCOMPARE(collect(true).value("odd").toString(), QStringLiteral("Z"));
    // Another choice is a change; back to the printer's value it is none.
    odd->setCurrentIndex(1);
    QVERIFY(odd->isChanged());
    QCOMPARE(collect(false).value("odd").toString(), QStringLiteral("Q"));
    // Selecting Z again restores the reported value, so the change mark and the saved entry both
    // go.
    odd->setCurrentIndex(2);
    QVERIFY(!odd->isChanged());
    QCOMPARE(odd->look(), ControlLook::Attention);
    QVERIFY(collect(false).isEmpty());

    // With "custom":1, the extra entry is the custom entry instead of Z, and Z goes into the
    // free-entry editor.
    auto *oddc = control<AdOptionCombobox>("oddc");
    QCOMPARE(oddc->currentText(), QStringLiteral("自定义"));
    QCOMPARE(oddc->count(), 3);
    QVERIFY(!oddc->isChanged());
    // The model itself records that the custom entry is chosen, apart from the combo.
    QVERIFY(m_engine->model().isCustomChosen("oddc"));
    AdOptionEdit *edit = m_engine->rowWidgets("oddc")->freeEntry;
    QVERIFY(edit != nullptr);
    QVERIFY(!edit->isHidden());
    QCOMPARE(edit->text(), QStringLiteral("Z"));
    // 80x25, sized for the unlabelled third column.
    QCOMPARE(edit->size(), QSize(80, 25));
    // Step 0.01: a number with up to two decimals. Nothing blocks a third: it is kept as typed
    // and marked, as a number box keeps an entry beyond its bounds.
    QVERIFY(edit->validator() == nullptr);
    // 12.345 has three decimals against step 0.01's two, so the text is kept and only marked.
    edit->setText(QStringLiteral("12.345"));
    QCOMPARE(edit->look(), ControlLook::Attention);
    QVERIFY(edit->toolTip().contains(QStringLiteral("at most 2 decimals")));
}

void TstWidgetEngine::childrenTwoLevelsDeep()
{
    // With sel=A and child1=X at start, the A group and X's grandchild "grand" are shown.
    generate();
    auto *sel = control<AdOptionCombobox>("sel");
    auto *child1 = control<AdOptionCombobox>("child1");
    QVERIFY(rowShown("child1") && rowShown("child2") && rowShown("grand"));
    QVERIFY(!rowShown("grandY") && !rowShown("childB"));
    QVERIFY(m_engine->findControlByKey("never") == nullptr);   // group named by no choice
    QVERIFY(m_engine->findControlByKey("nochild") == nullptr); // no value: no row

    // Choosing B hides the whole A subtree, grandchildren included, and shows only B's group.
    sel->setCurrentText(QStringLiteral("B"));
    QVERIFY(!rowShown("child1") && !rowShown("child2") && !rowShown("grand"));
    QVERIFY(!rowShown("grandY"));
    QVERIFY(rowShown("childB"));

    sel->setCurrentText(QStringLiteral("A"));
    QVERIFY(rowShown("child1") && rowShown("grand") && !rowShown("childB"));
    // A second-level switch swaps grandchildren while the first level stays.
    child1->setCurrentText(QStringLiteral("Y"));
    QVERIFY(!rowShown("grand") && rowShown("grandY"));

    // A choice without children hides every level below.
    sel->setCurrentText(QStringLiteral("C"));
    QVERIFY(!rowShown("child1") && !rowShown("grand") && !rowShown("grandY"));
    // Back again: the child's present choice decides about the grandchildren.
    sel->setCurrentText(QStringLiteral("A"));
    QVERIFY(rowShown("child1") && !rowShown("grand") && rowShown("grandY"));
    // Caption and default label follow the value control.
    QVERIFY(m_engine->rowWidgets("grand")->caption->isHidden());
    QVERIFY(!m_engine->rowWidgets("child2")->dflt->isHidden());
}

void TstWidgetEngine::customEntryShowsEditor()
{
    generate();
    auto *oddc = control<AdOptionCombobox>("oddc");
    AdOptionEdit *editor = m_engine->rowWidgets("oddc")->freeEntry;
    // Choosing a listed option hides the free-entry editor.
    oddc->setCurrentText(QStringLiteral("Q"));
    QVERIFY(editor->isHidden());
    // A changed editor does not count while a choice is shown.
    editor->setText(QStringLiteral("12.5"));
    QJsonObject out = collect(false);
    QCOMPARE(out.value("oddc").toString(), QStringLiteral("Q"));
    // Selecting the custom entry by its text shows the editor, whose text becomes the saved value.
    oddc->setCurrentText(QStringLiteral("自定义"));
    QVERIFY(!editor->isHidden());
    QCOMPARE(collect(false).value("oddc").toString(), QStringLiteral("12.5"));
    // An empty editor while the custom entry is shown is a value the rule refuses: the save
    // stops and names it.
    editor->clear();
    QVERIFY(!collect(false).contains("oddc"));
    // checkProblems() returns the messages as a list, each of the form "[section] label: rule".
    QCOMPARE(m_engine->checkProblems(),
             QStringList({"[Main] Odd custom: must be one of: P, Q, or a value of your own"}));
}

void TstWidgetEngine::numberFormatting()
{
    generate();
    // An export of untouched rows holds the printer's values exactly as they were reported.
    const QJsonObject all = collect(true);
    QCOMPARE(all.value("num1").toString(), QStringLiteral("3"));
    QCOMPARE(all.value("num05").toString(), QStringLiteral("3"));
    QCOMPARE(all.value("numnone").toString(), QStringLiteral("3"));
    auto *num05 = control<AdoptionSpinBox>("num05");
    // One decimal, taken from step 0.5; num1 with step 1 gets none.
    QCOMPARE(num05->decimals(), 1); // the step's own decimals
    QCOMPARE(num05->singleStep(), 0.5);
    QCOMPARE(num05->suffix(), QStringLiteral(" mm"));
    QCOMPARE(control<AdoptionSpinBox>("num1")->decimals(), 0);
    // No range in the template: the printer's value is never clipped.
    QVERIFY(control<AdoptionSpinBox>("numnone")->maximum() >= 1e6);
    QVERIFY(control<AdoptionSpinBox>("numnone")->minimum() <= -1e6);
    // Changed values are written as the printer expects them for the step.
    FormRig::type(num05, "7.5");
    QCOMPARE(collect(false).value("num05").toString(), QStringLiteral("7.5"));
    FormRig::type(num05, "4");
    // A changed value takes the step's decimals: "4" is written as "4.0".
    QCOMPARE(collect(false).value("num05").toString(), QStringLiteral("4.0"));
    // An emptied box is a change to a value the rule refuses: the save stops.
    num05->findChild<QLineEdit *>()->clear();
    QVERIFY(!collect(false).contains("num05"));
    // Presses the dialog button named "Confirm(0)" and records the texts of the dialogs it
    // answered.
    ModalAnswerer answerer(ModalAnswerer::pressButton(QStringLiteral("Confirm(0)")));
    // CheckOptions() returns false when any shown row breaks a rule and reports it in a dialog.
    QVERIFY(!m_engine->CheckOptions());
    QVERIFY2(answerer.texts().value(0).contains(QStringLiteral("[Main] N05: must be a number")),
             qPrintable(answerer.texts().value(0)));
}

void TstWidgetEngine::collectChangedOnly()
{
    generate();
    // Nothing counts as changed before the operator changes something.
    QVERIFY(collect(false).isEmpty());
    control<AdOptionEdit>("txt")->setText(QStringLiteral("abc"));
    FormRig::type(control<AdoptionSpinBox>("num1"), "7");
    // Index 0 is P, a change from the reported Z.
    control<AdOptionCombobox>("odd")->setCurrentIndex(0);
    const QJsonObject save = collect(false);
    // QJsonObject keeps its keys sorted, so the order is alphabetical whatever the edit order.
    QCOMPARE(save.keys(), QStringList({"num1", "odd", "txt"}));
    QCOMPARE(save.value("txt").toString(), QStringLiteral("abc"));
    QCOMPARE(save.value("num1").toString(), QStringLiteral("7"));
    // The write was acknowledged: the marks go, the values are the new reference.
    m_engine->acceptSavedValues();
    QVERIFY(collect(false).isEmpty());
    QCOMPARE(control<AdOptionEdit>("txt")->look(), ControlLook::Normal);
    QCOMPARE(control<AdOptionCombobox>("odd")->look(), ControlLook::Normal);
    // The model's reported value for txt is now the saved "abc".
    QCOMPARE(m_engine->model().printerValue("txt"), QStringLiteral("abc"));
    // Going back to "ab" now counts as a change, because the reference moved to "abc".
    control<AdOptionEdit>("txt")->setText(QStringLiteral("ab"));
    QCOMPARE(collect(false).keys(), QStringList({"txt"}));
}

void TstWidgetEngine::exportLeavesMarks()
{
    generate();
    control<AdOptionEdit>("txt")->setText(QStringLiteral("abc"));
    // An export holds the edited value and every untouched row, and clears no mark.
    const QJsonObject all = collect(true);
    QCOMPARE(all.value("txt").toString(), QStringLiteral("abc"));
    QVERIFY(all.contains("ip") && all.contains("ro") && all.contains("sel"));
    QVERIFY(control<AdOptionEdit>("txt")->isChanged());
    // Edit, export, save: the save still sends the edit.
    QVERIFY(collect(false).contains("txt"));
}

void TstWidgetEngine::failedWriteKeepsMarks()
{
    generate();
    control<AdOptionEdit>("txt")->setText(QStringLiteral("abc"));
    // Collecting twice without acceptSavedValues() sends the value each time and keeps the Changed
    // look.
    QVERIFY(collect(false).contains("txt"));
    // No acknowledgement: the next save sends the value again.
    QVERIFY(collect(false).contains("txt"));
    QVERIFY(control<AdOptionEdit>("txt")->isChanged());
    QCOMPARE(control<AdOptionEdit>("txt")->look(), ControlLook::Changed);
}

// An export is the operator's backup: the values of hidden rows (children of another choice)
// are in it, as the printer reported them; a save writes only what the form shows.
void TstWidgetEngine::hiddenChildrenExportedNeverSaved()
{
    generate();
    const QJsonObject all = collect(true);
    // grand is exported even though grand and grandY cannot both be shown.
    QVERIFY(all.contains("grand"));
    QCOMPARE(all.value("grandY").toString(), QStringLiteral("gy"));
    QCOMPARE(all.value("childB").toString(), QStringLiteral("b"));
    // A row without a value control still exports its value.
    QCOMPARE(all.value("other").toString(), QStringLiteral("o"));
    // A template key without a reported value never appears.
    QVERIFY(!all.contains("missing"));
    control<AdOptionCombobox>("sel")->setCurrentText(QStringLiteral("B"));
    const QJsonObject changed = collect(false);
    QCOMPARE(changed.value("sel").toString(), QStringLiteral("B"));
    // The save holds the changed select only. Rows hidden by that choice are not written.
    QVERIFY(!changed.contains("child1"));
    const QJsonObject after = collect(true);
    // The export after the switch still holds rows on both sides of it.
    QVERIFY(after.contains("childB") && after.contains("grand") && after.contains("child1"));
}

void TstWidgetEngine::unsavedChanges()
{
    generate();
    control<AdOptionEdit>("ip")->setText(QStringLiteral("10.0.0.1"));
    // Maps each changed key to its current text.
    const QMap<QString, QString> changes = m_engine->unsavedChanges();
    QCOMPARE(changes.keys(), QStringList({"ip"}));
    QCOMPARE(changes.value("ip"), QStringLiteral("10.0.0.1"));
}

void TstWidgetEngine::lengthCheck_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("message");
    // Four characters meet the maximum of 4, so the length counts characters.
    QTest::newRow("four chinese characters")
        << "txt" << QStringLiteral("四个汉字") << true << QString();
    // Five characters against a maximum of 4.
    QTest::newRow("too long") << "txt"
                              << "abcde" << false
                              << "[Texts] Name: must be at most 4 characters long";
    // Empty against a minimum of 1. An edit that only empties the text is still checked.
    QTest::newRow("too short") << "txt"
                               << "" << false << "[Texts] Name: must be at least 1 character long";
    // Each bound applies on its own: a minimum alone leaves any length above it.
    QTest::newRow("minimum alone") << "txtmin"
                                   << "a rather long text" << true << QString();
    // The value was reported empty and is unchanged, so the minimum of 1 is not applied.
    QTest::newRow("minimum alone, empty")
        << "txtmin"
        << "" << true << QString(); // unchanged: the printer's own empty value
    QTest::newRow("unchanged passes") << "txt"
                                      << "ab" << true << QString();
    // A trailing dot leaves the fourth octet missing, so the address is incomplete.
    QTest::newRow("unfinished address")
        << "ip"
        << "192.168.1." << false << "[Texts] Address: must be a complete IPv4 address";
    // One digit fails the two-digit hex pattern.
    QTest::newRow("one hex digit") << "hx"
                                   << "1" << false << "[Texts] Hex: must be two hexadecimal digits";
}

void TstWidgetEngine::lengthCheck()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QFETCH(QString, message);
    generate();
    // Edits made through setText() count as operator changes, as the unchanged row shows.
    control<AdOptionEdit>(key)->setText(text);
    ModalAnswerer answerer(ModalAnswerer::pressButton(QStringLiteral("Confirm(0)")));
    QCOMPARE(m_engine->CheckOptions(), passes);
    // A dialog appears only on failure, and exactly one whatever the number of problems in that
    // row.
    QCOMPARE(answerer.answered(), passes ? 0 : 1);
    if (!passes) {
        QVERIFY2(answerer.texts().at(0).contains(message), qPrintable(answerer.texts().at(0)));
        // The dialog's class is TipWidget.
        QCOMPARE(answerer.classNames().at(0), QStringLiteral("TipWidget"));
    }
}

void TstWidgetEngine::importData()
{
    generate();
    // Stores the import text. Nothing changes until the engine runs in IMPORT_DATA mode.
    m_engine->UpdateSettings(QStringLiteral(
        R"({"txt":"new","ip":"10.1.1.1","num1":"9","odd":"Q","oddc":"77","hx":"FF","sel":"A"})"));
    m_engine->setEngineMode(IMPORT_DATA);
    QSignalSpy done(m_engine, &WidgetEngine::workCompleted);
    // The run is synchronous here: workCompleted has been emitted once when startEngine() returns.
    m_engine->startEngine();
    QCOMPARE(done.count(), 1);
    QCOMPARE(control<AdOptionEdit>("txt")->text(), QStringLiteral("new"));
    QCOMPARE(control<AdOptionEdit>("ip")->text(), QStringLiteral("10.1.1.1"));
    QCOMPARE(control<AdOptionEdit>("hx")->text(), QStringLiteral("FF"));
    QCOMPARE(control<AdoptionSpinBox>("num1")->valueText(), QStringLiteral("9"));
    QCOMPARE(control<AdOptionCombobox>("odd")->currentText(), QStringLiteral("Q"));
    // 77 is no option of oddc, so it goes to the custom entry and its editor.
    QCOMPARE(control<AdOptionCombobox>("oddc")->currentText(), QStringLiteral("自定义"));
    const QJsonObject changed = collect(false);
    QCOMPARE(changed.value("txt").toString(), QStringLiteral("new"));
    QCOMPARE(changed.value("oddc").toString(), QStringLiteral("77"));
    // The imported sel "A" equals the reported value, so it is no change; the differing keys are.
    QVERIFY(!changed.contains("sel"));
}

void TstWidgetEngine::valuesRoundTripThroughFile()
{
    generate();
    control<AdOptionEdit>("txt")->setText(QStringLiteral("汉字"));
    const QJsonObject all = collect(true);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A temporary directory keeps the file out of the source and build trees.
    const QString path = dir.filePath(QStringLiteral("settings.cfg"));
    QString error;
    // write() and read() return false and fill error on failure. The error text is the failure
    // message.
    QVERIFY2(SettingsFile::write(path, all, &error), qPrintable(error));
    QJsonObject back;
    QVERIFY2(SettingsFile::read(path, back, &error), qPrintable(error));
    // The object read back must equal the exported one exactly, including the non-Latin text.
    QCOMPARE(back, all);
    for (auto it = back.constBegin(); it != back.constEnd(); ++it) {
        QVERIFY(it.value().isString()); // a flat object of texts
    }
}

void TstWidgetEngine::newFormForgetsOldRows()
{
    generate();
    control<AdOptionEdit>("txt")->setText(QStringLiteral("abc"));
    // Regenerating drops the old rows with their pending edit to "txt".
    generate(QStringLiteral(R"([{"key":"only","val":"1"}])"),
             QStringLiteral(
                 R"({"template":[{"section":"S","params":[{"key":"only","ctrl":"text"}]}]})"));
    // Only the new form's key remains in the export.
    QCOMPARE(collect(true).keys(), QStringList({"only"}));
    QVERIFY(collect(false).isEmpty());
    // With the old rows gone, nothing is left to fail the check.
    QVERIFY(m_engine->CheckOptions());
}

void TstWidgetEngine::refRangeByKeyAndRow()
{
    generate();
    auto *width = control<AdoptionSpinBox>("width");
    auto *limit = control<AdoptionSpinBox>("limit");
    // The bound that follows "limit" (60) holds from the start, and follows its value: the
    // width's arrows stop there.
    QCOMPARE(width->maximum(), 60.0);
    FormRig::type(limit, "80");
    QCOMPARE(width->maximum(), 80.0);
    // A step from the arrows moves the bound too: 80 becomes 81.
    limit->stepBy(1);
    QCOMPARE(width->maximum(), 81.0);
    // A row number still names a control (the row of the page's template table).
    QWidget *byRow = m_engine->findControlPoint(QStringLiteral("1"));
    QVERIFY(byRow != nullptr);
    QVERIFY(m_engine->findControlPoint(QStringLiteral("x")) == nullptr);
}

void TstWidgetEngine::relatedBoundNeverRewrites()
{
    generate();
    auto *width = control<AdoptionSpinBox>("width");
    auto *limit = control<AdoptionSpinBox>("limit");
    // Shows the widget and turns to the Texts page, so typed keys reach a visible box.
    m_widget->show();
    m_widget->sectionList()->setCurrentRow(1);
    // Typing "105" into the limit passes through "1" and "10": the width (50) is never
    // clamped, and ends unmarked.
    FormRig::type(limit, "105");
    QCOMPARE(limit->valueText(), QStringLiteral("105"));
    QCOMPARE(width->valueText(), QStringLiteral("50"));
    QVERIFY(width->problem().isEmpty());
    // Return commits the value, and only the committed 105 is checked as width's bound.
    QTest::keyClick(limit, Qt::Key_Return);
    QCOMPARE(width->maximum(), 105.0);
    // A limit below the width: the width keeps its value, is marked, not changed...
    FormRig::type(limit, "40");
    QTest::keyClick(limit, Qt::Key_Return);
    QCOMPARE(width->valueText(), QStringLiteral("50"));
    QVERIFY(!width->isChanged());
    QCOMPARE(width->look(), ControlLook::Attention);
    QVERIFY(width->toolTip().contains(QStringLiteral("must be at most 40")));
    // ...and the save that would write the limit stops and says why.
    QCOMPARE(collect(false).keys(), QStringList({"limit"}));
    ModalAnswerer answerer(ModalAnswerer::pressButton(QStringLiteral("Confirm(0)")));
    QVERIFY(!m_engine->CheckOptions());
    QVERIFY2(answerer.texts().value(0).contains(
                 QStringLiteral("[Texts] Width: must be at most 40, the value of \"Limit\"")),
             qPrintable(answerer.texts().value(0)));
    // Lowering the width to fit lets the save go ahead.
    FormRig::type(width, "40");
    QVERIFY(m_engine->CheckOptions());
}

void TstWidgetEngine::untitledPageIsSkipped()
{
    // The first section has no "section" title.
    generate(QStringLiteral(R"([{"key":"a","val":"1"},{"key":"b","val":"2"}])"),
             QStringLiteral(R"({"template":[{"params":[{"key":"a","ctrl":"text"}]},
                 {"section":"Two","params":[{"key":"b","ctrl":"text"}]}]})"));
    QCOMPARE(m_engine->pageTitleList, QStringList({"Two"}));
    QCOMPARE(m_engine->pageWidgetList.size(), 1);
    // The untitled section gets no page, but the remaining page keeps its template index, 1.
    QCOMPARE(m_engine->pageWidgetList.at(0)->pageIndex(), 1);
    // Not shown, but reported: an export keeps it.
    QCOMPARE(collect(true).keys(), QStringList({"a", "b"}));
    QVERIFY(m_engine->findControlByKey("a") == nullptr);
}

void TstWidgetEngine::startEngineModes()
{
    QSignalSpy done(m_engine, &WidgetEngine::workCompleted);
    QSignalSpy errors(m_engine, &WidgetEngine::communicateError);
    // Mode 0 does no work, yet workCompleted is still emitted once.
    m_engine->setEngineMode(0);
    m_engine->startEngine();
    QCOMPARE(done.count(), 1);
    // Started from a worker thread, the work still runs on the GUI thread.
    m_engine->analysisSettingsAndDefault(QString::fromUtf8(kValues));
    m_engine->analysisReadMenu(QString::fromUtf8(kTemplate));
    m_engine->setEngineMode(GENERATE_OPTIONS);
    QThread worker;
    // startEngine() is triggered from the worker's started signal, which is emitted in the worker
    // thread.
    connect(&worker, &QThread::started, m_engine, &WidgetEngine::startEngine);
    // The worker thread stops once the work is done, so wait() below can return.
    connect(m_engine, &WidgetEngine::workCompleted, &worker, &QThread::quit);
    QThread *ranOn = nullptr;
    connect(
        m_engine, &WidgetEngine::workCompleted, this,
        [&ranOn] { ranOn = QThread::currentThread(); }, Qt::DirectConnection);
    worker.start();
    // QTRY_COMPARE runs the event loop while it waits, which lets queued work on the GUI thread
    // run.
    QTRY_COMPARE(done.count(), 2);
    // Waits up to 5000 ms for the worker thread to finish.
    QVERIFY(worker.wait(5000));
    QCOMPARE(ranOn, qApp->thread());
    QCOMPARE(m_engine->pageWidgetList.size(), 2);
    QCOMPARE(errors.count(), 0);
    // The pages are the settings pages' to own, as after every generation.
    m_widget->setPages(&m_engine->pageWidgetList);
}

void TstWidgetEngine::stylingWaitsForFirstShow()
{
    // Generated without FormRig, so no page is shown yet.
    m_engine->analysisSettingsAndDefault(QString::fromUtf8(kValues));
    m_engine->analysisReadMenu(QString::fromUtf8(kTemplate));
    m_engine->setEngineMode(GENERATE_OPTIONS);
    m_engine->startEngine();
    AdminSettingsOption *page = m_engine->pageWidgetList.at(0);
    auto *odd = control<AdOptionCombobox>("odd");
    QCOMPARE(odd->look(), ControlLook::Attention); // recorded...
    // The Attention look is recorded, but no style sheet is applied before the page is first
    // shown.
    QVERIFY(odd->styleSheet().isEmpty());          // ...but not yet set
    QVERIFY(!page->isStyled());
    // The first show applies the recorded looks to the whole page.
    page->show();
    QVERIFY(page->isStyled());
    QCOMPARE(odd->styleSheet(), ControlLooks::comboAttention());
    // Normal looks need no style sheet at all: the application's style draws them.
    QVERIFY(control<AdOptionCombobox>("sel")->styleSheet().isEmpty());
    QVERIFY(page->styleSheet().isEmpty());
    // Normal looks come from the application's FormStyle, not from style sheets.
    QVERIFY(qobject_cast<FormStyle *>(QApplication::style()) != nullptr);
    // Once styled, a page applies each look change at once.
    odd->setCurrentIndex(odd->findText(QStringLiteral("Q")));
    QCOMPARE(odd->styleSheet(), ControlLooks::comboChanged());
    // Styles the second page without showing it.
    m_engine->pageWidgetList.at(1)->ensureStyled();
    QCOMPARE(control<AdOptionEdit>("ro")->styleSheet(), ControlLooks::editReadOnly());
    // These pages were never handed to the widget, so the test deletes them itself before
    // clearOptions().
    delete m_engine->pageWidgetList.at(0);
    delete m_engine->pageWidgetList.at(1);
    m_engine->clearOptions();
}

void TstWidgetEngine::childReusingParentKeyEnds()
{
    // A child named like its parent: showing and hiding must still come to an end.
    generate(QStringLiteral(R"([{"key":"a","val":"x"}])"),
             QStringLiteral(R"({"template":[{"section":"S","params":[
                 {"key":"a","ctrl":"select","option":["x","y"],"children":{"x":[
                   {"key":"a","ctrl":"select","option":["x","y"],"children":{"x":[
                     {"key":"a","ctrl":"select","option":["x"]}]}}]}}]}]})"));
    // Three model rows share the key "a", one per nesting level.
    QCOMPARE(m_engine->model().rowCount(), 3);
    auto *top = control<AdOptionCombobox>("a");
    QVERIFY(top != nullptr);
    // Toggling away and back must hide and show the nested rows and return. The test passes only
    // if both calls come back.
    top->setCurrentText(QStringLiteral("y"));
    top->setCurrentText(QStringLiteral("x"));
    QVERIFY(!collect(true).isEmpty());
}

void TstWidgetEngine::samplePrinterForm()
{
    // The sample files sit in the source tree. The test skips if they cannot be opened.
    const QString data = testSourceDir() + QStringLiteral("/tools/printer-sim/data/");
    QFile values(data + QStringLiteral("values.json"));
    QFile menu(data + QStringLiteral("template.json"));
    if (!values.open(QIODevice::ReadOnly) || !menu.open(QIODevice::ReadOnly)) {
        QSKIP("sample printer data not found");
    }
    const QString valuesText = QString::fromUtf8(values.readAll());
    const QString menuText = QString::fromUtf8(menu.readAll());
    // Fills the header labels, so the screenshots show a complete window.
    m_widget->modelValueLabel()->setText(QStringLiteral("Sample printer"));
    m_widget->firmwareValueLabel()->setText(QStringLiteral("1.0"));
    m_widget->portValueLabel()->setText(QStringLiteral("USB"));
    m_widget->show();
    generate(valuesText, menuText);
    QVERIFY(!m_engine->pageWidgetList.isEmpty());

    // The form shows exactly the rows the widget-free plan says it shows.
    const FormModel &model = m_engine->model();
    // Each model row's widgets must be hidden exactly when the model hides the row.
    for (int r = 0; r < model.rowCount(); ++r) {
        const RowShown shown = rowShownOf(model, r);
        QVERIFY2(shown == RowShown::Consistent, qPrintable(model.row(r).key));
    }
    // An export holds every value the printer reported, but those reported without text,
    // which are named.
    QStringList reported = model.printerValues().keys();
    for (const QString &key : m_engine->exportLeftOut())
        reported.removeAll(key);
    reported.sort();
    QCOMPARE(collect(true).keys(), reported);

    // Screenshots are written next to the test binary.
    const QString buildDir = testBinaryDir();
    // Some edits, to see the changed look and the free-entry editor.
    if (auto *speed = control<AdOptionCombobox>("printSpeed")) {
        speed->setCurrentText(QStringLiteral("自定义"));
    }
    if (auto *darkness = control<AdoptionSpinBox>("darkness")) {
        darkness->stepBy(1);
    }
    // Wide enough for the whole grid, as on the maximised window.
    m_widget->resize(1440, 810);
    // Only these pages are captured. Indices past the page count are skipped.
    for (int i : {0, 2, 3, 6}) {
        if (i >= m_engine->pageWidgetList.size()) {
            continue;
        }
        m_widget->sectionList()->setCurrentRow(i);
        // Lets the page switch and resize settle before the grab.
        QCoreApplication::processEvents();
        const QImage shot = m_widget->grab().toImage();
        QVERIFY(!shot.isNull());
        const QString name = QStringLiteral("form-page%1.png").arg(i);
        const QString path = buildDir + QLatin1Char('/') + name;
        QVERIFY(shot.save(path));
        // Logs each file path, so the images can be found after the run.
        qInfo().noquote() << "screenshot:" << path;
    }
}

// Creates the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(TstWidgetEngine)
#include "tst_widgetengine.moc"
