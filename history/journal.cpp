#include "journal.h"

#include "journalcontent.h"
#include "journalcopy.h"
#include "journalschema.h"
#include "protocoltrace.h"
#include "settingsdiff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QVariant>

#include <atomic>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The Qt SQL driver name. open checks that it is available before anything touches the file.
const QString Driver = QStringLiteral("QSQLITE");

// SQLite's primary result codes (the low byte of an extended one).
enum SqliteCode {
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoErr = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteNotADb = 26,
};

// A login name the password database may not know (a container's user): the environment's.
QString loginName()
{
    // If the buffer is too small, or the effective uid has no entry, getpwuid_r fails or finds
    // nothing. USER and then LOGNAME are used instead, and the result may be empty.
    constexpr size_t BufferSize = 4096;
    char buffer[BufferSize];
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer, BufferSize, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

// What makes a printer one printer, as a JSON list: readable in the file, and no text of a
// printer can run into the next.
QString identityKey(const Journal::PrinterIdentity &printer)
{
    // A printer with a serial number is the same printer under any port or address. One without a
    // serial number is identified by model, port kind and address, so reaching it at another
    // address records a new printer. The leading tag keeps the two forms apart, and JSON quoting
    // stops a field from running into the next, e.g. ["serial","M","123"].
    const QJsonArray identity =
        printer.serialNumber.isEmpty()
            ? QJsonArray{QStringLiteral("port"), printer.model, printer.portKind, printer.address}
            : QJsonArray{QStringLiteral("serial"), printer.model, printer.serialNumber};
    return QString::fromUtf8(QJsonDocument(identity).toJson(QJsonDocument::Compact));
}

// A text column's value: never NULL, which the schema refuses for texts (a null QString binds as
// NULL).
QVariant text(const QString &value)
{
    // QString() is null and binds as NULL, while QStringLiteral("") is empty but not null, so it
    // binds as an empty text.
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QDateTime utc(qint64 ms)
{
    // Every time column holds milliseconds since the epoch as an integer, and is read back as UTC.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// The entry columns every read of the time line takes, in this order.
const char EntryColumns[] = "v.id, v.printer_id, v.time, v.model, v.serial, v.address, "
                            "v.port_kind, v.user, v.host, v.operation, v.outcome, v.reason, "
                            "v.content_id IS NOT NULL, v.written IS NOT NULL";
// The number of columns in EntryColumns. version() reads its extra columns starting at this
// offset, so the two must change together.
constexpr int EntryColumnCount = 14;

// Columns are read by position in the order of EntryColumns. The last two are the IS NOT NULL
// tests, read as booleans.
Journal::Entry entryAt(const QSqlQuery &query)
{
    Journal::Entry entry;
    entry.id = query.value(0).toLongLong();
    entry.printerId = query.value(1).toLongLong();
    entry.time = utc(query.value(2).toLongLong());
    entry.printer.model = query.value(3).toString();
    entry.printer.serialNumber = query.value(4).toString();
    entry.printer.address = query.value(5).toString();
    entry.printer.portKind = query.value(6).toString();
    entry.user = query.value(7).toString();
    entry.host = query.value(8).toString();
    entry.operation = query.value(9).toString();
    entry.outcome = query.value(10).toString();
    entry.reason = query.value(11).toString();
    entry.hasValues = query.value(12).toBool();
    entry.hasWritten = query.value(13).toBool();
    return entry;
}

// A NULL column gives an empty text and success. A blob that does not unpack gives false, which
// version() reports as a damaged journal.
bool unpackText(const QVariant &blob, QString *out)
{
    if (blob.isNull()) {
        out->clear();
        return true;
    }
    QByteArray bytes;
    if (!JournalContent::unpack(blob.toByteArray(), &bytes))
        return false;
    *out = QString::fromUtf8(bytes);
    return true;
}

// Makes the file owner-only when it was not (a journal copied in by hand, a umask that let it
// be made readable to others): it holds passphrases.
void tighten(const QString &path)
{
    struct stat st = {};
    const QByteArray name = QFile::encodeName(path);
    // Only a file of the effective user with some group or other bits set is changed. A failure of
    // stat or chmod is ignored, and the file is opened as it is.
    if (::stat(name.constData(), &st) == 0 && (st.st_mode & 077) != 0 && st.st_uid == ::geteuid())
        ::chmod(name.constData(), S_IRUSR | S_IWUSR);
}

bool syncFile(const QString &path)
{
    // Opened read-only only so its data can be flushed. exportTo calls this before the rename, so
    // the copy is on disk before it takes its final name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// What packSnapshot works out before the write lock. templateData is empty both without a template
// and when the journal already holds it, so storedBlob can only find that row by its hash.
struct Journal::Packed
{
    QString valuesHash;
    QByteArray values; // compressed
    bool hasTemplate = false;
    QString templateHash;
    QByteArray templateData; // compact and compressed; empty when the journal has it already
};

// The operator recorded with each version defaults to the login name and host name. setOperator
// replaces both.
Journal::Journal() : m_user(loginName()), m_host(QSysInfo::machineHostName()) {}

Journal::~Journal()
{
    close();
}

// These texts are stored in the versions table and compared by finishWrite, discardWrite and
// HistoryModel. Changing one stops it matching rows written with the old text.
QString Journal::operationName(Operation operation)
{
    switch (operation) {
    case Operation::Save:
        return QStringLiteral("save");
    case Operation::Import:
        return QStringLiteral("import");
    case Operation::Apply:
        return QStringLiteral("apply");
    case Operation::Set:
        return QStringLiteral("set");
    case Operation::Reset:
        return QStringLiteral("reset");
    case Operation::RestoreDefault:
        return QStringLiteral("restoreDefault");
    case Operation::Restore:
        return QStringLiteral("restore");
    case Operation::Backup:
        return QStringLiteral("backup");
    case Operation::Firmware:
        return QStringLiteral("firmware");
    }
    return QString();
}

// The stored texts of outcomes. Succeeded is kept as "ok", and finishWrite and discardWrite match
// pending versions by "pending".
QString Journal::outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Pending:
        return QStringLiteral("pending");
    case Outcome::Succeeded:
        return QStringLiteral("ok");
    case Outcome::Failed:
        return QStringLiteral("failed");
    }
    return QString();
}

QString Journal::defaultPath()
{
    // The folder the window keeps its log in (its organisation and application name), named
    // here so that rureruvud-cli, which runs under a name of its own, finds the same file.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a writable data location the path is empty, and open then reports that there is no
    // folder.
    if (data.isEmpty())
        return QString();
    return data + QStringLiteral("/Rureruvud/Rureruvud/") + QLatin1String(FileName);
}

void Journal::setOperator(const QString &user, const QString &host)
{
    m_user = user;
    m_host = host;
}

// Returns 0 so methods that return an id can return it directly. Methods that return bool write
// notOpen() != 0, which is false.
qint64 Journal::notOpen()
{
    fail(ErrorKind::Unusable, tr("The history journal is not open."));
    return 0;
}

// Always false, so a failing path can end with return fail(...).
bool Journal::fail(ErrorKind kind, const QString &text)
{
    m_error.kind = kind;
    m_error.text = text;
    return false;
}

bool Journal::failSql(const QSqlQuery &query, const QString &what)
{
    const QSqlError error = query.lastError();
    // SQLite's own message is preferred. Qt's text is used when the driver gave none.
    return failSql(what, error.databaseText().isEmpty() ? error.text() : error.databaseText(),
                   error.nativeErrorCode());
}

bool Journal::failSql(const QString &what, const QString &databaseText, const QString &nativeCode)
{
    const QString file = QDir::toNativeSeparators(m_path);
    const QString reason = databaseText.isEmpty() ? QString() : QStringLiteral("\n") + databaseText;
    // The native code is SQLite's extended code, and its low byte is the primary code: an extended
    // 266 gives 266 & 0xff = 10, an I/O error. A code that is not a number gives 0 and falls to
    // the general message.
    switch (nativeCode.toInt() & 0xff) {
    case SqliteBusy:
    case SqliteLocked:
        return fail(ErrorKind::Locked,
                    tr("The history journal %1 is in use by another program: it was still locked "
                       "after %2 ms.")
                            .arg(file)
                            .arg(m_busyTimeoutMs) +
                        reason);
    case SqliteCorrupt:
    case SqliteNotADb:
        return fail(ErrorKind::Damaged,
                    tr("The history journal %1 is damaged; it is left as it is.").arg(file) +
                        reason);
    case SqliteFull:
        return fail(ErrorKind::Full, tr("The history journal %1 cannot grow: the disk is full. "
                                        "Nothing was added to it.")
                                             .arg(file) +
                                         reason);
    case SqlitePerm:
    case SqliteReadOnly:
    case SqliteCantOpen:
        return fail(ErrorKind::Unusable,
                    tr("The history journal %1 cannot be opened for writing.").arg(file) + reason);
    case SqliteIoErr:
        return fail(ErrorKind::Failed,
                    tr("The history journal %1 could not be read or written (a disk error). "
                       "Nothing was added to it.")
                            .arg(file) +
                        reason);
    default:
        return fail(ErrorKind::Failed,
                    tr("The history journal %1 could not be used: %2").arg(file, what) + reason);
    }
}

bool Journal::exec(QSqlQuery &query, const QString &what)
{
    // A statement that could not be prepared says why there, not at its execution.
    if (!query.lastError().isValid() && query.exec())
        return true;
    return failSql(query, what);
}

// For fixed statements with no bound values. Its failures go through failSql like those of exec.
bool Journal::execText(const char *sql, const QString &what)
{
    QSqlQuery query(m_db);
    if (query.exec(QString::fromLatin1(sql)))
        return true;
    return failSql(query, what);
}

bool Journal::begin()
{
    // The write lock first, waiting for it within the busy time-out: a transaction that only
    // asks for it at its first write could find another writer ahead of it and fail at once.
    return execText("BEGIN IMMEDIATE", QStringLiteral("begin"));
}

bool Journal::commit()
{
    // A commit that fails (a full disk, a lock) leaves nothing half done behind it.
    if (execText("COMMIT", QStringLiteral("commit")))
        return true;
    rollback();
    return false;
}

void Journal::rollback()
{
    // The result is ignored. The error of the step that failed stays in m_error, and a rollback
    // with no open transaction only fails quietly.
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}

void Journal::step(const char *name)
{
    // Called by name between the stages of a write, so a caller can observe each stage. Without a
    // hook this does nothing.
    if (m_stepHook)
        m_stepHook(name);
}

bool Journal::open(const QString &path, OpenMode mode, int busyTimeoutMs)
{
    // Opening again first releases the previous connection and clears the state and caches of the
    // previous file.
    close();
    m_error = Error();
    m_path = path;
    m_busyTimeoutMs = busyTimeoutMs;
    const QString file = QDir::toNativeSeparators(path);
    if (!QSqlDatabase::isDriverAvailable(Driver))
        return fail(ErrorKind::NoDriver, tr("The history journal needs Qt's SQLite driver "
                                            "(QSQLITE), which is not installed."));
    if (path.isEmpty())
        return fail(ErrorKind::Unusable, tr("There is no folder for the history journal."));

    const QFileInfo info(path);
    if (!info.exists()) {
        // m_open is set but m_exists is not. Reads then return empty lists without error, writes
        // report that the journal is not open, and exportTo reports that nothing exists yet.
        if (mode == OpenMode::ExistingOnly) {
            // Nothing to read, and a read makes no file.
            m_open = true;
            return true;
        }
        if (!QDir().mkpath(info.absolutePath()))
            return fail(ErrorKind::Unusable,
                        tr("The history journal %1 cannot be created: its folder cannot be made.")
                            .arg(file));
        // Owner-only from the start: SQLite gives its WAL and shared-memory files the mode of
        // the database file. Another program may make the file at the same moment; then that one
        // is used.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        // EEXIST means another program made the file between the check and here. That file is then
        // opened like any existing one.
        if (fd < 0 && errno != EEXIST)
            return fail(ErrorKind::Unusable,
                        tr("The history journal %1 cannot be created: %2")
                            .arg(file, QString::fromLocal8Bit(std::strerror(errno))));
        if (fd >= 0)
            ::close(fd);
    } else if (!info.isFile()) {
        return fail(ErrorKind::Unusable, tr("The history journal %1 is not a file.").arg(file));
    } else if (mode == OpenMode::CreateIfMissing) {
        // The user's journal, to be written; a file only read (a copy elsewhere) is left alone.
        tighten(path);
    }
    m_exists = true;

    // QSqlDatabase needs a distinct connection name per open journal. The atomic counter keeps the
    // names apart when journals are opened on several threads.
    static std::atomic<int> connections{0};
    m_connection = QStringLiteral("rureruvud-journal-%1").arg(connections.fetch_add(1));
    m_db = QSqlDatabase::addDatabase(Driver, m_connection);
    m_db.setDatabaseName(path);
    // SQLite waits up to this long for a lock before reporting busy. failSql then reports Locked
    // and quotes the same number.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        failSql(QStringLiteral("open"), error.databaseText(), error.nativeErrorCode());
        close();
        return false;
    }
    m_open = true;

    // What the file is, before anything is written to it: a damaged, foreign or newer file is
    // reported and left exactly as it is.
    QSqlQuery probe(m_db);
    // One statement reads the number of schema objects, the application id and the schema version,
    // all without writing anything.
    if (!probe.exec(QStringLiteral("SELECT (SELECT count(*) FROM sqlite_master),"
                                   " (SELECT application_id FROM pragma_application_id),"
                                   " (SELECT user_version FROM pragma_user_version)")) ||
        !probe.next()) {
        failSql(probe, QStringLiteral("open"));
        close();
        return false;
    }
    const int objects = probe.value(0).toInt();
    const int applicationId = probe.value(1).toInt();
    const int schema = probe.value(2).toInt();
    probe.finish();
    // A file created just now, or an empty one, has no tables and both ids at 0. Only such a file
    // is taken as new.
    const bool fresh = objects == 0 && applicationId == 0 && schema == 0;
    // A file with content and another application id is refused, including one that has tables but
    // an application id of 0.
    if (!fresh && applicationId != ApplicationId) {
        fail(ErrorKind::Foreign,
             tr("%1 is not a history journal of Rureruvud; it is left as it is.").arg(file));
        close();
        return false;
    }
    if (schema > JournalSchema::latest()) {
        fail(ErrorKind::Newer, tr("The history journal %1 was written by a newer Rureruvud "
                                  "(schema %2; this one knows %3); it is left as it is.")
                                   .arg(file)
                                   .arg(schema)
                                   .arg(JournalSchema::latest()));
        close();
        return false;
    }

    // Incremental vacuum lets a prune give its space back; it can only be chosen before the
    // file has a table, and before WAL mode writes the file's header.
    if (fresh && !execText("PRAGMA auto_vacuum = INCREMENTAL", QStringLiteral("create"))) {
        close();
        return false;
    }
    // Readers and one writer at a time without blocking each other; a commit is one append.
    // Set by those who write: a reader (of an exported copy, say) changes nothing of the file.
    if (mode == OpenMode::CreateIfMissing) {
        QSqlQuery journalMode(m_db);
        if (!journalMode.exec(QStringLiteral("PRAGMA journal_mode")) || !journalMode.next()) {
            failSql(journalMode, QStringLiteral("open"));
            close();
            return false;
        }
        const bool wal =
            journalMode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
        journalMode.finish();
        // The mode is set only when it is not WAL already, so an opener that finds the file in WAL
        // changes nothing of it.
        if (!wal && !execText("PRAGMA journal_mode = WAL", QStringLiteral("open"))) {
            close();
            return false;
        }
    }
    // In WAL mode NORMAL keeps every committed version through a crash of the program (what is
    // committed is in the WAL file); only a power cut may lose the last ones, never the file.
    // A write then costs no flush to the disk.
    if (!execText("PRAGMA synchronous = NORMAL", QStringLiteral("open")) ||
        !execText("PRAGMA foreign_keys = ON", QStringLiteral("open"))) {
        close();
        return false;
    }
    // Migrations run only when the file is behind. A file already at the latest schema takes no
    // write lock here.
    if (schema < JournalSchema::latest() && !prepareSchema(fresh)) {
        close();
        return false;
    }

    // Reads whether this file records that its secrets were masked, under the key JournalCopy
    // defines. version() hands this on with every version it returns.
    QSqlQuery meta(m_db);
    meta.prepare(QStringLiteral("SELECT value FROM meta WHERE name = ?"));
    meta.addBindValue(QLatin1String(JournalCopy::SecretsMasked));
    if (!exec(meta, QStringLiteral("open"))) {
        close();
        return false;
    }
    // A missing row, or any value other than "1", means the secrets are not masked.
    m_secretsMasked = meta.next() && meta.value(0).toString() == QLatin1String("1");
    return true;
}

bool Journal::prepareSchema(bool fresh)
{
    if (!begin())
        return false;
    // Another program may have made or brought up the file meanwhile: look again under the lock.
    QSqlQuery query(m_db);
    // The schema version is read again under the write lock. The value open read may have changed
    // since then.
    if (!query.exec(QStringLiteral("SELECT user_version FROM pragma_user_version")) ||
        !query.next()) {
        failSql(query, QStringLiteral("create"));
        rollback();
        return false;
    }
    const int schema = query.value(0).toInt();
    query.finish();
    // The application id is set only on a new file that is still at schema 0 under the lock.
    // Another program that got there first has already set it.
    if (fresh && schema == 0 &&
        !execText("PRAGMA application_id = 0x5252564a", QStringLiteral("create"))) {
        rollback();
        return false;
    }
    static_assert(ApplicationId == 0x5252564a, "the statement above names the application id");
    // Every step whose version is above the file's runs inside this one transaction. A failed
    // statement rolls all of them back and leaves the schema as it was.
    for (const JournalSchema::Step &migration : JournalSchema::steps()) {
        if (migration.version <= schema)
            continue;
        for (const char *statement : migration.statements) {
            if (!execText(statement, QStringLiteral("schema %1").arg(migration.version))) {
                rollback();
                return false;
            }
        }
    }
    return commit();
}

void Journal::close()
{
    if (m_db.isValid()) {
        // The handle is dropped before removeDatabase, because Qt warns and keeps the connection
        // while a QSqlDatabase copy still refers to it.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
    m_exists = false;
    m_secretsMasked = false;
    // The cache of the template read last belongs to this file. Clearing it keeps a later open of
    // another file from reusing it.
    m_readTemplateHash.clear();
    m_readTemplate.clear();
}

bool Journal::packSnapshot(const Snapshot &snapshot, Packed *out)
{
    const QByteArray values = snapshot.valuesReply.toUtf8();
    // The values must look like a JSON list before anything is hashed or stored.
    if (!JournalContent::looksLikeValues(values))
        return fail(ErrorKind::BadInput,
                    tr("The printer's settings could not be kept in the history journal: its "
                       "values are not a JSON list."));
    out->valuesHash = JournalContent::sha256(values);
    out->values = JournalContent::pack(values);
    out->hasTemplate = !snapshot.templateText.isEmpty();
    out->templateData.clear();
    // Without a template only the values hash has to exist. An empty hash counts as a failure to
    // hash.
    if (!out->hasTemplate)
        return !out->valuesHash.isEmpty() ||
               fail(ErrorKind::Failed, tr("The history journal cannot hash what it keeps."));
    // A session writes to one printer again and again: its template is hashed once.
    if (snapshot.templateText != m_knownTemplate) {
        const QByteArray menu = snapshot.templateText.toUtf8();
        if (!JournalContent::looksLikeTemplate(menu))
            return fail(ErrorKind::BadInput,
                        tr("The printer's settings could not be kept in the history journal: "
                           "its menu template is not a JSON object."));
        m_knownTemplate = snapshot.templateText;
        m_knownTemplateHash = JournalContent::sha256(menu);
    }
    out->templateHash = m_knownTemplateHash;
    // JournalContent::sha256 gives an empty text when it cannot hash, and nothing is stored under
    // an empty hash.
    if (out->valuesHash.isEmpty() || out->templateHash.isEmpty())
        return fail(ErrorKind::Failed, tr("The history journal cannot hash what it keeps."));
    // A template new to the journal is made compact before the write lock is taken; one it
    // has (nearly always) costs a look-up.
    QSqlQuery known(m_db);
    // This runs before the write lock. If the template is found, templateData stays empty and
    // storedBlob must find the same row again under the lock.
    known.prepare(QStringLiteral("SELECT 1 FROM templates WHERE sha256 = ?"));
    known.addBindValue(out->templateHash);
    if (!exec(known, QStringLiteral("store")))
        return false;
    if (known.next())
        return true;
    QByteArray compact;
    if (!JournalContent::compactTemplate(snapshot.templateText.toUtf8(), &compact)) {
        // The text is forgotten so the next call checks it again instead of trusting a hash of a
        // template that could not be made compact.
        m_knownTemplate.clear();
        return fail(ErrorKind::BadInput,
                    tr("The printer's settings could not be kept in the history journal: its "
                       "menu template is not a JSON object."));
    }
    out->templateData = JournalContent::pack(compact);
    return true;
}

qint64 Journal::printerId(const PrinterIdentity &printer, qint64 now)
{
    // Looks the printer up by its identity key and returns its row id, creating the row when
    // needed. Any failure returns 0 with the error set.
    const QString identity = identityKey(printer);
    QSqlQuery find(m_db);
    find.prepare(QStringLiteral("SELECT id FROM printers WHERE identity = ?"));
    find.addBindValue(text(identity));
    if (!exec(find, QStringLiteral("printer")))
        return 0;
    if (find.next()) {
        const qint64 id = find.value(0).toLongLong();
        find.finish();
        // The latest address and port: where the printer was reached last.
        QSqlQuery update(m_db);
        // The identity key stays fixed, and the other columns take the values of this visit. A
        // serial-numbered printer may so change address, model text or port kind.
        update.prepare(QStringLiteral("UPDATE printers SET model = ?, serial = ?, address = ?,"
                                      " port_kind = ?, last_seen = ? WHERE id = ?"));
        update.addBindValue(text(printer.model));
        update.addBindValue(text(printer.serialNumber));
        update.addBindValue(text(printer.address));
        update.addBindValue(text(printer.portKind));
        update.addBindValue(now);
        update.addBindValue(id);
        return exec(update, QStringLiteral("printer")) ? id : 0;
    }
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO printers (identity, model, serial, address,"
                                  " port_kind, last_seen) VALUES (?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(text(identity));
    insert.addBindValue(text(printer.model));
    insert.addBindValue(text(printer.serialNumber));
    insert.addBindValue(text(printer.address));
    insert.addBindValue(text(printer.portKind));
    insert.addBindValue(now);
    if (!exec(insert, QStringLiteral("printer")))
        return 0;
    return insert.lastInsertId().toLongLong();
}

qint64 Journal::storedBlob(const char *table, const QString &hash, const QByteArray &bytes)
{
    // Two tables of the same shape; the name is one of this file's constants.
    const bool contents = qstrcmp(table, "contents") == 0;
    QSqlQuery find(m_db);
    find.prepare(contents ? QStringLiteral("SELECT id FROM contents WHERE sha256 = ?")
                          : QStringLiteral("SELECT id FROM templates WHERE sha256 = ?"));
    find.addBindValue(hash);
    if (!exec(find, QStringLiteral("store")))
        return 0;
    // An existing row with this hash is reused, so the same values stored twice cost one row.
    if (find.next())
        return find.value(0).toLongLong();
    find.finish();
    // Empty bytes mean packSnapshot found this blob before the lock. Not finding it now means it
    // was removed in between.
    if (bytes.isEmpty()) {
        // Looked up before the lock was taken; another program's prune took it meanwhile.
        fail(ErrorKind::Failed, tr("The history journal changed during a write; try again."));
        return 0;
    }
    QSqlQuery insert(m_db);
    insert.prepare(contents ? QStringLiteral("INSERT INTO contents (sha256, data) VALUES (?, ?)")
                            : QStringLiteral("INSERT INTO templates (sha256, data) VALUES (?, ?)"));
    insert.addBindValue(hash);
    insert.addBindValue(bytes);
    if (!exec(insert, QStringLiteral("store")))
        return 0;
    return insert.lastInsertId().toLongLong();
}

qint64 Journal::insertVersion(const PrinterIdentity &printer, qint64 printerRow,
                              const QString &operation, qint64 contentId, qint64 templateId,
                              Outcome outcome, qint64 now)
{
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO versions (printer_id, time, user, host, operation, model, serial, address,"
        " port_kind, content_id, template_id, outcome) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)"));
    insert.addBindValue(printerRow);
    insert.addBindValue(now);
    insert.addBindValue(text(m_user));
    insert.addBindValue(text(m_host));
    insert.addBindValue(text(operation));
    insert.addBindValue(text(printer.model));
    insert.addBindValue(text(printer.serialNumber));
    insert.addBindValue(text(printer.address));
    insert.addBindValue(text(printer.portKind));
    // An id of 0 binds NULL, which is how a firmware version has no content or template. entryAt
    // reads that NULL as hasValues false.
    insert.addBindValue(contentId > 0 ? QVariant(contentId) : QVariant());
    insert.addBindValue(templateId > 0 ? QVariant(templateId) : QVariant());
    insert.addBindValue(outcomeName(outcome));
    if (!exec(insert, QStringLiteral("version")))
        return 0;
    return insert.lastInsertId().toLongLong();
}

qint64 Journal::beginWrite(const PrinterIdentity &printer, Operation operation,
                           const Snapshot &before)
{
    m_error = Error();
    if (!m_open || !m_exists)
        return notOpen();
    // Everything that takes time is done before the write lock is taken.
    Packed packed;
    if (!packSnapshot(before, &packed))
        return 0;
    // The time is taken once, so the printer's last_seen and the version's time are the same.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!begin())
        return 0;
    // Each stage runs only when the one before gave an id. The first failure leaves 0 all the way
    // down to the rollback below, with its own error kept.
    const qint64 printerRow = printerId(printer, now);
    step("printer");
    const qint64 contentId =
        printerRow > 0 ? storedBlob("contents", packed.valuesHash, packed.values) : 0;
    const qint64 templateId =
        contentId > 0 && packed.hasTemplate
            ? storedBlob("templates", packed.templateHash, packed.templateData)
            : 0;
    step("content");
    // A snapshot with a template needs both rows. One without a template needs only the values.
    const bool stored = contentId > 0 && (templateId > 0 || !packed.hasTemplate);
    const qint64 id = stored ? insertVersion(printer, printerRow, operationName(operation),
                                             contentId, templateId, Outcome::Pending, now)
                             : 0;
    step("version");
    if (id <= 0) {
        rollback();
        return 0;
    }
    step("commit");
    return commit() ? id : 0;
}

bool Journal::finishWrite(qint64 id, const QJsonObject &written, Outcome outcome,
                          const QString &reason)
{
    m_error = Error();
    if (!m_open || !m_exists)
        return notOpen() != 0;
    // The written values are packed before the lock, and an empty object is stored as NULL.
    const QByteArray data =
        written.isEmpty()
            ? QByteArray()
            : JournalContent::pack(QJsonDocument(written).toJson(QJsonDocument::Compact));
    if (!begin())
        return false;
    QSqlQuery update(m_db);
    // Only a pending, non-firmware version matches. A second finish, a discarded id or a firmware
    // id updates no row and is reported as NotFound.
    update.prepare(QStringLiteral("UPDATE versions SET outcome = ?, reason = ?, written = ?,"
                                  " finished = ? WHERE id = ? AND outcome = ? AND operation <> ?"));
    update.addBindValue(outcomeName(outcome));
    update.addBindValue(text(reason));
    update.addBindValue(data.isEmpty() ? QVariant() : data);
    update.addBindValue(QDateTime::currentMSecsSinceEpoch());
    update.addBindValue(id);
    update.addBindValue(outcomeName(Outcome::Pending));
    update.addBindValue(operationName(Operation::Firmware));
    if (!exec(update, QStringLiteral("finish"))) {
        rollback();
        return false;
    }
    if (update.numRowsAffected() != 1) {
        rollback();
        return fail(ErrorKind::NotFound,
                    tr("The history journal holds no unfinished write %1.").arg(id));
    }
    step("finish");
    return commit();
}

bool Journal::discardWrite(qint64 id)
{
    m_error = Error();
    if (!m_open || !m_exists)
        return notOpen() != 0;
    if (!begin())
        return false;
    QSqlQuery find(m_db);
    find.prepare(QStringLiteral("SELECT printer_id, content_id, template_id FROM versions"
                                " WHERE id = ? AND outcome = ? AND operation <> ?"));
    find.addBindValue(id);
    find.addBindValue(outcomeName(Outcome::Pending));
    find.addBindValue(operationName(Operation::Firmware));
    if (!exec(find, QStringLiteral("discard"))) {
        rollback();
        return false;
    }
    if (!find.next()) {
        rollback();
        return fail(ErrorKind::NotFound,
                    tr("The history journal holds no unfinished write %1.").arg(id));
    }
    const QVariant printer = find.value(0);
    const QVariant content = find.value(1);
    const QVariant menu = find.value(2);
    find.finish();
    // The version first, then each row it used unless another version uses it too.
    const QList<QPair<const char *, QVariant>> statements{
        {"DELETE FROM versions WHERE id = ?", id},
        {"DELETE FROM contents WHERE id = ? AND"
         " NOT EXISTS (SELECT 1 FROM versions WHERE content_id = ?)",
         content},
        {"DELETE FROM templates WHERE id = ? AND"
         " NOT EXISTS (SELECT 1 FROM versions WHERE template_id = ?)",
         menu},
        {"DELETE FROM printers WHERE id = ? AND"
         " NOT EXISTS (SELECT 1 FROM versions WHERE printer_id = ?)",
         printer},
    };
    // The version goes first so each NOT EXISTS no longer counts it. A content, template or
    // printer row is removed only when no other version refers to it.
    for (const auto &statement : statements) {
        QSqlQuery remove(m_db);
        const QString sql = QString::fromLatin1(statement.first);
        remove.prepare(sql);
        // Every placeholder of a statement takes the same value: the contents delete binds the
        // content id for both id and content_id. A NULL template id matches no row, so nothing is
        // removed.
        for (int i = int(sql.count(QLatin1Char('?'))); i > 0; --i)
            remove.addBindValue(statement.second);
        if (!exec(remove, QStringLiteral("discard"))) {
            rollback();
            return false;
        }
    }
    return commit();
}

qint64 Journal::beginFirmware(const PrinterIdentity &printer, const Firmware &firmware)
{
    m_error = Error();
    if (!m_open || !m_exists)
        return notOpen();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!begin())
        return 0;
    const qint64 printerRow = printerId(printer, now);
    // A firmware version has no content or template, only the firmware row below.
    const qint64 id = printerRow > 0
                          ? insertVersion(printer, printerRow, operationName(Operation::Firmware),
                                          0, 0, Outcome::Pending, now)
                          : 0;
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO firmware (version_id, file_name, size, sha256,"
                                  " target, version_before) VALUES (?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(id);
    insert.addBindValue(text(firmware.fileName));
    insert.addBindValue(firmware.size);
    insert.addBindValue(text(firmware.sha256));
    insert.addBindValue(text(firmware.target));
    insert.addBindValue(text(firmware.versionBefore));
    // The firmware row is prepared even when no version was made, but it runs only when id is
    // positive, because || stops at the first test.
    if (id <= 0 || !exec(insert, QStringLiteral("firmware"))) {
        rollback();
        return 0;
    }
    step("commit");
    return commit() ? id : 0;
}

bool Journal::finishFirmware(qint64 id, const QString &versionAfter, Outcome outcome,
                             const QString &reason)
{
    m_error = Error();
    if (!m_open || !m_exists)
        return notOpen() != 0;
    if (!begin())
        return false;
    QSqlQuery version(m_db);
    // Only a pending firmware version matches, so a write's id or one already finished updates no
    // row.
    version.prepare(QStringLiteral("UPDATE versions SET outcome = ?, reason = ?, finished = ?"
                                   " WHERE id = ? AND outcome = ? AND operation = ?"));
    version.addBindValue(outcomeName(outcome));
    version.addBindValue(text(reason));
    version.addBindValue(QDateTime::currentMSecsSinceEpoch());
    version.addBindValue(id);
    version.addBindValue(outcomeName(Outcome::Pending));
    version.addBindValue(operationName(Operation::Firmware));
    QSqlQuery record(m_db);
    record.prepare(QStringLiteral("UPDATE firmware SET version_after = ? WHERE version_id = ?"));
    record.addBindValue(text(versionAfter));
    record.addBindValue(id);
    if (!exec(version, QStringLiteral("firmware"))) {
        rollback();
        return false;
    }
    if (version.numRowsAffected() != 1) {
        rollback();
        return fail(ErrorKind::NotFound,
                    tr("The history journal holds no unfinished firmware update %1.").arg(id));
    }
    // version_after is written in the same transaction as the outcome, so one is never kept
    // without the other.
    if (!exec(record, QStringLiteral("firmware")) || !commit()) {
        rollback();
        return false;
    }
    return true;
}

qint64 Journal::recordBackup(const PrinterIdentity &printer, const Snapshot &values,
                             bool *unchanged)
{
    m_error = Error();
    *unchanged = false;
    if (!m_open || !m_exists)
        return notOpen();
    Packed packed;
    if (!packSnapshot(values, &packed))
        return 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!begin())
        return 0;
    const qint64 printerRow = printerId(printer, now);
    if (printerRow <= 0) {
        rollback();
        return 0;
    }
    QSqlQuery last(m_db);
    // The printer's newest version that has stored values. The inner join to contents passes over
    // firmware versions, and a version without a template gives a NULL hash, read as an empty
    // text.
    last.prepare(QStringLiteral(
        "SELECT v.id, c.sha256, c.data, t.sha256 FROM versions v"
        " JOIN contents c ON c.id = v.content_id LEFT JOIN templates t ON t.id = v.template_id"
        " WHERE v.printer_id = ? ORDER BY v.id DESC LIMIT 1"));
    last.addBindValue(printerRow);
    if (!exec(last, QStringLiteral("backup"))) {
        rollback();
        return 0;
    }
    // The last version counts only when its template hash matches: an empty one for a snapshot
    // without a template, otherwise the snapshot's hash.
    if (last.next() &&
        last.value(3).toString() == (packed.hasTemplate ? packed.templateHash : QString())) {
        const qint64 id = last.value(0).toLongLong();
        // The same menu: the same settings unless a value or a default of one of them changed.
        // Readings (counters, read-only items) change on their own and make no version.
        QByteArray lastValues;
        // An equal hash settles it at once. Otherwise the stored values are unpacked and compared
        // setting by setting, and a blob that does not unpack counts as different.
        const bool same = last.value(1).toString() == packed.valuesHash ||
                          (JournalContent::unpack(last.value(2).toByteArray(), &lastValues) &&
                           VersionDiff::sameSettings(QString::fromUtf8(lastValues),
                                                     values.valuesReply, values.templateText));
        if (same) {
            last.finish();
            // Only the printer's last_seen changed.
            if (!commit())
                return 0;
            *unchanged = true;
            return id;
        }
    }
    last.finish();
    const qint64 contentId = storedBlob("contents", packed.valuesHash, packed.values);
    const qint64 templateId =
        contentId > 0 && packed.hasTemplate
            ? storedBlob("templates", packed.templateHash, packed.templateData)
            : 0;
    const bool stored = contentId > 0 && (templateId > 0 || !packed.hasTemplate);
    const qint64 id = stored ? insertVersion(printer, printerRow, operationName(Operation::Backup),
                                             contentId, templateId, Outcome::Succeeded, now)
                             : 0;
    if (id <= 0) {
        rollback();
        return 0;
    }
    step("commit");
    return commit() ? id : 0;
}

QList<Journal::Printer> Journal::printers()
{
    m_error = Error();
    QList<Printer> out;
    // A journal not open, or a file not yet made, gives an empty list without an error, the same
    // as an empty journal.
    if (!m_open || !m_exists)
        return out;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Each printer comes with its number of versions, counted in the same read.
    if (!query.exec(
            QStringLiteral("SELECT p.id, p.model, p.serial, p.address, p.port_kind, p.last_seen,"
                           " (SELECT count(*) FROM versions v WHERE v.printer_id = p.id)"
                           " FROM printers p ORDER BY p.id"))) {
        failSql(query, QStringLiteral("read"));
        return out;
    }
    while (query.next()) {
        Printer printer;
        printer.id = query.value(0).toLongLong();
        printer.identity = {query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString(), query.value(4).toString()};
        printer.lastSeen = utc(query.value(5).toLongLong());
        printer.versions = query.value(6).toInt();
        out.append(printer);
    }
    return out;
}

QList<Journal::Entry> Journal::entries(const QString &printer)
{
    m_error = Error();
    QList<Entry> out;
    if (!m_open || !m_exists)
        return out;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    const QString columns = QLatin1String(EntryColumns);
    if (printer.isEmpty()) {
        // Ordered by id, oldest first. HistoryModel::show turns the order round.
        query.prepare(QStringLiteral("SELECT %1 FROM versions v ORDER BY v.id").arg(columns));
    } else {
        // The filter text is compared with the serial number and the address of every version.
        // Every version of each printer that once had either one is returned.
        query.prepare(QStringLiteral("SELECT %1 FROM versions v WHERE v.printer_id IN"
                                     " (SELECT printer_id FROM versions WHERE serial = ?"
                                     " OR address = ?) ORDER BY v.id")
                          .arg(columns));
        query.addBindValue(printer);
        query.addBindValue(printer);
    }
    if (!exec(query, QStringLiteral("read")))
        return out;
    while (query.next())
        out.append(entryAt(query));
    return out;
}

bool Journal::version(qint64 id, Version *out)
{
    m_error = Error();
    *out = Version();
    if (!m_open || !m_exists)
        return fail(ErrorKind::NotFound, tr("The history journal holds no version %1.").arg(id));
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // After the entry columns come three blobs at offsets 14 to 16 (values, template, written),
    // the firmware columns from 17, and the template hash at 17 + 7 = 24.
    query.prepare(QStringLiteral("SELECT %1, c.data, t.data, v.written, f.version_id, f.file_name,"
                                 " f.size, f.sha256, f.target, f.version_before, f.version_after,"
                                 " t.sha256 FROM versions v"
                                 " LEFT JOIN contents c ON c.id = v.content_id"
                                 " LEFT JOIN templates t ON t.id = v.template_id"
                                 " LEFT JOIN firmware f ON f.version_id = v.id WHERE v.id = ?")
                      .arg(QLatin1String(EntryColumns)));
    query.addBindValue(id);
    if (!exec(query, QStringLiteral("read")))
        return false;
    if (!query.next())
        return fail(ErrorKind::NotFound, tr("The history journal holds no version %1.").arg(id));
    out->entry = entryAt(query);
    QString written;
    constexpr int FirmwareColumns = EntryColumnCount + 3;
    constexpr int TemplateHashColumn = FirmwareColumns + 7;
    // Versions of one printer share their template: the one read last is not unpacked again
    // (a template is kept once by its hash, so the same hash is the same text).
    const QString templateHash = query.value(TemplateHashColumn).toString();
    // If this version's template hash equals the one read last, the cached text is used instead of
    // unpacking the blob again.
    const bool templateKnown = !templateHash.isEmpty() && templateHash == m_readTemplateHash;
    if (templateKnown)
        out->values.templateText = m_readTemplate;
    // The texts are handed on as they were kept; whoever reads them parses them with its own
    // checks (a damaged journal may hold anything). What a write sent is read here.
    if (!unpackText(query.value(EntryColumnCount), &out->values.valuesReply) ||
        (!templateKnown &&
         !unpackText(query.value(EntryColumnCount + 1), &out->values.templateText)) ||
        !unpackText(query.value(EntryColumnCount + 2), &written) ||
        (out->entry.hasValues && out->values.valuesReply.isEmpty()) ||
        (!written.isEmpty() && !QJsonDocument::fromJson(written.toUtf8()).isObject())) {
        *out = Version();
        m_error = damagedVersion(id);
        return false;
    }
    out->written = QJsonDocument::fromJson(written.toUtf8()).object();
    // The cache is updated only after every check has passed, so a damaged version never enters
    // it.
    if (!templateKnown && !templateHash.isEmpty()) {
        m_readTemplateHash = templateHash;
        m_readTemplate = out->values.templateText;
    }
    // The firmware columns come from a left join, so a NULL version_id means this version has no
    // firmware row.
    out->hasFirmware = !query.value(FirmwareColumns).isNull();
    if (out->hasFirmware) {
        out->firmware.fileName = query.value(FirmwareColumns + 1).toString();
        out->firmware.size = query.value(FirmwareColumns + 2).toLongLong();
        out->firmware.sha256 = query.value(FirmwareColumns + 3).toString();
        out->firmware.target = query.value(FirmwareColumns + 4).toString();
        out->firmware.versionBefore = query.value(FirmwareColumns + 5).toString();
        out->firmware.versionAfter = query.value(FirmwareColumns + 6).toString();
    }
    out->secretsMasked = m_secretsMasked;
    return true;
}

Journal::Error Journal::damagedVersion(qint64 id) const
{
    // Builds the error without storing it. The caller decides whether it becomes m_error.
    return Error{ErrorKind::Damaged,
                 tr("The history journal %1 is damaged: version %2 cannot be read.")
                     .arg(QDir::toNativeSeparators(m_path))
                     .arg(id)};
}

Journal::Error Journal::noSettings(qint64 id) const
{
    // Builds the error for an entry that holds no settings, without storing it.
    return Error{
        ErrorKind::NotFound,
        tr("Entry %1 of the history journal holds no settings (a firmware update).").arg(id)};
}

int Journal::prune(int keep)
{
    m_error = Error();
    // A keep below 1 would delete every version of a printer, so it is refused with -1.
    if (keep < 1) {
        fail(ErrorKind::BadInput, tr("A prune keeps at least one version of a printer."));
        return -1;
    }
    if (!m_open || !m_exists)
        return 0;
    if (!begin())
        return -1;
    QSqlQuery remove(m_db);
    // Versions are numbered per printer from the newest down, and those numbered above keep go.
    // With keep 3, a printer with 5 versions loses its 2 oldest.
    remove.prepare(QStringLiteral(
        "DELETE FROM versions WHERE id IN (SELECT id FROM (SELECT id, row_number() OVER"
        " (PARTITION BY printer_id ORDER BY id DESC) AS newer FROM versions) WHERE newer > ?)"));
    remove.addBindValue(keep);
    if (!exec(remove, QStringLiteral("prune"))) {
        rollback();
        return -1;
    }
    const int removed = remove.numRowsAffected();
    // Contents and templates no remaining version uses are removed in the same transaction as the
    // versions.
    if (!execText("DELETE FROM contents WHERE id NOT IN"
                  " (SELECT content_id FROM versions WHERE content_id IS NOT NULL)",
                  QStringLiteral("prune")) ||
        !execText("DELETE FROM templates WHERE id NOT IN"
                  " (SELECT template_id FROM versions WHERE template_id IS NOT NULL)",
                  QStringLiteral("prune")) ||
        !commit()) {
        rollback();
        return -1;
    }
    // The space goes back to the disk; a journal that stays as large is no failure of the
    // prune, which is committed.
    QSqlQuery vacuum(m_db);
    // Runs after the commit and outside any transaction. Its rows are stepped through and
    // discarded, and its failure is ignored.
    vacuum.exec(QStringLiteral("PRAGMA incremental_vacuum"));
    while (vacuum.next()) {
    }
    return removed;
}

bool Journal::exportTo(const QString &path, bool withSecrets)
{
    m_error = Error();
    if (!m_open)
        return notOpen() != 0;
    const QString target = QDir::toNativeSeparators(path);
    if (!m_exists)
        return fail(ErrorKind::NotFound, tr("There is no history journal to export yet."));
    const QFileInfo info(path);
    // An existing target must be a plain file, and not the journal itself under another path.
    if (info.exists() &&
        (!info.isFile() || info.canonicalFilePath() == QFileInfo(m_path).canonicalFilePath()))
        return fail(ErrorKind::Unusable,
                    tr("%1 cannot be replaced by a copy of the history journal.").arg(target));
    // The copy takes its final name only once it is complete; owner-only from the start.
    QTemporaryFile copy(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!copy.open())
        return fail(ErrorKind::Unusable,
                    tr("%1 cannot be written: %2").arg(target, copy.errorString()));
    // Closed at once, leaving an empty file. VACUUM INTO writes only to a file that does not exist
    // or is empty, and the QTemporaryFile still removes it if an early return leaves it behind.
    copy.close();
    const QString copyName = copy.fileName();
    // A consistent copy in one read transaction, compacted; the journal stays in use meanwhile.
    QSqlQuery vacuum(m_db);
    vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
    vacuum.addBindValue(copyName);
    if (!exec(vacuum, QStringLiteral("export")))
        return false;
    vacuum.finish();
    // Without secrets, the copy is masked before it takes its final name, so no unmasked file
    // appears under that name.
    if (!withSecrets && !JournalCopy::maskSecrets(copyName, m_path, &m_error))
        return false;
    if (!syncFile(copyName) ||
        ::rename(QFile::encodeName(copyName).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(ErrorKind::Unusable,
                    tr("%1 cannot be written: %2")
                        .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    // After the rename the temporary name no longer exists, and removal is turned off so the
    // destructor does not try to delete it.
    copy.setAutoRemove(false);
    return true;
}
