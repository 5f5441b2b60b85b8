#include "versiondiff.h"

#include "protocoltrace.h"
#include "valuecompare.h"
#include "valuerule.h"

#include <QHash>

#include <algorithm>

namespace VersionDiff {

namespace {

const QString Masked = QStringLiteral("***");

QJsonValue valueOf(const Side &side, const QString &key)
{
    const auto value = side.values.constFind(key);
    if (value == side.values.constEnd() || side.unreadable.contains(key))
        return QJsonValue(QJsonValue::Null);
    return value.value();
}

// Places and rules of the items of one template, for the keys asked about.
void learn(const QString &templateText, const TemplateModel::ValueTable &keys,
           QHash<QString, TemplateModel::ItemPlace> &places, QHash<QString, ValueRule> &rules)
{
    if (templateText.isEmpty())
        return;
    TemplateModel::SectionTable sections;
    TemplateModel::ItemTable items;
    if (!TemplateModel::readMenu(templateText, sections, items, keys))
        return;
    const QHash<QString, TemplateModel::ItemPlace> found =
        TemplateModel::placesByKey(sections, items);
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        if (!places.contains(it.key()))
            places.insert(it.key(), it.value());
    }
    // The choices a printer offers in place of the template's do not change how two values
    // compare: the rules need none.
    const QHash<QString, ValueRule> known = TemplateModel::rulesByKey(items, {});
    for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
        if (!rules.contains(it.key()))
            rules.insert(it.key(), it.value());
    }
}

} // namespace

bool readSide(const Journal::Snapshot &snapshot, Side *side)
{
    TemplateModel::ValueTable defaults;
    TemplateModel::OptionTable options;
    side->values.clear();
    side->unreadable.clear();
    side->templateText = snapshot.templateText;
    return TemplateModel::readSettingsAndDefault(snapshot.valuesReply, side->values, defaults,
                                                 options, &side->unreadable);
}

QList<Row> compare(const Side &older, const Side &newer)
{
    TemplateModel::ValueTable keys = older.values;
    for (auto it = newer.values.constBegin(); it != newer.values.constEnd(); ++it)
        keys.insert(it.key(), it.value());

    QHash<QString, TemplateModel::ItemPlace> places;
    QHash<QString, ValueRule> rules;
    learn(newer.templateText, keys, places, rules);
    // Most versions of a printer share one template: it is read once.
    if (older.templateText != newer.templateText)
        learn(older.templateText, keys, places, rules);

    QList<Row> rows;
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
        const QString &key = it.key();
        const QJsonValue a = valueOf(older, key);
        const QJsonValue b = valueOf(newer, key);
        const auto rule = rules.constFind(key);
        const bool same =
            (a.isNull() && b.isNull()) ||
            (a.isString() && b.isString() &&
             TemplateModel::sameValue(rule == rules.constEnd() ? nullptr : &rule.value(),
                                      a.toString(), b.toString()));
        if (same)
            continue;
        Row row;
        row.key = key;
        const auto place = places.constFind(key);
        if (place != places.constEnd()) {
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
    std::sort(rows.begin(), rows.end(), [&places](const Row &x, const Row &y) {
        const auto px = places.constFind(x.key);
        const auto py = places.constFind(y.key);
        const bool xKnown = px != places.constEnd();
        const bool yKnown = py != places.constEnd();
        if (xKnown != yKnown)
            return xKnown;
        if (xKnown && px->order != py->order)
            return px->order < py->order;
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

bool between(Journal &journal, qint64 a, qint64 b, QList<Row> *rows)
{
    rows->clear();
    Journal::Version older;
    Journal::Version newer;
    if (!journal.version(a, &older) || !journal.version(b, &newer))
        return false;
    Side olderSide;
    Side newerSide;
    if (!readSide(older.values, &olderSide) || !readSide(newer.values, &newerSide))
        return false;
    *rows = compare(olderSide, newerSide);
    return true;
}

} // namespace VersionDiff
