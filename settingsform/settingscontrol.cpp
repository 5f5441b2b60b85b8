#include "settingscontrol.h"

#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionspinbox.h"

#include "formstyle.h"

#include <QWidget>

void SettingsControl::useFormStyle()
{
    // The application's style draws the normal look of form controls (FormStyle::install), and
    // the normal palette comes from the page, which all its controls inherit: nothing is set on
    // each control.
    FormStyle::install();
    m_normalFromParent = true;
    if (!m_styleDeferred)
        setLookSheet(); // a normal look set before keeps no sheet of its own
}

void SettingsControl::markChanged(bool changed)
{
    m_changed = changed;
    if (changed)
        setChangedLook();
    else
        restLook();
}

void SettingsControl::restLook()
{
    if (!controlWidget()->isEnabled())
        return; // a read-only control keeps its look whatever it shows
    applyLook(m_problem.isEmpty() ? ControlLook::Normal : ControlLook::Attention);
}

void SettingsControl::setProblem(const QString &problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    updateToolTip();
    if (!m_changed)
        restLook();
}

void SettingsControl::setTip(const QString &tip)
{
    m_tip = tip;
    updateToolTip();
}

void SettingsControl::updateToolTip()
{
    QWidget *widget = controlWidget();
    if (m_problem.isEmpty()) {
        widget->setToolTip(m_tip);
        return;
    }
    const QString note =
        QWidget::tr("This value is kept as it is until you change it: %1").arg(m_problem);
    widget->setToolTip(m_tip.isEmpty() ? note : m_tip + QLatin1Char('\n') + note);
}

void SettingsControl::applyLook(ControlLook look)
{
    // Setting a style sheet re-polishes the control; skip it when the look stays the same.
    if (look == m_look)
        return;
    m_look = look;
    if (!m_styleDeferred)
        setLookSheet();
}

void SettingsControl::setStyleDeferred(bool deferred)
{
    if (m_styleDeferred == deferred)
        return;
    m_styleDeferred = deferred;
    if (!deferred)
        setLookSheet();
}

void SettingsControl::setLookSheet()
{
    QWidget *widget = controlWidget();
    if (m_look == ControlLook::Normal && m_normalFromParent) {
        if (!widget->styleSheet().isEmpty())
            widget->setStyleSheet(QString());
        return;
    }
    widget->setStyleSheet(m_look == ControlLook::None ? QString() : sheetFor(m_look));
}

SettingsControl *SettingsControl::of(QWidget *widget)
{
    if (auto *combo = qobject_cast<AdOptionCombobox *>(widget))
        return combo;
    if (auto *edit = qobject_cast<AdOptionEdit *>(widget))
        return edit;
    if (auto *spin = qobject_cast<AdoptionSpinBox *>(widget))
        return spin;
    return nullptr;
}
