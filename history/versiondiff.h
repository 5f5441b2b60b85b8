#pragma once

#include "journal.h"
#include "settingsdiff.h"

#include <QList>

// The difference of two versions the journal keeps (the comparison itself is settingsdiff.h's,
// which the journal also uses to tell an unchanged backup).
namespace VersionDiff {

// Reads both versions from the journal and compares them (older = a, newer = b). False with
// *error (no such version, a damaged one).
bool between(Journal &journal, qint64 a, qint64 b, QList<Row> *rows, Journal::Error *error);

} // namespace VersionDiff
