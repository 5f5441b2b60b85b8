#include "adoptionspinbox.h"

#include "controllooks.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QtMath>

#include <cmath>

AdoptionSpinBox::AdoptionSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    connect(this, &AdoptionSpinBox::ClickedEdit, this, &AdoptionSpinBox::toolsEdit);
    // textChanged carries the displayed text, as the old valueChanged(QString) did.
    connect(this, &QDoubleSpinBox::textChanged, this, &AdoptionSpinBox::onchangeEdittext);
}

void AdoptionSpinBox::takeValueAsReference()
{
    m_referenceNumber = value();
    m_referenceText = text();
}

void AdoptionSpinBox::setNormalLook()
{
    applyLook(ControlLook::Normal);
}

void AdoptionSpinBox::setChangedLook()
{
    applyLook(ControlLook::Changed);
}

void AdoptionSpinBox::setReadOnlyLook()
{
    applyLook(ControlLook::ReadOnly);
}

void AdoptionSpinBox::applyLook(ControlLook look)
{
    // Setting a style sheet re-polishes the control; skip it when the look stays the same.
    if (look == m_look) {
        return;
    }
    m_look = look;
    if (!m_styleDeferred) {
        setLookSheet();
    }
}

void AdoptionSpinBox::setStyleDeferred(bool deferred)
{
    if (m_styleDeferred == deferred) {
        return;
    }
    m_styleDeferred = deferred;
    if (!deferred) {
        setLookSheet();
    }
}

void AdoptionSpinBox::setLookSheet()
{
    switch (m_look) {
    case ControlLook::Normal:
        if (!m_normalFromParent) {
            setStyleSheet(ControlLooks::spinNormal());
        } else if (!styleSheet().isEmpty()) {
            setStyleSheet(QString());
        }
        break;
    case ControlLook::Changed:
        setStyleSheet(ControlLooks::spinChanged());
        break;
    case ControlLook::ReadOnly:
        setStyleSheet(ControlLooks::spinReadOnly());
        break;
    case ControlLook::None:
        setStyleSheet(QString());
        break;
    }
}

bool AdoptionSpinBox::equalsReference(double number) const
{
    const double scale = std::pow(10.0, decimals());
    return std::llround(number * scale) == std::llround(m_referenceNumber * scale);
}

void AdoptionSpinBox::onchangeEdittext(const QString &text)
{
    // The value follows the text whenever the text is acceptable; an unfinished entry keeps
    // the last value, so it is judged by that.
    if (text == m_referenceText || equalsReference(value())) {
        // Back at the printer's value: the grey look, as a number the operator has visited.
        setReadOnlyLook();
        m_changed = false;
    } else {
        setChangedLook();
        m_changed = true;
    }
    emit valueChangeSiganl();
}

void AdoptionSpinBox::onclickedEdit(const QString &anno)
{
    m_annotation = anno;
}

void AdoptionSpinBox::toolsEdit(const QString &text)
{
    emit showEditComment(text);
}

void AdoptionSpinBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit ClickedEdit(m_annotation);
    }
    QDoubleSpinBox::mousePressEvent(event);
}

void AdoptionSpinBox::focusOutEvent(QFocusEvent *event)
{
    emit ClickedEdit(m_annotation);
    QDoubleSpinBox::focusOutEvent(event);
}
