#include "widgetengine.h"

#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionlabel.h"
#include "adoptionspinbox.h"
#include "logcategory.h"
#include "protocoltrace.h"
#include "settingscontrol.h"
#include "settingsformresources.h"
#include "tipwidget.h"
#include "valuecompare.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// ERR_READ_MENU: what a failed form generation reports.
constexpr int ErrReadMenu = 7;
// The column headers' text colour.
const QColor HeaderColour(0x34, 0x49, 0x5E);

QString stars()
{
    return QString(96, QLatin1Char('*'));
}

// Values of secret keys (a Wi-Fi passphrase) never reach the log in the clear, and values are
// logged only while tracing is on.
QString traced(const QString &key, const QString &value)
{
    return ProtocolTrace::isSecretName(key) ? QStringLiteral("***") : value;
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
}

void WidgetEngine::analysisSettingsAndDefault(const QString &json)
{
    TemplateModel::readSettingsAndDefault(json, currentValues, defaultValues, showOptions,
                                          &unreadableValues);
}

void WidgetEngine::analysisReadMenu(const QString &json)
{
    TemplateModel::readMenu(json, sectionNames, pageItems, currentValues);
}

void WidgetEngine::analysisOneElement(const QString &unused, const QVariantMap &item,
                                      ControlType &out)
{
    Q_UNUSED(unused);
    TemplateModel::readOneElement(QJsonObject::fromVariantMap(item), out);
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
    pageControls.clear();
    m_pages.clear();
    m_grids.clear();
    m_childRows.clear();
    m_pendingSave.clear();
    m_plans.clear();
    m_refAliases.clear();
    m_offRows.clear();
    m_onlyChangedFromDefault = false;
}

void WidgetEngine::SetadminSetWidget(AdminSettingsWidget *widget)
{
    adminSetWidget = widget;
    // The settings pages read the counts, the filter and the search from this engine.
    if (widget != nullptr) {
        widget->setEngine(this);
    }
}

AdminSettingsOption *WidgetEngine::pageWidget(int page) const
{
    return m_pages.value(page).data();
}

QGridLayout *WidgetEngine::gridOf(int page) const
{
    return m_grids.value(page).data();
}

QList<int> WidgetEngine::sortedPages() const
{
    QList<int> pages = pageControls.keys();
    std::sort(pages.begin(), pages.end());
    return pages;
}

void WidgetEngine::generateOptions()
{
    clearOptions();
    try {
        // One page per titled page entry, in page order, each keeping its own page index.
        // Items of a page entry without a title get no page: they are neither shown nor
        // collected (a usable template titles every page).
        QList<int> titled = sectionNames.keys();
        std::sort(titled.begin(), titled.end());
        for (int page : qAsConst(titled)) {
            auto *widget = new AdminSettingsOption;
            widget->setPageIndex(page);
            const QString title = sectionNames.value(page);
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
        }
        qCDebug(lcDefault) << "page widgets:" << pageWidgetList.size()
                           << "pages with items:" << pageItems.size();
        for (auto it = pageItems.constBegin(); it != pageItems.constEnd(); ++it) {
            if (!m_pages.contains(it.key())) {
                qCWarning(lcDefault)
                    << "template page" << it.key() << "has no title: its items are not shown";
                continue;
            }
            appendPageOption(it.key());
        }
        // Rows keep their height whatever the page's height.
        for (AdminSettingsOption *widget : qAsConst(pageWidgetList)) {
            if (auto *box = qobject_cast<QVBoxLayout *>(widget->layout())) {
                box->addStretch(1);
            }
        }
        connectRefRanges();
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
    QGridLayout *grid = gridOf(page);
    if (widget == nullptr || grid == nullptr) {
        return;
    }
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
    // The rows of this page as the template model plans them: children right after their
    // parent, visible when the parent shows the value they belong to.
    TemplateModel::SectionTable onePage;
    onePage.insert(page, sectionNames.value(page));
    const QList<TemplateModel::FormRow> rows =
        TemplateModel::planForm(onePage, pageItems, currentValues, showOptions);
    for (const TemplateModel::FormRow &row : rows) {
        appendOneOption(row);
    }
}

void WidgetEngine::appendOneOption(const TemplateModel::FormRow &planned)
{
    const int page = planned.page;
    const QString key = planned.item.getkey();
    const QString value = planned.value;
    if (ProtocolTrace::enabled()) {
        qCDebug(lcDefault).noquote()
            << "WidgetEngine::appendOneOption: key=" << key << ", val=" << traced(key, value);
    }
    QWidget *pageWidgetPtr = pageWidget(page);
    QGridLayout *grid = gridOf(page);
    if (pageWidgetPtr == nullptr) {
        return;
    }

    ControlType item = planned.item;
    const ValueRule &rule = planned.rule;
    const bool readOnly = item.isReadOnly();
    const TemplateModel::SelectPlan &plan = planned.select;
    const bool isSelect = rule.kind() == ValueRule::Kind::Select;
    const bool hasChildren = isSelect && item.getChildrenSize() > 0;
    // Why the printer's value is one the rule refuses: shown, never acted on. A read-only value
    // is the printer's own business.
    QString outsideReason = planned.outside && !readOnly ? rule.problem(value) : QString();
    if (outsideReason.isEmpty() && !readOnly && unreadableValues.contains(key)) {
        outsideReason = tr("the printer reports this value without text, so it is shown empty "
                           "and left out of an export");
    }
    QWidget *valueWidget = nullptr;
    SettingsControl *control = nullptr;

    switch (rule.kind()) {
    case ValueRule::Kind::Select: {
        auto *combo = new AdOptionCombobox(pageWidgetPtr);
        combo->setStyleDeferred(true);
        combo->useFormStyle();
        const QSignalBlocker blocker(combo);
        // The plan ends with the custom entry when the item allows one: that entry is shown in
        // the interface's language and keeps its value in the item data.
        const int choices = plan.entries.size() - (item.getCustom() == 1 ? 1 : 0);
        combo->addItems(plan.entries.mid(0, choices));
        if (item.getCustom() == 1) {
            combo->addCustomEntry();
        }
        // A value that is none of the choices gets an entry of its own: shown as it is and
        // not a change, so it is never written unless the operator picks another.
        const int selected =
            plan.outside ? combo->addOutsideEntry(value, outsideReason) : plan.selected;
        combo->setCurrentIndex(selected);
        combo->setReferenceText(combo->currentText());
        combo->setReferenceIndex(selected);
        valueWidget = combo;
        control = combo;
        break;
    }
    case ValueRule::Kind::Text:
    case ValueRule::Kind::Ipv4:
    case ValueRule::Kind::Hex: {
        auto *edit = new AdOptionEdit(pageWidgetPtr);
        edit->setStyleDeferred(true);
        edit->useFormStyle();
        const QString pattern = rule.pattern();
        if (!pattern.isEmpty()) {
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
        }
        if (ProtocolTrace::isSecretName(key)) {
            edit->setSecret(true);
        }
        // A validator does not stand in the way of setText: an unfinished address the printer
        // reports is shown as it is.
        edit->setReferenceText(value);
        edit->setText(value);
        valueWidget = edit;
        control = edit;
        break;
    }
    case ValueRule::Kind::Number: {
        auto *spin = new AdoptionSpinBox(pageWidgetPtr);
        spin->setStyleDeferred(true);
        spin->useFormStyle();
        const QSignalBlocker blocker(spin);
        spin->setDecimals(rule.decimals());
        spin->setShowOwnDecimals(rule.showsOwnDecimals());
        spin->setWrittenStep(rule.step());
        const ValueRule::Bounds own = rule.bounds();
        spin->setRange(own.hasMin ? own.min : -UnboundedNumber,
                       own.hasMax ? own.max : UnboundedNumber);
        const _Range range = item.getRange();
        if (!rule.step().isEmpty()) {
            spin->setSingleStep(range.step.toDouble());
        }
        if (!item.getUnit().isEmpty()) {
            spin->setSuffix(QStringLiteral(" %1").arg(item.getUnit()));
        }
        double number = 0;
        if (!planned.outside && ValueRule::readNumber(value, &number)) {
            spin->setValue(number);
            spin->takeValueAsReference();
        } else {
            // Empty, not a number, beyond the bounds or finer than the step: shown as
            // reported, not clamped or rounded into a value nobody chose.
            spin->showOutsideValue(value);
        }
        valueWidget = spin;
        control = spin;
        break;
    }
    case ValueRule::Kind::None:
        break;
    }

    const int row = grid != nullptr ? grid->rowCount() : 0;
    if (valueWidget != nullptr) {
        valueWidget->setFixedSize(ValueWidth, RowHeight);
        control->setTip(item.gettip());
        control->setChanged(false);
        control->setProblem(outsideReason);
        control->markChanged(false);
        if (auto *combo = qobject_cast<AdOptionCombobox *>(valueWidget)) {
            combo->onclickedCombobox(item.gettip());
        } else if (auto *edit = qobject_cast<AdOptionEdit *>(valueWidget)) {
            edit->onclickedEdit(item.gettip());
        } else if (auto *spin = qobject_cast<AdoptionSpinBox *>(valueWidget)) {
            spin->onclickedEdit(item.gettip());
        }
        if (readOnly) {
            valueWidget->setEnabled(false);
            control->setReadOnlyLook();
        }
        if (grid != nullptr) {
            grid->addWidget(valueWidget, row, 1);
        }
    }
    item.valueWidget = valueWidget;

    auto *caption = makeCellLabel(item.getlabel(), item.gettip(), CaptionColumn, pageWidgetPtr);
    if (grid != nullptr) {
        grid->addWidget(caption, row, 0);
    }
    item.labelWidget = caption;

    // The free-entry editor can only ever be shown on a select that offers the custom entry,
    // so only those rows get one; on every other row the cell stays empty.
    AdOptionEdit *customEdit = nullptr;
    if (isSelect && rule.allowsCustom()) {
        customEdit = new AdOptionEdit(pageWidgetPtr);
        customEdit->setStyleDeferred(true);
        customEdit->useFormStyle();
        // The free entry takes what the select's rule takes: a number with the step's decimals
        // when the template gives a step.
        const QString pattern = rule.pattern();
        if (!pattern.isEmpty()) {
            customEdit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(pattern), customEdit));
        }
        customEdit->setFixedSize(CustomWidth, RowHeight);
        customEdit->setReferenceText(value);
        customEdit->setText(value);
        customEdit->setTip(item.gettip());
        customEdit->setProblem(plan.customSelected ? outsideReason : QString());
        customEdit->markChanged(false);
        customEdit->onclickedEdit(item.gettip());
        if (readOnly) {
            customEdit->setEnabled(false);
            customEdit->setReadOnlyLook();
        }
        if (grid != nullptr) {
            grid->addWidget(customEdit, row, 2);
        }
        customEdit->setVisible(plan.customSelected);
    }
    item.customWidget = customEdit;
    item.isCustomShown = customEdit != nullptr && plan.customSelected;

    AdoptionLabel *defaultLabel = nullptr;
    const auto dflt = defaultValues.constFind(key);
    if (dflt != defaultValues.constEnd()) {
        // A default of a secret item is as secret as its value.
        const QString shown = ProtocolTrace::isSecretName(key) && !dflt.value().isEmpty()
                                  ? QStringLiteral("••••••")
                                  : dflt.value();
        defaultLabel = makeCellLabel(shown, QString(), DefaultColumn, pageWidgetPtr);
        if (grid != nullptr) {
            grid->addWidget(defaultLabel, row, 3);
        }
    }
    item.defaultWidget = defaultLabel;

    item.setPage(page);
    item.setRow(row);
    item.setChildrenID(hasChildren ? plan.displayed : QString());
    pageControls[page].insert(row, item);
    TemplateModel::FormRow stored = planned;
    stored.item = item;
    stored.row = row;
    m_plans[page].insert(row, stored);
    if (!item.getParentID().isEmpty()) {
        m_childRows[page][item.getParentID()].append(row);
    }
    setRowVisible(item, planned.visible);

    if (auto *combo = qobject_cast<AdOptionCombobox *>(valueWidget)) {
        if (customEdit != nullptr) {
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    [this, page, row, combo](int) {
                        auto rows = pageControls.find(page);
                        if (rows == pageControls.end() || !rows->contains(row)) {
                            return;
                        }
                        ControlType &self = (*rows)[row];
                        const bool show = combo->isCustomEntrySelected();
                        self.isCustomShown = show;
                        if (self.customWidget != nullptr) {
                            // A hidden row keeps its editor hidden; showing the row brings it back.
                            self.customWidget->setVisible(show && self.valueWidget != nullptr &&
                                                          !self.valueWidget->isHidden());
                        }
                    });
        }
        if (hasChildren) {
            const QString parentKey = key;
            // Children are grouped under the parent's value, never under the text shown for it.
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    [this, page, row, parentKey, combo](int) {
                        const QString t = combo->valueText();
                        auto rows = pageControls.find(page);
                        if (rows != pageControls.end() && rows->contains(row)) {
                            (*rows)[row].setChildrenID(t);
                        }
                        onChangeComboxValue(page, parentKey, t, false);
                    });
        }
    }
}

void WidgetEngine::setRowVisible(const ControlType &item, bool visible)
{
    // What the form itself hides (children of another choice) is recorded apart from what the
    // view's filter hides: a filtered row is still collected, checked and saved.
    if (visible) {
        m_offRows.remove(item.labelWidget);
    } else {
        m_offRows.insert(item.labelWidget);
    }
    showRow(item, visible && (!m_onlyChangedFromDefault || differsFromDefault(item)));
}

bool WidgetEngine::isRowOff(const ControlType &item) const
{
    return m_offRows.contains(item.labelWidget);
}

void WidgetEngine::showRow(const ControlType &item, bool visible)
{
    if (item.labelWidget != nullptr) {
        item.labelWidget->setVisible(visible);
    }
    if (item.valueWidget != nullptr) {
        item.valueWidget->setVisible(visible);
    }
    if (item.defaultWidget != nullptr) {
        item.defaultWidget->setVisible(visible);
    }
    if (item.customWidget != nullptr) {
        item.customWidget->setVisible(visible && item.isCustomShown);
    }
}

void WidgetEngine::onChangeComboxValue(int page, const QString &parentKey, const QString &value,
                                       bool hideAll)
{
    if (m_changeDepth >= MaxChildDepth) {
        qCWarning(lcDefault) << "children of" << parentKey << "nested too deep: not followed";
        return;
    }
    struct DepthGuard
    {
        int &depth;
        explicit DepthGuard(int &d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_changeDepth);
    const auto byParent = m_childRows.constFind(page);
    if (byParent == m_childRows.constEnd()) {
        return;
    }
    const auto rows = byParent.value().constFind(parentKey);
    if (rows == byParent.value().constEnd()) {
        return;
    }
    const QHash<int, ControlType> &controls = pageControls[page];
    const QVector<int> childRows = rows.value();
    for (int row : childRows) {
        const auto found = controls.constFind(row);
        if (found == controls.constEnd()) {
            continue;
        }
        const ControlType item = found.value();
        if (item.getBelongParentValue().isEmpty() || item.getParentID() != parentKey) {
            continue;
        }
        const bool hasChildren = item.getChildrenSize() > 0 && item.getctrl() == "select";
        if (!hideAll && item.getBelongParentValue() == value) {
            setRowVisible(item, true);
            if (hasChildren) {
                // The child's own choice decides about its children (it may have changed since
                // the form was built).
                onChangeComboxValue(page, item.getkey(), item.getChildrenID(), false);
            }
        } else {
            setRowVisible(item, false);
            if (hasChildren) {
                // Hidden at every depth below, not only one level.
                onChangeComboxValue(page, item.getkey(), QString(), true);
            }
        }
    }
}

QWidget *WidgetEngine::findControlPoint(const QString &rowText)
{
    bool ok = false;
    const int r = rowText.toInt(&ok, 10);
    if (!ok) {
        return nullptr;
    }
    for (auto it = pageItems.constBegin(); it != pageItems.constEnd(); ++it) {
        qCDebug(lcDefault) << __LINE__ << " strCtrlName:" << rowText;
        QGridLayout *grid = gridOf(it.key());
        if (grid == nullptr || !it.value().contains(r)) {
            continue;
        }
        if (QLayoutItem *cell = grid->itemAtPosition(r + 1, 1)) {
            return cell->widget();
        }
        return nullptr;
    }
    return nullptr;
}

QWidget *WidgetEngine::findControlByKey(const QString &key) const
{
    for (auto page = pageControls.constBegin(); page != pageControls.constEnd(); ++page) {
        for (auto row = page.value().constBegin(); row != page.value().constEnd(); ++row) {
            if (row.value().getkey() == key && row.value().valueWidget != nullptr) {
                return row.value().valueWidget;
            }
        }
    }
    return nullptr;
}

void WidgetEngine::connectRefRanges()
{
    // A refRange names the number item that bounds this one by its key; a plain row number is
    // still understood (findControlPoint). Made after every row exists, since the bounding
    // item may come later in the template. The bound is applied when the form is built and
    // whenever an entry in the bounding control is committed, never on every key: typing
    // "105" passes through "10", and a bound that followed every key would act on that.
    QHash<QString, AdoptionSpinBox *> byKey;
    QHash<QWidget *, QString> keyOf;
    for (auto page = pageControls.constBegin(); page != pageControls.constEnd(); ++page) {
        for (auto row = page.value().constBegin(); row != page.value().constEnd(); ++row) {
            QWidget *w = row.value().valueWidget;
            if (w == nullptr)
                continue;
            keyOf.insert(w, row.value().getkey());
            if (auto *spin = qobject_cast<AdoptionSpinBox *>(w)) {
                if (!byKey.contains(row.value().getkey()))
                    byKey.insert(row.value().getkey(), spin);
            }
        }
    }
    auto resolve = [&](const QString &name) -> AdoptionSpinBox * {
        if (AdoptionSpinBox *spin = byKey.value(name))
            return spin;
        auto *spin = qobject_cast<AdoptionSpinBox *>(findControlPoint(name));
        if (spin != nullptr)
            m_refAliases.insert(name, keyOf.value(spin));
        return spin;
    };
    for (auto page = m_plans.constBegin(); page != m_plans.constEnd(); ++page) {
        for (auto row = page.value().constBegin(); row != page.value().constEnd(); ++row) {
            const TemplateModel::FormRow &plan = row.value();
            auto *spin = qobject_cast<AdoptionSpinBox *>(plan.item.valueWidget);
            if (spin == nullptr)
                continue;
            bool follows = false;
            for (const QString &name : {plan.rule.refMinName(), plan.rule.refMaxName()}) {
                if (name.isEmpty())
                    continue;
                AdoptionSpinBox *source = resolve(name);
                if (source == nullptr || source == spin) {
                    qCWarning(lcDefault) << "refRange of" << plan.item.getkey()
                                         << "names no other number control:" << name;
                    continue;
                }
                const int pageIndex = page.key();
                const int rowIndex = row.key();
                connect(source, &AdoptionSpinBox::valueCommitted, this,
                        [this, pageIndex, rowIndex] { applyRelatedBounds(pageIndex, rowIndex); });
                follows = true;
            }
            if (follows)
                applyRelatedBounds(page.key(), row.key());
        }
    }
}

QString WidgetEngine::resolvedKey(const QString &refName) const
{
    return m_refAliases.value(refName, refName);
}

ValueRule::Related WidgetEngine::relatedValues() const
{
    ValueRule::Related related;
    related.values = currentValues;
    for (auto page = m_plans.constBegin(); page != m_plans.constEnd(); ++page) {
        for (auto row = page.value().constBegin(); row != page.value().constEnd(); ++row) {
            const ControlType &item = row.value().item;
            related.labels.insert(item.getkey(), item.getlabel());
            if (item.valueWidget != nullptr)
                related.values.insert(item.getkey(), readRow(item).text);
        }
    }
    for (auto alias = m_refAliases.constBegin(); alias != m_refAliases.constEnd(); ++alias) {
        related.values.insert(alias.key(), related.values.value(alias.value()));
        related.labels.insert(alias.key(), related.labels.value(alias.value()));
    }
    return related;
}

void WidgetEngine::applyRelatedBounds(int page, int row)
{
    const TemplateModel::FormRow plan = m_plans.value(page).value(row);
    auto *spin = qobject_cast<AdoptionSpinBox *>(plan.item.valueWidget);
    if (spin == nullptr)
        return;
    const ValueRule::Related related = relatedValues();
    const ValueRule::Bounds b = plan.rule.bounds(related);
    double low = b.hasMin ? b.min : -UnboundedNumber;
    double high = b.hasMax ? b.max : UnboundedNumber;
    if (!spin->isOutsideShown()) {
        // The range never cuts the value the box holds: a value is shown and refused at save,
        // never silently rewritten.
        low = qMin(low, spin->value());
        high = qMax(high, spin->value());
    }
    {
        const QSignalBlocker blocker(spin);
        spin->setRange(low, high);
    }
    if (spin->isOutsideShown() || plan.item.isReadOnly())
        return;
    spin->setProblem(plan.rule.problem(spin->valueText(), related));
}

WidgetEngine::RowValue WidgetEngine::readRow(const ControlType &item) const
{
    RowValue result;
    SettingsControl *control = SettingsControl::of(item.valueWidget);
    if (control == nullptr)
        return result;
    result.text = control->valueText();
    result.changed = control->isChanged();
    auto *combo = qobject_cast<AdOptionCombobox *>(item.valueWidget);
    if (combo != nullptr && combo->isCustomEntrySelected()) {
        // The custom entry stands for the free-entry editor's text.
        auto *editor = qobject_cast<AdOptionEdit *>(item.customWidget);
        result.text = editor != nullptr ? editor->text() : QString();
        if (editor != nullptr && editor->isChanged())
            result.changed = true;
    }
    return result;
}

void WidgetEngine::getCurrentOptions(QJsonObject &out, bool all)
{
    if (!all) {
        m_pendingSave.clear();
    }
    const bool trace = ProtocolTrace::enabled();
    for (int page : sortedPages()) {
        if (pageWidget(page) == nullptr) {
            continue;
        }
        const QHash<int, ControlType> &rows = pageControls[page];
        QList<int> order = rows.keys();
        std::sort(order.begin(), order.end());
        for (int r : qAsConst(order)) {
            const ControlType &item = rows[r];
            if (item.valueWidget == nullptr || isRowOff(item)) {
                continue;
            }
            const RowValue v = readRow(item);
            const TemplateModel::FormRow &plan = m_plans[page][r];
            if (all) {
                if (v.changed) {
                    out.insert(item.getkey(), plan.rule.writtenText(v.text));
                } else if (!unreadableValues.contains(item.getkey())) {
                    // Untouched: the printer's value exactly as it reported it, whatever the
                    // control makes of it.
                    out.insert(item.getkey(), plan.value);
                }
                continue;
            }
            if (!v.changed) {
                continue;
            }
            const QString written = plan.rule.writtenText(v.text);
            if (trace) {
                qCDebug(lcDefault).noquote() << "insert key : " << item.getkey()
                                             << " \t value : " << traced(item.getkey(), written)
                                             << " \t label : " << item.getlabel();
            }
            out.insert(item.getkey(), written);
            m_pendingSave.append({page, r, written});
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
    QStringList keys;
    for (int page : sortedPages()) {
        if (pageWidget(page) == nullptr)
            continue;
        const QHash<int, ControlType> rows = pageControls.value(page);
        for (const ControlType &item : rows) {
            if (item.valueWidget == nullptr || isRowOff(item) ||
                !unreadableValues.contains(item.getkey()) || readRow(item).changed)
                continue;
            keys.append(item.getkey());
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void WidgetEngine::acceptSavedValues()
{
    for (const PendingSave &pending : qAsConst(m_pendingSave)) {
        const auto rows = pageControls.constFind(pending.page);
        if (rows == pageControls.constEnd() || !rows->contains(pending.row)) {
            continue;
        }
        const ControlType &item = rows->value(pending.row);
        if (auto *combo = qobject_cast<AdOptionCombobox *>(item.valueWidget)) {
            // The entry shown was written; with the custom entry, its editor's text.
            const bool custom = combo->isCustomEntrySelected();
            combo->acceptValue(combo->valueText());
            if (custom) {
                if (auto *editor = qobject_cast<AdOptionEdit *>(item.customWidget))
                    editor->acceptValue(pending.text);
            }
        } else if (SettingsControl *control = SettingsControl::of(item.valueWidget)) {
            control->acceptValue(pending.text);
        }
        TemplateModel::FormRow &plan = m_plans[pending.page][pending.row];
        plan.value = pending.text;
        plan.outside = false;
        currentValues.insert(item.getkey(), pending.text);
        unreadableValues.remove(item.getkey());
    }
    m_pendingSave.clear();
}

QMap<QString, QString> WidgetEngine::unsavedChanges() const
{
    QMap<QString, QString> changes;
    for (int page : sortedPages()) {
        if (pageWidget(page) == nullptr) {
            continue;
        }
        const QHash<int, ControlType> rows = pageControls.value(page);
        for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
            const ControlType &item = it.value();
            if (item.valueWidget == nullptr || isRowOff(item)) {
                continue;
            }
            const RowValue v = readRow(item);
            if (v.changed) {
                changes.insert(item.getkey(), v.text);
            }
        }
    }
    return changes;
}

QStringList WidgetEngine::checkProblems()
{
    const ValueRule::Related related = relatedValues();
    // The keys a save writes: a value whose bound follows one of them is judged as well, since
    // the printer would hold the two together.
    QSet<QString> written;
    for (const QString &key : unsavedChanges().keys())
        written.insert(key);
    QStringList problems;
    for (int page : sortedPages()) {
        if (pageWidget(page) == nullptr) {
            continue;
        }
        const QHash<int, ControlType> &rows = pageControls[page];
        QList<int> order = rows.keys();
        std::sort(order.begin(), order.end());
        for (int r : qAsConst(order)) {
            const ControlType &item = rows[r];
            if (item.valueWidget == nullptr || isRowOff(item)) {
                continue;
            }
            const TemplateModel::FormRow &plan = m_plans[page][r];
            const bool follows = (!plan.rule.refMinName().isEmpty() &&
                                  written.contains(resolvedKey(plan.rule.refMinName()))) ||
                                 (!plan.rule.refMaxName().isEmpty() &&
                                  written.contains(resolvedKey(plan.rule.refMaxName())));
            if (!written.contains(item.getkey()) && !follows) {
                continue;
            }
            const QString problem = plan.rule.problem(readRow(item).text, related);
            if (problem.isEmpty()) {
                continue;
            }
            if (SettingsControl *control = SettingsControl::of(item.valueWidget))
                control->setProblem(problem);
            problems.append(QStringLiteral("[%1] %2: %3")
                                .arg(sectionNames.value(page), item.getlabel(), problem));
        }
    }
    return problems;
}

bool WidgetEngine::CheckOptions()
{
    const QStringList problems = checkProblems();
    if (problems.isEmpty()) {
        return true;
    }
    // At most this many lines in the message; the rest are counted.
    constexpr int MaxListed = 12;
    QString message = problems.mid(0, MaxListed).join(QLatin1Char('\n'));
    if (problems.size() > MaxListed) {
        message += QLatin1Char('\n') + tr("... and %1 more").arg(problems.size() - MaxListed);
    }
    TipWidget tip(adminSetWidget);
    tip.setMessage(message, Error);
    tip.exec();
    return false;
}

void WidgetEngine::UpdateSettings(const QString &json)
{
    TemplateModel::updateSettings(json, currentValues);
}

bool WidgetEngine::ImportData()
{
    for (int page : sortedPages()) {
        if (pageWidget(page) == nullptr) {
            continue;
        }
        const QHash<int, ControlType> rows = pageControls.value(page);
        QList<int> order = rows.keys();
        std::sort(order.begin(), order.end());
        for (int r : qAsConst(order)) {
            const ControlType item = rows.value(r);
            const bool hidden = item.valueWidget == nullptr || isRowOff(item);
            qCDebug(lcDefault).noquote() << "import widget key=" << item.getkey()
                                         << " is hidden=" << (hidden ? "true" : "false");
            const auto value = currentValues.constFind(item.getkey());
            if (hidden || value == currentValues.constEnd()) {
                continue;
            }
            if (ProtocolTrace::enabled()) {
                qCDebug(lcDefault).noquote() << " ctrl=" << item.getctrl()
                                             << " value=" << traced(item.getkey(), value.value());
            }
            if (auto *combo = qobject_cast<AdOptionCombobox *>(item.valueWidget)) {
                // Only a select that offers the custom entry takes a value of its own.
                if (!combo->setValueText(value.value()) && combo->customEntryIndex() >= 0) {
                    combo->setCurrentIndex(combo->customEntryIndex());
                    if (auto *editor = qobject_cast<AdOptionEdit *>(item.customWidget)) {
                        editor->setText(value.value());
                    }
                }
            } else if (SettingsControl *control = SettingsControl::of(item.valueWidget)) {
                // "hex" items load like the other text kinds: skipping them would leave a
                // stale value in a form that claims to show the loaded values.
                control->setValueText(value.value());
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Comparing with the defaults, and finding items

bool WidgetEngine::differsFromDefault(const ControlType &item) const
{
    const auto dflt = defaultValues.constFind(item.getkey());
    if (dflt == defaultValues.constEnd()) {
        return false;
    }
    const auto rows = m_plans.constFind(item.getPage());
    if (rows == m_plans.constEnd()) {
        return false;
    }
    const auto plan = rows->constFind(item.getRow());
    // Read-only items (counters, readings) have no default that means anything.
    if (plan == rows->constEnd() || !plan->rule.isWritable() ||
        !TemplateModel::hasDefault(plan->rule, dflt.value())) {
        return false;
    }
    return !TemplateModel::sameValue(&plan->rule, readRow(item).text, dflt.value());
}

void WidgetEngine::setOnlyChangedFromDefault(bool on)
{
    m_onlyChangedFromDefault = on;
    for (auto page = pageControls.constBegin(); page != pageControls.constEnd(); ++page) {
        for (const ControlType &item : page.value()) {
            showRow(item, !isRowOff(item) && (!on || differsFromDefault(item)));
        }
    }
}

QHash<int, int> WidgetEngine::defaultDifferenceCounts() const
{
    QList<TemplateModel::FormRow> rows;
    for (const auto &page : m_plans) {
        for (const TemplateModel::FormRow &row : page) {
            rows.append(row);
        }
    }
    return TemplateModel::changedFromDefaultCounts(rows, currentValues, defaultValues);
}

int WidgetEngine::defaultDifferenceCount(int page) const
{
    int count = 0;
    const auto rows = pageControls.constFind(page);
    if (rows == pageControls.constEnd()) {
        return 0;
    }
    for (const ControlType &item : rows.value()) {
        if (item.valueWidget != nullptr && !isRowOff(item) && differsFromDefault(item)) {
            ++count;
        }
    }
    return count;
}

const ControlType *WidgetEngine::generatedItem(int page, int row) const
{
    const auto rows = pageControls.constFind(page);
    if (rows == pageControls.constEnd()) {
        return nullptr;
    }
    const auto item = rows->constFind(row);
    return item == rows->constEnd() ? nullptr : &item.value();
}

bool WidgetEngine::canRestoreDefault(const ControlType &item) const
{
    return item.valueWidget != nullptr && item.valueWidget->isEnabled() && differsFromDefault(item);
}

bool WidgetEngine::restoreDefault(int page, int row)
{
    const ControlType *item = generatedItem(page, row);
    if (item == nullptr || !canRestoreDefault(*item)) {
        return false;
    }
    const QString dflt = defaultValues.value(item->getkey());
    // Set as if the operator had chosen it: the control's own handlers mark the change, and
    // only a save writes it.
    if (auto *combo = qobject_cast<AdOptionCombobox *>(item->valueWidget)) {
        if (!combo->setValueText(dflt)) {
            auto *editor = qobject_cast<AdOptionEdit *>(item->customWidget);
            if (editor == nullptr || !combo->setValueText(TemplateModel::customEntry())) {
                return false;
            }
            editor->setText(dflt);
        }
    } else if (SettingsControl *control = SettingsControl::of(item->valueWidget)) {
        if (!control->setValueText(dflt)) {
            return false;
        }
    }
    return !differsFromDefault(*item);
}

QList<WidgetEngine::FoundItem> WidgetEngine::searchableItems() const
{
    QList<FoundItem> items;
    for (int page : sortedPages()) {
        const auto rows = m_plans.constFind(page);
        if (rows == m_plans.constEnd()) {
            continue;
        }
        QList<int> order = rows->keys();
        std::sort(order.begin(), order.end());
        for (int row : qAsConst(order)) {
            const ControlType &item = rows->value(row).item;
            items.append({item.getkey(), item.getlabel(), sectionNames.value(page), page, row});
        }
    }
    return items;
}
