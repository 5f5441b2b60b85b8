/*
 * Drives the settings form's controls through real widgets and checks what they show. init builds
 * an AdminSettingsWidget with a WidgetEngine and generates one page from kValues and kTemplate.
 * Each test then fetches a control by key and acts on it through FormRig helpers, key clicks,
 * wheel events or direct calls. It checks the control's look, value text, tool tip, signals or the
 * engine's model. The fixture is rebuilt before each test slot and dropped after it, so no test
 * sees another's edits. Some tests build lone controls on a local widget instead, to check click
 * announcements, style sheets, outside combo entries and FormStyle drawing.
 */
#include "adminsettingsoption.h"
#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionlabel.h"
#include "adoptionspinbox.h"
#include "controllooks.h"
#include "formcontrolfactory.h"
#include "formrig.h"
#include "formstyle.h"
#include "modalanswerer.h"

#include <QFocusEvent>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// One page of the form with an item of each kind, as the window builds it: what a control
// shows follows the form model.
const char *const kValues = R"([
  {"key":"choice","val":"B"},
  {"key":"blank","val":"B"},
  {"key":"name","val":"abc"},
  {"key":"address","val":"192.168.1."},
  {"key":"level","val":"3","dflt":"3"},
  {"key":"width","val":"12.5"},
  {"key":"sleep","val":"30"},
  {"key":"counter","val":"250"}
])";
// Gives each key of kValues its control kind and rules. "level" takes steps of 1 from 0 to 30, so
// the tests read it as whole numbers only. "width" steps by 0.5 and shows "mm" after its value,
// "sleep" steps by 15, and "counter" has no range at all. The first option of "blank" is the empty
// text, and "name" allows at most 8 characters.
const char *const kTemplate = R"({"template":[{"section":"Controls","params":[
  {"key":"choice","ctrl":"select","label":"Choice","option":["A","B","C"]},
  {"key":"blank","ctrl":"select","label":"Blank","option":["","B"]},
  {"key":"name","ctrl":"text","label":"Name","strLen":{"max":8}},
  {"key":"address","ctrl":"ipv4","label":"Address","tip":"Address of the printer"},
  {"key":"level","ctrl":"number","label":"Level","range":{"min":0,"max":30,"step":1}},
  {"key":"width","ctrl":"number","label":"Width","unit":"mm","range":{"min":0,"max":100,"step":0.5}},
  {"key":"sleep","ctrl":"number","label":"Sleep","range":{"min":0,"max":600,"step":15}},
  {"key":"counter","ctrl":"number","label":"Counter"}
]}]})";

// Sends a vertical wheel event straight to the widget, at its centre, as if the pointer rested
// over it. A delta of -120 is one standard notch turned towards the user.
void wheel(QWidget *target, int delta)
{
    // The position is in the widget's own coordinates; the global position is derived from it, so
    // both name the same point.
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers at once, bypassing the event queue, so the checks that follow already see
    // the effect.
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// QtTest runs each private slot as one test, wrapped by init and cleanup. Each slot ending in
// _data supplies rows for the slot of the same name, which reads them with QFETCH.
class TstSettingsControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void comboTracksThePrintersChoice();
    void comboWithEmptyTextNeverChangesLook();
    void editBackToThePrintersRestoresLook();
    void spinBackToThePrintersIsGrey();
    void spinComparesNumbersNotSpelling();
    void entryKeptAsTyped_data();
    void entryKeptAsTyped();
    void stepsStayWithinTheBounds();
    void wheelNeedsTheFocus_data();
    void wheelNeedsTheFocus();
    void problemMarkGoesWhenAcceptable();
    void clicksAnnounce_data();
    void clicksAnnounce();
    void clicksReachThePage();
    void labelKeepsAnnotationOnEmpty();
    void tabbingOutOfSpinAnnounces();
    void looksAreTheirStyleSheets();
    void comboOutsideEntryKeepsTheValue_data();
    void comboOutsideEntryKeepsTheValue();
    void numbersShowTheirOwnForm_data();
    void numbersShowTheirOwnForm();
    void normalLookIsDrawnWithoutStyleSheet_data();
    void normalLookIsDrawnWithoutStyleSheet();

private:
    // The test owns the form widget. m_engine is created with that widget and is not deleted here;
    // cleanup only clears the pointer.
    std::unique_ptr<AdminSettingsWidget> m_widget;
    WidgetEngine *m_engine = nullptr;
    // Shorthand for FormRig::control<T> on this fixture's engine, so a test can write
    // control<AdoptionSpinBox>("level").
    template <typename T> T *control(const QString &key) const
    {
        return FormRig::control<T>(m_engine, key);
    }
};

// The engine needs the widget before generate fills it from the two JSON texts. show comes last,
// so focus, grabs and mouse events work on visible widgets.
void TstSettingsControls::init()
{
    m_widget = std::make_unique<AdminSettingsWidget>();
    m_engine = new WidgetEngine(m_widget.get());
    m_engine->SetadminSetWidget(m_widget.get());
    m_widget->resize(1024, 690);
    FormRig::generate(m_engine, m_widget.get(), QString::fromUtf8(kValues),
                      QString::fromUtf8(kTemplate));
    m_widget->show();
}

// The widget is reset first. The engine pointer is then cleared, so no later test can use a
// pointer from this run.
void TstSettingsControls::cleanup()
{
    m_widget.reset();
    m_engine = nullptr;
}

// "choice" holds B. Choosing C differs from it, so the combo turns Changed with the combo's
// changed style sheet. Choosing B again matches the stored value and brings back the Normal look.
void TstSettingsControls::comboTracksThePrintersChoice()
{
    auto *combo = control<AdOptionCombobox>("choice");
    QCOMPARE(combo->look(), ControlLook::Normal);
    QVERIFY(FormRig::choose(combo, "C"));
    QVERIFY(combo->isChanged());
    QCOMPARE(combo->look(), ControlLook::Changed);
    QCOMPARE(combo->styleSheet(), ControlLooks::comboChanged());
    QVERIFY(FormRig::choose(combo, "B"));
    QVERIFY(!combo->isChanged());
    QCOMPARE(combo->look(), ControlLook::Normal);
}

// "blank" holds B, yet choosing its empty option must leave the look at Normal rather than
// Changed.
void TstSettingsControls::comboWithEmptyTextNeverChangesLook()
{
    auto *combo = control<AdOptionCombobox>("blank");
    QVERIFY(FormRig::choose(combo, "")); // empty text: the look stays
    QCOMPARE(combo->look(), ControlLook::Normal);
}

// "name" holds "abc". Typing "abd" marks the edit changed; typing "abc" again compares equal and
// brings back the Normal look.
void TstSettingsControls::editBackToThePrintersRestoresLook()
{
    auto *edit = control<AdOptionEdit>("name");
    QCOMPARE(edit->look(), ControlLook::Normal);
    FormRig::type(edit, "abd");
    QVERIFY(edit->isChanged());
    QCOMPARE(edit->look(), ControlLook::Changed);
    FormRig::type(edit, "abc");
    QVERIFY(!edit->isChanged());
    QCOMPARE(edit->look(), ControlLook::Normal);
}

// Worked case for "width" (step 0.5): 12.5 shows as "12.5 mm", and stepBy(1) gives 13.0. valueText
// leaves out the unit and keeps one decimal, taken from the step. Stepping back to 12.5 is
// unchanged, but the look becomes ReadOnly. Each step emits valueChangeSiganl once, so the spy
// counts 2.
void TstSettingsControls::spinBackToThePrintersIsGrey()
{
    auto *spin = control<AdoptionSpinBox>("width");
    QCOMPARE(spin->text(), QStringLiteral("12.5 mm"));
    QSignalSpy changed(spin, &AdoptionSpinBox::valueChangeSiganl);
    spin->stepBy(1);
    QCOMPARE(spin->valueText(), QStringLiteral("13.0"));
    QVERIFY(spin->isChanged());
    QCOMPARE(spin->look(), ControlLook::Changed);
    spin->stepBy(-1);
    QVERIFY(!spin->isChanged());
    QCOMPARE(spin->look(), ControlLook::ReadOnly); // the grey look, not the normal one
    QCOMPARE(changed.count(), 2);
}

// "level" holds 3. "3.5" differs from it. "3.00" is the same number, so the box is unchanged and
// collect finds nothing in the form to hand on.
void TstSettingsControls::spinComparesNumbersNotSpelling()
{
    auto *spin = control<AdoptionSpinBox>("level");
    FormRig::type(spin, "3.5");
    QVERIFY(spin->isChanged());
    FormRig::type(spin, "3.00"); // another spelling of the printer's 3
    QVERIFY(!spin->isChanged());
    QVERIFY(FormRig::collect(m_engine, false).isEmpty());
}

// Whatever is typed stays as typed and the verdict shows on the box; a box that fixed entries
// up once turned "45" (0 to 30) into 4, and a save wrote it.
void TstSettingsControls::entryKeptAsTyped_data()
{
    // Columns: the control's key, the text typed into it, and a phrase its tool tip must contain.
    // Worked cases: 45 is above 30, 4.5 falls between steps of 1, "wide" is no number, the address
    // lacks its last part, and nine characters exceed the limit of 8.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::newRow("beyond the maximum") << "level"
                                        << "45"
                                        << "must be at most 30";
    QTest::newRow("finer than the step") << "level"
                                         << "4.5"
                                         << "must be a whole number";
    QTest::newRow("not a number") << "width"
                                  << "wide"
                                  << "must be a number";
    QTest::newRow("an unfinished address") << "address"
                                           << "10.0.0."
                                           << "must be a complete IPv4 address";
    QTest::newRow("too long") << "name"
                              << "abcdefghi"
                              << "must be at most 8 characters long";
}

// Types the bad text, then moves focus to the save button by Tab as a user leaving the box would.
// It then checks that the typed text stays in the control and in the model, the box shows
// Attention, the tool tip names the problem, and checkProblems reports something.
void TstSettingsControls::entryKeptAsTyped()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    // findControlByKey returns a plain QWidget. SettingsControl::of gives the common control
    // interface used below for valueText and look.
    QWidget *box = m_engine->findControlByKey(key);
    FormRig::type(box, text);
    // Leaving the box keeps it as well.
    m_widget->saveButton()->setFocus(Qt::TabFocusReason);
    SettingsControl *control = SettingsControl::of(box);
    QCOMPARE(control->valueText(), text);
    QCOMPARE(m_engine->model().value(key), text);
    QCOMPARE(control->look(), ControlLook::Attention);
    QVERIFY2(box->toolTip().contains(problem), qPrintable(box->toolTip()));
    QVERIFY(!m_engine->checkProblems().isEmpty());
}

// Worked steps on "level" (0 to 30, step 1). From 29, five steps up stop at 30. The Up key at 30
// leaves it at 30. From 45, one step down lands on 30, not 44.
void TstSettingsControls::stepsStayWithinTheBounds()
{
    auto *level = control<AdoptionSpinBox>("level");
    FormRig::type(level, "29");
    level->stepBy(5);
    QCOMPARE(level->valueText(), QStringLiteral("30"));
    QTest::keyClick(level, Qt::Key_Up); // the arrow at the bound does nothing
    QCOMPARE(level->valueText(), QStringLiteral("30"));
    // From a value beyond the bounds a step goes back within them.
    FormRig::type(level, "45");
    level->stepBy(-1);
    QCOMPARE(level->valueText(), QStringLiteral("30"));
    // From no number at all it starts at the bound it moves away from.
    FormRig::type(level, "");
    level->stepBy(1);
    // From empty text, one step up gives 0, the minimum itself, not 0 plus one step.
    QCOMPARE(level->valueText(), QStringLiteral("0"));
    auto *sleep = control<AdoptionSpinBox>("sleep");
    // "sleep" starts at 30 with step 15, so two steps give 30 + 2 × 15 = 60.
    sleep->stepBy(2);
    QCOMPARE(sleep->valueText(), QStringLiteral("60"));
}

// Scrolling the form over a box changes nothing: a turn of the wheel once moved a sleep timer
// from 30 to 15 on its way down the page. With the focus in the box, the wheel is the box's.
void TstSettingsControls::wheelNeedsTheFocus_data()
{
    // One row for a spin box and one for a combo box; both must ignore the wheel while unfocused.
    QTest::addColumn<QString>("key");
    QTest::newRow("number") << "sleep";
    QTest::newRow("choice") << "choice";
}

// Focus is moved to the save button first, and one notch must change neither the text nor the
// model, nor take the focus. After the box gets focus, the same notch must change both.
void TstSettingsControls::wheelNeedsTheFocus()
{
    QFETCH(QString, key);
    QWidget *box = m_engine->findControlByKey(key);
    SettingsControl *control = SettingsControl::of(box);
    const QString before = control->valueText();
    m_widget->saveButton()->setFocus(Qt::OtherFocusReason);
    QVERIFY(!box->hasFocus());
    wheel(box, -120);
    QCOMPARE(control->valueText(), before);
    QVERIFY(!m_engine->model().isChanged(key));
    QVERIFY(!box->hasFocus()); // the wheel gives no focus either
    box->setFocus(Qt::OtherFocusReason);
    // QTRY_VERIFY polls until its timeout, since focus may only arrive once the window is active.
    QTRY_VERIFY(box->hasFocus());
    wheel(box, -120);
    QVERIFY(control->valueText() != before);
    QVERIFY(m_engine->model().isChanged(key));
}

// A refused save marks the box; the mark goes as soon as the value is acceptable, with no
// second save needed (it once stayed orange, saying the value was kept as it was).
void TstSettingsControls::problemMarkGoesWhenAcceptable()
{
    // "address" is loaded with an unfinished value, so it starts in Attention. Its tool tip is the
    // template's tip, then a newline and a note. Typing an unfinished value and checking makes
    // CheckOptions fail, and the tool tip then says the value cannot be saved. One more digit
    // completes the address: the look turns Changed, the tool tip falls back to the plain template
    // tip, and CheckOptions passes.
    auto *edit = control<AdOptionEdit>("address");
    // The printer's own unfinished address is kept as it is until changed.
    QCOMPARE(edit->look(), ControlLook::Attention);
    QVERIFY(edit->toolTip().startsWith(QStringLiteral("Address of the printer\n")));
    QVERIFY(edit->toolTip().contains(QStringLiteral("kept as it is until you change it")));
    FormRig::type(edit, "10.0.0.");
    {
        // The braces limit the answerer to this one CheckOptions call. It presses the button with
        // this text, so the refused check does not wait on a user.
        ModalAnswerer answerer(ModalAnswerer::pressButton(QStringLiteral("Confirm(0)")));
        QVERIFY(!m_engine->CheckOptions());
    }
    QCOMPARE(edit->look(), ControlLook::Attention);
    QVERIFY(edit->toolTip().contains(QStringLiteral("cannot be saved")));
    // Typing one digit after the trailing dot gives the address its fourth part; no save runs in
    // between.
    QTest::keyClick(edit, Qt::Key_1);
    QCOMPARE(edit->look(), ControlLook::Changed);
    QCOMPARE(edit->toolTip(), QStringLiteral("Address of the printer"));
    QVERIFY(m_engine->CheckOptions());
}

// Four kinds times three rows makes twelve rows, named like "2 right". A left click announces
// once, even with empty text. A right click announces nothing.
void TstSettingsControls::clicksAnnounce_data()
{
    QTest::addColumn<int>("kind"); // 0 combo, 1 edit, 2 spin, 3 label
    QTest::addColumn<QString>("anno");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("announced");
    for (int kind = 0; kind < 4; ++kind) {
        const QByteArray name = QByteArray::number(kind);
        QTest::newRow(name + " left") << kind << "tip" << int(Qt::LeftButton) << 1;
        QTest::newRow(name + " right") << kind << "tip" << int(Qt::RightButton) << 0;
        QTest::newRow(name + " left empty") << kind << "" << int(Qt::LeftButton) << 1;
    }
}

// Each kind has its own setter for the annotation and its own signal, so each branch fills target
// and the spy. The press and release at (5, 5) go straight to the control.
void TstSettingsControls::clicksAnnounce()
{
    QFETCH(int, kind);
    QFETCH(QString, anno);
    QFETCH(int, button);
    QFETCH(int, announced);
    QWidget host;
    QWidget *target = nullptr;
    std::unique_ptr<QSignalSpy> spy;
    if (kind == 0) {
        auto *w = new AdOptionCombobox(&host);
        w->onclickedCombobox(anno);
        spy.reset(new QSignalSpy(w, &AdOptionCombobox::showComment));
        target = w;
    } else if (kind == 1) {
        auto *w = new AdOptionEdit(&host);
        w->onclickedEdit(anno);
        spy.reset(new QSignalSpy(w, &AdOptionEdit::showEditComment));
        target = w;
    } else if (kind == 2) {
        auto *w = new AdoptionSpinBox(&host);
        w->onclickedEdit(anno);
        spy.reset(new QSignalSpy(w, &AdoptionSpinBox::showEditComment));
        target = w;
    } else {
        auto *w = new AdoptionLabel(QStringLiteral("caption"), &host);
        w->onclickedLabel(anno);
        spy.reset(new QSignalSpy(w, &AdoptionLabel::showLabelComment));
        target = w;
    }
    host.show();
    QTest::mousePress(target, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(target, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));
    // A combo box opens its list on a press; close it again.
    if (auto *combo = qobject_cast<QComboBox *>(target)) {
        combo->hidePopup();
    }
    QCOMPARE(spy->count(), announced);
    if (announced > 0) {
        // The first argument of the first emission must be the annotation as set, including the
        // empty one.
        QCOMPARE(spy->at(0).at(0).toString(), anno);
    }
}

// The page's annotated signal must fire once per click, in click order, carrying the tip of the
// clicked cell: first the label's, then the edit's.
void TstSettingsControls::clicksReachThePage()
{
    // Every cell of a page tells its page, which the settings screen hears once.
    AdminSettingsOption page;
    auto *label = new AdoptionLabel(QStringLiteral("caption"), &page);
    label->onclickedLabel(QStringLiteral("caption tip"));
    auto *edit = new AdOptionEdit(&page);
    edit->onclickedEdit(QStringLiteral("edit tip"));
    edit->move(0, 40);
    QSignalSpy spy(&page, &AdminSettingsOption::annotated);
    page.show();
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("caption tip"));
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("edit tip"));
}

// The two kinds differ on null text: the label keeps its earlier "first", while the edit replaces
// it with empty text.
void TstSettingsControls::labelKeepsAnnotationOnEmpty()
{
    AdoptionLabel label;
    label.onclickedLabel(QStringLiteral("first"));
    label.onclickedLabel(QString());
    QCOMPARE(label.annotation(), QStringLiteral("first"));
    AdOptionEdit edit;
    edit.onclickedEdit(QStringLiteral("first"));
    edit.onclickedEdit(QString());
    QCOMPARE(edit.annotation(), QString());
}

// A focus-out for Tab, sent with no click at all, must emit the spin box's tip once.
void TstSettingsControls::tabbingOutOfSpinAnnounces()
{
    AdoptionSpinBox spin;
    spin.onclickedEdit(QStringLiteral("number tip"));
    QSignalSpy spy(&spin, &AdoptionSpinBox::showEditComment);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&spin, &out);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("number tip"));
}

// setReadOnlyLook must install exactly ControlLooks::editReadOnly(). The checks then pin fixed
// fragments of the sheets: a colour in the read-only edit sheet, red text in the changed combo
// sheet, and the image resources used by the spin box and combo sheets.
void TstSettingsControls::looksAreTheirStyleSheets()
{
    AdOptionEdit edit;
    edit.setReadOnlyLook();
    QCOMPARE(edit.styleSheet(), ControlLooks::editReadOnly());
    QVERIFY(ControlLooks::editReadOnly().contains(QStringLiteral("#e9e9ef")));
    QVERIFY(ControlLooks::comboChanged().contains(QStringLiteral("color:red")));
    QVERIFY(ControlLooks::spinNormal().contains(QStringLiteral(":/images/add_top.png")));
    QVERIFY(ControlLooks::comboNormal().contains(QStringLiteral(":/images/add_bottom.png")));
}

// A value that is not among the combo's items, once as a word and once as empty text; the empty
// one is displayed as "(empty)".
void TstSettingsControls::comboOutsideEntryKeepsTheValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a word") << "Batch"
                            << "Batch";
    QTest::newRow("empty") << ""
                           << "(empty)";
}

// addOutsideEntry adds an entry for a value the items lack, with a tool tip giving the reason, and
// returns its index. Worked case: "" is displayed as "(empty)", yet valueText and findValue still
// use the raw "". setValueText returns true when an entry with that value exists, so it can move
// away to "On" and back, and false for "Auto".
void TstSettingsControls::comboOutsideEntryKeepsTheValue()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    AdOptionCombobox combo;
    combo.addItems({"Off", "On"});
    const int index = combo.addOutsideEntry(value, QStringLiteral("must be one of: Off, On"));
    combo.setCurrentIndex(index);
    QCOMPARE(combo.currentText(), shown);
    QCOMPARE(combo.valueText(), value);
    QCOMPARE(combo.findValue(value), index);
    QVERIFY(combo.itemData(index, Qt::ToolTipRole).toString().contains("must be one of"));
    QVERIFY(combo.setValueText(QStringLiteral("On")));
    QCOMPARE(combo.valueText(), QStringLiteral("On"));
    QVERIFY(combo.setValueText(value));
    QCOMPARE(combo.currentIndex(), index);
    QVERIFY(!combo.setValueText(QStringLiteral("Auto"))); // no such entry
}

// A number shows in its item's own form: the step's decimals, or its own without a step; a
// value that is no such number is shown as it is.
void TstSettingsControls::numbersShowTheirOwnForm_data()
{
    // free has no range; half has only a step of 0.5. Worked cases: "3" under step 0.5 gets the
    // step's one decimal, "3.0". "2.50" becomes "2.5". "1.125" is finer than the step and keeps
    // all its decimals. "auto" is no number and stays as it is.
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    const QByteArray free = R"({"key":"k","ctrl":"number"})";
    const QByteArray half = R"({"key":"k","ctrl":"number","range":{"step":0.5}})";
    QTest::newRow("whole, own decimals") << free << "250"
                                         << "250";
    QTest::newRow("fraction, own decimals") << free << "1.125"
                                            << "1.125";
    QTest::newRow("whole, step 0.5") << half << "3"
                                     << "3.0";
    QTest::newRow("step 0.5, its decimals") << half << "2.50"
                                            << "2.5";
    QTest::newRow("finer than the step") << half << "1.125"
                                         << "1.125";
    QTest::newRow("no number") << half << "auto"
                               << "auto";
}

// The item JSON is read into a ControlType, turned into a ValueRule, and the rule decides how
// shownNumber writes the value.
void TstSettingsControls::numbersShowTheirOwnForm()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    ControlType parsed;
    TemplateModel::readOneElement(QJsonDocument::fromJson(item).object(), parsed);
    QCOMPARE(FormControlFactory::shownNumber(ValueRule::forItem(parsed), value), shown);
}

// One row for each control kind that can take the form's drawn style.
void TstSettingsControls::normalLookIsDrawnWithoutStyleSheet_data()
{
    QTest::addColumn<int>("kind"); // 0 combo, 1 edit, 2 spin
    QTest::newRow("combo box") << 0;
    QTest::newRow("line edit") << 1;
    QTest::newRow("spin box") << 2;
}

// The page gets the form palette and FormStyle is installed as the application style. A
// normal-looking control must then carry no style sheet and still show the frame colour and the
// palette's text colour. The changed look must still work through a style sheet that turns the
// text red. Going back to normal must clear that sheet again.
void TstSettingsControls::normalLookIsDrawnWithoutStyleSheet()
{
    QFETCH(int, kind);
    QWidget page;
    // The palette is set on the page before the controls exist, since child widgets inherit their
    // parent's palette.
    page.setPalette(FormStyle::normalPalette(page.palette()));
    FormStyle::install();
    QWidget *widget = nullptr;
    SettingsControl *control = nullptr;
    if (kind == 0) {
        auto *combo = new AdOptionCombobox(&page);
        combo->addItems({"A", "B"});
        widget = combo;
        control = combo;
    } else if (kind == 1) {
        auto *edit = new AdOptionEdit(&page);
        edit->setText(QStringLiteral("text"));
        widget = edit;
        control = edit;
    } else {
        auto *spin = new AdoptionSpinBox(&page);
        spin->setValueText(QStringLiteral("3"));
        widget = spin;
        control = spin;
    }
    control->useFormStyle();
    control->setNormalLook();
    // The fixed size makes the grab predictable. The pixel at (width / 2, 0) lies on the top frame
    // edge.
    widget->setFixedSize(180, 25);
    page.resize(200, 40);
    page.show();
    QVERIFY(widget->styleSheet().isEmpty());
    QVERIFY(page.styleSheet().isEmpty());
    QVERIFY(qobject_cast<FormStyle *>(QApplication::style()) != nullptr);
    // The 1-pixel frame in the form's frame colour along the top edge.
    const QImage shot = widget->grab().toImage();
    QCOMPARE(shot.pixelColor(widget->width() / 2, 0), FormStyle::frameColour());
    // The text in the form's text colour comes from the page's palette.
    QCOMPARE(widget->palette().color(QPalette::Text), FormStyle::textColour());
    // A changed look is still its style sheet, and back to normal none is left.
    control->setChangedLook();
    QVERIFY(!widget->styleSheet().isEmpty());
    // The sheet reaches the control: its text turns red.
    const QImage changed = widget->grab().toImage();
    bool red = false;
    // Scans pixel by pixel and stops at the first strongly red one. The bounds (red above 200,
    // green and blue below 90) accept shades of red, not only pure red.
    for (int y = 0; y < changed.height() && !red; ++y) {
        for (int x = 0; x < changed.width() && !red; ++x) {
            const QColor pixel = changed.pixelColor(x, y);
            red = pixel.red() > 200 && pixel.green() < 90 && pixel.blue() < 90;
        }
    }
    QVERIFY(red);
    control->setNormalLook();
    QVERIFY(widget->styleSheet().isEmpty());
    QCOMPARE(widget->grab().toImage().pixelColor(widget->width() / 2, 0), FormStyle::frameColour());
}

// QTEST_MAIN creates the QApplication the widgets need. The .moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstSettingsControls)
#include "tst_settingscontrols.moc"
