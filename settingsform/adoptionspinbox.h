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
    bool equalsReference(double value) const;

    QString m_referenceText;
    double m_referenceNumber = 0;
    bool m_changed = false;
    QString m_annotation;
    ControlLook m_look = ControlLook::None;
};
