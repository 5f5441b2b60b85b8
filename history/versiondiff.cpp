/*
 * Loads versions a and b from the journal and gives up at the first problem: a missing version,
 * one with no settings values, or values readSide() cannot parse. Only when all of these pass does
 * it hand both sides to compare().
 */
#include "versiondiff.h"

namespace VersionDiff {

bool between(Journal &journal, qint64 a, qint64 b, QList<Row> *rows, Journal::Error *error)
{
    // Cleared first, so *rows is empty after any failure and never holds an earlier result.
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
