#pragma once

#include "controllook.h"

#include <QDoubleSpinBox>

// The value control of a "number" item. It keeps the printer's value as a number and as the
// text the box displays for it (suffix included). Whether the value changed is decided on the
// number, rounded to the box's decimals, so a different spelling of the same value ("3" and
// "3.00 mm") never counts as a change. A left click or leaving the box announces the tip.
class AdoptionSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit AdoptionSpinBox(QWidget *parent = nullptr);

    QString referenceText() const { return m_referenceText; }
    void setReferenceText(const QString &text) { m_referenceText = text; }
    double referenceNumber() const { return m_referenceNumber; }
    void setReferenceNumber(double number) { m_referenceNumber = number; }
    // Takes the box's present value as the reference (number and displayed text).
    void takeValueAsReference();
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    QString annotation() const { return m_annotation; }

    void setNormalLook();
    void setChangedLook();
    void setReadOnlyLook();
    ControlLook look() const { return m_look; }
    // While deferred, a look is only recorded; the style sheet is set once deferring ends (the
    // form styles a page when it is first shown, not every page up front).
    void setStyleDeferred(bool deferred);
    // The normal look comes from an ancestor's style sheet (the form page's), so the control
    // needs a sheet of its own only for the changed and read-only looks.
    void setNormalLookFromParent(bool fromParent) { m_normalFromParent = fromParent; }

signals:
    void ClickedEdit(const QString &tools);
    void showEditComment(const QString &text);
    void valueChangeSiganl();

public slots:
    void onclickedEdit(const QString &anno);
    void toolsEdit(const QString &text);
    void onchangeEdittext(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyLook(ControlLook look);
    void setLookSheet();
    bool equalsReference(double value) const;

    QString m_referenceText;
    double m_referenceNumber = 0;
    bool m_changed = false;
    QString m_annotation;
    ControlLook m_look = ControlLook::None;
    bool m_styleDeferred = false;
    bool m_normalFromParent = false;
};
