#pragma once

#include "formmodel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class CliBackupJournal;
class CliSession;

// What a command needs beyond its own arguments.
struct CliOptions
{
    QString firmwareTarget;     // --target
    bool showSecrets = false;   // --show-secrets
    bool includeUnique = false; // --include-unique
    bool dryRun = false;        // --dry-run
    // restore: the journal its version is read from (the user's own, or --journal's).
    QString journalPath;
    // backup: where its versions are kept (opened before any printer is contacted).
    CliBackupJournal *backupJournal = nullptr;
};

// One command of the command line: its name, what it takes, and what it does. Adding a command
// is adding a row to cliCommands().
struct CliCommand
{
    QString name;
    QString arguments;   // for the help text
    QString description; // for the help text
    int minArgs = 0;
    int maxArgs = 0; // -1: any number
    std::function<void(CliSession &, const QStringList &, const CliOptions &)> run;
};

// Reads values first (their key exchange enciphers every later payload), then the template,
// into the printer's form model, as the window's form reads them. False when an operation
// failed (the session holds the error); the printer is still in configuration mode either way.
bool readForm(CliSession &session, FormModel &form);

const QList<CliCommand> &cliCommands();
const CliCommand *findCliCommand(const QString &name);
