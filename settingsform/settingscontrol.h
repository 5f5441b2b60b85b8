#pragma once

#include "controllook.h"

#include <QString>

class QWidget;

// What every value control of the form (choice, text, number, free entry) shows besides its
// value, whatever its Qt base class: the look that says whether the value is the printer's,
// changed, read-only or has a problem, and the tool tip with the item's tip and the problem.
//
// A control holds no value state of its own: the form model holds the value, whether it is
// changed and its problem, and the form sets what the control shows (showState). What the
// operator does reaches the model through the control's host (ControlHost).
class SettingsControl
{
public:
    // What a control stands for in its row.
    enum class Role { Value, FreeEntry };

    virtual ~SettingsControl() = default;

    // The value the control shows, as the operator entered it (a number without its unit).
    virtual QString valueText() const = 0;
    // Shows a value. False when the control cannot show it (no such choice).
    virtual bool setValueText(const QString &text) = 0;

    // The form model's row the control shows, and what it is there.
    int row() const { return m_row; }
    Role role() const { return m_role; }
    void bind(int row, Role role)
    {
        m_row = row;
        m_role = role;
    }

    // What the form model says of the value: changed by the operator, and why it cannot be
    // kept (empty: it can). `printers` tells a problem of the printer's own value (kept as it is
    // until changed) from one that stops a save.
    void showState(bool changed, const QString &problem, bool printers = false);
    bool isChanged() const { return m_changed; }
    // Whether the value was changed at some time since the printer's value was last taken.
    bool wasChanged() const { return m_wasChanged; }
    // The printer took the value: what it shows is the printer's own again.
    void forgetChange() { m_wasChanged = false; }
    QString problem() const { return m_problem; }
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
    // Draws the normal look with the form's style (FormStyle, installed by the form) and the
    // normal palette instead of a style sheet; a sheet is set only for the other looks.
    void useFormStyle();

    // The settings control behind a widget of the form, or null.
    static SettingsControl *of(QWidget *widget);

protected:
    virtual QWidget *controlWidget() = 0;
    virtual QString sheetFor(ControlLook look) const = 0;
    // The look of the present state; a control may show a state its own way.
    virtual ControlLook lookFor(bool changed, bool hasProblem) const;
    // Tells the host that the operator changed the value.
    void edited();

private:
    void applyLook(ControlLook look);
    void setLookSheet();
    void updateToolTip();

    int m_row = -1;
    Role m_role = Role::Value;
    bool m_changed = false;
    bool m_wasChanged = false;
    bool m_printers = false;
    QString m_problem;
    QString m_tip;
    ControlLook m_look = ControlLook::None;
    bool m_styleDeferred = false;
    bool m_normalFromParent = false;
};
