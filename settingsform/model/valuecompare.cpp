#include "valuecompare.h"

#include "protocoltrace.h"

#include <QRegularExpression>

#include <algorithm>

namespace TemplateModel {

namespace {

// Templates nest a few levels; a bound keeps a damaged one from recursing without end.
constexpr int MaxDepth = 64;

void placeItem(const ControlType &item, int page, const QString &title,
               QHash<QString, ItemPlace> &places, int &order, int depth)
{
    if (depth > MaxDepth)
        return;
    if (!item.getkey().isEmpty() && !places.contains(item.getkey()))
        places.insert(item.getkey(), ItemPlace{page, title, item.getlabel(), order++});
    // Children in the order of the parent's choices, as the form shows them.
    const auto &groups = item.allChildren();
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

ImportLine lineFor(const QString &key, const QHash<QString, ItemPlace> &places,
                   const ValueTable &currentValues)
{
    ImportLine line;
    line.key = key;
    line.place = places.value(key);
    const auto current = currentValues.constFind(key);
    line.printerKnown = current != currentValues.constEnd();
    if (line.printerKnown)
        line.printerValue = current.value();
    line.secret = ProtocolTrace::isSecretName(key);
    line.deviceUnique = isDeviceUnique(key);
    return line;
}

} // namespace

bool sameValue(const ValueRule *rule, const QString &a, const QString &b)
{
    if (a == b)
        return true;
    double x = 0;
    double y = 0;
    if (!ValueRule::readNumber(a, &x) || !ValueRule::readNumber(b, &y))
        return false;
    if (rule != nullptr && rule->kind() == ValueRule::Kind::Number)
        return rule->numberText(x) == rule->numberText(y);
    return x == y;
}

bool isDeviceUnique(const QString &key)
{
    static const QRegularExpression unique(
        QStringLiteral("ip(v4|v6)?addr|hostname|macaddr|mac$|serialnumber|serialno|ssid|assettag"),
        QRegularExpression::CaseInsensitiveOption);
    if (unique.match(key).hasMatch())
        return true;
    return key.contains(QLatin1String("wifi"), Qt::CaseInsensitive) &&
           ProtocolTrace::isSecretName(key);
}

QHash<QString, ItemPlace> placesByKey(const SectionTable &sectionNames, const ItemTable &pageItems)
{
    QHash<QString, ItemPlace> places;
    int order = 0;
    QList<int> pages = pageItems.keys();
    std::sort(pages.begin(), pages.end());
    for (int page : pages) {
        const QHash<int, ControlType> &items = pageItems[page];
        QList<int> rows = items.keys();
        std::sort(rows.begin(), rows.end());
        for (int row : rows)
            placeItem(items[row], page, sectionNames.value(page), places, order, 0);
    }
    return places;
}

ImportPlan planImport(const QJsonObject &fileValues, const SectionTable &sectionNames,
                      const ItemTable &pageItems, const ValueTable &currentValues,
                      const OptionTable &showOptions)
{
    const QHash<QString, ValueRule> rules = rulesByKey(pageItems, showOptions);
    const ValueCheck check = checkValues(fileValues, rules, currentValues, UnwritableKeys::Skip);
    const QHash<QString, ItemPlace> places = placesByKey(sectionNames, pageItems);

    ImportPlan plan;
    plan.unchanged = int(check.unchanged.size());
    for (auto it = check.accepted.constBegin(); it != check.accepted.constEnd(); ++it) {
        ImportLine line = lineFor(it.key(), places, currentValues);
        line.fileValue = it.value().toString();
        plan.changes.append(line);
    }
    const auto fileText = [&fileValues](const QString &key) {
        QString text;
        ValueRule::textOf(fileValues.value(key), &text);
        return text;
    };
    for (const RefusedValue &refused : check.refused) {
        ImportLine line = lineFor(refused.key, places, currentValues);
        line.fileValue = fileText(refused.key);
        line.reason = refused.reason;
        line.refused = true;
        plan.apart.append(line);
    }
    for (const QString &key : check.skipped) {
        ImportLine line = lineFor(key, places, currentValues);
        line.fileValue = fileText(key);
        const auto rule = rules.constFind(key);
        // A full export carries every read-only reading: one the printer holds as it is would
        // change nothing, so it is not worth a line.
        if (line.printerKnown && sameValue(rule == rules.constEnd() ? nullptr : &rule.value(),
                                           line.printerValue, line.fileValue)) {
            ++plan.unchanged;
            continue;
        }
        const bool known = rule != rules.constEnd() && line.printerKnown;
        line.reason = !known               ? ValueRule::tr("is not a setting of this printer")
                      : rule->isReadOnly() ? ValueRule::tr("is read-only")
                                           : ValueRule::tr("has no value that can be set");
        plan.apart.append(line);
    }
    // Form order; keys no template names after them, by name.
    const auto byPlace = [](const ImportLine &a, const ImportLine &b) {
        const bool aKnown = a.place.page >= 0;
        const bool bKnown = b.place.page >= 0;
        if (aKnown != bKnown)
            return aKnown;
        if (aKnown && a.place.order != b.place.order)
            return a.place.order < b.place.order;
        return a.key < b.key;
    };
    std::sort(plan.changes.begin(), plan.changes.end(), byPlace);
    std::sort(plan.apart.begin(), plan.apart.end(), byPlace);
    return plan;
}

bool hasDefault(const ValueRule &rule, const QString &dflt)
{
    return !dflt.isEmpty() || rule.accepts(dflt);
}

QHash<int, int> changedFromDefaultCounts(const QList<FormRow> &rows, const ValueTable &values,
                                         const ValueTable &defaultValues)
{
    QHash<int, int> counts;
    for (const FormRow &row : rows) {
        // Read-only items (counters, readings) have no default that means anything.
        if (!row.visible || !row.rule.isWritable())
            continue;
        const QString key = row.item.getkey();
        const auto dflt = defaultValues.constFind(key);
        if (dflt == defaultValues.constEnd() || !hasDefault(row.rule, dflt.value()))
            continue;
        if (!sameValue(&row.rule, values.value(key), dflt.value()))
            ++counts[row.page];
    }
    return counts;
}

} // namespace TemplateModel
