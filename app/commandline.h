#pragma once

#include <QCommandLineOption>
#include <QStringList>

class QCommandLineParser;

// The window's command line: --help, --version and --verbose, then the auto-connect command
// ("autoConnect", "autoConnectSerialPort", "autoConnectNetwork") with its arguments. Everything
// after the command is its argument, even when it starts with a dash.
namespace CommandLine {

QCommandLineOption verboseOption();

// Describes the options and the command to the parser (help, version, verbose).
void describe(QCommandLineParser &parser);

// True when the arguments (program name first) ask for help or the version only. Those are
// answered before any window, so they work without a display.
bool asksForHelpOrVersion(const QStringList &arguments);

} // namespace CommandLine
