#pragma once

#include "formmodel.h"

#include <QHash>
#include <QString>

class AdOptionEdit;
class QValidator;
class QWidget;

// Makes the value control of a form row, one small factory per kind of control: a choice box
// (with its free-entry editor when the item takes a value of its own), a text box (text,
// address, hexadecimal pair) or a number box. The controls show the row's value as the form
// model holds it and are bound to the row; they keep no value of their own.
class FormControlFactory
{
public:
    static constexpr int ValueWidth = 180;
    static constexpr int CustomWidth = 80;
    static constexpr int RowHeight = 25;
    // Bounds of a number box whose item gives none: beyond any number the value rule takes.
    static constexpr double UnboundedNumber = 1e15;

    explicit FormControlFactory(const FormModel &model) : m_model(model) {}

    // The value control of `row` on `page` (null for an item of another kind) and, for a choice
    // that takes a value of its own, its free-entry editor in `freeEntry`.
    QWidget *create(int row, QWidget *page, AdOptionEdit **freeEntry);
    // The text a number box shows for a value: a number in the item's own form ("3.0" for a step
    // of 0.5, "0.500" for one of 0.001), anything else as it is.
    static QString shownNumber(const ValueRule &rule, const QString &value);
    // A new page: validators are shared by the controls of one page.
    void startPage() { m_validators.clear(); }

private:
    QWidget *makeSelect(int row, QWidget *page, AdOptionEdit **freeEntry);
    QWidget *makeEdit(int row, QWidget *page);
    QWidget *makeNumber(int row, QWidget *page);
    QValidator *validator(const QString &pattern, QWidget *page);

    const FormModel &m_model;
    QHash<QString, QValidator *> m_validators;
};
