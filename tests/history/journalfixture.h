#pragma once

#include "journal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// A small printer for the journal's tests: two pages, a choice with a child, a number, an
// address and a passphrase, spelled the way some printer might spell them.
namespace JournalFixture {

inline QString menu(const QString &firstTitle = QStringLiteral("Media"))
{
    const QJsonObject speed{{"key", "Print-Speed"},
                            {"ctrl", "number"},
                            {"label", "Speed"},
                            {"range", QJsonObject{{"min", 1}, {"max", 12}, {"step", 0.5}}}};
    const QJsonObject gap{{"key", "gap_len"}, {"ctrl", "number"}, {"label", "Gap length"}};
    const QJsonObject media{{"key", "media_kind"},
                            {"ctrl", "select"},
                            {"label", "Media"},
                            {"option", QJsonArray{"Gap", "Continuous"}},
                            {"children", QJsonObject{{"Gap", QJsonArray{gap}}}}};
    // A reading: it changes by itself.
    const QJsonObject counter{
        {"key", "print_count"}, {"ctrl", "number"}, {"label", "Printed"}, {"rw", "r"}};
    const QJsonObject address{{"key", "HostIpAddr"}, {"ctrl", "ipv4"}, {"label", "Address"}};
    const QJsonObject secret{{"key", "wlan.passphrase"}, {"ctrl", "text"}, {"label", "Passphrase"}};
    const QJsonArray pages{
        QJsonObject{{"section", firstTitle}, {"params", QJsonArray{media, speed, counter}}},
        QJsonObject{{"section", "Network"}, {"params", QJsonArray{address, secret}}}};
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"template", pages}}).toJson(QJsonDocument::Indented));
}

// A values reply: key -> value, each with itself as its default unless given.
inline QString reply(const QMap<QString, QString> &values,
                     const QMap<QString, QString> &defaults = {})
{
    QJsonArray entries;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        entries.append(QJsonObject{{"key", it.key()},
                                   {"val", it.value()},
                                   {"dflt", defaults.value(it.key(), it.value())}});
    return QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Indented));
}

inline QMap<QString, QString> values(const QString &speed = QStringLiteral("4.0"),
                                     const QString &printed = QStringLiteral("1200"))
{
    return {{"media_kind", "Gap"},      {"print_count", printed},
            {"gap_len", "3"},           {"Print-Speed", speed},
            {"HostIpAddr", "10.1.2.3"}, {"wlan.passphrase", "correct horse"}};
}

inline Journal::Snapshot snapshot(const QString &speed = QStringLiteral("4.0"))
{
    return Journal::Snapshot{reply(values(speed)), menu()};
}

inline Journal::PrinterIdentity printer(const QString &serial = QStringLiteral("SN-0001"),
                                        const QString &address = QStringLiteral("10.1.2.3"))
{
    return Journal::PrinterIdentity{QStringLiteral("LX-400"), serial, address,
                                    QStringLiteral("tcp")};
}

// A connection of the test's own to a journal file, for what the journal's API does not show.
class Raw
{
public:
    explicit Raw(const QString &path) : m_name(QStringLiteral("raw-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~Raw()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    Raw(const Raw &) = delete;
    Raw &operator=(const Raw &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name); }
    // The first column of the first row of a statement; invalid when it fails.
    QVariant value(const QString &sql) const
    {
        QSqlQuery query(db());
        if (!query.exec(sql) || !query.next())
            return QVariant();
        return query.value(0);
    }
    bool exec(const QString &sql) const
    {
        QSqlQuery query(db());
        return query.exec(sql);
    }

private:
    QString m_name;
};

} // namespace JournalFixture
