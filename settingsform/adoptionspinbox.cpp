#include "adoptionspinbox.h"

#include "controlhost.h"
#include "controllooks.h"
#include "valuerule.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

AdoptionSpinBox::AdoptionSpinBox(QWidget *parent) : QAbstractSpinBox(parent)
{
    // Every change of the text reaches the host; the form ignores the ones it makes itself.
    connect(lineEdit(), &QLineEdit::textChanged, this, &AdoptionSpinBox::onchangeEdittext);
    // Clicked, tabbed into, never focused by a turn of the wheel (see wheelEvent).
    setFocusPolicy(Qt::StrongFocus);
    // An empty value still shows as something.
    lineEdit()->setPlaceholderText(tr("(empty)"));
}

QString AdoptionSpinBox::sheetFor(ControlLook look) const
{
    switch (look) {
    case ControlLook::Changed:
        return ControlLooks::spinChanged();
    case ControlLook::ReadOnly:
        return ControlLooks::spinReadOnly();
    case ControlLook::Attention:
        return ControlLooks::spinAttention();
    default:
        return ControlLooks::spinNormal();
    }
}

ControlLook AdoptionSpinBox::lookFor(bool changed, bool hasProblem) const
{
    // A number changed and set back to the printer's shows the grey look: the operator has
    // been there.
    if (!changed && !hasProblem && wasChanged())
        return ControlLook::ReadOnly;
    return SettingsControl::lookFor(changed, hasProblem);
}

void AdoptionSpinBox::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void AdoptionSpinBox::setSuffix(const QString &suffix)
{
    const QString value = valueText();
    m_suffix = suffix;
    setValueText(value);
}

QString AdoptionSpinBox::valueText() const
{
    // The text without the unit after it; what the operator typed is the value, whatever it is.
    QString text = lineEdit()->text();
    if (!m_suffix.isEmpty() && text.endsWith(m_suffix))
        text.chop(m_suffix.size());
    return text;
}

bool AdoptionSpinBox::setValueText(const QString &text)
{
    // An empty value shows the box's "(empty)" rather than a unit alone.
    const QString shown = text.isEmpty() ? text : text + m_suffix;
    if (lineEdit()->text() != shown)
        lineEdit()->setText(shown);
    return true;
}

QAbstractSpinBox::StepEnabled AdoptionSpinBox::stepEnabled() const
{
    if (isReadOnly() || !isEnabled())
        return StepNone;
    double value = 0;
    if (!ValueRule::readNumber(valueText().trimmed(), &value))
        return StepUpEnabled | StepDownEnabled; // a step starts from a bound
    StepEnabled enabled = StepNone;
    if (value < m_maximum)
        enabled |= StepUpEnabled;
    if (value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

void AdoptionSpinBox::stepBy(int steps)
{
    double value = 0;
    const bool number = ValueRule::readNumber(valueText().trimmed(), &value);
    if (!number) {
        // Nothing to step from (empty, not a number): the bound the step goes away from.
        value = steps > 0 ? qMax(m_minimum, qMin(0.0, m_maximum)) : qMin(m_maximum, 0.0);
        value = qBound(m_minimum, value, m_maximum);
    } else {
        value = qBound(m_minimum, value + steps * m_step, m_maximum);
    }
    setValueText(ValueRule::formatNumber(value, m_decimals, m_writtenStep));
    lineEdit()->selectAll();
}

void AdoptionSpinBox::onchangeEdittext(const QString &text)
{
    Q_UNUSED(text);
    edited();
    emit valueChangeSiganl();
}

void AdoptionSpinBox::onclickedEdit(const QString &anno)
{
    m_annotation = anno;
}

void AdoptionSpinBox::toolsEdit(const QString &text)
{
    emit showEditComment(text);
    if (ControlHost *host = ControlHost::of(this))
        host->announce(text);
}

void AdoptionSpinBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit ClickedEdit(m_annotation);
        toolsEdit(m_annotation);
    }
    QAbstractSpinBox::mousePressEvent(event);
}

void AdoptionSpinBox::focusOutEvent(QFocusEvent *event)
{
    // Tabbing away from a number shows its tip as well.
    emit ClickedEdit(m_annotation);
    toolsEdit(m_annotation);
    showUnit();
    QAbstractSpinBox::focusOutEvent(event);
}

void AdoptionSpinBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        showUnit();
    QAbstractSpinBox::keyPressEvent(event);
}

void AdoptionSpinBox::showUnit()
{
    // An entry typed over the unit gets it back once it is complete; the value stays as typed.
    setValueText(valueText());
}

void AdoptionSpinBox::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QAbstractSpinBox::wheelEvent(event);
}
