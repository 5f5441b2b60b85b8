#include "versiondiff.h"

#include "protocoltrace.h"
#include "valuerule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace VersionDiff {

namespace {

const QString Masked = QStringLiteral("***");

// Templates nest a few levels; a damaged one must not recurse without end.
constexpr int MaxDepth = 64;

// The items of one template by key (the first wins, as in the form), with their places; only
// those of the keys asked for when a set is given (every item is still counted for the order).
class TemplateIndex
{
public:
    explicit TemplateIndex(const QString &text, const QSet<QString> *wanted = nullptr)
        : m_wanted(wanted)
    {
        if (text.isEmpty())
            return;
        const QJsonArray pages = QJsonDocument::fromJson(text.toUtf8())
                                     .object()
                                     .value(QLatin1String("template"))
                                     .toArray();
        int order = 0;
        for (int page = 0; page < pages.size(); ++page) {
            const QJsonObject entry = pages.at(page).toObject();
            // Pages without items have no place for any; a page without a title has an empty one.
            const auto params = entry.constFind(QLatin1String("params"));
            if (params == entry.constEnd())
                continue;
            const QString title = TemplateModel::jsonText(entry.value(QLatin1String("section")));
            const QJsonArray items = params.value().toArray();
            for (const QJsonValue &item : items)
                place(item.toObject(), page, title, order, 0);
        }
        m_count = order;
    }

    // How many items the template has in all: places of another template go after them.
    int count() const { return m_count; }

    const QHash<QString, TemplateModel::ItemPlace> &places() const { return m_places; }

    // The rule of an item; null when the template has no such item.
    const ValueRule *rule(const QString &key)
    {
        const auto made = m_rules.constFind(key);
        if (made != m_rules.constEnd())
            return &made.value();
        const auto item = m_items.constFind(key);
        if (item == m_items.constEnd())
            return nullptr;
        ControlType control;
        TemplateModel::readOneElement(item.value(), control);
        return &m_rules.insert(key, ValueRule::forItem(control)).value();
    }

private:
    // As the form orders items: an item, then its children group by group in the order of the
    // item's choices, groups under other values after them by name.
    void place(const QJsonObject &item, int page, const QString &title, int &order, int depth)
    {
        if (depth > MaxDepth)
            return;
        // One pass over the item's members: a JSON object looks a member up by walking them.
        QString key;
        QJsonValue label;
        QJsonArray options;
        QJsonObject groups;
        for (auto it = item.constBegin(); it != item.constEnd(); ++it) {
            const QString name = it.key();
            if (name == QLatin1String("key"))
                key = TemplateModel::jsonText(it.value());
            else if (name == QLatin1String("label"))
                label = it.value();
            else if (name == QLatin1String("option"))
                options = it.value().toArray();
            else if (name == QLatin1String("children"))
                groups = it.value().toObject();
        }
        if (!key.isEmpty() && (!m_wanted || m_wanted->contains(key)) && !m_places.contains(key)) {
            m_places.insert(
                key, TemplateModel::ItemPlace{page, title, TemplateModel::jsonText(label), order});
            m_items.insert(key, item);
        }
        ++order;
        if (groups.isEmpty())
            return;
        QStringList values;
        for (const QJsonValue &option : std::as_const(options))
            values.append(TemplateModel::jsonText(option));
        QStringList rest = groups.keys();
        std::sort(rest.begin(), rest.end());
        for (const QString &value : std::as_const(rest)) {
            if (!values.contains(value))
                values.append(value);
        }
        QSet<QString> done;
        for (const QString &value : std::as_const(values)) {
            const auto group = groups.constFind(value);
            if (group == groups.constEnd() || done.contains(value))
                continue;
            done.insert(value);
            const QJsonArray children = group.value().toArray();
            for (const QJsonValue &child : children)
                place(child.toObject(), page, title, order, depth + 1);
        }
    }

    const QSet<QString> *m_wanted = nullptr;
    int m_count = 0;
    QHash<QString, TemplateModel::ItemPlace> m_places;
    QHash<QString, QJsonObject> m_items;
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

bool readSide(const Journal::Snapshot &snapshot, Side *side)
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
    QSet<QString> keys;
    for (const Pair &pair : pairs)
        keys.insert(pair.key);
    TemplateIndex newerIndex(newer.templateText, &keys);
    // Most versions of a printer share one template: it is read once.
    TemplateIndex olderIndex(
        older.templateText == newer.templateText ? QString() : older.templateText, &keys);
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
        const auto inNewer = newerIndex.places().constFind(key);
        const auto inOlder = olderIndex.places().constFind(key);
        const TemplateModel::ItemPlace *place = nullptr;
        if (inNewer != newerIndex.places().constEnd()) {
            place = &inNewer.value();
            orders.insert(key, place->order);
        } else if (inOlder != olderIndex.places().constEnd()) {
            place = &inOlder.value();
            orders.insert(key, newerIndex.count() + place->order);
        }
        if (place) {
            row.page = place->page;
            row.pageTitle = place->pageTitle;
            row.label = place->label;
        }
        row.older = a;
        row.newer = b;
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
    QSet<QString> keys;
    for (const Pair &pair : pairs)
        keys.insert(pair.key);
    TemplateIndex index(templateText, &keys);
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
    return TemplateIndex(templateText).places();
}

bool between(Journal &journal, qint64 a, qint64 b, QList<Row> *rows, Journal::Error *error)
{
    rows->clear();
    Journal::Version older;
    Journal::Version newer;
    if (!journal.version(a, &older) || !journal.version(b, &newer)) {
        *error = journal.lastError();
        return false;
    }
    for (const Journal::Version *version : {&older, &newer}) {
        if (!version->entry.hasValues) {
            *error = journal.noSettings(version->entry.id);
            return false;
        }
    }
    Side olderSide;
    Side newerSide;
    if (!readSide(older.values, &olderSide)) {
        *error = journal.damagedVersion(a);
        return false;
    }
    if (!readSide(newer.values, &newerSide)) {
        *error = journal.damagedVersion(b);
        return false;
    }
    *rows = compare(olderSide, newerSide);
    return true;
}

} // namespace VersionDiff
