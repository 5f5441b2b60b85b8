#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

// The command line beyond one printer: diff of two sources, and fleet runs (--hosts FILE) of
// values, apply, set, firmware and diff against every printer of a hosts file, --parallel N at
// a time. Each printer runs a session of its own (its own data channel, dispatcher and worker
// thread) on a thread of a bounded pool; the sessions share nothing that changes. Progress is
// one line per printer on stderr, the report a JSON array on stdout in the file's order.
namespace CliFleet {

// Each printer at work holds two threads (its pool thread and its session's worker) and a socket;
// 64 keeps a backup of a few hundred printers within minutes and far from the process's limits.
constexpr int MaxParallel = 64;

// --hosts, --parallel and --json.
QList<QCommandLineOption> options();
// The help's part on diff and fleet runs, their exit codes included.
QString helpText();
// True when the command line is diff's or a fleet run's (or names one of their options, which
// run() then judges).
bool handles(const QCommandLineParser &parser);
// Runs it; returns the exit code.
int run(const QCommandLineParser &parser);

} // namespace CliFleet
