#include "journalschema.h"

namespace JournalSchema {

const QList<Step> &steps()
{
    static const QList<Step> all{
        // Schema 1: printers, their versions, and the templates and values replies they hold
        // (each distinct one once, by SHA-256). Times are milliseconds since 1970, UTC. Ids are
        // never reused (AUTOINCREMENT): an operator's script may name a version by its id long
        // after older ones were pruned.
        {1,
         {
             "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
             "CREATE TABLE printers ("
             " id INTEGER PRIMARY KEY AUTOINCREMENT,"
             " identity TEXT NOT NULL UNIQUE,"
             " model TEXT NOT NULL, serial TEXT NOT NULL,"
             " address TEXT NOT NULL, port_kind TEXT NOT NULL,"
             " last_seen INTEGER NOT NULL)",
             "CREATE TABLE templates ("
             " id INTEGER PRIMARY KEY AUTOINCREMENT,"
             " sha256 TEXT NOT NULL UNIQUE, data BLOB NOT NULL)",
             "CREATE TABLE contents ("
             " id INTEGER PRIMARY KEY AUTOINCREMENT,"
             " sha256 TEXT NOT NULL UNIQUE, data BLOB NOT NULL)",
             "CREATE TABLE versions ("
             " id INTEGER PRIMARY KEY AUTOINCREMENT,"
             " printer_id INTEGER NOT NULL REFERENCES printers(id),"
             " time INTEGER NOT NULL,"
             " user TEXT NOT NULL, host TEXT NOT NULL,"
             " operation TEXT NOT NULL,"
             " model TEXT NOT NULL, serial TEXT NOT NULL,"
             " address TEXT NOT NULL, port_kind TEXT NOT NULL,"
             " content_id INTEGER REFERENCES contents(id),"
             " template_id INTEGER REFERENCES templates(id),"
             " outcome TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '',"
             " written BLOB, finished INTEGER)",
             "CREATE INDEX versions_by_printer ON versions (printer_id, id)",
             "PRAGMA user_version = 1",
         }},
        // Schema 2: firmware updates on the time line, each with its image (file name, size,
        // SHA-256), its target and the printer's firmware version before and after. An entry of
        // the versions table without values; its record goes with it when it is pruned.
        {2,
         {
             "CREATE TABLE firmware ("
             " version_id INTEGER PRIMARY KEY REFERENCES versions(id) ON DELETE CASCADE,"
             " file_name TEXT NOT NULL, size INTEGER NOT NULL, sha256 TEXT NOT NULL,"
             " target TEXT NOT NULL,"
             " version_before TEXT NOT NULL, version_after TEXT NOT NULL DEFAULT '')",
             "PRAGMA user_version = 2",
         }},
    };
    return all;
}

int latest()
{
    return steps().last().version;
}

} // namespace JournalSchema
