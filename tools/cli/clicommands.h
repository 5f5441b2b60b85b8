#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CliSession;

// What a command needs beyond its own arguments.
struct CliOptions
{
    QString firmwareTarget;   // --target
    bool showSecrets = false; // --show-secrets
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

const QList<CliCommand> &cliCommands();
const CliCommand *findCliCommand(const QString &name);
