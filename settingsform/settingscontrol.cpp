#include "settingscontrol.h"

#include "controlhost.h"

#include <QWidget>

SettingsControl *SettingsControl::of(QWidget *widget)
{
    return dynamic_cast<SettingsControl *>(widget);
}

void SettingsControl::useFormStyle()
{
    // The application's style draws the normal look of form controls, and the normal palette
    // comes from the page, which all its controls inherit: nothing is set on each control.
    m_normalFromParent = true;
    if (!m_styleDeferred)
        setLookSheet(); // a normal look set before keeps no sheet of its own
}

ControlLook SettingsControl::lookFor(bool changed, bool hasProblem) const
{
    if (hasProblem)
        return ControlLook::Attention;
    return changed ? ControlLook::Changed : ControlLook::Normal;
}

void SettingsControl::showState(bool changed, const QString &problem, bool printers)
{
    const bool toolTip = problem != m_problem || printers != m_printers;
    m_changed = changed;
    m_wasChanged = m_wasChanged || changed;
    m_problem = problem;
    m_printers = printers;
    if (toolTip)
        updateToolTip();
    // A read-only control keeps its look whatever it shows.
    if (controlWidget()->isEnabled())
        applyLook(lookFor(changed, !problem.isEmpty()));
}

void SettingsControl::setTip(const QString &tip)
{
    m_tip = tip;
    updateToolTip();
}

void SettingsControl::edited()
{
    QWidget *widget = controlWidget();
    if (ControlHost *host = ControlHost::of(widget))
        host->controlEdited(widget);
}

void SettingsControl::updateToolTip()
{
    QWidget *widget = controlWidget();
    if (m_problem.isEmpty()) {
        widget->setToolTip(m_tip);
        return;
    }
    // The printer's own odd value waits for the operator; anything else must change first.
    const QString note = m_printers ? QWidget::tr("This value is kept as it is until you "
                                                  "change it: %1")
                                          .arg(m_problem)
                                    : QWidget::tr("This value cannot be saved: %1").arg(m_problem);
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
