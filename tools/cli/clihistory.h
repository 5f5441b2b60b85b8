#pragma once

#include "clisession.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

// history: the versions of printers' settings that the history journal keeps, read without a
// printer.
//   history [--printer SERIAL|HOST]   the time line as JSON: id, time, serial, model, address,
//                                     port kind, operation, outcome, user, host (and reason)
//   history show ID                   one version: its entry and its values (and what a write
//                                     sent); passwords and passphrases read *** unless
//                                     --show-secrets
//   history diff ID1 ID2              the settings two versions hold differently, as diff prints
//                                     them (a table, or JSON with --json; exit code 40 when
//                                     they differ)
//   history export FILE               a consistent copy of the journal, for a backup elsewhere;
//                                     its secrets masked unless --show-secrets
//   history prune --keep N            keeps the newest N versions of every printer
// --journal FILE reads another journal (an exported copy, say) than the user's own.
namespace CliHistory {

constexpr const char *Name = "history";
// The journal cannot be used: damaged, locked, on a full disk, written by a newer program.
constexpr int ExitJournal = CliSession::ExitJournal;

// --printer, --keep, --journal and --no-journal.
QList<QCommandLineOption> options();
// The Commands lines of history, and its part of the help below them (exit code included).
QString commandHelp();
QString helpText();
// True when the command line is history's, or names one of its own options (which run() then
// judges).
bool handles(const QCommandLineParser &parser);
// Runs it; returns the exit code.
int run(const QCommandLineParser &parser);

// The journal a command that writes to a printer records in: the user's own, or --journal's;
// empty with --no-journal.
QString pathForWrites(const QCommandLineParser &parser);
// The journal a command reads a version from (restore): the user's own, or --journal's.
QString pathForReads(const QCommandLineParser &parser);

} // namespace CliHistory
