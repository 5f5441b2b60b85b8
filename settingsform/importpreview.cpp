/*
 * Builds the import dialog from a plan and turns the operator's answer into a decision. The
 * constructor fills one checkable row per differing value, with the setting's key kept in the
 * Apply cell's user data, and a second tinted table for values that cannot be applied. rowOf,
 * isChecked, setChecked and checkedKeys all find rows through that stored key. ask plans first,
 * shows the dialog only when something differs, and after acceptance checks just the checked
 * values against the printer's model before handing them back.
 */
#include "importpreview.h"

#include "dialoglook.h"
#include "settingstable.h"
#include "widgetengine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int MinimumWidth = 760;
constexpr int MinimumHeight = 420;

using SettingsTable::cell;
using SettingsTable::make;

} // namespace

QString ImportPreview::shownValue(const TemplateModel::ImportLine &line, const QString &text,
                                  bool known)
{
    // Unknown is tested first, so "(none)" wins over masking; an empty secret stays empty rather
    // than masked, so an unset secret still looks unset.
    if (!known)
        return tr("(none)");
    if (line.secret && !text.isEmpty())
        return SettingsTable::maskedText();
    return text;
}

ImportPreview::ImportPreview(const TemplateModel::ImportPlan &plan, QWidget *parent)
    : QDialog(parent)
{
    // The look of every message of the program: its header, border and buttons.
    DialogLook::frame(this);
    setWindowTitle(tr("Import preview"));
    setMinimumSize(MinimumWidth, MinimumHeight);
    // The outer layout has no margins so the header reaches the dialog's edges; the inner layout
    // carries the DialogLook margins for the content.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new DialogHeader(this);
    header->setTitle(windowTitle());
    // Closing from the header counts as Cancel, so ask reports Cancelled.
    connect(header->closeButton(), &QPushButton::clicked, this, &QDialog::reject);
    outer->addWidget(header);
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(DialogLook::Margin, DialogLook::Margin, DialogLook::Margin,
                               DialogLook::Margin);
    outer->addLayout(layout, 1);

    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    // %n picks the plural form from the change count, e.g. 1 gives the singular.
    m_summary->setText(tr("%n setting(s) of the file differ from the printer. Only the checked "
                          "ones are written.",
                          nullptr, int(plan.changes.size())));
    layout->addWidget(m_summary);

    m_changes =
        make({tr("Apply"), tr("Page"), tr("Setting"), tr("Printer value"), tr("File value")}, this);
    m_changes->setRowCount(int(plan.changes.size()));
    bool anyUnique = false;
    for (int r = 0; r < plan.changes.size(); ++r) {
        const TemplateModel::ImportLine &line = plan.changes.at(r);
        auto *check = new QTableWidgetItem;
        // No ItemIsEditable flag: the box can be ticked, but the cell's text cannot be edited.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setData(Qt::UserRole, line.key);
        // Device-unique rows start unchecked, so a file from another printer leaves them out
        // unless ticked.
        check->setCheckState(line.deviceUnique ? Qt::Unchecked : Qt::Checked);
        m_changes->setItem(r, ApplyColumn, check);
        m_changes->setItem(r, PageColumn, cell(line.place.pageTitle));
        // A setting with no label in the template is shown by its key.
        const QString label = line.place.label.isEmpty() ? line.key : line.place.label;
        m_changes->setItem(
            r, LabelColumn,
            cell(line.deviceUnique ? tr("%1 (this printer only)").arg(label) : label));
        m_changes->setItem(r, PrinterColumn,
                           cell(shownValue(line, line.printerValue, line.printerKnown)));
        // A file value is always present, so only the printer side can show "(none)".
        m_changes->setItem(r, FileColumn, cell(shownValue(line, line.fileValue, true)));
        if (line.deviceUnique) {
            anyUnique = true;
            // The loop relies on the enum order ApplyColumn..FileColumn (0 to 4), so all five
            // cells are tinted and get the tooltip.
            for (int c = ApplyColumn; c <= FileColumn; ++c) {
                m_changes->item(r, c)->setBackground(SettingsTable::deviceUniqueTint());
                m_changes->item(r, c)->setToolTip(
                    tr("Belongs to one printer: left out when a configuration is applied to "
                       "another printer unless you include it."));
            }
        }
    }
    m_changes->resizeColumnsToContents();
    layout->addWidget(m_changes, 3);
    if (anyUnique) {
        auto *note = new QLabel(tr("Tinted rows belong to one printer (address, name, serial "
                                   "number, Wi-Fi network): they are left out unless you tick "
                                   "them."),
                                this);
        note->setWordWrap(true);
        layout->addWidget(note);
    }

    m_apart = make({tr("Page"), tr("Setting"), tr("Printer value"), tr("File value"),
                    tr("Not applied, because it")},
                   this);
    m_apart->setRowCount(int(plan.apart.size()));
    for (int r = 0; r < plan.apart.size(); ++r) {
        const TemplateModel::ImportLine &line = plan.apart.at(r);
        const QString label = line.place.label.isEmpty() ? line.key : line.place.label;
        m_apart->setItem(r, ApartPage, cell(line.place.pageTitle));
        m_apart->setItem(r, ApartLabel, cell(label));
        m_apart->setItem(r, ApartPrinter,
                         cell(shownValue(line, line.printerValue, line.printerKnown)));
        m_apart->setItem(r, ApartFile, cell(shownValue(line, line.fileValue, true)));
        m_apart->setItem(r, ApartReason, cell(line.reason));
        // In this table the key sits on the label cell, not the first cell.
        m_apart->item(r, ApartLabel)->setData(Qt::UserRole, line.key);
        for (int c = ApartPage; c <= ApartReason; ++c)
            m_apart->item(r, c)->setBackground(SettingsTable::apartTint());
    }
    m_apart->resizeColumnsToContents();
    // The table is always built but is only laid out when the plan has values that cannot be
    // applied; otherwise it is hidden.
    if (!plan.apart.isEmpty()) {
        layout->addWidget(new QLabel(
            tr("%n value(s) of the file cannot be applied:", nullptr, int(plan.apart.size())),
            this));
        layout->addWidget(m_apart, 2);
    } else {
        m_apart->hide();
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_apply = new QPushButton(tr("Apply selected"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_apply->setDefault(true);
    constexpr int ButtonWidth = 100;
    DialogLook::styleButton(m_apply, ButtonWidth);
    DialogLook::styleButton(m_cancel, ButtonWidth);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Ticking a box emits itemChanged, so Apply follows the checks.
    connect(m_changes, &QTableWidget::itemChanged, this, [this] { updateApply(); });
    // Sets the first state: if every row is device-unique, all start unchecked and Apply starts
    // disabled.
    updateApply();
}

int ImportPreview::rowOf(const QString &key) const
{
    // A linear scan that returns the first row with the key; isChecked reports false and
    // setChecked does nothing for a key with no row.
    for (int r = 0; r < m_changes->rowCount(); ++r) {
        if (m_changes->item(r, ApplyColumn)->data(Qt::UserRole).toString() == key)
            return r;
    }
    return -1;
}

bool ImportPreview::isChecked(const QString &key) const
{
    const int r = rowOf(key);
    return r >= 0 && m_changes->item(r, ApplyColumn)->checkState() == Qt::Checked;
}

void ImportPreview::setChecked(const QString &key, bool checked)
{
    const int r = rowOf(key);
    if (r >= 0)
        m_changes->item(r, ApplyColumn)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QStringList ImportPreview::checkedKeys() const
{
    QStringList keys;
    // Keys come back in table row order, which is the plan's order.
    for (int r = 0; r < m_changes->rowCount(); ++r) {
        const QTableWidgetItem *check = m_changes->item(r, ApplyColumn);
        if (check->checkState() == Qt::Checked)
            keys.append(check->data(Qt::UserRole).toString());
    }
    return keys;
}

void ImportPreview::updateApply()
{
    m_apply->setEnabled(!checkedKeys().isEmpty());
}

ImportPreview::Decision ImportPreview::ask(QWidget *parent, const QJsonObject &fileValues,
                                           const WidgetEngine &engine)
{
    // Same as the FormModel overload, using the model the engine shows.
    return ask(parent, fileValues, engine.model());
}

ImportPreview::Decision ImportPreview::ask(QWidget *parent, const QJsonObject &fileValues,
                                           const FormModel &printer)
{
    Decision decision;
    const TemplateModel::ImportPlan plan = TemplateModel::planImport(fileValues, printer);
    // With no changes the dialog is not shown. The choice is Refused if any line was refused, else
    // AllEqual if some values already match, else NothingApplies. For example, nothing refused and
    // three unchanged gives AllEqual.
    if (plan.changes.isEmpty()) {
        for (const TemplateModel::ImportLine &line : plan.apart) {
            if (line.refused)
                decision.refusedLines.append(
                    (line.place.label.isEmpty() ? line.key : line.place.label) +
                    QStringLiteral(": ") + line.reason);
        }
        decision.choice = !decision.refusedLines.isEmpty() ? Choice::Refused
                          : plan.unchanged > 0             ? Choice::AllEqual
                                                           : Choice::NothingApplies;
        return decision;
    }
    ImportPreview dialog(plan, parent);
    // Anything but Accept (Cancel, the header's close button, Escape) means nothing is written.
    if (dialog.exec() != QDialog::Accepted) {
        decision.choice = Choice::Cancelled;
        return decision;
    }
    QJsonObject chosen;
    for (const QString &key : dialog.checkedKeys())
        chosen.insert(key, fileValues.value(key));
    // Judged again as the set that is really written: a bound that follows another item may
    // have counted on a value the operator left out.
    const TemplateModel::ValueCheck check =
        printer.check(chosen, TemplateModel::UnwritableKeys::Skip);
    // A refused set is reported whole: `values` stays empty and refusedLines gives the reasons.
    if (!check.ok()) {
        decision.choice = Choice::Refused;
        decision.refusedLines = check.refusedLines();
        return decision;
    }
    decision.values = check.accepted;
    // If the check accepts none of the checked values, this counts as Cancelled, so the caller
    // never gets Apply with nothing to write.
    decision.choice = decision.values.isEmpty() ? Choice::Cancelled : Choice::Apply;
    return decision;
}
