#pragma once

// Generated templates and printer values for the tests that must hold for any template, not only
// the sample printer's: items of every kind with bounds present or absent, printer values inside
// or outside what the item takes, selects with dependent items and bounds that follow another
// item. Drawn from a seed, so that a failure can be replayed.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace GeneratedForms {

struct Generated
{
    QJsonArray values;
    QJsonObject menu;

    QString valuesText() const { return QString::fromUtf8(QJsonDocument(values).toJson()); }
    QString menuText() const { return QString::fromUtf8(QJsonDocument(menu).toJson()); }
    // The case in one line, to replay it.
    QString replay() const
    {
        return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)) +
               QLatin1Char(' ') +
               QString::fromUtf8(QJsonDocument(menu).toJson(QJsonDocument::Compact));
    }
};

inline const QStringList &steps()
{
    static const QStringList list{"", "1", "0.5", "0.25", "0.001", "0.0001", "10"};
    return list;
}

inline QJsonValue numberOrText(QRandomGenerator &random, double v)
{
    // Printers send numbers as text, some as JSON numbers.
    if (random.bounded(4) == 0)
        return v;
    return QString::number(v, 'f', random.bounded(4));
}

// One item of a random kind, and the printer's value for it.
inline QJsonObject item(QRandomGenerator &random, const QString &key, QJsonValue *value)
{
    QJsonObject item{{"key", key}, {"label", QStringLiteral("Item %1").arg(key)}};
    switch (random.bounded(6)) {
    case 0: { // select
        const QJsonArray choices{"A", "B", "C 1"};
        item.insert("ctrl", "select");
        item.insert("option", choices);
        if (random.bounded(2) == 0) {
            item.insert("custom", 1);
            if (random.bounded(2) == 0)
                item.insert("range", QJsonObject{{"step", steps().at(random.bounded(4))}});
        }
        const QJsonArray pool{"A", "B", "C 1", "Z", "", "2.5", 7};
        *value = pool.at(random.bounded(pool.size()));
        break;
    }
    case 1: { // text
        item.insert("ctrl", "text");
        QJsonObject len;
        if (random.bounded(2) == 0)
            len.insert("min", random.bounded(4));
        if (random.bounded(2) == 0)
            len.insert("max", 3 + random.bounded(6));
        if (!len.isEmpty())
            item.insert("strLen", len);
        const QJsonArray pool{"", "ab", "abcdef", "a longer text", "汉字", QJsonValue::Null};
        *value = pool.at(random.bounded(pool.size()));
        break;
    }
    case 2: { // number
        item.insert("ctrl", "number");
        QJsonObject range;
        if (random.bounded(3) != 0)
            range.insert("min", -10);
        if (random.bounded(3) != 0)
            range.insert("max", 100);
        const QString step = steps().at(random.bounded(steps().size()));
        if (!step.isEmpty())
            range.insert("step", step);
        if (!range.isEmpty())
            item.insert("range", range);
        if (random.bounded(3) == 0)
            item.insert("unit", "mm");
        const int pick = random.bounded(6);
        *value = pick == 0   ? QJsonValue(QString())
                 : pick == 1 ? QJsonValue(QStringLiteral("auto"))
                 : pick == 2 ? numberOrText(random, 250)
                             : numberOrText(random, random.bounded(-20, 120) / 8.0);
        break;
    }
    case 3:
        item.insert("ctrl", "ipv4");
        *value = QJsonArray{"192.168.1.10", "192.168.1.", "", "10.0.0.255"}.at(random.bounded(4));
        break;
    case 4:
        item.insert("ctrl", "hex");
        *value = QJsonArray{"1B", "7e", "1", "G1"}.at(random.bounded(4));
        break;
    default:
        item.insert("ctrl", "label");
        *value = QStringLiteral("shown only");
        break;
    }
    if (random.bounded(8) == 0)
        item.insert("rw", "r");
    return item;
}

// `items` top-level items on one page "Generated", keys k0, k1, ... Some selects get children
// under two of their choices (keys k<n>c<m>), and some numbers a bound that follows an earlier
// number.
inline Generated generate(QRandomGenerator &random, int items)
{
    Generated g;
    QJsonArray params;
    QStringList numbers;
    for (int i = 0; i < items; ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        QJsonValue value;
        QJsonObject top = item(random, key, &value);
        g.values.append(QJsonObject{{"key", key}, {"val", value}, {"dflt", "A"}});
        if (top.value("ctrl") == QLatin1String("number")) {
            if (!numbers.isEmpty() && random.bounded(3) == 0) {
                top.insert("refRange", QJsonObject{{random.bounded(2) ? "max" : "min",
                                                    numbers.at(random.bounded(numbers.size()))}});
            }
            numbers.append(key);
        }
        if (top.value("ctrl") == QLatin1String("select") && random.bounded(2) == 0) {
            QJsonObject groups;
            int m = 0;
            for (const char *choice : {"A", "B"}) {
                QJsonArray children;
                for (int c = 0; c < 1 + random.bounded(2); ++c) {
                    const QString childKey = QStringLiteral("%1c%2").arg(key).arg(m++);
                    QJsonValue childValue;
                    QJsonObject child = GeneratedForms::item(random, childKey, &childValue);
                    children.append(child);
                    g.values.append(
                        QJsonObject{{"key", childKey}, {"val", childValue}, {"dflt", "A"}});
                }
                groups.insert(QLatin1String(choice), children);
            }
            top.insert("children", groups);
        }
        params.append(top);
    }
    g.menu = QJsonObject{
        {"template", QJsonArray{QJsonObject{{"section", "Generated"}, {"params", params}}}}};
    return g;
}

// Values an operator might enter, of every shape, for any kind of item.
inline const QStringList &candidates()
{
    static const QStringList list{
        "A",   "C 1", "Z",  "",     "7",  "2.5",          "-3",         "1.125", "0.0001",
        "250", "abc", "ab", "汉字", "1B", "192.168.1.20", "192.168.1.", "99999", "a\tb"};
    return list;
}

} // namespace GeneratedForms
