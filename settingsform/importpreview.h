#pragma once

#include "importplan.h"

#include <QDialog>
#include <QJsonObject>
#include <QStringList>

class QLabel;
class QPushButton;
class FormModel;
class QTableWidget;
class WidgetEngine;

// Shows what a settings file would change on the printer before anything is written: one row
// per value that differs, each with a check box, and apart from them the values that cannot be
// applied with the reason. Only the rows left checked are written.
//
// Items that belong to one printer (its address, name, serial number, Wi-Fi network) start
// unchecked: a configuration copied from another printer leaves them out unless the operator
// includes them.
class ImportPreview : public QDialog
{
    Q_OBJECT

public:
    enum ChangeColumn { ApplyColumn, PageColumn, LabelColumn, PrinterColumn, FileColumn };
    enum ApartColumn { ApartPage, ApartLabel, ApartPrinter, ApartFile, ApartReason };

    explicit ImportPreview(const TemplateModel::ImportPlan &plan, QWidget *parent = nullptr);

    QTableWidget *changesTable() const { return m_changes; }
    QTableWidget *apartTable() const { return m_apart; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The changes row of a key, or -1.
    int rowOf(const QString &key) const;
    bool isChecked(const QString &key) const;
    void setChecked(const QString &key, bool checked);
    QStringList checkedKeys() const;

    // What the operator decided about a settings file.
    enum class Choice {
        Apply,          // `values` holds the checked values, judged again as one set
        Cancelled,      // the operator cancelled: nothing is written
        AllEqual,       // the printer holds every applicable value already
        NothingApplies, // the file holds nothing this printer has
        Refused,        // values the rule refuses and nothing else to apply, or the checked
                        // set refused as a whole; `refusedLines` says why
    };
    struct Decision
    {
        Choice choice = Choice::Cancelled;
        QJsonObject values;
        QStringList refusedLines;
    };
    // Plans the import of `fileValues` against the printer's form model, asks the operator when
    // there is anything to choose, and judges the chosen values once more as one set (a bound
    // that follows another item, or a setting a new choice shows, may depend on what was left
    // out).
    static Decision ask(QWidget *parent, const QJsonObject &fileValues, const FormModel &printer);
    // The same for the printer the form engine shows.
    static Decision ask(QWidget *parent, const QJsonObject &fileValues, const WidgetEngine &engine);

    // What is shown for a value: secrets masked, an absent value as "(none)".
    static QString shownValue(const TemplateModel::ImportLine &line, const QString &text,
                              bool known);

private:
    void updateApply();

    QTableWidget *m_changes = nullptr;
    QTableWidget *m_apart = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_cancel = nullptr;
};
