/*
 * Builds a readable JSON export of a set of printer values, grouped by form page. Each value
 * becomes an item whose label, default and marks come from the FormModel's place, rule and
 * defaults. Items are gathered per page in a map, sorted by form order, and wrapped with format,
 * version, printer facts and the export time. isReadableSettings recognises such a document by its
 * format field alone.
 */
#include "readableexport.h"

#include "protocoltrace.h"
#include "valuecompare.h"
#include "valuerule.h"

#include <QJsonArray>
#include <QMap>

#include <algorithm>
#include <climits>

namespace TemplateModel {

namespace {

// Written in place of a secret's value and its default when showSecrets is off.
const QString Masked = QStringLiteral("***");

// Sorting key of a section: the page index, and after every page the values no template names.
constexpr int UnplacedPage = INT_MAX;

struct Entry
{
    QString key;
    // Form order of a placed key; 0 for unplaced ones, which therefore sort by key alone.
    int order = 0;
    QJsonObject item;
};

} // namespace

QJsonDocument readableSettings(const ReadableSource &source)
{
    const FormModel &model = source.form;

    // page -> its items; the page's title is kept beside them.
    QMap<int, QList<Entry>> pages;
    QHash<int, QString> titles;
    for (auto it = source.values.constBegin(); it != source.values.constEnd(); ++it) {
        const QString &key = it.key();
        const QString value = jsonText(it.value());
        const ItemPlace place = model.place(key);
        const bool placed = place.page >= 0;
        const int page = placed ? place.page : UnplacedPage;
        // Inserted again for each key of a page; the unplaced bucket gets an empty title.
        titles.insert(page, placed ? place.pageTitle : QString());

        // Masking needs both showSecrets off and a secret-looking key name.
        const bool masked = !source.showSecrets && ProtocolTrace::isSecretName(key);
        QJsonObject item{{QStringLiteral("key"), key},
                         {QStringLiteral("label"), placed ? place.label : key},
                         {QStringLiteral("value"), masked ? Masked : value}};
        // A default means something only for an item that can be set back to it: not for a
        // reading, and not where the printer reports an empty default an item cannot hold.
        const ValueRule *rule = model.rule(key);
        const auto dflt = model.defaultValues().constFind(key);
        bool changed = false;
        // When any condition fails, no default is written and changed stays false, so a read-only
        // reading is never marked changed.
        if (rule != nullptr && rule->isWritable() && dflt != model.defaultValues().constEnd() &&
            hasDefault(*rule, *dflt)) {
            item.insert(QStringLiteral("default"), masked ? Masked : *dflt);
            changed = !sameValue(rule, value, *dflt);
        }
        item.insert(QStringLiteral("changed"), changed);
        if (masked)
            item.insert(QStringLiteral("masked"), true);
        if (model.isDeviceUnique(key))
            item.insert(QStringLiteral("deviceUnique"), true);
        pages[page].append(Entry{key, placed ? place.order : 0, item});
    }

    QJsonArray sections;
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        QList<Entry> &entries = it.value();
        // Ties in order are broken by key; in the unplaced section every order is 0, so it is
        // alphabetical.
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return a.order != b.order ? a.order < b.order : a.key < b.key;
        });
        QJsonArray items;
        for (const Entry &entry : qAsConst(entries))
            items.append(entry.item);
        sections.append(QJsonObject{{QStringLiteral("title"), titles.value(it.key())},
                                    {QStringLiteral("items"), items}});
    }

    QJsonObject printer;
    // The fields refer to the source's strings; empty facts are left out of the printer object
    // rather than written as empty text.
    const struct
    {
        const char *name;
        const QString &text;
    } facts[] = {{"model", source.model},
                 {"serialNumber", source.serialNumber},
                 {"firmware", source.firmware}};
    for (const auto &fact : facts) {
        if (!fact.text.isEmpty())
            printer.insert(QLatin1String(fact.name), fact.text);
    }

    return QJsonDocument(QJsonObject{
        {QStringLiteral("format"), QLatin1String(ReadableFormat)},
        {QStringLiteral("version"), ReadableVersion},
        {QStringLiteral("printer"), printer},
        {QStringLiteral("exported"), source.exported.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("sections"), sections},
    });
}

bool isReadableSettings(const QJsonObject &document)
{
    // Only the format is compared; the version is not checked here.
    return document.value(QStringLiteral("format")).toString() == QLatin1String(ReadableFormat);
}

} // namespace TemplateModel
