/*
 * Tests the settings page widget driven by a WidgetEngine. init gives each test a fresh, shown
 * widget that owns its engine, and generate builds pages from a small three-section form. The
 * tests then check the fixed controls, the buttons and their keys, switching pages by list and by
 * wheel, the tips shown on a click, and what happens to pages when a new or empty form is read.
 * cleanup deletes only the widget, which takes the engine with it.
 */
#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "adoptionlabel.h"
#include "adoptionspinbox.h"
#include "widgetengine.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTextEdit>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Three values; only "a" has a default.
const char *const kValues = R"([{"key":"a","val":"1","dflt":"1"},{"key":"b","val":"2"},
    {"key":"c","val":"3"}])";
// One item per section, so pages 0, 1 and 2 hold a, b and c. Item a has a tip, b has an empty tip
// and c has none.
const char *const kTemplate = R"({"template":[
    {"section":"First","params":[{"key":"a","ctrl":"number","label":"A","tip":"tip of a"}]},
    {"section":"Second","params":[{"key":"b","ctrl":"text","label":"B","tip":""}]},
    {"section":"Third","params":[{"key":"c","ctrl":"text","label":"C"}]}]})";

// Sends a vertical wheel step of `delta` straight to `target`; in these tests a negative delta
// turns to the next page.
void wheel(QWidget *target, int delta)
{
    const QPointF at(10, 10);
    const QPointF global(target->mapToGlobal(at.toPoint()));
    QWheelEvent event(at, global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Starts as not accepted, so any acceptance comes from the widget's own handling.
    event.setAccepted(false);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class TstAdminSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void construction();
    void buttonsEmitTheirSignals_data();
    void buttonsEmitTheirSignals();
    void pagesShowOneAtATime();
    void wheelTurnsPages();
    void clicksShowTipInAnnotationBox();
    void emptyReadClearsTheForm();
    void newFormReplacesOldPages();
    void keysRunTheButtons_data();
    void keysRunTheButtons();

private:
    WidgetEngine *m_engine = nullptr;
    AdminSettingsWidget *m_widget = nullptr;

    // Runs one settings read: values and defaults, then the template, then generation in
    // GENERATE_OPTIONS mode. The widget then takes the section titles and the engine's page list.
    void generate(const char *values, const char *menu)
    {
        m_engine->analysisSettingsAndDefault(QString::fromUtf8(values));
        m_engine->analysisReadMenu(QString::fromUtf8(menu));
        m_engine->clearOptions();
        m_engine->setEngineMode(GENERATE_OPTIONS);
        m_engine->startEngine();
        m_widget->setSectionList(m_engine->pageTitleList);
        m_widget->setPages(&m_engine->pageWidgetList);
    }
};

void TstAdminSettings::init()
{
    m_widget = new AdminSettingsWidget;
    // Parented to the widget, so deleting the widget also deletes the engine.
    m_engine = new WidgetEngine(m_widget);
    m_engine->SetadminSetWidget(m_widget);
    m_widget->resize(1024, 690);
    // Shown, because focus, clicks and window activation in the tests need a visible window.
    m_widget->show();
}

void TstAdminSettings::cleanup()
{
    // A test that has already deleted the widget leaves m_widget null, and deleting null does
    // nothing.
    delete m_widget;
    m_widget = nullptr;
    m_engine = nullptr;
}

void TstAdminSettings::construction()
{
    QCOMPARE(m_widget->annotationBox()->toPlainText(), QStringLiteral("No comments"));
    QVERIFY(m_widget->annotationBox()->isReadOnly());
    QVERIFY(m_widget->printTestButton()->isHidden());
    QVERIFY(m_widget->labelPositionButton()->isHidden());
    QVERIFY(m_widget->rfidLabelPositionButton()->isHidden());
    QCOMPARE(m_widget->saveButton()->height(), 24);
    QCOMPARE(m_widget->pageArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The page takes the area's width, so that its columns follow the window.
    QVERIFY(m_widget->pageArea()->widgetResizable());
    m_widget->modelValueLabel()->setText(QStringLiteral("LP-42"));
    QCOMPARE(m_widget->modelValueLabel()->text(), QStringLiteral("LP-42"));
    QVERIFY(m_widget->firmwareValueLabel() != m_widget->portValueLabel());
}

void TstAdminSettings::buttonsEmitTheirSignals_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("save") << "Save" << QByteArray(SIGNAL(saveSettings(bool)));
    QTest::newRow("reset") << "Reset" << QByteArray(SIGNAL(resetSettings()));
    QTest::newRow("read") << "Read Settings" << QByteArray(SIGNAL(refreshSettings()));
    QTest::newRow("import") << "Import" << QByteArray(SIGNAL(importSettings()));
    QTest::newRow("export") << "Export" << QByteArray(SIGNAL(exportSettings()));
    QTest::newRow("print test") << "Print Test" << QByteArray(SIGNAL(printTestSettings()));
    QTest::newRow("label") << "Label positioning" << QByteArray(SIGNAL(lablePositionSettings()));
    QTest::newRow("rfid") << "RFID Label positioning"
                          << QByteArray(SIGNAL(RFIDLablePositionSettings()));
}

void TstAdminSettings::buttonsEmitTheirSignals()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, signal);
    QSignalSpy spy(m_widget, signal.constData());
    QPushButton *target = nullptr;
    // Finds the button by its visible text, so renaming a button breaks its row; if two buttons
    // share a text, the last one found is used.
    for (QPushButton *b : m_widget->findChildren<QPushButton *>()) {
        if (b->text() == button) {
            target = b;
        }
    }
    QVERIFY(target != nullptr);
    target->click();
    QCOMPARE(spy.count(), 1);
    if (button == QLatin1String("Save")) {
        QCOMPARE(spy.at(0).at(0).toBool(), false); // Save always asks for changed values only
    }
}

void TstAdminSettings::keysRunTheButtons_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<bool>("fromField"); // pressed while a text field of the page has focus
    QTest::newRow("save") << QKeySequence(QKeySequence::Save)
                          << QByteArray(SIGNAL(saveSettings(bool))) << false;
    QTest::newRow("read") << QKeySequence(QKeySequence::Refresh)
                          << QByteArray(SIGNAL(refreshSettings())) << false;
    QTest::newRow("import") << QKeySequence(QKeySequence::Open)
                            << QByteArray(SIGNAL(importSettings())) << false;
    // Written out, because export has no standard key sequence.
    QTest::newRow("export") << QKeySequence(Qt::CTRL | Qt::Key_E)
                            << QByteArray(SIGNAL(exportSettings())) << false;
    // A text field takes Ctrl+E for "end of line" on X11: the page's key wins.
    QTest::newRow("export from a text field")
        << QKeySequence(Qt::CTRL | Qt::Key_E) << QByteArray(SIGNAL(exportSettings())) << true;
    QTest::newRow("save from a text field")
        << QKeySequence(QKeySequence::Save) << QByteArray(SIGNAL(saveSettings(bool))) << true;
}

// The settings page answers the usual keys of a document window while it is shown.
void TstAdminSettings::keysRunTheButtons()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QByteArray, signal);
    // Saving, reading and the files work on a form that has been read.
    generate(kValues, kTemplate);
    // Window shortcuts only fire in the active window, so the test waits until the window is
    // exposed and then active.
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));
    m_widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_widget));
    QFETCH(bool, fromField);
    QSignalSpy spy(m_widget, signal.constData());
    QWidget *target = m_widget;
    if (fromField) {
        // Takes the first line edit found anywhere under the widget, which may sit inside another
        // control such as a spin box.
        auto *field = m_widget->findChild<QLineEdit *>();
        QVERIFY(field != nullptr);
        field->setFocus();
        // Focus arrives through events, so this polls instead of checking once.
        QTRY_VERIFY(field->hasFocus());
        target = field;
    }
    QTest::keySequence(target, keys);
    // A button's shortcut clicks it the way a pressed button looks: a moment later.
    QTRY_COMPARE(spy.count(), 1);
    // Reset has no key: a slip of the fingers must not restore the defaults.
    QVERIFY(m_widget->resetButton()->shortcut().isEmpty());
}

void TstAdminSettings::pagesShowOneAtATime()
{
    generate(kValues, kTemplate);
    QCOMPARE(m_widget->sectionList()->count(), 3);
    QCOMPARE(m_widget->sectionList()->currentRow(), 0);
    // The first section is selected at once and its page fills the area.
    QCOMPARE(m_widget->pageArea()->widget(), m_engine->pageWidgetList.at(0));
    m_widget->setAnnotation(QStringLiteral("something"));
    m_widget->sectionList()->setCurrentRow(2);
    QCOMPARE(m_widget->pageArea()->widget(), m_engine->pageWidgetList.at(2));
    // Changing page puts the annotation back to "No comments".
    QCOMPARE(m_widget->annotationBox()->toPlainText(), QStringLiteral("No comments"));
    // The page shown before is kept, hidden and outside this widget (which would restyle
    // it), for a later visit; it goes with this widget.
    QPointer<AdminSettingsOption> first = m_engine->pageWidgetList.at(0);
    QVERIFY(first->isHidden());
    QVERIFY(first->parent() == nullptr);
    m_widget->sectionList()->setCurrentRow(0);
    QCOMPARE(m_widget->pageArea()->widget(), m_engine->pageWidgetList.at(0));
    // Row 1 is chosen so that page 0 is hidden and parentless when the widget is deleted; the
    // check below then shows that hidden pages are deleted with it.
    m_widget->sectionList()->setCurrentRow(1);
    delete m_widget;
    m_widget = nullptr;
    QVERIFY(first.isNull());
}

void TstAdminSettings::wheelTurnsPages()
{
    generate(kValues, kTemplate);
    QSignalSpy top(m_widget, &AdminSettingsWidget::sig_TopReached);
    QSignalSpy bottom(m_widget, &AdminSettingsWidget::sig_BottomReached);
    wheel(m_widget, -120); // towards the user: next page
    QCOMPARE(m_widget->sectionList()->currentRow(), 1);
    wheel(m_widget, -120);
    QCOMPARE(m_widget->sectionList()->currentRow(), 2);
    // One bottom signal for each forward turn (0→1 and 1→2); the turn refused on the last page
    // adds none.
    QCOMPARE(bottom.count(), 2);
    wheel(m_widget, -120); // last page: ignored, passed on
    QCOMPARE(m_widget->sectionList()->currentRow(), 2);
    QCOMPARE(bottom.count(), 2);
    wheel(m_widget, 120);
    QCOMPARE(m_widget->sectionList()->currentRow(), 1);
    wheel(m_widget, 120);
    wheel(m_widget, 120); // first page: signal, but it stays on row 0
    // The three upward turns are 2→1, 1→0 and one refused on row 0, and each one emits, so the top
    // signal counts 3.
    QCOMPARE(top.count(), 3);
    QCOMPARE(m_widget->sectionList()->currentRow(), 0);
    QCOMPARE(m_widget->pageArea()->widget(), m_engine->pageWidgetList.at(0));
}

void TstAdminSettings::clicksShowTipInAnnotationBox()
{
    generate(kValues, kTemplate);
    auto *spin = m_engine->pageWidgetList.at(0)->findChild<AdoptionSpinBox *>();
    QVERIFY(spin != nullptr);
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(m_widget->annotationBox()->toPlainText(), QStringLiteral("tip of a"));
    // A caption shows its tip too; a control whose tip is empty shows "No comments".
    m_widget->sectionList()->setCurrentRow(1);
    auto *edit = m_engine->findControlByKey(QStringLiteral("b"));
    QVERIFY(edit != nullptr);
    // Set first because switching pages also writes "No comments"; the check below can then only
    // pass if the click wrote it.
    m_widget->setAnnotation(QStringLiteral("before"));
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(m_widget->annotationBox()->toPlainText(), QStringLiteral("No comments"));
}

void TstAdminSettings::emptyReadClearsTheForm()
{
    generate(kValues, kTemplate);
    QVERIFY(m_widget->saveButton()->isEnabled());
    // A guarded pointer, so the page's deletion can be seen later.
    QPointer<QWidget> shown = m_widget->pageArea()->widget();
    // A read that gives no pages: the earlier printer's sections and page go, and what needs
    // a form cannot be pressed.
    generate(kValues, R"({"template":[]})");
    QCOMPARE(m_widget->sectionList()->count(), 0);
    QVERIFY(m_widget->pageArea()->widget() == nullptr);
    // Polled, because the old page may be deleted a moment later rather than at once.
    QTRY_VERIFY(shown.isNull());
    QVERIFY(!m_widget->saveButton()->isEnabled());
    QVERIFY(!m_widget->exportButton()->isEnabled());
    QVERIFY(!m_widget->importButton()->isEnabled());
    // Read and Reset stay usable without a form, so the operator can read again or restore the
    // defaults.
    QVERIFY(m_widget->readButton()->isEnabled());
    QVERIFY(m_widget->resetButton()->isEnabled());
    // The next good read brings them back.
    generate(kValues, kTemplate);
    QCOMPARE(m_widget->sectionList()->count(), 3);
    QVERIFY(m_widget->saveButton()->isEnabled() && m_widget->exportButton()->isEnabled());
}

void TstAdminSettings::newFormReplacesOldPages()
{
    generate(kValues, kTemplate);
    // Page 1 is hidden at this point, so this checks that pages that are not shown are deleted
    // too.
    QPointer<AdminSettingsOption> old = m_engine->pageWidgetList.at(1);
    generate(kValues, kTemplate);
    QCOMPARE(m_widget->pageArea()->widget(), m_engine->pageWidgetList.at(0));
    QTRY_VERIFY(old.isNull()); // pages of the earlier form are deleted
    QCOMPARE(m_widget->sectionList()->count(), 3);
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TstAdminSettings)
#include "tst_adminsettings.moc"
