// The settings pages against the items' defaults, and the search: per-page counts of settings
// that differ from their default, the "Only changed from default" filter, restoring one
// default as an operator edit, and finding a setting on any page.

#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionlabel.h"
#include "adoptionspinbox.h"
#include "widgetengine.h"

#include <QAction>
#include <QCheckBox>
#include <QCompleter>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QtTest>

#include <memory>

namespace {

const char *const kValues = R"([
    {"key":"length","val":"40.0","dflt":"40"},
    {"key":"mode","val":"Mark","dflt":"Gap"},
    {"key":"markOffset","val":"2","dflt":"0"},
    {"key":"gapSize","val":"3","dflt":"3"},
    {"key":"name","val":"Shelf","dflt":""},
    {"key":"counter","val":"17","dflt":"0"},
    {"key":"address","val":"10.0.0.5","dflt":"10.0.0.5"},
    {"key":"dhcp","val":"On","dflt":"On"},
    {"key":"timeout","val":"30"}])";
const char *const kMenu = R"({"template":[
 {"section":"Media","params":[
  {"key":"length","ctrl":"number","label":"Label length","range":{"min":5,"max":100,"step":0.1}},
  {"key":"mode","ctrl":"select","label":"Sensor","option":["Gap","Mark"],
   "children":{"Mark":[{"key":"markOffset","ctrl":"number","label":"Mark offset",
                        "range":{"min":0,"max":5,"step":1}}],
               "Gap":[{"key":"gapSize","ctrl":"number","label":"Gap size",
                       "range":{"min":0,"max":9,"step":1}}]}},
  {"key":"name","ctrl":"text","label":"Media name"},
  {"key":"counter","ctrl":"number","label":"Counter","rw":"r"}
 ]},
 {"section":"Network","params":[
  {"key":"address","ctrl":"ipv4","label":"Address"},
  {"key":"dhcp","ctrl":"select","label":"DHCP","option":["On","Off"]},
  {"key":"timeout","ctrl":"number","label":"Time-out"}
 ]}]})";

} // namespace

class TstFormCompare : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AdminSettingsWidget> m_widget;
    WidgetEngine *m_engine = nullptr;

    QWidget *control(const char *key) const
    {
        return m_engine->findControlByKey(QString::fromLatin1(key));
    }
    const WidgetEngine::RowWidgets *item(const char *key) const
    {
        return m_engine->rowWidgets(QString::fromLatin1(key));
    }
    QStringList sections() const
    {
        QStringList texts;
        for (int r = 0; r < m_widget->sectionList()->count(); ++r)
            texts.append(m_widget->sectionList()->item(r)->text());
        return texts;
    }
    void restore(const char *key, bool *enabled = nullptr)
    {
        const WidgetEngine::RowWidgets *row = item(key);
        QVERIFY(row != nullptr);
        std::unique_ptr<QMenu> menu(
            m_widget->rowMenu(m_engine->pageWidget(row->page), row->gridRow));
        QVERIFY(menu != nullptr);
        QAction *action = menu->actions().value(0);
        QCOMPARE(action->text(), QString("Restore default"));
        if (enabled)
            *enabled = action->isEnabled();
        if (action->isEnabled())
            action->trigger();
    }

private slots:
    void init()
    {
        m_widget = std::make_unique<AdminSettingsWidget>();
        m_engine = new WidgetEngine(m_widget.get());
        m_engine->SetadminSetWidget(m_widget.get());
        m_engine->analysisSettingsAndDefault(QString::fromLatin1(kValues));
        m_engine->analysisReadMenu(QString::fromLatin1(kMenu));
        m_engine->clearOptions();
        m_engine->setEngineMode(GENERATE_OPTIONS);
        m_engine->startEngine();
        m_widget->setSectionList(m_engine->pageTitleList);
        m_widget->setPages(&m_engine->pageWidgetList);
        m_widget->resize(1200, 700);
        m_widget->show();
    }
    void cleanup() { m_widget.reset(); }

    // "length" is its default as a number at one decimal; the hidden gap size, the read-only
    // counter and the time-out without a default never count.
    void countsFollowTheDefaults()
    {
        QCOMPARE(sections(), (QStringList{"Media (3)", "Network"}));
        // An edit on the page shown recounts it; a value edited back counts no more.
        auto *name = qobject_cast<AdOptionEdit *>(control("name"));
        name->setText(QString());
        QCOMPARE(sections().value(0), QString("Media (2)"));
        auto *length = qobject_cast<AdoptionSpinBox *>(control("length"));
        length->setValueText(QStringLiteral("41"));
        QCOMPARE(sections().value(0), QString("Media (3)"));
    }

    void filterHidesRowsAtTheirDefault()
    {
        m_widget->onlyChangedBox()->setChecked(true);
        for (const char *key : {"length", "address", "dhcp", "timeout", "counter"})
            QVERIFY2(control(key)->isHidden(), key);
        for (const char *key : {"mode", "markOffset", "name"})
            QVERIFY2(!control(key)->isHidden(), key);
        QVERIFY(item("length")->caption->isHidden());
        // The gap size belongs to the other choice: hidden whatever the filter says.
        QVERIFY(control("gapSize")->isHidden());
        // Filtered rows are only out of view: an export still holds them (and the hidden
        // choice's rows), an edit still saves.
        QJsonObject all;
        m_engine->getCurrentOptions(all, true);
        QCOMPARE(all.value("address").toString(), QString("10.0.0.5"));
        QVERIFY(all.contains("gapSize"));
        qobject_cast<AdOptionCombobox *>(control("dhcp"))->setCurrentIndex(1);
        QJsonObject changed;
        m_engine->getCurrentOptions(changed, false);
        QCOMPARE(changed, (QJsonObject{{"dhcp", "Off"}}));

        m_widget->onlyChangedBox()->setChecked(false);
        QVERIFY(!control("address")->isHidden());
        QVERIFY(control("gapSize")->isHidden());
    }

    // Restoring is an edit like any other: the control shows the default, is marked, and
    // only a save writes it.
    void restoreDefaultIsAnOperatorEdit_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("section");
        QTest::newRow("number") << QByteArray("markOffset") << "0"
                                << "Media (2)";
        // The other choice hides the mark offset and shows the gap size, at its default.
        QTest::newRow("select") << QByteArray("mode") << "Gap"
                                << "Media (1)";
        QTest::newRow("text") << QByteArray("name") << ""
                              << "Media (2)";
    }
    void restoreDefaultIsAnOperatorEdit()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, written);
        QFETCH(QString, section);
        bool enabled = false;
        restore(key.constData(), &enabled);
        QVERIFY(enabled);
        QVERIFY(!m_engine->model().differsFromDefault(QString::fromLatin1(key)));
        QVERIFY(SettingsControl::of(control(key.constData()))->isChanged());
        QJsonObject changed;
        m_engine->getCurrentOptions(changed, false);
        QCOMPARE(changed.value(QString::fromLatin1(key)).toString(), written);
        QCOMPARE(sections().value(0), section);
    }

    void nothingToRestore_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("at its default") << QByteArray("address");
        QTest::newRow("equal as a number") << QByteArray("length");
        QTest::newRow("read-only") << QByteArray("counter");
        QTest::newRow("no default") << QByteArray("timeout");
    }
    void nothingToRestore()
    {
        QFETCH(QByteArray, key);
        bool enabled = true;
        restore(key.constData(), &enabled);
        QVERIFY(!enabled);
        QJsonObject changed;
        m_engine->getCurrentOptions(changed, false);
        QVERIFY(changed.isEmpty());
    }

    void searchGoesToTheSetting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("page");
        QTest::newRow("caption") << "time-OUT" << QByteArray("timeout") << 1;
        QTest::newRow("key") << "dhcp" << QByteArray("dhcp") << 1;
        QTest::newRow("completer entry")
            << "Mark offset - Media" << QByteArray("markOffset") << 0;
        // A setting of the other choice: its parent is where it can be brought into view.
        QTest::newRow("hidden child") << "gap size" << QByteArray("mode") << 0;
    }
    void searchGoesToTheSetting()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, key);
        QFETCH(int, page);
        m_widget->sectionList()->setCurrentRow(page == 0 ? 1 : 0);
        QVERIFY(m_widget->findSetting(text));
        QCOMPARE(m_widget->sectionList()->currentRow(), page);
        QCOMPARE(m_widget->focusWidget(), control(key.constData()));
    }

    // The operator types and presses Enter.
    void searchFieldGoesOnEnter()
    {
        QLineEdit *field = m_widget->searchField();
        field->setFocus();
        QTest::keyClicks(field, "DHCP");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(m_widget->sectionList()->currentRow(), 1);
        QCOMPARE(m_widget->focusWidget(), control("dhcp"));
    }

    void searchFindsWhatTheFilterHid()
    {
        m_widget->onlyChangedBox()->setChecked(true);
        QVERIFY(m_widget->findSetting("Address"));
        QVERIFY(!m_widget->onlyChangedBox()->isChecked());
        QVERIFY(!control("address")->isHidden());
        QCOMPARE(m_widget->focusWidget(), control("address"));
        QVERIFY(!m_widget->findSetting("no such setting"));
    }

    // Suggestions read as the form does, caption and page; the key is in the tool tip.
    void completerListsEverySetting()
    {
        QAbstractItemModel *model = m_widget->searchCompleter()->model();
        QCOMPARE(model->rowCount(), 9);
        QCOMPARE(model->index(0, 0).data().toString(), QString("Label length - Media"));
        QCOMPARE(model->index(0, 0).data(Qt::ToolTipRole).toString(), QString("length"));
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString key = model->index(r, 0).data(Qt::ToolTipRole).toString();
            QVERIFY2(!model->index(r, 0).data().toString().contains("(" + key + ")"),
                     qPrintable(model->index(r, 0).data().toString()));
        }
        // A suggestion chosen goes to its row.
        QVERIFY(m_widget->findSetting(model->index(0, 0).data().toString()));
        QCOMPARE(m_widget->focusWidget(), control("length"));
    }

    // Two settings that read alike are told apart by their keys.
    void alikeSuggestionsNameTheirKeys()
    {
        QList<FormPagesSource::FoundItem> found{{"a", "Speed", "Print", 0, 1},
                                                {"b", "Speed", "Print", 0, 2},
                                                {"c", "Speed", "Media", 1, 1},
                                                {"d", "", "Media", 1, 2}};
        QCOMPARE(
            AdminSettingsWidget::searchEntries(found),
            QStringList({"Speed (a) - Print", "Speed (b) - Print", "Speed - Media", "d - Media"}));
    }

    // The row a search went to is marked for a moment, across its page.
    void foundRowIsMarked()
    {
        QVERIFY(m_widget->findSetting("DHCP"));
        QWidget *mark = m_widget->foundMark();
        QVERIFY(mark != nullptr);
        QWidget *target = control("dhcp");
        QCOMPARE(mark->parentWidget(), target->parentWidget());
        QVERIFY(mark->isVisible());
        QVERIFY(mark->geometry().contains(QRect(mark->x(), target->y(), 1, target->height())));
        QCOMPARE(mark->width(), target->parentWidget()->width());
        QTRY_VERIFY_WITH_TIMEOUT(!mark->isVisible(), AdminSettingsWidget::FoundMarkMs + 2000);
    }
};

QTEST_MAIN(TstFormCompare)
#include "tst_formcompare.moc"
