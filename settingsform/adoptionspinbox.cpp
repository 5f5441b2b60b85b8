#include "adoptionspinbox.h"

#include "controllooks.h"
#include "templatemodel.h"
#include "valuerule.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <cmath>

AdoptionSpinBox::AdoptionSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    connect(this, &AdoptionSpinBox::ClickedEdit, this, &AdoptionSpinBox::toolsEdit);
    // The box's textChanged follows changes of the value (typed or set); the editor's follows
    // every key, so that an entry that keeps the value (replacing the printer's odd text with
    // the number behind it) is not missed.
    connect(this, &QDoubleSpinBox::textChanged, this, &AdoptionSpinBox::onchangeEdittext);
    connect(lineEdit(), &QLineEdit::textChanged, this, &AdoptionSpinBox::updateMark);
    connect(this, &QAbstractSpinBox::editingFinished, this, &AdoptionSpinBox::valueCommitted);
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

void AdoptionSpinBox::takeValueAsReference()
{
    m_referenceNumber = value();
    m_referenceIsNumber = true;
    setReferenceText(text());
}

void AdoptionSpinBox::showOutsideValue(const QString &text)
{
    m_outsideText = text;
    m_outsideShown = true;
    // The number behind the shown text: the printer's, where it is one, kept within bounds, so
    // that a first step starts from it.
    double number = 0;
    if (!ValueRule::readNumber(text, &number))
        number = qBound(minimum(), 0.0, maximum());
    {
        const QSignalBlocker blocker(this);
        setValue(number);
    }
    m_referenceIsNumber = false;
    setReferenceText(outsideDisplay());
    lineEdit()->setText(outsideDisplay());
    // The box refreshes its editor with the editor's signals blocked: judge the text here.
    updateMark(lineEdit()->text());
}

QString AdoptionSpinBox::valueText() const
{
    if (m_outsideShown)
        return m_outsideText;
    if (cleanText().isEmpty())
        return QString();
    return TemplateModel::numberText(value(), decimals(), m_writtenStep);
}

bool AdoptionSpinBox::setValueText(const QString &text)
{
    // The printer's own odd text comes back as it was shown.
    if (!m_referenceIsNumber && text == m_outsideText) {
        showOutsideValue(text);
        return true;
    }
    // Any other number only when the box holds it exactly: within its bounds and decimals.
    double number = 0;
    if (!ValueRule::readNumber(text, &number) || number < minimum() || number > maximum() ||
        ValueRule::significantDecimals(text) > decimals()) {
        return false;
    }
    m_outsideShown = false;
    setValue(number);
    lineEdit()->setText(prefix() + textFromValue(value()) + suffix());
    updateMark(lineEdit()->text());
    return true;
}

void AdoptionSpinBox::acceptValue(const QString &written)
{
    setValueText(written);
    m_outsideShown = false;
    takeValueAsReference();
    setProblem(QString());
    markChanged(false);
}

QString AdoptionSpinBox::outsideShown() const
{
    return m_outsideText.isEmpty() ? tr("(empty)") : m_outsideText;
}

QString AdoptionSpinBox::textFromValue(double number) const
{
    if (m_outsideShown)
        return outsideShown();
    QString text = QDoubleSpinBox::textFromValue(number);
    if (m_ownDecimals) {
        // A character in Qt 5, a string in Qt 6.
        const QString point = QString(locale().decimalPoint());
        if (text.contains(point)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(point))
                text.chop(1);
        }
    }
    return text;
}

double AdoptionSpinBox::valueFromText(const QString &text) const
{
    if (m_outsideShown && (text == outsideShown() || text == outsideDisplay()))
        return value();
    return QDoubleSpinBox::valueFromText(text);
}

QValidator::State AdoptionSpinBox::validate(QString &input, int &pos) const
{
    if (m_outsideShown && input == outsideDisplay())
        return QValidator::Acceptable;
    return QDoubleSpinBox::validate(input, pos);
}

void AdoptionSpinBox::stepBy(int steps)
{
    m_outsideShown = false;
    QDoubleSpinBox::stepBy(steps);
    // A step away from the printer's odd text may keep the number behind it (a value beyond
    // the bounds, clamped): the text changed all the same, with the editor's signals blocked.
    updateMark(lineEdit()->text());
    emit valueCommitted();
}

void AdoptionSpinBox::keyPressEvent(QKeyEvent *event)
{
    // The printer's odd text cannot be edited as a number: the first key that enters or
    // deletes text replaces it as a whole.
    if (m_outsideShown && (!event->text().isEmpty() || event->key() == Qt::Key_Backspace ||
                           event->key() == Qt::Key_Delete)) {
        lineEdit()->selectAll();
    }
    QDoubleSpinBox::keyPressEvent(event);
}

bool AdoptionSpinBox::equalsReference(double number) const
{
    const double scale = std::pow(10.0, decimals());
    return std::llround(number * scale) == std::llround(m_referenceNumber * scale);
}

void AdoptionSpinBox::onchangeEdittext(const QString &text)
{
    updateMark(text);
    emit valueChangeSiganl();
}

void AdoptionSpinBox::updateMark(const QString &text)
{
    if (m_outsideShown && text != outsideDisplay())
        m_outsideShown = false; // the operator replaced the printer's text
    if (text == referenceText()) {
        // Back at the printer's value. A number shows the grey look, as a number the operator
        // has visited; a value kept as reported keeps its attention look.
        if (m_referenceIsNumber) {
            setChanged(false);
            setReadOnlyLook();
        } else {
            markChanged(false);
        }
    } else {
        bool same = false;
        if (m_referenceIsNumber) {
            QString entry = text;
            int pos = 0;
            same = validate(entry, pos) == QValidator::Acceptable &&
                   equalsReference(valueFromText(entry));
        }
        if (same) {
            setChanged(false);
            setReadOnlyLook();
        } else {
            markChanged(true);
        }
    }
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
