#pragma once

// What the form tests share: building a form from values and a template as the window does, and
// reading it back.

#include "adminsettingswidget.h"
#include "widgetengine.h"

#include <QJsonObject>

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

} // namespace FormRig
