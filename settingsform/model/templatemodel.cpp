/*
 * Turns the printer's menu template and value replies into tables, and derives from them the rows
 * of the settings form. readMenu and readSettingsAndDefault fill the SectionTable, ItemTable,
 * ValueTable and OptionTable that the other functions read. readMenu needs the current values
 * first, because it keeps only items that have one. walkForm is the one ordered walk over rows,
 * with planSelect deciding each select's entries and shown value, and planForm and visibleItems
 * build on it. itemsByKey, rulesByKey and placesByKey index every template item by key regardless
 * of values, with the first occurrence of a key winning.
 */
#include "templatemodel.h"

#include "logcategory.h"
#include "protocoltrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace TemplateModel {

namespace {

// Child items nest; a template deeper than this is refused below that depth rather than
// exhausting the stack on hostile input.
constexpr int MaxNesting = 64;

// Declared ahead because readElement and readChildren call each other to read nested children.
void readElement(const QJsonObject &item, ControlType &out, int depth);

// Reads a "children" object, whose members map a parent's choice value to an array of child items,
// into one ChildGroup per member. Each child records the parent's key and the choice it belongs
// to, and children are indexed 0, 1, 2 in array order. A member that is not an array still adds an
// empty group.
void readChildren(const QJsonObject &groups, const QString &parentKey, ControlType &out, int depth)
{
    // Depth counts levels below the top item, which readOneElement reads at 0. An item at depth 64
    // keeps no children, and the items above it are still read.
    if (depth >= MaxNesting) {
        qCWarning(lcDefault) << "template: children nested deeper than" << MaxNesting
                             << "ignored under" << parentKey;
        return;
    }
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        ControlType::ChildGroup group;
        int index = 0;
        const QJsonArray list = it.value().toArray();
        for (const QJsonValue &element : list) {
            ControlType child;
            child.setParentID(parentKey);
            child.setBelongParentValue(it.key());
            readElement(element.toObject(), child, depth + 1);
            group.insert(index++, child);
        }
        out.AppendOneChildren(it.key(), group);
    }
}

void readElement(const QJsonObject &item, ControlType &out, int depth)
{
    // Read before the loop because QJsonObject iterates members in sorted key order, so "children"
    // comes before "key". The children's parent ID must already be known when they are read.
    const QString ownKey = jsonText(item.value(QLatin1String("key")));
    for (auto it = item.constBegin(); it != item.constEnd(); ++it) {
        const QString name = it.key();
        const QJsonValue value = it.value();
        // Members not named below are ignored. "custom" goes through jsonInt, so 1, "1" and true
        // all read as 1.
        if (name == QLatin1String("ctrl")) {
            out.setctrl(jsonText(value));
        } else if (name == QLatin1String("key")) {
            out.setkey(jsonText(value));
        } else if (name == QLatin1String("rw")) {
            out.setrw(jsonText(value));
        } else if (name == QLatin1String("label")) {
            out.setlabel(jsonText(value));
        } else if (name == QLatin1String("tip")) {
            out.settip(jsonText(value));
        } else if (name == QLatin1String("unit")) {
            out.setunit(jsonText(value));
        } else if (name == QLatin1String("custom")) {
            out.setCustom(jsonInt(value));
        } else if (name == QLatin1String("option")) {
            // Cleared first so the options are exactly this array, even if `out` held some before.
            out.clearOption();
            const QJsonArray list = value.toArray();
            for (const QJsonValue &choice : list) {
                out.addOption(jsonText(choice));
            }
        } else if (name == QLatin1String("range")) {
            // A missing min, max or step reads as empty text through jsonText, which ValueRule
            // later treats as no bound.
            const QJsonObject o = value.toObject();
            out.setRange({jsonText(o.value(QLatin1String("min"))),
                          jsonText(o.value(QLatin1String("max"))),
                          jsonText(o.value(QLatin1String("step")))});
        } else if (name == QLatin1String("refRange")) {
            const QJsonObject o = value.toObject();
            out.setRefRange(
                {jsonText(o.value(QLatin1String("min"))), jsonText(o.value(QLatin1String("max")))});
        } else if (name == QLatin1String("strLen")) {
            const QJsonObject o = value.toObject();
            out.setDataLen(
                {jsonText(o.value(QLatin1String("min"))), jsonText(o.value(QLatin1String("max")))});
        } else if (name == QLatin1String("children")) {
            readChildren(value.toObject(), ownKey, out, depth);
        }
    }
}

// A separator line of 96 asterisks that frames the debug log of a values reply or an import.
QString stars()
{
    return QString(96, QLatin1Char('*'));
}

// State of one walkForm call: the tables it reads, the visitor, and `count`, the number of steps
// visited so far, which each step's children receive as their `parent`.
struct Walker
{
    const ValueTable &currentValues;
    const OptionTable &showOptions;
    const std::function<void(const FormStep &)> &visit;
    int count = 0;

    // Visits `source`, then, for a select item, the children of each group its choices name, depth
    // first. A child is visible only when its parent is visible and the parent's displayed value
    // names the child's group.
    void item(const ControlType &source, int page, int depth, int parent, bool visible)
    {
        const auto current = currentValues.constFind(source.getkey());
        if (current == currentValues.constEnd())
            return; // no current value: no row at all, and none for its children
        const bool isSelect = source.getctrl() == QLatin1String("select");
        // `plan` lives on this frame and the step points to it, so the pointer holds only during
        // the visit call. The children loop below reads plan.displayed after that call.
        SelectPlan plan;
        if (isSelect)
            plan = planSelect(source, current.value(), showOptions);
        FormStep step;
        step.item = &source;
        step.page = page;
        step.depth = depth;
        step.parent = parent;
        step.visible = visible;
        step.value = &current.value();
        step.select = isSelect ? &plan : nullptr;
        // Taken before visiting so that the children see their parent's index. For example, the
        // first item of a walk is 0, and its children get parent 0.
        const int self = count++;
        visit(step);
        // Only select items open their children, and the depth bound matches the 64 levels
        // readChildren builds.
        if (!isSelect || source.getChildrenSize() == 0 || depth + 1 >= MaxNesting)
            return;
        // Only groups named by one of the template's choices are ever shown; they follow the
        // parent in the order of its choices.
        const auto &groups = source.allChildren();
        // A choice listed twice walks its group only once.
        QStringList done;
        for (const QString &value : source.getOptionValue()) {
            if (done.contains(value))
                continue;
            done.append(value);
            const auto group = groups.constFind(value);
            if (group == groups.constEnd())
                continue;
            // For example, with choices "on" and "off" and the value "off", only the "off" group
            // is visible. A value outside the choices makes no group visible.
            const bool childVisible = visible && value == plan.displayed;
            for (const ControlType &child : group.value())
                item(child, page, depth + 1, self, childVisible);
        }
    }
};

// Gives `item` and its descendants a place unless their key already has one, numbering them in
// pre-order with the shared `order` counter. Unlike walkForm, it ignores values and visibility and
// also places groups that no choice names.
void placeItem(const ControlType &item, int page, const QString &title,
               QHash<QString, ItemPlace> &places, int &order, int depth)
{
    if (depth > MaxNesting)
        return;
    // An item with an empty key gets no place, but its children are still placed.
    if (!item.getkey().isEmpty() && !places.contains(item.getkey()))
        places.insert(item.getkey(), ItemPlace{page, title, item.getlabel(), order++});
    // Children in the order of the parent's choices, as the form shows them; groups no choice
    // names after them, by name.
    const auto &groups = item.allChildren();
    // For example, choices ["on","off"] with groups "auto", "off" and "on" give the order on, off,
    // auto.
    QStringList values = item.getOptionValue();
    QStringList rest = groups.keys();
    std::sort(rest.begin(), rest.end());
    for (const QString &value : rest) {
        if (!values.contains(value))
            values.append(value);
    }
    for (const QString &value : values) {
        const auto group = groups.constFind(value);
        if (group == groups.constEnd())
            continue;
        for (const ControlType &child : group.value())
            placeItem(child, page, title, places, order, depth + 1);
    }
}

// Copies each item into `out` in pre-order, with its children still attached. A key already
// present is kept, so the first item seen wins.
void collectItems(const ControlType &item, QHash<QString, ControlType> &out, int depth)
{
    if (depth > MaxNesting)
        return;
    if (!out.contains(item.getkey()))
        out.insert(item.getkey(), item);
    for (const ControlType::ChildGroup &group : item.allChildren()) {
        for (const ControlType &child : group)
            collectItems(child, out, depth + 1);
    }
}

// QHash yields keys in no fixed order. Sorting gives page order, which decides which repeated key
// wins and what the `order` numbers mean.
QList<int> sortedKeys(const ItemTable &table)
{
    QList<int> keys = table.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

QString customEntry()
{
    return ValueRule::customEntry();
}

// For example, 3 gives "3", 0.1 gives "0.1", and null, arrays and objects give empty text.
QString jsonText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

// For example, 2.6 gives 3, " 7 " gives 7, "2.5e1" gives 25, and 1e12 and "abc" give 0. Integer
// text is tried first so that it returns exactly, without going through a double.
int jsonInt(const QJsonValue &value)
{
    double number = 0;
    bool ok = false;
    switch (value.type()) {
    case QJsonValue::Double:
        number = value.toDouble();
        ok = true;
        break;
    case QJsonValue::String: {
        const QString text = value.toString().trimmed();
        const int whole = text.toInt(&ok);
        if (ok) {
            return whole;
        }
        number = text.toDouble(&ok);
        break;
    }
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return 0;
    }
    // NaN, infinities and numbers outside int's range give 0 instead of an undefined conversion.
    if (!ok || !std::isfinite(number) || number > std::numeric_limits<int>::max() ||
        number < std::numeric_limits<int>::min()) {
        return 0;
    }
    return qRound(number);
}

void readOneElement(const QJsonObject &item, ControlType &out)
{
    readElement(item, out, 0);
}

// The page index is the position in the "template" array, and entries that are not objects count
// too. A page with "params" but no "section" lands in pageItems only, so walkForm skips it and
// placesByKey gives it an empty title.
bool readMenu(const QString &json, SectionTable &sectionNames, ItemTable &pageItems,
              const ValueTable &currentValues)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcDefault) << "menu template is not valid JSON:" << error.errorString();
        return false;
    }
    const QJsonObject top = doc.object();
    // Cleared only after the JSON parsed, so a bad reply keeps the previous template. Valid JSON
    // without a "template" array leaves both tables empty and still returns true.
    sectionNames.clear();
    pageItems.clear();
    const QJsonValue pages = top.value(QLatin1String("template"));
    if (!pages.isArray()) {
        return true;
    }
    const QJsonArray list = pages.toArray();
    for (int page = 0; page < list.size(); ++page) {
        const QJsonObject entry = list.at(page).toObject();
        for (auto it = entry.constBegin(); it != entry.constEnd(); ++it) {
            if (it.key() == QLatin1String("section")) {
                const QString title = jsonText(it.value());
                qCDebug(lcDefault) << "Page: " << page << "\t value:" << title;
                sectionNames.insert(page, title);
            } else if (it.key() == QLatin1String("params")) {
                QHash<int, ControlType> rows;
                // `row` counts only kept items, so the rows stay 0..n-1 without gaps even when
                // items are skipped. walkForm looks rows up by exactly these indexes.
                int row = 0;
                const QJsonArray params = it.value().toArray();
                for (const QJsonValue &param : params) {
                    const QJsonObject item = param.toObject();
                    const QString key = jsonText(item.value(QLatin1String("key")));
                    // Decided on the top item's key only. The children of a kept item are all
                    // read, with or without values, and walkForm later drops those that have none.
                    if (!currentValues.contains(key)) {
                        continue;
                    }
                    ControlType control;
                    readOneElement(item, control);
                    rows.insert(row++, control);
                }
                pageItems.insert(page, rows);
            }
        }
    }
    return true;
}

bool readSettingsAndDefault(const QString &json, ValueTable &currentValues,
                            ValueTable &defaultValues, OptionTable &showOptions,
                            QSet<QString> *unreadable)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcDefault) << "settings values are not valid JSON:" << error.errorString();
        return false;
    }
    currentValues.clear();
    defaultValues.clear();
    showOptions.clear();
    if (unreadable)
        unreadable->clear();
    // A valid reply that is not an array still clears the tables and counts as success.
    if (!doc.isArray()) {
        return true;
    }
    const bool trace = ProtocolTrace::enabled();
    qCDebug(lcDefault).noquote() << stars();
    qCDebug(lcDefault) << "Read current and default settings begin";
    const QJsonArray list = doc.array();
    // A repeated key overwrites the earlier value and default. Its offered choices are replaced
    // only when the later entry offers some.
    for (const QJsonValue &element : list) {
        const QJsonObject o = element.toObject();
        const QString key = o.value(QLatin1String("key")).toString();
        QString val;
        // textOf leaves `val` empty when it fails, so the key still gets a value and stays in the
        // form, marked as unreadable.
        if (!ValueRule::textOf(o.value(QLatin1String("val")), &val)) {
            qCWarning(lcDefault) << "the printer's value of" << key << "is not text";
            if (unreadable)
                unreadable->insert(key);
        }
        QString dflt;
        // An unreadable default is simply empty text; hasDefault decides later whether an empty
        // default counts.
        ValueRule::textOf(o.value(QLatin1String("dflt")), &dflt);
        if (trace) {
            // Values can be secrets (a Wi-Fi passphrase): only traced, and masked.
            const bool secret = ProtocolTrace::isSecretName(key);
            const QString shownVal = secret ? QStringLiteral("***") : val;
            const QString shownDflt = secret ? QStringLiteral("***") : dflt;
            qCDebug(lcDefault).noquote()
                << "key=" << key << "\t val=" << shownVal << "\t dflt=" << shownDflt;
        }
        currentValues.insert(key, val);
        defaultValues.insert(key, dflt);
        const QJsonArray offered = o.value(QLatin1String("showOption")).toArray();
        if (!offered.isEmpty()) {
            QStringList choices;
            for (const QJsonValue &choice : offered) {
                choices.append(jsonText(choice));
            }
            showOptions.insert(key, choices);
        }
    }
    qCDebug(lcDefault) << "Read current and default settings end";
    qCDebug(lcDefault).noquote() << stars();
    return true;
}

bool updateSettings(const QString &json, ValueTable &currentValues)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        return false;
    }
    qCDebug(lcDefault).noquote() << stars();
    qCDebug(lcDefault) << "Read Import Data : ";
    // Unlike readSettingsAndDefault, this merges into the existing table. Keys the object lacks
    // keep their values, and defaults and choices are untouched.
    const QJsonObject o = doc.object();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        currentValues.insert(it.key(), it.value().toString());
    }
    if (ProtocolTrace::enabled()) {
        qCDebug(lcDefault).noquote() << ProtocolTrace::maskedText(o);
    }
    qCDebug(lcDefault).noquote() << stars();
    return true;
}

bool hasValueControl(const QString &ctrl)
{
    return ctrl == QLatin1String("select") || ctrl == QLatin1String("text") ||
           ctrl == QLatin1String("number") || ctrl == QLatin1String("ipv4") ||
           ctrl == QLatin1String("hex");
}

// Entries come from the printer's offered choices when it gives any, otherwise from the template's
// options. For example, entries A, B, A with the value "A" select 2. With the value "X" and custom
// 1, the custom entry is appended: selected becomes 3, displayed becomes the custom entry, and
// customSelected is set. Without custom, selected stays -1, displayed stays "X" and outside is
// set.
SelectPlan planSelect(const ControlType &item, const QString &currentValue,
                      const OptionTable &showOptions)
{
    SelectPlan plan;
    const auto offered = showOptions.constFind(item.getkey());
    plan.entries = (offered != showOptions.constEnd() && !offered.value().isEmpty())
                       ? offered.value()
                       : item.getOptionValue();
    for (int i = 0; i < plan.entries.size(); ++i) {
        if (plan.entries.at(i) == currentValue) {
            plan.selected = i; // the last equal choice wins
        }
    }
    plan.displayed = currentValue;
    if (item.getCustom() == 1) {
        plan.entries.append(customEntry());
        if (plan.selected < 0) {
            plan.selected = plan.entries.size() - 1;
            plan.displayed = customEntry();
            plan.customSelected = true;
        }
    } else if (plan.selected < 0) {
        plan.outside = true;
    }
    return plan;
}

// Pages come from sectionNames in ascending order, and a titled page with no items is skipped.
// Rows are looked up by index 0 to size-1, the numbering readMenu gives. Each top item starts at
// depth 0, with parent -1, visible.
void walkForm(const SectionTable &sectionNames, const ItemTable &pageItems,
              const ValueTable &currentValues, const OptionTable &showOptions,
              const std::function<void(const FormStep &)> &visit)
{
    Walker walker{currentValues, showOptions, visit};
    QList<int> pages = sectionNames.keys();
    std::sort(pages.begin(), pages.end());
    for (int page : pages) {
        const auto items = pageItems.constFind(page);
        if (items == pageItems.constEnd())
            continue;
        for (int r = 0; r < items.value().size(); ++r) {
            const auto item = items.value().constFind(r);
            if (item != items.value().constEnd())
                walker.item(item.value(), page, 0, -1, true);
        }
    }
}

// Grid rows restart at 1 on each page, because row 0 is the header. Hidden rows take numbers too.
QList<FormRow> planForm(const SectionTable &sectionNames, const ItemTable &pageItems,
                        const ValueTable &currentValues, const OptionTable &showOptions)
{
    QList<FormRow> rows;
    int lastPage = -1;
    int nextRow = 1;
    walkForm(sectionNames, pageItems, currentValues, showOptions, [&](const FormStep &step) {
        if (step.page != lastPage) {
            lastPage = step.page;
            nextRow = 1;
        }
        FormRow row;
        row.page = step.page;
        row.row = nextRow++;
        row.depth = step.depth;
        row.item = *step.item;
        // Children are dropped because each child is a row of its own. The page and row are
        // written into the copy so that the item carries its grid place.
        row.item.ClearListChildren();
        row.item.setPage(step.page);
        row.item.setRow(row.row);
        row.visible = step.visible;
        row.value = *step.value;
        row.rule = ValueRule::forItem(*step.item, showOptions.value(step.item->getkey()));
        // Checked against the printer's value as reported. A row whose rule kind is None, an
        // unknown control, is never outside.
        row.outside = row.rule.kind() != ValueRule::Kind::None && !row.rule.accepts(row.value);
        if (step.select != nullptr) {
            row.select = *step.select;
            row.item.isCustomShown = step.select->customSelected;
        }
        const bool hasChildren = step.select != nullptr && step.item->getChildrenSize() > 0;
        // A select row with children carries the displayed value that names its visible group; any
        // other row carries empty text.
        row.item.setChildrenID(hasChildren ? row.select.displayed : QString());
        rows.append(row);
    });
    return rows;
}

// Built on planForm, so rows keep their grid numbers. Hidden rows and rows whose control kind
// hasValueControl does not name are left out.
QList<FormRow> visibleItems(const SectionTable &sectionNames, const ItemTable &pageItems,
                            const ValueTable &currentValues, const OptionTable &showOptions)
{
    QList<FormRow> visible;
    const QList<FormRow> rows = planForm(sectionNames, pageItems, currentValues, showOptions);
    for (const FormRow &row : rows) {
        if (row.visible && hasValueControl(row.item.getctrl()))
            visible.append(row);
    }
    return visible;
}

QString numberText(double value, int decimals, const QString &step)
{
    return ValueRule::formatNumber(value, decimals, step);
}

// Pages and rows are taken in sorted order, so for a key the template repeats, the one earliest in
// form order wins every time.
QHash<QString, ControlType> itemsByKey(const ItemTable &pageItems)
{
    QHash<QString, ControlType> out;
    for (int page : sortedKeys(pageItems)) {
        const QHash<int, ControlType> &rows = pageItems[page];
        QList<int> order = rows.keys();
        std::sort(order.begin(), order.end());
        for (int row : order)
            collectItems(rows[row], out, 0);
    }
    return out;
}

// Built from itemsByKey, so it also covers items the printer reports no value for.
QHash<QString, ValueRule> rulesByKey(const ItemTable &pageItems, const OptionTable &showOptions)
{
    QHash<QString, ValueRule> rules;
    const QHash<QString, ControlType> items = itemsByKey(pageItems);
    for (auto it = items.constBegin(); it != items.constEnd(); ++it)
        rules.insert(it.key(), ValueRule::forItem(it.value(), showOptions.value(it.key())));
    return rules;
}

// `order` runs across all pages, so it ranks items in the whole template rather than per page.
// Pages come from pageItems, so a page without a title still gets places, with an empty pageTitle.
QHash<QString, ItemPlace> placesByKey(const SectionTable &sectionNames, const ItemTable &pageItems)
{
    QHash<QString, ItemPlace> places;
    int order = 0;
    for (int page : sortedKeys(pageItems)) {
        const QHash<int, ControlType> &items = pageItems[page];
        QList<int> rows = items.keys();
        std::sort(rows.begin(), rows.end());
        for (int row : rows)
            placeItem(items[row], page, sectionNames.value(page), places, order, 0);
    }
    return places;
}

} // namespace TemplateModel
