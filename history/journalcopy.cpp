/*
 * Masks the secrets of a journal copy in place, through a Qt SQL connection of its own that lives
 * as long as one JournalCopy object. maskSecrets() runs one chain of steps: secure delete on, a
 * transaction that rewrites every stored values reply and every written object through
 * ProtocolTrace's masking and sets the meta mark, then the commit and a VACUUM. The first step
 * that fails ends the chain; failed() or damaged() leaves the error text in m_error, which
 * maskSecrets() hands to its caller.
 */
#include "journalcopy.h"

#include "journalcontent.h"
#include "protocoltrace.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

using Rows = QList<QPair<qint64, QByteArray>>;

} // namespace

JournalCopy::JournalCopy(const QString &path, const QString &journal)
    : m_path(path), m_journal(journal)
{
    // The process-wide counter gives every copy a connection name of its own, so two copies open
    // at once never share a Qt connection.
    static std::atomic<int> copies{0};
    m_connection = QStringLiteral("rureruvud-journal-copy-%1").arg(copies.fetch_add(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
}

JournalCopy::~JournalCopy()
{
    // The handle is closed and released before removeDatabase(), because Qt warns when a
    // connection is removed while a QSqlDatabase still refers to it.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool JournalCopy::maskSecrets(const QString &path, const QString &journal, JournalError *error)
{
    JournalCopy copy(path, journal);
    if (!copy.m_db.open()) {
        copy.failed(copy.m_db.lastError().databaseText());
        *error = copy.m_error;
        return false;
    }
    // VACUUM comes after COMMIT because SQLite cannot vacuum inside a transaction; it rebuilds the
    // file so freed pages holding old secrets are dropped.
    const bool ok =
        // What is masked must not stay behind in the file's free pages either.
        copy.run(QStringLiteral("PRAGMA secure_delete = ON")) &&
        copy.run(QStringLiteral("BEGIN")) && copy.maskContents() && copy.maskWritten() &&
        copy.run(QStringLiteral("INSERT OR REPLACE INTO meta (name, value) VALUES (?, '1')"),
                 {QLatin1String(SecretsMasked)}) &&
        copy.run(QStringLiteral("COMMIT")) && copy.run(QStringLiteral("VACUUM"));
    if (!ok)
        *error = copy.m_error;
    return ok;
}

bool JournalCopy::run(const QString &sql, const QVariantList &values, QSqlQuery *out)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    // A prepare that failed shows up in lastError() already, so exec() is not tried on it.
    if (query.lastError().isValid() || !query.exec())
        return failed(query.lastError().databaseText());
    // The finished query is moved out so the caller can step through its rows.
    if (out)
        *out = std::move(query);
    return true;
}

bool JournalCopy::failed(const QString &reason)
{
    m_error = JournalError{JournalErrorKind::Failed,
                           tr("No copy of the history journal without its passwords could be "
                              "made at %1: %2")
                               .arg(QDir::toNativeSeparators(m_path), reason)};
    return false;
}

bool JournalCopy::damaged()
{
    m_error = JournalError{JournalErrorKind::Damaged,
                           tr("The history journal %1 is damaged: a version cannot be read to "
                              "mask its passwords, so no copy without them can be made.")
                               .arg(QDir::toNativeSeparators(m_journal))};
    return false;
}

bool JournalCopy::maskContents()
{
    QSqlQuery all(m_db);
    if (!run(QStringLiteral("SELECT id, data FROM contents"), {}, &all))
        return false;
    // All rows are read and the SELECT finished before any row is changed, so no statement over
    // the table stays open while it is updated.
    Rows rows;
    while (all.next())
        rows.append({all.value(0).toLongLong(), all.value(1).toByteArray()});
    all.finish();
    for (const auto &row : std::as_const(rows)) {
        QByteArray bytes;
        if (!JournalContent::unpack(row.second, &bytes))
            return damaged();
        // A blob that cannot be read cannot be masked: the whole copy is given up rather than keep
        // a secret.
        const QJsonDocument reply = QJsonDocument::fromJson(bytes);
        if (!reply.isArray())
            return damaged();
        const QByteArray masked =
            QJsonDocument(ProtocolTrace::maskedReply(reply.array())).toJson(QJsonDocument::Compact);
        // The new hash is of the masked compact JSON, not of the printer's own text.
        const QString hash = JournalContent::sha256(masked);
        // Two replies that differ only in their secrets become one.
        QSqlQuery same(m_db);
        if (!run(QStringLiteral("SELECT id FROM contents WHERE sha256 = ? AND id <> ?"),
                 {hash, row.first}, &same))
            return false;
        // For example, replies A and B differ only in a password: A is masked and keeps hash H; B
        // then finds A under H, its versions are moved to A and B's row is deleted.
        if (same.next()) {
            const qint64 other = same.value(0).toLongLong();
            same.finish();
            if (!run(QStringLiteral("UPDATE versions SET content_id = ? WHERE content_id = ?"),
                     {other, row.first}) ||
                !run(QStringLiteral("DELETE FROM contents WHERE id = ?"), {row.first}))
                return false;
            continue;
        }
        if (!run(QStringLiteral("UPDATE contents SET sha256 = ?, data = ? WHERE id = ?"),
                 {hash, JournalContent::pack(masked), row.first}))
            return false;
    }
    return true;
}

bool JournalCopy::maskWritten()
{
    QSqlQuery all(m_db);
    if (!run(QStringLiteral("SELECT id, written FROM versions WHERE written IS NOT NULL"), {},
             &all))
        return false;
    Rows rows;
    while (all.next())
        rows.append({all.value(0).toLongLong(), all.value(1).toByteArray()});
    all.finish();
    for (const auto &row : std::as_const(rows)) {
        QByteArray bytes;
        if (!JournalContent::unpack(row.second, &bytes))
            return damaged();
        const QJsonDocument written = QJsonDocument::fromJson(bytes);
        if (!written.isObject())
            return damaged();
        const QByteArray masked =
            QJsonDocument(ProtocolTrace::masked(written.object())).toJson(QJsonDocument::Compact);
        // Written objects are kept per version, not by hash, so each one is rewritten in its own
        // row without merging.
        if (!run(QStringLiteral("UPDATE versions SET written = ? WHERE id = ?"),
                 {JournalContent::pack(masked), row.first}))
            return false;
    }
    return true;
}
