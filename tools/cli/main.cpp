// rureruvud-cli: the printer operations of the window, without a window. It runs the same
// dispatcher on its worker thread the way the window does, prints results as JSON on stdout and
// failures as the operator's texts on stderr, with an exit code per error.

#include "clibackupjournal.h"
#include "clicommands.h"
#include "clidiscover.h"
#include "clifleet.h"
#include "clihistory.h"
#include "cliport.h"
#include "clisession.h"
#include "configfile.h"
#include "errortexts.h"
#include "linksettings.h"
#include "logcategory.h"
#include "protocoltrace.h"
#include "replyreader.h"
#include "rureruvudversion.h"
#include "securitykeys.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>
#include <memory>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("rureruvud-cli", text);
}

// Converts to the locale's 8-bit encoding and writes the bytes with fwrite. It adds no newline;
// callers supply their own.
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Every command-line mistake ends here: the message and a hint to run --help go to stderr, and
// ExitUsage becomes the process's exit code.
int usageError(const QString &text)
{
    print(stderr, text + QLatin1Char('\n') + tr("Try 'rureruvud-cli --help'.") + QLatin1Char('\n'));
    return CliSession::ExitUsage;
}

// Builds the text printed after QCommandLineParser's own help. It holds the commands from
// cliCommands(), the discover and history entries that are not in that list, the port rule, the
// exit-code table, and then the fleet and history help.
QString extraHelp()
{
    QString text;
    text += tr("\nCommands:\n");
    for (const CliCommand &command : cliCommands()) {
        // A command without arguments shows its bare name, so no trailing space is printed.
        const QString head = command.arguments.isEmpty()
                                 ? command.name
                                 : command.name + QLatin1Char(' ') + command.arguments;
        text += QStringLiteral("  %1\n      %2\n").arg(head, command.description);
    }
    text += QStringLiteral("  %1\n      %2\n")
                .arg(QLatin1String(CliDiscover::Name),
                     tr("Lists the printers on the local network that announce raw printing "
                        "(found through the mDNS daemon, Avahi): a JSON array of name, host, "
                        "address and port. Takes no port option; waits at most --timeout."));
    text += CliHistory::commandHelp();
    text += tr("\nEvery command but discover, diff and history needs exactly one port option "
               "(values, apply, set, firmware and backup take --hosts instead, below). After "
               "every command but firmware the printer is taken out of its configuration mode.\n"
               "Results are JSON on stdout. Errors are the operator's texts on stderr, each "
               "followed by why on a line of its own when that is known.\n");
    text += tr("\nExit codes:\n");
    // Named exit codes come from CliSession. The plain numbers take their texts from ErrorTexts
    // under the same number, and text 5 has its line breaks turned into spaces so it stays on one
    // row.
    const struct
    {
        int code;
        QString text;
    } rows[] = {
        {CliSession::ExitOk, tr("success")},
        {CliSession::ExitUsage, tr("bad command line, unknown setting")},
        {2, ErrorTexts::text(2)},
        {CliSession::ExitOtherError, tr("any other printer error")},
        {4, ErrorTexts::text(4)},
        {5, ErrorTexts::text(5).replace(QLatin1Char('\n'), QLatin1Char(' '))},
        {6, ErrorTexts::text(6)},
        {7, ErrorTexts::text(7)},
        {8, ErrorTexts::text(8)},
        {9, ErrorTexts::text(9)},
        {10, ErrorTexts::text(10)},
        {13, tr("No printer chosen (several USB printers, no valid --usb INDEX)")},
        {CliSession::ExitFirmwareFailed, tr("Firmware Update Error!")},
        {CliSession::ExitFirmwareUnreadable, tr("Firmware cannot be read!")},
        {CliSession::ExitNotConfirmed,
         tr("The printer did not confirm the test page or label positioning in time: it may "
            "have been done; look at the printer before trying again")},
        {CliSession::ExitPrintToolBusy, ErrorTexts::text(10010)},
    };
    // arg(row.code, 3) right-aligns each code in three columns, so 2 prints as "  2" and 10010
    // still prints whole.
    for (const auto &row : rows)
        text += QStringLiteral("  %1  %2\n").arg(row.code, 3).arg(row.text);
    return text + CliFleet::helpText() + CliHistory::helpText();
}

// The protocol's log lines are the trace: on with --trace, whatever the environment's logging
// rules say, and off otherwise, so that stderr carries only the operator's texts.
bool g_trace = false;
// The filter installed before ours. categoryFilter calls it first, so that filter keeps working
// instead of being replaced.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// Runs for each category, both existing ones when the filter is installed and later ones. The
// earlier filter decides first, then the "default" category's debug, info and warning levels are
// forced to follow g_trace. Critical messages keep whatever the earlier filter chose.
void categoryFilter(QLoggingCategory *category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    if (qstrcmp(category->categoryName(), "default") == 0) {
        category->setEnabled(QtDebugMsg, g_trace);
        category->setEnabled(QtInfoMsg, g_trace);
        category->setEnabled(QtWarningMsg, g_trace);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object must exist before translate() and the parser use it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rureruvud-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Rureruvud::Version));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("Talks to one printer the way the Rureruvud window does: reads its information, "
           "settings and menu template, writes settings, restores defaults, prints a test page, "
           "runs label positioning and loads firmware."));
    parser.addPositionalArgument(QStringLiteral("command"), tr("What to do (see Commands)."),
                                 QStringLiteral("COMMAND [ARGS...]"));
    // A plain option, checked after parse(), so the help printed can be extended with extraHelp().
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  tr("Shows this help."));
    const QCommandLineOption usb(QStringLiteral("usb"),
                                 tr("USB printer number INDEX in the list of attached printers "
                                    "(0 = the first)."),
                                 QStringLiteral("INDEX"));
    const QCommandLineOption serial(QStringLiteral("serial"),
                                    tr("Serial port PORT (for example /dev/ttyUSB0)."),
                                    QStringLiteral("PORT"));
    // The serial options carry defaults, so value() returns them even when they are absent. Only
    // isSet() tells whether the user gave one, which the check that they belong to --serial relies
    // on.
    const QCommandLineOption baud(QStringLiteral("baud"),
                                  tr("Serial speed: 1200, 2400, 4800, 9600 (default), 19200, "
                                     "38400, 57600 or 115200."),
                                  QStringLiteral("N"), QStringLiteral("9600"));
    const QCommandLineOption parity(QStringLiteral("parity"),
                                    tr("Serial parity: none (default), even, odd, space, mark."),
                                    QStringLiteral("P"), QStringLiteral("none"));
    const QCommandLineOption dataBits(QStringLiteral("data-bits"),
                                      tr("Serial data bits: 5, 6, 7 or 8 (default)."),
                                      QStringLiteral("N"), QStringLiteral("8"));
    const QCommandLineOption stopBits(QStringLiteral("stop-bits"),
                                      tr("Serial stop bits: 1 (default), 1.5 or 2."),
                                      QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption flow(QStringLiteral("flow"),
                                  tr("Serial flow control: none (default), hardware, software."),
                                  QStringLiteral("F"), QStringLiteral("none"));
    const QCommandLineOption tcp(QStringLiteral("tcp"),
                                 tr("Network printer at HOST, TCP port PORT (default 9100); an "
                                    "IPv6 address with a port is written [ADDRESS]:PORT."),
                                 QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption lpt(QStringLiteral("lpt"),
                                 tr("Parallel port device (for example /dev/lp0)."),
                                 QStringLiteral("DEVICE"));
    const QCommandLineOption target(QStringLiteral("target"),
                                    tr("firmware: printer (default), wifi or ethernet."),
                                    QStringLiteral("T"));
    // Covers both the protocol trace and the Qt log lines let through by categoryFilter.
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   tr("Traces the protocol on stderr (values of passwords and "
                                      "keys stay masked)."));
    const QCommandLineOption showSecrets(
        QStringLiteral("show-secrets"),
        tr("values, diff and export to a .json file: print passwords and passphrases as they "
           "are (they read *** otherwise)."));
    const QCommandLineOption includeUnique(
        QStringLiteral("include-unique"),
        tr("apply, restore: also write the values that belong to one printer (address, host "
           "name, MAC, serial number, Wi-Fi network and passphrase), which are left out "
           "otherwise."));
    const QCommandLineOption dryRun(
        QStringLiteral("dry-run"),
        tr("apply, set, restore: read the printer and judge the values as a write would, write "
           "nothing, and report what would be written (wouldApply, wouldWrite)."));
    const QCommandLineOption fast(
        QStringLiteral("fast"),
        tr("Fast link: the protocol's fixed waits shrink to a short gap and every read ends as "
           "soon as its reply is complete, for printers that answer at once (a firmware "
           "transfer keeps its pacing)."));
    const QCommandLineOption timeout(
        QStringLiteral("timeout"),
        tr("discover: wait at most MS milliseconds for answers (default %1).")
            .arg(CliDiscover::DefaultTimeoutMs),
        QStringLiteral("MS"));
    // The bounds and default are filled from ReplyReader's constants, so the help states the same
    // range the check below enforces.
    const QCommandLineOption firstByteTimeout(
        QStringLiteral("first-byte-timeout"),
        tr("How long a reply may take to begin after the protocol's fixed wait, in "
           "milliseconds (%1 to %2; default %3, or the installation's [Link] firstByteTimeout). "
           "It also covers the answer to test-page and label-position: a printer still busy "
           "printing answers late.")
            .arg(ReplyReader::MinFirstByteTimeoutMs)
            .arg(ReplyReader::MaxFirstByteTimeoutMs)
            .arg(ReplyReader::DefaultFirstByteTimeoutMs),
        QStringLiteral("MS"));
    const QCommandLineOption config(
        QStringLiteral("config"),
        tr("Reads the installation's [Security] keys from this config.ini instead of the "
           "window's own."),
        QStringLiteral("FILE"));
    // Registers -v and --version. Like help, it is handled by hand after parse().
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions({help, usb, serial, baud, parity, dataBits, stopBits, flow, tcp, lpt, target,
                       trace, showSecrets, includeUnique, dryRun, fast, firstByteTimeout, timeout,
                       config});
    // Fleet and history options are declared by their own modules and parsed together with these.
    parser.addOptions(CliFleet::options());
    parser.addOptions(CliHistory::options());

    // parse() returns errors as text instead of exiting, so they leave through usageError with
    // ExitUsage.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // Help and version are answered before any settings are read, so they work without a readable
    // configuration or a command.
    if (parser.isSet(help)) {
        print(stdout, parser.helpText() + extraHelp());
        return CliSession::ExitOk;
    }
    if (parser.isSet(version)) {
        print(stdout,
              QStringLiteral("rureruvud-cli %1\n").arg(QCoreApplication::applicationVersion()));
        return CliSession::ExitOk;
    }

    // The installation's keys replace the built-in ones here as in the window, or the command
    // line could not talk to the printers the window talks to. Without --config the window's
    // own settings are read: its names pick the same files.
    std::unique_ptr<ConfigFile> settings;
    // An explicit --config must be a readable regular file. A directory or missing path is a usage
    // error, raised before any key is applied.
    if (parser.isSet(config)) {
        const QString path = parser.value(config);
        if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable())
            return usageError(tr("--config: %1 cannot be read.").arg(path));
        settings = std::make_unique<ConfigFile>(path, QString());
    } else {
        // The names are switched only while ConfigFile's default constructor runs, then set back.
        // Everything later still runs under the command line's own name, with no organization
        // name.
        QCoreApplication::setOrganizationName(QStringLiteral("Rureruvud"));
        QCoreApplication::setApplicationName(QStringLiteral("Rureruvud"));
        settings = std::make_unique<ConfigFile>();
        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName(QStringLiteral("rureruvud-cli"));
    }
    SecurityKeys::apply(*settings);
    // The reply time-out: the option, else the installation's, else the link's default.
    int replyMs = LinkSettings::firstByteTimeoutMs(*settings);
    if (parser.isSet(firstByteTimeout)) {
        bool ok = false;
        replyMs = parser.value(firstByteTimeout).toInt(&ok);
        if (!ok || replyMs < ReplyReader::MinFirstByteTimeoutMs ||
            replyMs > ReplyReader::MaxFirstByteTimeoutMs)
            return usageError(tr("--first-byte-timeout needs milliseconds, %1 to %2.")
                                  .arg(ReplyReader::MinFirstByteTimeoutMs)
                                  .arg(ReplyReader::MaxFirstByteTimeoutMs));
    }
    // Every session of the run takes it (a fleet runs one per printer).
    CliSession::setDefaultFirstByteTimeout(replyMs);

    // g_trace must be set before installFilter, because installing the filter applies it to the
    // existing categories at once.
    ProtocolTrace::setEnabled(parser.isSet(trace));
    g_trace = parser.isSet(trace);
    g_previousFilter = QLoggingCategory::installFilter(categoryFilter);

    // The first entry is the command name and the rest are its arguments.
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(tr("No command given."));
    // The history journal is read without a printer.
    if (CliHistory::handles(parser))
        return CliHistory::run(parser);
    // Every write to a printer is kept there (each session of a fleet opens it for itself).
    CliSession::setJournalPath(CliHistory::pathForWrites(parser));
    // Discovery talks to no printer: no port option, no session.
    if (positional.first() == QLatin1String(CliDiscover::Name)) {
        // discover accepts no positional arguments.
        if (positional.size() > 1)
            return usageError(tr("discover takes no arguments."));
        // No port or write option belongs to it, nor does a fleet option: it prints JSON anyway
        // and asks no list of hosts.
        QList<QCommandLineOption> notForDiscover{
            usb,      serial, tcp,         lpt,           target,           baud,  parity, dataBits,
            stopBits, flow,   showSecrets, includeUnique, firstByteTimeout, dryRun};
        // The fleet's options are refused with discover too.
        notForDiscover += CliFleet::options();
        for (const QCommandLineOption &option : notForDiscover) {
            // The first name serves both to test the option and to name it in the message, for
            // example "--usb does not belong to discover."
            const QString name = option.names().first();
            if (parser.isSet(name))
                return usageError(tr("--%1 does not belong to discover.").arg(name));
        }
        // The default applies unless --timeout is given. Accepted values run from 1 to
        // MaxTimeoutMs; 0, a negative number or non-digits are refused.
        int timeoutMs = CliDiscover::DefaultTimeoutMs;
        if (parser.isSet(timeout)) {
            bool ok = false;
            timeoutMs = parser.value(timeout).toInt(&ok);
            if (!ok || timeoutMs < 1 || timeoutMs > CliDiscover::MaxTimeoutMs)
                return usageError(
                    tr("--timeout needs milliseconds, 1 to %1.").arg(CliDiscover::MaxTimeoutMs));
        }
        return CliDiscover::run(timeoutMs);
    }
    // No command after this point uses --timeout, so it is refused before the fleet and
    // single-printer paths.
    if (parser.isSet(timeout))
        return usageError(tr("--timeout belongs to the discover command."));
    // A fleet run is recognised by its own options and replaces everything below, including the
    // single-port check.
    if (CliFleet::handles(parser))
        return CliFleet::run(parser);
    // An unknown name is a usage error, not a printer error.
    const CliCommand *command = findCliCommand(positional.first());
    if (!command)
        return usageError(tr("Unknown command: %1").arg(positional.first()));
    const QStringList args = positional.mid(1);
    // A negative maxArgs means no upper bound. With minArgs 1 and maxArgs -1, one or more
    // arguments pass; with 0 and 0, only none passes.
    if (args.size() < command->minArgs || (command->maxArgs >= 0 && args.size() > command->maxArgs))
        return usageError(
            tr("Wrong number of arguments for %1 (%1 %2).").arg(command->name, command->arguments));
    if (parser.isSet(target) && command->name != QLatin1String("firmware"))
        return usageError(tr("--target belongs to the firmware command."));
    // restore and backup are noted once here because several checks below depend on them.
    const bool restoring = command->name == QLatin1String("restore");
    const bool backingUp = command->name == QLatin1String("backup");
    // --include-unique passes only with apply or restore.
    if (parser.isSet(includeUnique) && command->name != QLatin1String("apply") && !restoring)
        return usageError(tr("--include-unique belongs to the apply and restore commands."));
    // --dry-run passes only with apply, set or restore.
    if (parser.isSet(dryRun) && command->name != QLatin1String("apply") &&
        command->name != QLatin1String("set") && !restoring)
        return usageError(tr("--dry-run belongs to the apply, set and restore commands."));
    // A restore writes the passphrases a version holds and prints none of them; a backup prints
    // no value at all.
    if ((restoring || backingUp) && parser.isSet(showSecrets))
        return usageError(
            tr("--show-secrets does not belong to %1: it prints no secret.").arg(command->name));
    // no-journal is looked up by name because its option object belongs to CliHistory.
    if (backingUp && parser.isSet(QStringLiteral("no-journal")))
        return usageError(tr("--no-journal does not belong to backup: it keeps its versions in "
                             "the history journal."));

    // Counts how many of the four port options were given. Zero and two or more are both refused.
    int ports = 0;
    for (const QCommandLineOption *option : {&usb, &serial, &tcp, &lpt})
        ports += parser.isSet(*option) ? 1 : 0;
    if (ports != 1)
        return usageError(tr("Give exactly one of --usb, --serial, --tcp and --lpt."));
    // Serial settings given without --serial are refused, even though each has a default, because
    // isSet() reports only what was typed.
    for (const QCommandLineOption *option : {&baud, &parity, &dataBits, &stopBits, &flow}) {
        if (parser.isSet(*option) && !parser.isSet(serial))
            return usageError(tr("--%1 belongs to --serial.").arg(option->names().first()));
    }

    // Exactly one branch below fills port, since exactly one port option is set at this point.
    CliPort::Port port;
    if (parser.isSet(usb)) {
        bool ok = false;
        // toInt fails on text such as "first", and a negative number is refused. An index past the
        // attached printers is not caught here.
        const int index = parser.value(usb).toInt(&ok);
        if (!ok || index < 0)
            return usageError(tr("--usb needs a printer number, 0 or more."));
        port = CliPort::usb(index);
    } else if (parser.isSet(serial)) {
        SerialLine line;
        QString error;
        // All five serial values are checked together, defaults included, and parseSerialLine's
        // own text is reported.
        if (!CliPort::parseSerialLine(parser.value(baud), parser.value(parity),
                                      parser.value(dataBits), parser.value(stopBits),
                                      parser.value(flow), &line, &error))
            return usageError(error);
        // A name of only blanks is refused. The name itself is passed on untrimmed.
        if (parser.value(serial).trimmed().isEmpty())
            return usageError(tr("--serial needs a port name."));
        port = CliPort::serial(parser.value(serial), line);
    } else if (parser.isSet(tcp)) {
        QString host;
        int tcpPort = 0;
        // Accepts HOST[:PORT], including the bracketed IPv6 form the help describes. Each line of
        // a hosts file is checked by the same function.
        if (!CliPort::parseHostPort(parser.value(tcp), &host, &tcpPort))
            return usageError(tr("--tcp needs HOST or HOST:PORT, got: %1").arg(parser.value(tcp)));
        port = CliPort::tcp(host, tcpPort);
    } else {
        // As with --serial, a device of only blanks is refused and the value is passed on as
        // given.
        if (parser.value(lpt).trimmed().isEmpty())
            return usageError(tr("--lpt needs a device."));
        port = CliPort::lpt(parser.value(lpt));
    }

    // A backup's journal is opened before the printer is contacted: one that cannot be used
    // leaves the printer alone.
    CliBackupJournal backupJournal;
    // On failure the journal's text goes to stderr the way session errors do. The exit code comes
    // from the history module, not from the printer codes.
    if (backingUp && !backupJournal.open(CliHistory::pathForWrites(parser))) {
        CliSession::printError(backupJournal.lastError().text);
        return CliHistory::ExitJournal;
    }

    // One session serves the whole single-printer run; the fast link and the port are set before
    // the command runs.
    CliSession session;
    session.setFastLink(parser.isSet(fast));
    session.setPort(port);

    CliOptions options;
    // Empty unless --target was given, which only firmware accepts.
    options.firmwareTarget = parser.value(target);
    options.showSecrets = parser.isSet(showSecrets);
    options.includeUnique = parser.isSet(includeUnique);
    options.dryRun = parser.isSet(dryRun);
    // Commands that read the journal get the read path; writes use the path already given to
    // CliSession.
    options.journalPath = CliHistory::pathForReads(parser);
    // Only backup receives the journal opened above; every other command gets null.
    options.backupJournal = backingUp ? &backupJournal : nullptr;
    // The command reports its results and errors through the session, so the exit code is read
    // from the session afterwards.
    command->run(session, args, options);
    return session.exitCode();
}
