#pragma once

// What the form tests share: building a form from values and a template as the window does,
// entering values as the operator does, and reading the form back.

#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "widgetengine.h"

#include <QAbstractSpinBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QtTest>

namespace FormRig {

// The window's sequence for one settings read: values, template, generation, pages shown.
inline void generate(WidgetEngine *engine, AdminSettingsWidget *widget, const QString &values,
                     const QString &menu)
{
    engine->analysisSettingsAndDefault(values);
    engine->analysisReadMenu(menu);
    engine->clearOptions();
    engine->setEngineMode(GENERATE_OPTIONS);
    engine->startEngine();
    widget->setSectionList(engine->pageTitleList);
    widget->setPages(&engine->pageWidgetList);
}

template <typename T> T *control(const WidgetEngine *engine, const QString &key)
{
    return qobject_cast<T *>(engine->findControlByKey(key));
}

inline QJsonObject collect(WidgetEngine *engine, bool all)
{
    QJsonObject out;
    engine->getCurrentOptions(out, all);
    return out;
}

// Types `text` into a text or number box as the operator does: everything selected, then the
// keys one by one.
inline void type(QWidget *box, const QString &text)
{
    box->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
        spin->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Picks the entry of a choice box that holds `value`, as a click in its list does.
inline bool choose(AdOptionCombobox *combo, const QString &value)
{
    const int index = combo->findValue(value);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

} // namespace FormRig
