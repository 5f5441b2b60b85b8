#include "widgetengine.h"

#include "adminsettingsoption.h"
#include "adminsettingswidget.h"
#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "adoptionlabel.h"
#include "adoptionspinbox.h"
#include "logcategory.h"
#include "protocoltrace.h"
#include "settingsformresources.h"
#include "tipwidget.h"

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
// Decimals of a number control whose step does not name them (the control's own default).
constexpr int DefaultDecimals = 2;

const char *const Ipv4Expression =
    "((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)";
const char *const HexExpression = "^[0-9A-Fa-f]{2}$";
const char *const DecimalExpression = "(([1-9]{1}\\d*)|([0]{1}))(\\.(\\d){%1})?";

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

AdoptionLabel *makeCellLabel(const QString &text, const QString &tip, int width, QWidget *parent)
{
    auto *label = new AdoptionLabel(text, parent);
    label->setFixedSize(width, WidgetEngine::RowHeight);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    label->onclickedLabel(tip);
    return label;
}

} // namespace

namespace {

// Sets a control's changed mark and the look that goes with it.
template <typename Control> void markChanged(Control *control, bool changed)
{
    control->setChanged(changed);
    if (changed)
        control->setChangedLook();
    else
        control->setNormalLook();
}

} // namespace

WidgetEngine::WidgetEngine(QObject *parent) : QObject(parent)
{
    initSettingsFormResources();
}

void WidgetEngine::analysisSettingsAndDefault(const QString &json)
{
    TemplateModel::readSettingsAndDefault(json, currentValues, defaultValues, showOptions);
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
            // The page's style sheet ("background:white" and the header look) and the
            // controls' looks are set when the page is first shown (ensureStyled).
            auto *box = new QVBoxLayout(widget);
            box->setContentsMargins(PageMargin, PageMargin, PageMargin, PageMargin);
            pageWidgetList.append(widget);
            auto *grid = new QGridLayout;
            grid->setObjectName(QStringLiteral("Layout0"));
            box->addLayout(grid, 0);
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
        int width;
    } headers[] = {{tr("Parameters"), LabelWidth},
                   {tr("Current Values"), ValueWidth},
                   {QString(), CustomWidth},
                   {tr("Defaults"), DefaultWidth}};
    for (int column = 0; column < 4; ++column) {
        auto *label = new QLabel(headers[column].text, widget);
        label->setFixedSize(headers[column].width, RowHeight);
        label->setAlignment(Qt::AlignCenter);
        label->setCursor(Qt::PointingHandCursor);
        label->setObjectName(QStringLiteral("formHeader"));
        grid->addWidget(label, 0, column);
    }
    const QHash<int, ControlType> items = pageItems.value(page);
    for (int r = 0; r < items.size(); ++r) {
        const auto item = items.constFind(r);
        if (item != items.constEnd()) {
            appendOneOption(page, item.value(), false, 0);
        }
    }
}

void WidgetEngine::appendOneOption(int page, const ControlType &source, bool isChild, int parentRow)
{
    Q_UNUSED(parentRow);
    const QString key = source.getkey();
    const auto found = currentValues.constFind(key);
    if (found == currentValues.constEnd()) {
        return;
    }
    const QString value = found.value();
    if (ProtocolTrace::enabled()) {
        qCDebug(lcDefault).noquote()
            << "WidgetEngine::appendOneOption: key=" << key << ", val=" << traced(key, value);
    }
    QWidget *pageWidgetPtr = pageWidget(page);
    QGridLayout *grid = gridOf(page);
    if (pageWidgetPtr == nullptr) {
        return;
    }

    ControlType item = source;
    const QString ctrl = item.getctrl();
    const bool readOnly = item.isReadOnly();
    const bool isSelect = ctrl == QLatin1String("select");
    const bool hasChildren = isSelect && item.getChildrenSize() > 0;
    TemplateModel::SelectPlan plan;
    QWidget *valueWidget = nullptr;

    if (isSelect) {
        auto *combo = new AdOptionCombobox(pageWidgetPtr);
        combo->setStyleDeferred(true);
        combo->setNormalLookFromParent(true);
        plan = TemplateModel::planSelect(item, value, showOptions);
        {
            const QSignalBlocker blocker(combo);
            combo->addItems(plan.entries);
            if (plan.selected < 0) {
                // The printer's value is none of the choices: the first one is shown, in red,
                // and counts as changed.
                combo->setCurrentIndex(0);
                combo->setReferenceText(combo->currentText());
                combo->setReferenceIndex(-1);
                combo->setChanged(true);
                combo->setChangedLook();
            } else {
                combo->setCurrentIndex(plan.selected);
                combo->setReferenceText(combo->currentText());
                combo->setReferenceIndex(plan.selected);
                combo->setChanged(false);
                combo->setNormalLook();
            }
        }
        valueWidget = combo;
    } else if (ctrl == QLatin1String("text") || ctrl == QLatin1String("ipv4") ||
               ctrl == QLatin1String("hex")) {
        auto *edit = new AdOptionEdit(pageWidgetPtr);
        edit->setStyleDeferred(true);
        edit->setNormalLookFromParent(true);
        if (ctrl == QLatin1String("ipv4")) {
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QLatin1String(Ipv4Expression)), edit));
        } else if (ctrl == QLatin1String("hex")) {
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QLatin1String(HexExpression)), edit));
        }
        edit->setReferenceText(value);
        edit->setText(value);
        edit->setChanged(false);
        edit->setNormalLook();
        valueWidget = edit;
    } else if (ctrl == QLatin1String("number")) {
        auto *spin = new AdoptionSpinBox(pageWidgetPtr);
        spin->setStyleDeferred(true);
        spin->setNormalLookFromParent(true);
        const QSignalBlocker blocker(spin);
        const _Range range = item.getRange();
        spin->setDecimals(ValueRule::forItem(item).decimals());
        spin->setRange(-UnboundedNumber, UnboundedNumber);
        if (!range.min.isEmpty()) {
            spin->setMinimum(range.min.toDouble());
        }
        if (!range.max.isEmpty()) {
            spin->setMaximum(range.max.toDouble());
        }
        if (!range.step.isEmpty()) {
            spin->setSingleStep(range.step.toDouble());
        }
        if (!item.getUnit().isEmpty()) {
            spin->setSuffix(QStringLiteral(" %1").arg(item.getUnit()));
        }
        spin->setValue(value.toDouble());
        spin->takeValueAsReference();
        spin->setChanged(false);
        spin->setNormalLook();
        valueWidget = spin;
    }

    const int row = grid != nullptr ? grid->rowCount() : 0;
    if (valueWidget != nullptr) {
        valueWidget->setFixedSize(ValueWidth, RowHeight);
        valueWidget->setToolTip(item.gettip());
        if (auto *combo = qobject_cast<AdOptionCombobox *>(valueWidget)) {
            combo->onclickedCombobox(item.gettip());
            if (readOnly) {
                combo->setEnabled(false);
                combo->setReadOnlyLook();
            }
        } else if (auto *edit = qobject_cast<AdOptionEdit *>(valueWidget)) {
            edit->onclickedEdit(item.gettip());
            if (readOnly) {
                edit->setEnabled(false);
                edit->setReadOnlyLook();
            }
        } else if (auto *spin = qobject_cast<AdoptionSpinBox *>(valueWidget)) {
            spin->onclickedEdit(item.gettip());
            if (readOnly) {
                spin->setEnabled(false);
                spin->setReadOnlyLook();
            }
        }
        if (grid != nullptr) {
            grid->addWidget(valueWidget, row, 1);
        }
    }
    item.valueWidget = valueWidget;

    auto *caption = makeCellLabel(item.getlabel(), item.gettip(), LabelWidth, pageWidgetPtr);
    if (grid != nullptr) {
        grid->addWidget(caption, row, 0);
    }
    item.labelWidget = caption;

    // The free-entry editor can only ever be shown on a select that offers the custom entry,
    // so only those rows get one; on every other row the cell stays empty.
    AdOptionEdit *customEdit = nullptr;
    if (isSelect && item.getCustom() == 1) {
        customEdit = new AdOptionEdit(pageWidgetPtr);
        customEdit->setStyleDeferred(true);
        customEdit->setNormalLookFromParent(true);
        const QString pattern = ValueRule::forItem(item).pattern();
        if (!pattern.isEmpty()) {
            customEdit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(pattern), customEdit));
        }
        customEdit->setNormalLook();
        customEdit->setFixedSize(CustomWidth, RowHeight);
        customEdit->setReferenceText(value);
        customEdit->setText(value);
        customEdit->setChanged(false);
        customEdit->onclickedEdit(item.gettip());
        customEdit->setToolTip(item.gettip());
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
        defaultLabel = makeCellLabel(dflt.value(), QString(), DefaultWidth, pageWidgetPtr);
        if (grid != nullptr) {
            grid->addWidget(defaultLabel, row, 3);
        }
    }
    item.defaultWidget = defaultLabel;

    item.setPage(page);
    item.setRow(row);
    item.setChildrenID(hasChildren ? plan.displayed : QString());
    pageControls[page].insert(row, item);
    if (isChild || !item.getParentID().isEmpty()) {
        m_childRows[page][item.getParentID()].append(row);
    }

    if (auto *combo = qobject_cast<AdOptionCombobox *>(valueWidget)) {
        if (customEdit != nullptr) {
            connect(combo, &QComboBox::currentTextChanged, this,
                    [this, page, row](const QString &t) {
                        auto rows = pageControls.find(page);
                        if (rows == pageControls.end() || !rows->contains(row)) {
                            return;
                        }
                        ControlType &self = (*rows)[row];
                        const bool show = t == TemplateModel::customEntry();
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
            connect(combo, &QComboBox::currentTextChanged, this,
                    [this, page, row, parentKey](const QString &t) {
                        auto rows = pageControls.find(page);
                        if (rows != pageControls.end() && rows->contains(row)) {
                            (*rows)[row].setChildrenID(t);
                        }
                        onChangeComboxValue(page, parentKey, t, false);
                    });
        }
    }

    if (!hasChildren) {
        return;
    }
    // Children follow their parent, groups in the order of the parent's template choices;
    // a group named by no choice is never shown.
    const auto &groups = item.allChildren();
    QStringList done;
    for (const QString &choice : item.getOptionValue()) {
        if (done.contains(choice)) {
            continue;
        }
        done.append(choice);
        const auto group = groups.constFind(choice);
        if (group == groups.constEnd()) {
            continue;
        }
        for (int i = 0; i < group.value().size(); ++i) {
            const auto child = group.value().constFind(i);
            if (child != group.value().constEnd()) {
                appendOneOption(page, child.value(), true, row);
            }
        }
    }
    onChangeComboxValue(page, key, item.getChildrenID(), false);
}

void WidgetEngine::setRowVisible(const ControlType &item, bool visible)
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
    // A refRange names the number control that bounds this one by that item's key; a plain
    // row number is still understood (findControlPoint). Made after every row exists, since
    // the bounding item may come later in the template.
    QHash<QString, QWidget *> byKey;
    for (auto page = pageControls.constBegin(); page != pageControls.constEnd(); ++page) {
        for (auto row = page.value().constBegin(); row != page.value().constEnd(); ++row) {
            if (row.value().valueWidget != nullptr && !byKey.contains(row.value().getkey())) {
                byKey.insert(row.value().getkey(), row.value().valueWidget);
            }
        }
    }
    auto resolve = [&](const QString &name) -> AdoptionSpinBox * {
        QWidget *w = byKey.value(name);
        if (w == nullptr) {
            w = findControlPoint(name);
        }
        return qobject_cast<AdoptionSpinBox *>(w);
    };
    for (auto page = pageControls.constBegin(); page != pageControls.constEnd(); ++page) {
        for (auto row = page.value().constBegin(); row != page.value().constEnd(); ++row) {
            const ControlType &item = row.value();
            auto *spin = qobject_cast<AdoptionSpinBox *>(item.valueWidget);
            if (spin == nullptr) {
                continue;
            }
            const _RefRange ref = item.getRefRange();
            if (!ref.max.isEmpty()) {
                AdoptionSpinBox *source = resolve(ref.max);
                if (source != nullptr && source != spin) {
                    connect(source, QOverload<double>::of(&QDoubleSpinBox::valueChanged), spin,
                            &QDoubleSpinBox::setMaximum);
                } else {
                    qCWarning(lcDefault) << "refRange max of" << item.getkey()
                                         << "names no other number control:" << ref.max;
                }
            }
            if (!ref.min.isEmpty()) {
                AdoptionSpinBox *source = resolve(ref.min);
                if (source != nullptr && source != spin) {
                    connect(source, QOverload<double>::of(&QDoubleSpinBox::valueChanged), spin,
                            &QDoubleSpinBox::setMinimum);
                } else {
                    qCWarning(lcDefault) << "refRange min of" << item.getkey()
                                         << "names no other number control:" << ref.min;
                }
            }
        }
    }
}

WidgetEngine::RowValue WidgetEngine::readRow(const ControlType &item) const
{
    RowValue result;
    if (auto *combo = qobject_cast<AdOptionCombobox *>(item.valueWidget)) {
        result.text = combo->currentText();
        result.changed = combo->isChanged();
        if (result.text == TemplateModel::customEntry()) {
            auto *editor = qobject_cast<AdOptionEdit *>(item.customWidget);
            result.text = editor != nullptr ? editor->text() : QString();
            if (editor != nullptr && editor->isChanged()) {
                result.changed = true;
            }
        }
    } else if (auto *edit = qobject_cast<AdOptionEdit *>(item.valueWidget)) {
        result.text = edit->text();
        result.changed = edit->isChanged();
    } else if (auto *spin = qobject_cast<AdoptionSpinBox *>(item.valueWidget)) {
        // The number text without the unit: an emptied box sends empty text.
        if (!spin->cleanText().isEmpty()) {
            result.text =
                TemplateModel::numberText(spin->value(), spin->decimals(), item.getRange().step);
        }
        result.changed = spin->isChanged();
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
            if (item.valueWidget == nullptr || item.valueWidget->isHidden()) {
                continue;
            }
            const RowValue v = readRow(item);
            if (all) {
                out.insert(item.getkey(), v.text);
                continue;
            }
            if (!v.changed) {
                continue;
            }
            if (trace) {
                qCDebug(lcDefault).noquote() << "insert key : " << item.getkey()
                                             << " \t value : " << traced(item.getkey(), v.text)
                                             << " \t label : " << item.getlabel();
            }
            out.insert(item.getkey(), v.text);
            PendingSave pending;
            pending.page = page;
            pending.row = r;
            pending.text = v.text;
            if (auto *combo = qobject_cast<AdOptionCombobox *>(item.valueWidget)) {
                pending.comboIndex = combo->currentIndex();
                pending.comboText = combo->currentText();
            } else if (auto *spin = qobject_cast<AdoptionSpinBox *>(item.valueWidget)) {
                pending.number = spin->value();
            }
            m_pendingSave.append(pending);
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

void WidgetEngine::acceptSavedValues()
{
    for (const PendingSave &pending : qAsConst(m_pendingSave)) {
        const auto rows = pageControls.constFind(pending.page);
        if (rows == pageControls.constEnd() || !rows->contains(pending.row)) {
            continue;
        }
        const ControlType &item = rows->value(pending.row);
        if (auto *combo = qobject_cast<AdOptionCombobox *>(item.valueWidget)) {
            combo->setReferenceIndex(pending.comboIndex);
            combo->setReferenceText(pending.comboText);
            const bool still = combo->currentIndex() != pending.comboIndex;
            markChanged(combo, still);
            if (auto *editor = qobject_cast<AdOptionEdit *>(item.customWidget)) {
                if (pending.comboText == TemplateModel::customEntry()) {
                    editor->setReferenceText(pending.text);
                    const bool edited = editor->text() != pending.text;
                    markChanged(editor, edited);
                }
            }
        } else if (auto *edit = qobject_cast<AdOptionEdit *>(item.valueWidget)) {
            edit->setReferenceText(pending.text);
            const bool still = edit->text() != pending.text;
            markChanged(edit, still);
        } else if (auto *spin = qobject_cast<AdoptionSpinBox *>(item.valueWidget)) {
            spin->setReferenceNumber(pending.number);
            spin->setReferenceText(spin->textFromValue(pending.number) + spin->suffix());
            const bool still = spin->value() != pending.number;
            markChanged(spin, still);
        }
        currentValues.insert(item.getkey(), pending.text);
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
            if (item.valueWidget == nullptr || item.valueWidget->isHidden()) {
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

bool WidgetEngine::CheckOptions()
{
    for (int page : sortedPages()) {
        if (pageWidget(page) == nullptr) {
            continue;
        }
        const QHash<int, ControlType> &rows = pageControls[page];
        QList<int> order = rows.keys();
        std::sort(order.begin(), order.end());
        for (int r : qAsConst(order)) {
            const ControlType &item = rows[r];
            if (item.getctrl() != QLatin1String("text") || item.valueWidget == nullptr ||
                item.valueWidget->isHidden()) {
                continue;
            }
            auto *edit = qobject_cast<AdOptionEdit *>(item.valueWidget);
            if (edit == nullptr || !edit->isChanged()) {
                continue;
            }
            const _DataLen len = item.getDataLen();
            if (len.min.isEmpty()) {
                continue;
            }
            // Characters, not UTF-16 units: four Chinese characters are four.
            const int length = edit->text().toUcs4().size();
            const double min = len.min.toDouble();
            const double max = len.max.toDouble(); // empty counts as 0
            if (min <= length && length <= max) {
                continue;
            }
            const QString message =
                QStringLiteral("[%1] %2 %3")
                    .arg(sectionNames.value(page), item.getlabel(), item.gettip());
            TipWidget tip(adminSetWidget);
            tip.setMessage(message, Error);
            tip.exec();
            return false;
        }
    }
    return true;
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
            const bool hidden = item.valueWidget == nullptr || item.valueWidget->isHidden();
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
                combo->setCurrentIndex(0);
                const int index =
                    combo->findText(value.value(), Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (index >= 0) {
                    combo->setCurrentIndex(index);
                } else if (item.getCustom() != 0 && combo->count() > 0) {
                    combo->setCurrentIndex(combo->count() - 1);
                    if (auto *editor = qobject_cast<AdOptionEdit *>(item.customWidget)) {
                        editor->setText(value.value());
                    }
                }
            } else if (auto *edit = qobject_cast<AdOptionEdit *>(item.valueWidget)) {
                // "hex" items load like the other text kinds: skipping them would leave a
                // stale value in a form that claims to show the loaded values.
                edit->setText(value.value());
            } else if (auto *spin = qobject_cast<AdoptionSpinBox *>(item.valueWidget)) {
                spin->setValue(value.value().toDouble());
            }
        }
    }
    return true;
}
