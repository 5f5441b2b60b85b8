// What a screen reader is told of each control: every control that takes the keyboard's focus
// has a name (the caption of its row in the form, the label beside it elsewhere) and a role.
// Read through Qt's accessibility interfaces, which the AT-SPI bridge hands on as they are.

#include "adminsettingswidget.h"
#include "adoptionlabel.h"
#include "connectconfig.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "printerspage.h"
#include "settingsflow.h"
#include "testfolders.h"
#include "tipwidget.h"
#include "widgetengine.h"
#include "windowrig.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QtTest>

using namespace WindowRig;

namespace {

// Focusable controls shown under `root` that a screen reader would meet without a name.
QStringList unnamed(QWidget *root)
{
    QStringList out;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(root) || w->focusPolicy() == Qt::NoFocus || !w->isEnabled())
            continue;
        // The parts of a compound control (a spin box's line edit, a scroll area's viewport)
        // are announced through the control itself.
        if (w->focusProxy() != nullptr)
            continue;
        QWidget *parent = w->parentWidget();
        if (parent != nullptr && parent->focusProxy() == w)
            continue;
        if (w->inherits("QAbstractScrollArea") == false && parent != nullptr &&
            parent->inherits("QAbstractSpinBox"))
            continue;
        if (parent != nullptr && parent->inherits("QComboBox"))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
        const QString name = face != nullptr ? face->text(QAccessible::Name).trimmed() : QString();
        // A combo box's name is its current choice (on Linux whatever name it was given): the
        // label it is the buddy of says what it chooses.
        const bool unlabelledCombo = face != nullptr && w->inherits("QComboBox") &&
                                     face->relations(QAccessible::Label).isEmpty();
        if (face == nullptr || name.isEmpty() || face->role() == QAccessible::NoRole ||
            unlabelledCombo)
            out.append(QStringLiteral("%1 %2 (%3)")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                face != nullptr ? QString::number(face->role()) : QString()));
    }
    return out;
}

} // namespace

class TstAccessibleNames : public QObject
{
    Q_OBJECT

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;

private slots:
    void initTestCase() { QAccessible::setActive(true); }

    void everyFocusableControlIsNamed()
    {
        SimPrinterHost sim;
        std::unique_ptr<ScaledPacer> pacer;
        ModalAnswerer pilot;
        auto window = makeWindow(sim, pacer);
        QVERIFY2(unnamed(window.get()).isEmpty(), qPrintable(unnamed(window.get()).join('\n')));

        emit window->connectPanel()->showConnectConfig();
        QTRY_VERIFY(window->connectionPanel() != nullptr && window->connectionPanel()->isVisible());
        QVERIFY2(unnamed(window->connectionPanel()).isEmpty(),
                 qPrintable(unnamed(window->connectionPanel()).join('\n')));
        emit window->resetMainWidget();

        window->onConnect();
        settle(*window);
        // The printer's information, read-only fields named by their rows' labels.
        QVERIFY(window->printerPanel()->findChild<QLineEdit *>() != nullptr);
        QVERIFY2(unnamed(window->printerPanel()).isEmpty(),
                 qPrintable(unnamed(window->printerPanel()).join('\n')));
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        QWidget *pages = window->settingsPages();
        QVERIFY(pages->isVisible());
        QVERIFY2(unnamed(pages).isEmpty(), qPrintable(unnamed(pages).join('\n')));

        TipWidget tip(window.get());
        tip.setMessage(QStringLiteral("Some paramter not be saved\nDo you want to save ?"),
                       TipKind::SaveChoice);
        tip.show();
        QVERIFY2(unnamed(&tip).isEmpty(), qPrintable(unnamed(&tip).join('\n')));
        tip.close();
    }

    void printersPageControlsAreNamed()
    {
        PrintersPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY2(unnamed(&page).isEmpty(), qPrintable(unnamed(&page).join('\n')));
    }

    // A screen reader chooses a section with its row's toggle action, which selects the row
    // without making it current: the section's page comes all the same.
    void sectionChosenThroughItsRow()
    {
        SimPrinterHost sim;
        std::unique_ptr<ScaledPacer> pacer;
        ModalAnswerer pilot;
        auto window = makeWindow(sim, pacer);
        window->onConnect();
        settle(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        QListWidget *list = window->settingsPages()->sectionList();
        QVERIFY(list->count() > 2);
        QCOMPARE(list->currentRow(), 0);
        QWidget *first = window->settingsPages()->pageArea()->widget();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface *row = nullptr;
        for (int i = 0; i < face->childCount() && row == nullptr; ++i) {
            QAccessibleInterface *child = face->child(i);
            if (child != nullptr && child->text(QAccessible::Name) == list->item(2)->text())
                row = child;
        }
        QVERIFY(row != nullptr && row->actionInterface() != nullptr);
        row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(list->currentRow(), 2);
        QWidget *shown = window->settingsPages()->pageArea()->widget();
        QVERIFY(shown != nullptr && shown != first && shown->isVisible());
    }

    // In the form a control is named by its row's caption, which is its buddy.
    void formControlsCarryTheirCaption()
    {
        SimPrinterHost sim;
        std::unique_ptr<ScaledPacer> pacer;
        ModalAnswerer pilot;
        auto window = makeWindow(sim, pacer);
        window->onConnect();
        settle(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        QWidget *darkness = window->engine()->findControlByKey(QStringLiteral("darkness"));
        QVERIFY(darkness != nullptr);
        const WidgetEngine::RowWidgets *row =
            window->engine()->rowWidgets(QStringLiteral("darkness"));
        QVERIFY(row != nullptr && row->caption != nullptr);
        QCOMPARE(row->caption->buddy(), darkness);
        QCOMPARE(QAccessible::queryAccessibleInterface(darkness)->text(QAccessible::Name),
                 row->caption->text());
    }
};

QTEST_MAIN(TstAccessibleNames)
#include "tst_accessiblenames.moc"
