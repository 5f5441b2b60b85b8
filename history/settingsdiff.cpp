#include "settingsdiff.h"

#include "deviceunique.h"
#include "protocoltrace.h"
#include "valuerule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPair>

#include <algorithm>
#include <memory>

namespace VersionDiff {

namespace {

const QString Masked = QStringLiteral("***");

// Templates nest a few levels; a damaged one must not recurse without end.
constexpr int MaxDepth = 64;

// The items of one template by key (the first wins, as in the form), each with its place in
// form order; captions are read from an item only when it is shown.
struct PlannedItem
{
    int order = 0;
    int page = 0;
    QJsonObject item;
    // The keys of the items it depends on and their choices it is shown under, as the form
    // model gives them to the device-unique rule (a "key1" under "mode" = "WPA2-PSK").
    QStringList context;
};
struct TemplatePlan
{
    int count = 0; // items in all: places of another template go after them
    QHash<int, QString> titles;
    QHash<QString, PlannedItem> items;

    TemplateModel::ItemPlace placeOf(const PlannedItem &planned) const
    {
        return TemplateModel::ItemPlace{
            planned.page, titles.value(planned.page),
            TemplateModel::jsonText(planned.item.value(QLatin1String("label"))), planned.order};
    }
};

// As the form orders items: an item, then its children group by group in the order of the
// item's choices, groups under other values after them by name.
void place(TemplatePlan &plan, const QJsonObject &item, int page, const QStringList &context,
           int depth)
{
    if (depth > MaxDepth)
        return;
    // Members are found by name without making a text of every member's name (most items have
    // no children, and their other members are read only when the item is asked about).
    const auto keyMember = item.constFind(QLatin1String("key"));
    const QString key =
        keyMember == item.constEnd() ? QString() : TemplateModel::jsonText(keyMember.value());
    if (!key.isEmpty() && !plan.items.contains(key))
        plan.items.insert(key, PlannedItem{plan.count, page, item, context});
    ++plan.count;
    const auto childrenMember = item.constFind(QLatin1String("children"));
    if (childrenMember == item.constEnd())
        return;
    const QJsonObject groups = childrenMember.value().toObject();
    if (groups.isEmpty())
        return;
    // Each value once, in the order of the item's choices, then the other groups by name.
    QStringList values;
    const QJsonArray options = item.value(QLatin1String("option")).toArray();
    for (const QJsonValue &option : options) {
        const QString value = TemplateModel::jsonText(option);
        if (!values.contains(value))
            values.append(value);
    }
    QStringList rest = groups.keys();
    std::sort(rest.begin(), rest.end());
    for (const QString &value : std::as_const(rest)) {
        if (!values.contains(value))
            values.append(value);
    }
    for (const QString &value : std::as_const(values)) {
        const auto group = groups.constFind(value);
        if (group == groups.constEnd())
            continue;
        const QJsonArray children = group.value().toArray();
        const QStringList childContext = QStringList{value, key} + context;
        for (const QJsonValue &child : children)
            place(plan, child.toObject(), page, childContext, depth + 1);
    }
}

std::shared_ptr<const TemplatePlan> readPlan(const QString &text)
{
    auto plan = std::make_shared<TemplatePlan>();
    if (text.isEmpty())
        return plan;
    const QJsonArray pages =
        QJsonDocument::fromJson(text.toUtf8()).object().value(QLatin1String("template")).toArray();
    for (int page = 0; page < pages.size(); ++page) {
        const QJsonObject entry = pages.at(page).toObject();
        // Pages without items have no place for any; a page without a title has an empty one.
        const auto params = entry.constFind(QLatin1String("params"));
        if (params == entry.constEnd())
            continue;
        plan->titles.insert(page, TemplateModel::jsonText(entry.value(QLatin1String("section"))));
        const QJsonArray items = params.value().toArray();
        for (const QJsonValue &item : items)
            place(*plan, item.toObject(), page, {}, 0);
    }
    return plan;
}

// The plans of the templates compared last. The versions of one printer share a template, and
// the History page compares them one pair after another: the template is read once.
constexpr int RememberedTemplates = 4;
QMutex g_plansLock;
QList<QPair<QString, std::shared_ptr<const TemplatePlan>>> g_plans; // the newest first

std::shared_ptr<const TemplatePlan> planOf(const QString &text)
{
    static const auto none = std::make_shared<const TemplatePlan>();
    if (text.isEmpty())
        return none;
    {
        QMutexLocker lock(&g_plansLock);
        for (int i = 0; i < g_plans.size(); ++i) {
            if (g_plans.at(i).first == text) {
                const auto found = g_plans.at(i);
                g_plans.removeAt(i);
                g_plans.prepend(found);
                return found.second;
            }
        }
    }
    auto plan = readPlan(text);
    QMutexLocker lock(&g_plansLock);
    g_plans.prepend({text, plan});
    while (g_plans.size() > RememberedTemplates)
        g_plans.removeLast();
    return plan;
}

// A template's plan with the rules of the items asked about.
class TemplateIndex
{
public:
    explicit TemplateIndex(const QString &text) : m_plan(planOf(text)) {}

    int count() const { return m_plan->count; }

    // Where an item stands; false when the template has no such item.
    bool place(const QString &key, TemplateModel::ItemPlace *out) const
    {
        const auto planned = m_plan->items.constFind(key);
        if (planned == m_plan->items.constEnd())
            return false;
        *out = m_plan->placeOf(planned.value());
        return true;
    }

    // Whether the setting belongs to one printer, asked of the form model's rule with what the
    // template says of the items it depends on; false when the template has no such item.
    bool isDeviceUnique(const QString &key, bool *placed) const
    {
        const auto planned = m_plan->items.constFind(key);
        *placed = planned != m_plan->items.constEnd();
        return *placed && TemplateModel::isDeviceUnique(key, planned->context);
    }

    // The rule of an item; null when the template has no such item.
    const ValueRule *rule(const QString &key)
    {
        const auto made = m_rules.constFind(key);
        if (made != m_rules.constEnd())
            return &made.value();
        const auto planned = m_plan->items.constFind(key);
        if (planned == m_plan->items.constEnd())
            return nullptr;
        ControlType control;
        TemplateModel::readOneElement(planned->item, control);
        return &m_rules.insert(key, ValueRule::forItem(control)).value();
    }

private:
    std::shared_ptr<const TemplatePlan> m_plan;
    QHash<QString, ValueRule> m_rules;
};

const QLatin1String KeyName("key");
const QLatin1String ValueName("val");
const QLatin1String DefaultName("dflt");

// An entry of a reply on each side where the two differ (an absent one is empty).
struct Pair
{
    QString key;
    QJsonObject older;
    QJsonObject newer;
};

// The value of an entry as the form reads it (ValueRule::textOf): its text, or null where the
// printer gave none (or the version has no such entry).
QJsonValue textOf(const QJsonObject &entry, QLatin1String member)
{
    QString text;
    if (entry.isEmpty() || !ValueRule::textOf(entry.value(member), &text))
        return QJsonValue(QJsonValue::Null);
    return text;
}

bool same(const QJsonValue &a, const QJsonValue &b, const ValueRule *rule)
{
    return (a.isNull() && b.isNull()) ||
           (a.isString() && b.isString() &&
            TemplateModel::sameValue(rule, a.toString(), b.toString()));
}

// Entries by key; a key given twice counts with its last entry, as the form reads a reply.
QHash<QString, QJsonObject> byKey(const QJsonArray &entries)
{
    QHash<QString, QJsonObject> out;
    out.reserve(int(entries.size()));
    for (const QJsonValue &entry : entries) {
        const QJsonObject item = entry.toObject();
        out.insert(item.value(KeyName).toString(), item);
    }
    return out;
}

// The entries that differ. A printer sends its values in one order: entry by entry, equal
// entries cost a comparison and nothing else; only when the keys do not line up are both
// replies taken apart by key.
QList<Pair> differing(const QJsonArray &older, const QJsonArray &newer)
{
    QList<Pair> pairs;
    if (older.size() == newer.size()) {
        bool aligned = true;
        for (qsizetype i = 0; i < older.size() && aligned; ++i) {
            const QJsonValue a = older.at(i);
            const QJsonValue b = newer.at(i);
            if (a == b)
                continue;
            const QJsonObject oa = a.toObject();
            const QJsonObject ob = b.toObject();
            const QString key = oa.value(KeyName).toString();
            aligned = key == ob.value(KeyName).toString();
            pairs.append(Pair{key, oa, ob});
        }
        QSet<QString> keys;
        for (const Pair &pair : std::as_const(pairs))
            keys.insert(pair.key);
        // A key given twice is read by key as well.
        if (aligned && keys.size() == pairs.size())
            return pairs;
        pairs.clear();
    }
    const QHash<QString, QJsonObject> a = byKey(older);
    const QHash<QString, QJsonObject> b = byKey(newer);
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        const QJsonObject other = b.value(it.key());
        if (other != it.value())
            pairs.append(Pair{it.key(), it.value(), other});
    }
    for (auto it = b.constBegin(); it != b.constEnd(); ++it) {
        if (!a.contains(it.key()))
            pairs.append(Pair{it.key(), QJsonObject(), it.value()});
    }
    return pairs;
}

} // namespace

bool readSide(const JournalSnapshot &snapshot, Side *side)
{
    side->templateText = snapshot.templateText;
    const QJsonDocument doc = QJsonDocument::fromJson(snapshot.valuesReply.toUtf8());
    side->entries = doc.array();
    return doc.isArray();
}

QList<Row> compare(const Side &older, const Side &newer)
{
    const QList<Pair> pairs = differing(older.entries, newer.entries);
    if (pairs.isEmpty())
        return {};
    TemplateIndex newerIndex(newer.templateText);
    // Most versions of a printer share one template: it is read once.
    TemplateIndex olderIndex(older.templateText == newer.templateText ? QString()
                                                                      : older.templateText);
    QList<Row> rows;
    QHash<QString, int> orders;
    for (const Pair &pair : pairs) {
        const QString &key = pair.key;
        const QJsonValue a = textOf(pair.older, ValueName);
        const QJsonValue b = textOf(pair.newer, ValueName);
        const ValueRule *rule = newerIndex.rule(key);
        if (!rule)
            rule = olderIndex.rule(key);
        // Entries that differ in a default or an offered choice only.
        if (same(a, b, rule))
            continue;
        Row row;
        row.key = key;
        // The older template's items come after the newer one's.
        TemplateModel::ItemPlace place;
        if (newerIndex.place(key, &place)) {
            orders.insert(key, place.order);
        } else if (olderIndex.place(key, &place)) {
            orders.insert(key, newerIndex.count() + place.order);
        }
        if (place.page >= 0) {
            row.page = place.page;
            row.pageTitle = place.pageTitle;
            row.label = place.label;
        }
        row.older = a;
        row.newer = b;
        // The template that places the key says what it depends on; without one, the key alone.
        bool placed = false;
        row.deviceUnique = newerIndex.isDeviceUnique(key, &placed);
        if (!placed)
            row.deviceUnique = olderIndex.isDeviceUnique(key, &placed);
        if (!placed)
            row.deviceUnique = TemplateModel::isDeviceUnique(key);
        row.secret = ProtocolTrace::isSecretName(key);
        rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), [&orders](const Row &x, const Row &y) {
        const auto ox = orders.constFind(x.key);
        const auto oy = orders.constFind(y.key);
        const bool xPlaced = ox != orders.constEnd();
        const bool yPlaced = oy != orders.constEnd();
        if (xPlaced != yPlaced)
            return xPlaced;
        if (xPlaced && ox.value() != oy.value())
            return ox.value() < oy.value();
        return x.key < y.key;
    });
    return rows;
}

QList<Row> masked(const QList<Row> &rows)
{
    QList<Row> out = rows;
    for (Row &row : out) {
        if (!row.secret)
            continue;
        for (QJsonValue *value : {&row.older, &row.newer}) {
            if (value->isString())
                *value = Masked;
        }
    }
    return out;
}

bool sameSettings(const QString &olderReply, const QString &newerReply, const QString &templateText)
{
    Side older;
    Side newer;
    if (!readSide({olderReply, QString()}, &older) || !readSide({newerReply, QString()}, &newer))
        return false;
    const QList<Pair> pairs = differing(older.entries, newer.entries);
    // The template is read only when something differs at all.
    if (pairs.isEmpty())
        return true;
    TemplateIndex index(templateText);
    for (const Pair &pair : pairs) {
        const ValueRule *rule = index.rule(pair.key);
        if (rule && !rule->isWritable())
            continue;
        // A value, or a default (a firmware that changes them makes a version).
        if (!same(textOf(pair.older, ValueName), textOf(pair.newer, ValueName), rule) ||
            !same(textOf(pair.older, DefaultName), textOf(pair.newer, DefaultName), rule))
            return false;
    }
    return true;
}

QHash<QString, TemplateModel::ItemPlace> places(const QString &templateText)
{
    const auto plan = readPlan(templateText);
    QHash<QString, TemplateModel::ItemPlace> out;
    for (auto it = plan->items.constBegin(); it != plan->items.constEnd(); ++it)
        out.insert(it.key(), plan->placeOf(it.value()));
    return out;
}

void forgetTemplates()
{
    QMutexLocker lock(&g_plansLock);
    g_plans.clear();
}

} // namespace VersionDiff
