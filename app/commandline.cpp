/*
 * Describes the program's command line to QCommandLineParser, and finds a help or version request
 * in the raw arguments before any window exists. describe fills in the parser's description,
 * options and positional command, and must run before the parser parses. asksForHelpOrVersion
 * works on the argument list alone, without the parser.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace CommandLine {

namespace {

// All strings here are looked up under the one "CommandLine" translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("CommandLine", text);
}

} // namespace

QCommandLineOption verboseOption()
{
    return QCommandLineOption(QStringLiteral("verbose"),
                              tr("Also print the log's information and debug lines on the "
                                 "terminal (warnings are always printed)."));
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        tr("Configuration tool for label and receipt printers (USB, serial, parallel port, "
           "TCP).\n\n"
           "Commands (connect 500 ms after start):\n"
           "  autoConnect [- INDEX]    the USB printer INDEX (0 = the first, the default)\n"
           "  autoConnectSerialPort PORT BAUD PARITY DATABITS STOPBITS FLOW\n"
           "                           a serial port; the numbers of the QSerialPort enums\n"
           "  autoConnectNetwork HOST  a network printer on TCP port 9100\n\n"
           "The log is written to one file a day in the user's data folder (Log); the terminal "
           "gets its warnings."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(verboseOption());
    parser.addPositionalArgument(QStringLiteral("command"), tr("Auto-connect command (see above)."),
                                 QStringLiteral("[COMMAND [ARGS...]]"));
    // With this mode, every argument after the first positional one is positional. A command
    // argument that begins with a dash then reaches the command instead of being taken as an
    // option of the parser.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
}

bool asksForHelpOrVersion(const QStringList &arguments)
{
    // These are the flags that addHelpOption and addVersionOption give the parser.
    static const QStringList asks{QStringLiteral("-h"), QStringLiteral("--help"),
                                  QStringLiteral("--help-all"), QStringLiteral("-v"),
                                  QStringLiteral("--version")};
    // Only options before the command count: what follows it is the command's own.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (asks.contains(argument))
            return true;
        // For example, "prog --verbose -h" returns true at "-h", while "prog autoConnectNetwork
        // -h" stops at the command and returns false. A "--" ends the scan the same way.
        if (argument == QLatin1String("--") || !argument.startsWith(QLatin1Char('-')))
            return false;
    }
    return false;
}

} // namespace CommandLine
