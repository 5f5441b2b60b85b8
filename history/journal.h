#pragma once

#include "journaltypes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QSqlQuery;

// The history journal: every version of every printer's settings that this user's Rureruvud has
// seen, kept in one SQLite file (Qt SQL's QSQLITE driver) so that a version can be listed,
// compared and restored without the printer.
//
// What is kept:
//  - a version: the printer's identity (model, serial number, address, port kind), the time,
//    the operator's user name and host, the operation, and the printer's values reply and menu
//    template as they were read. Before a write it holds the values the write replaces; after
//    it, what was written and the outcome are added to it. A backup is a version of its own,
//    made only when something changed since the printer's last one.
//  - every distinct template and every distinct values reply once, known by the SHA-256 of the
//    text the printer sent, compressed.
//
// Passwords and passphrases are kept as they are (a restore needs them); the file is readable
// by its owner only, and nothing of a value is ever logged.
//
// The file is shared by every program of the user (the window, rureruvud-cli processes running
// side by side): WAL mode, a bounded wait for the write lock, and every write one transaction
// that takes the lock first. A journal that is damaged, locked or on a full disk is reported
// (lastError()), never waited on without bound, and never written over to repair it.
//
// One Journal belongs to the thread that opened it (a Qt SQL connection is used from one thread
// only). Every call waits at most the busy time-out for another program's write: a caller on
// the GUI thread opens it with a short one, or calls it from a worker. SQL is never built from
// values: every value is a bound parameter.
class Journal
{
    Q_DECLARE_TR_FUNCTIONS(Journal)

public:
    // The schema this code writes; older files are brought up to it when opened.
    static constexpr int SchemaVersion = 2;
    // Marks a SQLite file as a Rureruvud journal (PRAGMA application_id; "RRVJ").
    static constexpr int ApplicationId = 0x5252564a;
    // How long a write waits for another program's write to end before it gives up: several
    // rureruvud-cli processes take turns within it, and a journal held longer by something else
    // counts as locked rather than hold up the operation on the printer.
    static constexpr int DefaultBusyTimeoutMs = 2000;
    // The journal's file name in the user's data folder.
    static constexpr char FileName[] = "journal.sqlite";

    enum class OpenMode {
        CreateIfMissing, // for writes: a missing journal is created
        ExistingOnly,    // for reads: a missing journal is empty, and no file is made
    };

    using ErrorKind = JournalErrorKind;
    using Error = JournalError;

    // The printer a version belongs to. A printer is recognised by model and serial number;
    // one that reports no serial number by model, port kind and address.
    struct PrinterIdentity
    {
        QString model;
        QString serialNumber;
        QString address;  // host name or address, serial or parallel device, USB printer
        QString portKind; // "usb", "serial", "lpt", "tcp"
    };

    // What the printer reported, exactly as read (journaltypes.h).
    using Snapshot = JournalSnapshot;

    enum class Operation {
        Save,           // the window's save of the form
        Import,         // the window's import of a settings file
        Apply,          // rureruvud-cli apply, the Printers page's and the fleet's apply
        Set,            // rureruvud-cli set
        Reset,          // the printer's own reset to defaults
        RestoreDefault, // the form's restore of defaults
        Restore,        // a version of this journal written back
        Backup,         // a version taken without a write
        Firmware,       // a firmware image loaded (an entry without values)
    };
    static QString operationName(Operation operation);

    enum class Outcome {
        Pending,   // the write began and has not finished (or its program ended first)
        Succeeded, // the printer took what was written
        Failed,    // the write failed; the reason says why
    };
    static QString outcomeName(Outcome outcome);

    // One line of the time line.
    struct Entry
    {
        qint64 id = 0;
        qint64 printerId = 0;
        QDateTime time;          // UTC
        PrinterIdentity printer; // as it was at the time
        QString user;
        QString host;
        QString operation; // operationName()
        QString outcome;   // outcomeName()
        QString reason;    // why a write failed
        bool hasValues = false;
        bool hasWritten = false;
    };

    // A printer the journal knows, with its latest identity.
    struct Printer
    {
        qint64 id = 0;
        PrinterIdentity identity;
        QDateTime lastSeen; // UTC
        int versions = 0;
    };

    // A firmware update: the image and where it went.
    struct Firmware
    {
        QString fileName; // the image's file name, without its folder
        qint64 size = 0;
        QString sha256; // lower-case hexadecimal
        QString target; // "printer", "wifi", "ethernet"
        QString versionBefore;
        QString versionAfter; // empty until the update finished and the printer told it
    };

    // One version in full.
    struct Version
    {
        Entry entry;
        Snapshot values;          // the printer's values before the operation
        QJsonObject written;      // what a write sent (empty for a backup or a pending write)
        bool hasFirmware = false; // a firmware update's entry
        Firmware firmware;
        bool secretsMasked = false; // a copy made without secrets: they read "***"
    };

    Journal();
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // The user's journal: the data folder Rureruvud keeps its log in, whichever program asks.
    static QString defaultPath();

    // Opens (and when asked creates) a journal, bringing an older schema up to this one. False
    // with lastError() when it cannot be used; the file is then left as it was.
    bool open(const QString &path, OpenMode mode = OpenMode::CreateIfMissing,
              int busyTimeoutMs = DefaultBusyTimeoutMs);
    void close();
    bool isOpen() const { return m_open; }
    // False after an ExistingOnly open found no file: every read is then empty.
    bool exists() const { return m_exists; }
    QString path() const { return m_path; }
    // What went wrong in the last call (kind None after one that succeeded).
    Error lastError() const { return m_error; }
    // The error of a version whose kept values cannot be read (a damaged journal), for those who
    // read them.
    Error damagedVersion(qint64 id) const;
    // The error of an entry that holds no settings (a firmware update's) where settings are
    // asked for.
    Error noSettings(qint64 id) const;
    // Whether this journal is a copy whose passwords and passphrases were replaced by "***".
    bool secretsMasked() const { return m_secretsMasked; }

    // Who made the versions of this process: the login name and host by default.
    void setOperator(const QString &user, const QString &host);

    // The one place every write to a printer goes through: beginWrite() before it keeps the
    // values the write replaces as a new version and returns its id (0 on failure, with
    // lastError()); finishWrite() after it adds what was written and the outcome. A version whose
    // program ended between the two stays "pending".
    qint64 beginWrite(const PrinterIdentity &printer, Operation operation, const Snapshot &before);
    bool finishWrite(qint64 id, const QJsonObject &written, Outcome outcome,
                     const QString &reason = QString());
    // A write that never reached the printer (its port did not open) replaced nothing: its
    // version, still pending, is taken out again, with the values, template and printer that
    // only it had. False when there is no such unfinished write.
    bool discardWrite(qint64 id);

    // A firmware update on the printer's time line: begun before the image is sent (its
    // versionAfter empty), finished with the version the printer reports afterwards. Returns
    // the entry's id, 0 on failure.
    qint64 beginFirmware(const PrinterIdentity &printer, const Firmware &firmware);
    bool finishFirmware(qint64 id, const QString &versionAfter, Outcome outcome,
                        const QString &reason = QString());

    // A version taken without a write. When the printer's latest version has the same template
    // and the same settings (the value and default of every item that can be set; readings such
    // as counters change by themselves and do not count), no version is made: *unchanged is set
    // and that version's id returned.
    qint64 recordBackup(const PrinterIdentity &printer, const Snapshot &values, bool *unchanged);

    // Reads. Failures give an empty result and lastError().
    QList<Printer> printers();
    // The time line, oldest first; with a filter, only the printers whose serial number or an
    // address of any of their versions is exactly `printer`.
    QList<Entry> entries(const QString &printer = QString());
    bool version(qint64 id, Version *out);

    // Keeps the newest `keep` entries (versions and firmware updates) of every printer, at least
    // 1, and removes the rest and what only they used. Returns the number of entries removed,
    // -1 on failure.
    int prune(int keep);

    // Writes a consistent copy of the journal to `path` (replacing a file there only once the
    // copy is complete; owner-readable only). Without secrets, every password and passphrase
    // of the copy reads "***" and the copy is marked so: a restore from it leaves them out.
    bool exportTo(const QString &path, bool withSecrets);

    // Tests only: called at named points inside a write's transactions ("printer", "content",
    // "version", "commit" in beginWrite, "commit" in beginFirmware and recordBackup, "finish" in
    // finishWrite), so that a test program can end itself there.
    void setStepHook(std::function<void(const char *step)> hook) { m_stepHook = std::move(hook); }

private:
    bool fail(ErrorKind kind, const QString &text);
    qint64 notOpen();
    bool failSql(const QSqlQuery &query, const QString &what);
    bool failSql(const QString &what, const QString &databaseText, const QString &nativeCode);
    bool exec(QSqlQuery &query, const QString &what);
    bool execText(const char *sql, const QString &what);
    bool begin();
    bool commit();
    void rollback();
    void step(const char *name);
    bool prepareSchema(bool fresh);
    qint64 printerId(const PrinterIdentity &printer, qint64 now);
    // The row of a template or values reply, stored when new (`bytes` empty: known to be there).
    qint64 storedBlob(const char *table, const QString &hash, const QByteArray &bytes);
    qint64 insertVersion(const PrinterIdentity &printer, qint64 printerRow,
                         const QString &operation, qint64 contentId, qint64 templateId,
                         Outcome outcome, qint64 now);
    struct Packed;
    bool packSnapshot(const Snapshot &snapshot, Packed *out);

    QSqlDatabase m_db;
    QString m_connection;
    QString m_path;
    bool m_open = false;
    bool m_exists = false;
    bool m_secretsMasked = false;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    QString m_user;
    QString m_host;
    QString m_knownTemplate; // the last template kept, and its hash
    QString m_knownTemplateHash;
    QString m_readTemplate; // the last template version() read, and its hash
    QString m_readTemplateHash;
    Error m_error;
    std::function<void(const char *)> m_stepHook;
};
