#include "widgetengine.h"

#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionlabel.h"
#include "adoptionspinbox.h"
#include "formcontrolfactory.h"
#include "formstyle.h"
#include "logcategory.h"
#include "protocoltrace.h"
#include "settingscontrol.h"
#include "settingsformresources.h"
#include "tipwidget.h"

#include <QGridLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QScopedValueRollback>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// ERR_READ_MENU: what a failed form generation reports.
constexpr int ErrReadMenu = 7;
// Lines of refusals a message lists; the rest are counted.
constexpr int MaxListed = 12;
// The column headers' text colour.
const QColor HeaderColour(0x34, 0x49, 0x5E);

QString stars()
{
    return QString(96, QLatin1Char('*'));
}

// A text column of the form: the cell starts at the column's preferred width and may shrink to
// its minimum or grow to its maximum as the window does.
struct TextColumn
{
    int preferred;
    int minimum;
    int maximum;
};
constexpr TextColumn CaptionColumn{WidgetEngine::LabelWidth, WidgetEngine::MinLabelWidth,
                                   WidgetEngine::MaxLabelWidth};
constexpr TextColumn DefaultColumn{WidgetEngine::DefaultWidth, WidgetEngine::MinDefaultWidth,
                                   WidgetEngine::MaxDefaultWidth};

void fitToColumn(QWidget *cell, const TextColumn &column)
{
    cell->setMinimumWidth(column.minimum);
    cell->setMaximumWidth(column.maximum);
    cell->setFixedHeight(WidgetEngine::RowHeight);
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cell->resize(column.preferred, WidgetEngine::RowHeight);
}

AdoptionLabel *makeCellLabel(const QString &text, const QString &tip, const TextColumn &column,
                             QWidget *parent)
{
    auto *label = new AdoptionLabel(text, parent);
    fitToColumn(label, column);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    label->onclickedLabel(tip);
    return label;
}

} // namespace

WidgetEngine::WidgetEngine(QObject *parent) : QObject(parent)
{
    initSettingsFormResources();
    m_model.setObserver(this);
}

WidgetEngine::~WidgetEngine()
{
    // The settings pages notice the engine going by themselves (they may be going as well:
    // the engine is often their child).
    m_model.setObserver(nullptr);
}

void WidgetEngine::analysisSettingsAndDefault(const QString &json)
{
    m_model.readValues(json);
}

void WidgetEngine::analysisReadMenu(const QString &json)
{
    m_model.readTemplate(json);
}

void WidgetEngine::startEngine()
{
    if (QThread::currentThread() != thread()) {
        // Widgets are made on the engine's (the GUI) thread only.
        QMetaObject::invokeMethod(this, &WidgetEngine::startEngine, Qt::QueuedConnection);
        return;
    }
    switch (engineMode) {
    case GENERATE_OPTIONS:
        generateOptions();
        break;
    case IMPORT_DATA:
        ImportData();
        break;
    default:
        break;
    }
    emit workCompleted();
}

void WidgetEngine::clearOptions()
{
    pageTitleList.clear();
    pageWidgetList.clear();
    m_pages.clear();
    m_grids.clear();
    m_rows.clear();
    m_gridRows.clear();
    m_pendingSave = QJsonObject();
    m_onlyChangedFromDefault = false;
}

void WidgetEngine::SetadminSetWidget(AdminSettingsWidget *widget)
{
    adminSetWidget = widget;
    // The settings pages read the counts, the filter and the search from this engine.
    if (widget != nullptr)
        widget->setEngine(this, this);
}

QWidget *WidgetEngine::dialogParent() const
{
    return adminSetWidget.data();
}

AdminSettingsOption *WidgetEngine::pageWidget(int page) const
{
    return m_pages.value(page).data();
}

void WidgetEngine::generateOptions()
{
    clearOptions();
    // The edits of an earlier form are no part of a new one.
    m_model.revertAll();
    try {
        // The form's controls draw their normal look with the form's style.
        FormStyle::install();
        m_rows = QVector<RowWidgets>(m_model.rowCount());
        // One page per titled page entry, in page order, each keeping its own page index.
        // Items of a page entry without a title get no page: they are neither shown nor
        // collected (a usable template titles every page).
        for (int page : m_model.pages()) {
            auto *widget = new AdminSettingsOption;
            widget->setPageIndex(page);
            const QString title = m_model.pageTitle(page);
            pageTitleList.append(title);
            widget->setObjectName(title);
            // The controls' own looks (style sheets of the changed, read-only and attention
            // looks) are set when the page is first shown (ensureStyled).
            auto *box = new QVBoxLayout(widget);
            box->setContentsMargins(PageMargin, PageMargin, PageMargin, PageMargin);
            pageWidgetList.append(widget);
            auto *grid = new QGridLayout;
            grid->setObjectName(QStringLiteral("Layout0"));
            grid->setColumnStretch(0, LabelStretch);
            grid->setColumnStretch(3, DefaultStretch);
            box->addLayout(grid, 0);
            // Once every column is at its widest, the form stays in the middle of the page.
            box->setAlignment(grid, Qt::AlignHCenter);
            m_pages.insert(page, widget);
            m_grids.insert(page, grid);
            // One connection a page for every control on it.
            connect(widget, &AdminSettingsOption::edited, this, &WidgetEngine::onControlEdited);
        }
        const QList<int> itemPages = m_model.itemPages();
        for (int page : itemPages) {
            if (!m_pages.contains(page)) {
                qCWarning(lcDefault)
                    << "template page" << page << "has no title: its items are not shown";
            }
        }
        for (int page : m_model.pages())
            appendPageOption(page);
        // Bounds that follow other settings, once every row exists.
        updateFollowerBounds(QString());
        // Rows keep their height whatever the page's height.
        for (AdminSettingsOption *widget : qAsConst(pageWidgetList)) {
            if (auto *box = qobject_cast<QVBoxLayout *>(widget->layout()))
                box->addStretch(1);
        }
        qCDebug(lcDefault) << "page widgets:" << pageWidgetList.size()
                           << "rows:" << m_model.rowCount();
    } catch (const std::exception &e) {
        qCWarning(lcDefault) << "form generation failed:" << e.what();
        emit communicateError(ErrReadMenu);
    } catch (...) {
        qCWarning(lcDefault) << "form generation failed";
        emit communicateError(ErrReadMenu);
    }
}

void WidgetEngine::appendPageOption(int page)
{
    QWidget *widget = pageWidget(page);
    QGridLayout *grid = m_grids.value(page);
    if (widget == nullptr || grid == nullptr)
        return;
    const struct
    {
        QString text;
        TextColumn width;
    } headers[] = {{tr("Parameters"), CaptionColumn},
                   {tr("Current Values"), {ValueWidth, ValueWidth, ValueWidth}},
                   {QString(), {CustomWidth, CustomWidth, CustomWidth}},
                   {tr("Defaults"), DefaultColumn}};
    for (int column = 0; column < 4; ++column) {
        auto *label = new QLabel(headers[column].text, widget);
        fitToColumn(label, headers[column].width);
        label->setAlignment(Qt::AlignCenter);
        label->setCursor(Qt::PointingHandCursor);
        label->setObjectName(QStringLiteral("formHeader"));
        // Bold, in the header colour: set on the label, since the page has no style sheet.
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        QPalette colour = label->palette();
        colour.setColor(QPalette::WindowText, HeaderColour);
        label->setPalette(colour);
        grid->addWidget(label, 0, column);
    }
    FormControlFactory make(m_model);
    make.startPage();
    for (int r = 0; r < m_model.rowCount(); ++r) {
        if (m_model.row(r).page == page)
            appendOneOption(r, grid, widget, make);
    }
}

void WidgetEngine::appendOneOption(int row, QGridLayout *grid, QWidget *page,
                                   FormControlFactory &make)
{
    const FormModel::Row &r = m_model.row(row);
    if (ProtocolTrace::enabled()) {
        // Values of secret keys (a Wi-Fi passphrase) never reach the log in the clear.
        qCDebug(lcDefault).noquote()
            << "WidgetEngine::appendOneOption: key=" << r.key << ", val="
            << (ProtocolTrace::isSecretName(r.key) ? QStringLiteral("***")
                                                   : m_model.printerValue(r.key));
    }
    const int gridRow = grid->rowCount();
    RowWidgets &cells = m_rows[row];
    cells.page = r.page;
    cells.gridRow = gridRow;
    m_gridRows[r.page].append(row);

    AdOptionEdit *freeEntry = nullptr;
    QWidget *value = make.create(row, page, &freeEntry);
    if (value != nullptr) {
        SettingsControl *control = SettingsControl::of(value);
        value->setFixedSize(ValueWidth, RowHeight);
        control->setStyleDeferred(true);
        control->useFormStyle();
        control->setTip(r.tip);
        control->bind(row, SettingsControl::Role::Value);
        if (r.rule.isReadOnly()) {
            value->setEnabled(false);
            control->setReadOnlyLook();
        } else {
            control->setNormalLook();
        }
        grid->addWidget(value, gridRow, 1);
    }
    cells.value = value;

    cells.caption = makeCellLabel(r.rule.label(), r.tip, CaptionColumn, page);
    grid->addWidget(cells.caption, gridRow, 0);
    // What a screen reader says of the row's control: its caption (the key when it has none).
    const QString spoken = r.rule.label().isEmpty() ? r.key : r.rule.label();
    if (value != nullptr) {
        cells.caption->setBuddy(value);
        value->setAccessibleName(spoken);
        if (!r.tip.isEmpty())
            value->setAccessibleDescription(r.tip);
    }

    // The free-entry editor can only ever be shown on a select that offers the custom entry,
    // so only those rows get one; on every other row the cell stays empty.
    if (freeEntry != nullptr) {
        freeEntry->setAccessibleName(tr("%1, own value").arg(spoken));
        freeEntry->setStyleDeferred(true);
        freeEntry->useFormStyle();
        freeEntry->setTip(r.tip);
        if (r.rule.isReadOnly()) {
            freeEntry->setEnabled(false);
            freeEntry->setReadOnlyLook();
        } else {
            freeEntry->setNormalLook();
        }
        grid->addWidget(freeEntry, gridRow, 2);
    }
    cells.freeEntry = freeEntry;

    const auto dflt = m_model.defaultValues().constFind(r.key);
    if (dflt != m_model.defaultValues().constEnd()) {
        // A default of a secret item is as secret as its value.
        const QString shown = ProtocolTrace::isSecretName(r.key) && !dflt.value().isEmpty()
                                  ? QStringLiteral("••••••")
                                  : dflt.value();
        cells.dflt = makeCellLabel(shown, QString(), DefaultColumn, page);
        grid->addWidget(cells.dflt, gridRow, 3);
    }
    showKey(r.key, false);
    showRow(row, rowShown(row));
}

bool WidgetEngine::rowShown(int row) const
{
    // What the model hides (children of another choice) is apart from what the view's filter
    // hides: a filtered row is still collected, checked and saved.
    return m_model.isVisible(row) &&
           (!m_onlyChangedFromDefault || m_model.differsFromDefault(m_model.row(row).key));
}

void WidgetEngine::showRow(int row, bool visible)
{
    const RowWidgets &cells = m_rows.value(row);
    if (cells.caption != nullptr)
        cells.caption->setVisible(visible);
    if (cells.value != nullptr)
        cells.value->setVisible(visible);
    if (cells.dflt != nullptr)
        cells.dflt->setVisible(visible);
    if (cells.freeEntry != nullptr)
        cells.freeEntry->setVisible(visible && m_model.isCustomChosen(m_model.row(row).key));
}

void WidgetEngine::showKey(const QString &key, bool value)
{
    // What the form shows is no edit of the operator's: the controls' change signals it causes
    // are not passed back to the model.
    const QScopedValueRollback<bool> showing(m_showing, true);
    const FormModel::Problem problem = m_model.problem(key);
    const bool changed = m_model.isChanged(key);
    const bool custom = m_model.isCustomChosen(key);
    const QString reason = problem.origin == FormModel::Origin::None ? QString() : problem.reason;
    const bool printers = problem.origin == FormModel::Origin::Printer;
    for (int row : m_model.rowsOf(key)) {
        const RowWidgets &cells = m_rows.value(row);
        if (SettingsControl *control = SettingsControl::of(cells.value)) {
            if (value && cells.value != m_editing) {
                if (auto *combo = qobject_cast<AdOptionCombobox *>(cells.value)) {
                    const QString shown = custom ? ValueRule::customEntry() : m_model.value(key);
                    // A value from outside the form that is none of the entries gets one.
                    if (!combo->setValueText(shown))
                        combo->setCurrentIndex(combo->addOutsideEntry(shown, reason));
                } else if (qobject_cast<AdoptionSpinBox *>(cells.value) != nullptr) {
                    control->setValueText(
                        FormControlFactory::shownNumber(m_model.row(row).rule, m_model.value(key)));
                } else {
                    control->setValueText(m_model.value(key));
                }
            }
            // The choice box shows the free entry's state while the free entry is chosen.
            control->showState(changed, custom ? QString() : reason, printers);
        }
        if (cells.freeEntry != nullptr) {
            if (value && cells.freeEntry != m_editing)
                cells.freeEntry->setValueText(m_model.freeText(key));
            cells.freeEntry->showState(custom && changed, custom ? reason : QString(), printers);
            cells.freeEntry->setVisible(custom && rowShown(row));
        }
    }
}

void WidgetEngine::onControlEdited(QWidget *widget)
{
    SettingsControl *control = SettingsControl::of(widget);
    if (m_showing || control == nullptr || widget == m_editing || control->row() < 0 ||
        control->row() >= m_model.rowCount() || m_rows.value(control->row()).page < 0)
        return;
    const QString key = m_model.row(control->row()).key;
    QWidget *previous = m_editing;
    m_editing = widget;
    if (control->role() == SettingsControl::Role::FreeEntry) {
        m_model.setFreeText(key, control->valueText());
    } else {
        m_model.setValue(key, control->valueText());
    }
    m_editing = previous;
}

void WidgetEngine::valueChanged(const QString &key)
{
    if (m_rows.isEmpty())
        return;
    showKey(key, true);
    updateFollowerBounds(key);
    if (adminSetWidget) {
        const QVector<int> rows = m_model.rowsOf(key);
        if (!rows.isEmpty())
            adminSetWidget->refreshPageCount(m_model.row(rows.first()).page);
    }
}

void WidgetEngine::visibilityChanged(int row, bool visible)
{
    Q_UNUSED(visible);
    if (row < m_rows.size())
        showRow(row, rowShown(row));
}

void WidgetEngine::problemChanged(const QString &key)
{
    if (!m_rows.isEmpty())
        showKey(key, false);
}

void WidgetEngine::updateFollowerBounds(const QString &key)
{
    // The step arrows of a number whose bound follows another setting stop at that setting's
    // present value; the value itself is never cut to it. Empty `key`: every such number.
    const QStringList keys = key.isEmpty() ? m_model.followingKeys() : m_model.followers(key);
    for (const QString &follower : keys) {
        const ValueRule::Bounds b = m_model.bounds(follower);
        for (int row : m_model.rowsOf(follower)) {
            if (auto *spin = qobject_cast<AdoptionSpinBox *>(m_rows.value(row).value)) {
                spin->setRange(b.hasMin ? b.min : -FormControlFactory::UnboundedNumber,
                               b.hasMax ? b.max : FormControlFactory::UnboundedNumber);
            }
        }
    }
}

const WidgetEngine::RowWidgets *WidgetEngine::rowWidgets(const QString &key) const
{
    const QVector<int> rows = m_model.rowsOf(key);
    if (rows.isEmpty() || rows.first() >= m_rows.size() || m_rows.at(rows.first()).page < 0)
        return nullptr;
    return &m_rows.at(rows.first());
}

QWidget *WidgetEngine::findControlByKey(const QString &key) const
{
    const RowWidgets *cells = rowWidgets(key);
    return cells != nullptr ? cells->value : nullptr;
}

QWidget *WidgetEngine::findControlPoint(const QString &rowText)
{
    bool ok = false;
    const int r = rowText.toInt(&ok, 10);
    if (!ok)
        return nullptr;
    const QString key = m_model.templateRowKey(r);
    return key.isEmpty() ? nullptr : findControlByKey(key);
}

int WidgetEngine::modelRow(int page, int gridRow) const
{
    const auto rows = m_gridRows.constFind(page);
    if (rows == m_gridRows.constEnd() || gridRow < 1 || gridRow > rows->size())
        return -1;
    return rows->at(gridRow - 1);
}

void WidgetEngine::getCurrentOptions(QJsonObject &out, bool all)
{
    const bool trace = ProtocolTrace::enabled();
    if (all) {
        const QJsonObject values = m_model.exportValues();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            out.insert(it.key(), it.value());
    } else {
        m_pendingSave = m_model.writePlan().values;
        for (auto it = m_pendingSave.constBegin(); it != m_pendingSave.constEnd(); ++it) {
            if (trace) {
                qCDebug(lcDefault).noquote()
                    << "insert key : " << it.key() << " \t value : "
                    << (ProtocolTrace::isSecretName(it.key()) ? QStringLiteral("***")
                                                              : it.value().toString())
                    << " \t label : " << m_model.place(it.key()).label;
            }
            out.insert(it.key(), it.value());
        }
    }
    qCDebug(lcDefault).noquote() << stars();
    if (trace) {
        qCDebug(lcDefault).noquote() << "Write Data Json : " << ProtocolTrace::maskedText(out);
    } else {
        qCDebug(lcDefault) << "Write Data Json : " << out.size() << "members";
    }
    qCDebug(lcDefault).noquote() << stars();
}

void WidgetEngine::getCurrentOptionsForExport(QJsonObject &out)
{
    getCurrentOptions(out, true);
}

QStringList WidgetEngine::exportLeftOut() const
{
    return m_model.exportLeftOut();
}

void WidgetEngine::acceptSavedValues()
{
    const QJsonObject written = m_pendingSave;
    m_pendingSave = QJsonObject();
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        for (int row : m_model.rowsOf(it.key())) {
            if (SettingsControl *control = SettingsControl::of(m_rows.value(row).value))
                control->forgetChange();
            if (m_rows.value(row).freeEntry != nullptr)
                m_rows.value(row).freeEntry->forgetChange();
        }
    }
    m_model.acceptWritten(written);
}

QMap<QString, QString> WidgetEngine::unsavedChanges() const
{
    return m_model.changes(FormModel::Scope::Shown);
}

QStringList WidgetEngine::checkProblems() const
{
    QStringList lines;
    for (const FormModel::Problem &problem : m_model.problems(FormModel::Scope::Shown))
        lines.append(problem.line());
    return lines;
}

bool WidgetEngine::CheckOptions()
{
    const QStringList problems = checkProblems();
    if (problems.isEmpty())
        return true;
    QString message = problems.mid(0, MaxListed).join(QLatin1Char('\n'));
    if (problems.size() > MaxListed)
        message += QLatin1Char('\n') + tr("... and %1 more").arg(problems.size() - MaxListed);
    TipWidget tip(dialogParent());
    tip.setMessage(message, Error);
    tip.exec();
    return false;
}

void WidgetEngine::UpdateSettings(const QString &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject values = doc.object();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        m_imported.insert(it.key(), it.value());
}

bool WidgetEngine::ImportData()
{
    const QJsonObject values = m_imported;
    m_imported = QJsonObject();
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const QString key = m_model.row(row).key;
        const bool hidden = !m_model.isVisible(row);
        qCDebug(lcDefault).noquote()
            << "import widget key=" << key << " is hidden=" << (hidden ? "true" : "false");
        QString text;
        if (hidden || !values.contains(key) || !ValueRule::textOf(values.value(key), &text))
            continue;
        // An edit of the operator's, judged and marked as one.
        m_model.setValue(key, text);
    }
    return true;
}

QHash<int, int> WidgetEngine::defaultDifferenceCounts() const
{
    return m_model.defaultDifferenceCounts();
}

int WidgetEngine::defaultDifferenceCount(int page) const
{
    return m_model.defaultDifferenceCount(page);
}

void WidgetEngine::setOnlyChangedFromDefault(bool on)
{
    m_onlyChangedFromDefault = on;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).page >= 0)
            showRow(row, rowShown(row));
    }
}

QList<WidgetEngine::FoundItem> WidgetEngine::searchableItems() const
{
    QList<FoundItem> items;
    for (int row = 0; row < m_rows.size(); ++row) {
        const RowWidgets &cells = m_rows.at(row);
        if (cells.page < 0)
            continue;
        const FormModel::Row &r = m_model.row(row);
        items.append(
            {r.key, r.rule.label(), m_model.pageTitle(cells.page), cells.page, cells.gridRow});
    }
    return items;
}

bool WidgetEngine::hasRow(int page, int row) const
{
    return modelRow(page, row) >= 0;
}

bool WidgetEngine::canRestoreDefault(int page, int row) const
{
    const int r = modelRow(page, row);
    return r >= 0 && m_rows.at(r).value != nullptr && m_rows.at(r).value->isEnabled() &&
           m_model.canRestoreDefault(m_model.row(r).key);
}

bool WidgetEngine::restoreDefault(int page, int row)
{
    // An operator edit like any other: marked as changed, written only by a save.
    return canRestoreDefault(page, row) &&
           m_model.restoreDefault(m_model.row(modelRow(page, row)).key);
}

QWidget *WidgetEngine::rowWidget(int page, int row) const
{
    const int r = modelRow(page, row);
    if (r < 0)
        return nullptr;
    const RowWidgets &cells = m_rows.at(r);
    return cells.value != nullptr ? cells.value : cells.caption;
}

QWidget *WidgetEngine::parentRowWidget(int page, int row) const
{
    const int r = modelRow(page, row);
    if (r < 0 || m_model.row(r).parent < 0)
        return nullptr;
    const RowWidgets &cells = m_rows.value(m_model.row(r).parent);
    return cells.value != nullptr ? cells.value : cells.caption;
}
