#pragma once

#include "controllook.h"

#include <QString>

class QWidget;

// What the form engine needs of every value control (choice, text, number), whatever its Qt
// base class: the value as text, the printer's value as the reference, the changed mark and the
// look that goes with it.
//
// The mark is the operator's alone: it is set only by an edit that moves the value away from
// the reference, so a value the printer reported in an odd form is shown as it is, marked for
// attention, and never counts as changed.
class SettingsControl
{
public:
    virtual ~SettingsControl() = default;

    // The value the control holds, as it would be written.
    virtual QString valueText() const = 0;
    // Shows a value; false when the control cannot show it (no such choice).
    virtual bool setValueText(const QString &text) = 0;
    // A value that was written becomes the reference: the printer holds it now.
    virtual void acceptValue(const QString &written) = 0;

    QString referenceText() const { return m_referenceText; }
    void setReferenceText(const QString &text) { m_referenceText = text; }
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    // Sets the mark and the look that goes with it (the attention look for an unchanged value
    // that has a problem).
    void markChanged(bool changed);

    // Why the present value is not acceptable, or empty. An unchanged control with a problem
    // shows the attention look and says why in its tool tip.
    QString problem() const { return m_problem; }
    void setProblem(const QString &problem);
    // The item's tip, shown as the tool tip in front of any problem.
    void setTip(const QString &tip);

    void setNormalLook() { applyLook(ControlLook::Normal); }
    void setChangedLook() { applyLook(ControlLook::Changed); }
    void setReadOnlyLook() { applyLook(ControlLook::ReadOnly); }
    void setAttentionLook() { applyLook(ControlLook::Attention); }
    ControlLook look() const { return m_look; }
    // While deferred, a look is only recorded; the style sheet is set once deferring ends (the
    // form styles a page when it is first shown, not every page up front).
    void setStyleDeferred(bool deferred);
    // Draws the normal look with the form's style (FormStyle) and the normal palette instead
    // of a style sheet; a sheet is set only for the other looks.
    void useFormStyle();

    // The settings control behind a widget of the form, or null.
    static SettingsControl *of(QWidget *widget);

protected:
    virtual QWidget *controlWidget() = 0;
    virtual QString sheetFor(ControlLook look) const = 0;
    // The look of an unchanged, enabled control: normal, or attention when it has a problem.
    void restLook();

private:
    void applyLook(ControlLook look);
    void setLookSheet();
    void updateToolTip();

    QString m_referenceText;
    bool m_changed = false;
    QString m_problem;
    QString m_tip;
    ControlLook m_look = ControlLook::None;
    bool m_styleDeferred = false;
    bool m_normalFromParent = false;
};
