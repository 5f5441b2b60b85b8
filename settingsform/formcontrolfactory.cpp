#include "formcontrolfactory.h"

#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionspinbox.h"
#include "protocoltrace.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

QWidget *FormControlFactory::create(int row, QWidget *page, AdOptionEdit **freeEntry)
{
    *freeEntry = nullptr;
    switch (m_model.row(row).rule.kind()) {
    case ValueRule::Kind::Select:
        return makeSelect(row, page, freeEntry);
    case ValueRule::Kind::Text:
    case ValueRule::Kind::Ipv4:
    case ValueRule::Kind::Hex:
        return makeEdit(row, page);
    case ValueRule::Kind::Number:
        return makeNumber(row, page);
    case ValueRule::Kind::None:
        break;
    }
    return nullptr;
}

QValidator *FormControlFactory::validator(const QString &pattern, QWidget *page)
{
    // One validator serves every control of a page that takes the same pattern.
    QValidator *&shared = m_validators[pattern];
    if (shared == nullptr)
        shared = new QRegularExpressionValidator(QRegularExpression(pattern), page);
    return shared;
}

QWidget *FormControlFactory::makeSelect(int row, QWidget *page, AdOptionEdit **freeEntry)
{
    const FormModel::Row &r = m_model.row(row);
    const ValueRule &rule = r.rule;
    auto *combo = new AdOptionCombobox(page);
    combo->addItems(rule.choices());
    if (rule.allowsCustom()) {
        combo->addCustomEntry();
        // The free entry takes any text: the rule judges it, nothing blocks or rewrites it.
        auto *editor = new AdOptionEdit(page);
        editor->setFixedSize(CustomWidth, RowHeight);
        editor->setText(m_model.freeText(r.key));
        editor->onclickedEdit(r.tip);
        editor->bind(row, SettingsControl::Role::FreeEntry);
        *freeEntry = editor;
    } else {
        const QString value = m_model.printerValue(r.key);
        if (!rule.choices().contains(value)) {
            // A value that is none of the choices gets an entry of its own: shown as it is and
            // not a change, so it is never written unless the operator picks another.
            combo->addOutsideEntry(value, rule.problem(value));
        }
    }
    combo->setValueText(m_model.isCustomChosen(r.key) ? ValueRule::customEntry()
                                                      : m_model.value(r.key));
    combo->onclickedCombobox(r.tip);
    return combo;
}

QWidget *FormControlFactory::makeEdit(int row, QWidget *page)
{
    const FormModel::Row &r = m_model.row(row);
    auto *edit = new AdOptionEdit(page);
    // Addresses and hexadecimal pairs take only their characters; an unfinished one is kept
    // as typed, and a value the printer reports is shown as it is (a validator does not stand
    // in the way of setText).
    const QString pattern = r.rule.pattern();
    if (!pattern.isEmpty())
        edit->setValidator(validator(pattern, page));
    if (ProtocolTrace::isSecretName(r.key))
        edit->setSecret(true);
    edit->setText(m_model.value(r.key));
    edit->onclickedEdit(r.tip);
    return edit;
}

QString FormControlFactory::shownNumber(const ValueRule &rule, const QString &value)
{
    double number = 0;
    if (!ValueRule::readNumber(value, &number) ||
        ValueRule::significantDecimals(value) > rule.decimals())
        return value;
    // With a step, every value shows the step's decimals ("0.500" for a step of 0.001); without
    // one, a value shows its own ("250", "1.5").
    return rule.showsOwnDecimals() ? rule.numberText(number)
                                   : QString::number(number, 'f', rule.decimals());
}

QWidget *FormControlFactory::makeNumber(int row, QWidget *page)
{
    const FormModel::Row &r = m_model.row(row);
    const ValueRule &rule = r.rule;
    auto *spin = new AdoptionSpinBox(page);
    spin->setDecimals(rule.decimals());
    spin->setWrittenStep(rule.step());
    if (!rule.step().isEmpty())
        spin->setSingleStep(rule.step().toDouble());
    const ValueRule::Bounds own = rule.bounds();
    spin->setRange(own.hasMin ? own.min : -UnboundedNumber, own.hasMax ? own.max : UnboundedNumber);
    if (!r.unit.isEmpty())
        spin->setSuffix(QStringLiteral(" %1").arg(r.unit));
    spin->setValueText(shownNumber(rule, m_model.value(r.key)));
    spin->onclickedEdit(r.tip);
    return spin;
}
