/*
 * Validates and runs the command lines that reach beyond one printer: a diff of two sources, run
 * once on this thread, and fleet runs that repeat values, apply, set, firmware, backup or diff on
 * every host of a hosts file. run() refuses options that do not belong, checks once what needs no
 * printer (set syntax, the settings file, the firmware image, the diff's other source), then
 * starts one runHost job per host on a bounded thread pool. Each job builds its own capturing
 * session over TCP, writes its progress line to stderr and its report into its own slot, while a
 * backup run serves the shared journal on this thread. The reports are printed as one JSON array
 * in file order and folded into one exit code.
 */
#include "clifleet.h"

#include "clibackupjournal.h"
#include "clicommands.h"
#include "clidiff.h"
#include "clihistory.h"
#include "clisession.h"
#include "firmwareimage.h"
#include "hostsfile.h"
#include "settingsfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThreadPool>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

// Looks the text up in the "rureruvud-cli" translation context, the same one the discover and
// history commands use.
QString tr(const char *text)
{
    return QCoreApplication::translate("rureruvud-cli", text);
}

const QString HostsOption = QStringLiteral("hosts");
const QString ParallelOption = QStringLiteral("parallel");
const QString JsonOption = QStringLiteral("json");

// Prints the message with the pointer to --help and returns the usage exit code, so a check can
// end run() in one statement.
int usageError(const QString &text)
{
    CliSession::printError(text + QLatin1Char('\n') + tr("Try 'rureruvud-cli --help'."));
    return CliSession::ExitUsage;
}

// The commands a fleet run takes: those that read or write settings and firmware. The rest act
// on a printer's paper (test page, label positioning) or restart it without asking (reset):
// nothing to do to many printers unseen.
bool fleetCommand(const QString &name)
{
    return name == QLatin1String("values") || name == QLatin1String("apply") ||
           name == QLatin1String("set") || name == QLatin1String("firmware") ||
           name == QLatin1String("backup") || name == QLatin1String(CliDiff::Name);
}

// What every printer of a fleet run does. Read by all sessions, changed by none.
struct Job
{
    const CliCommand *command = nullptr; // null: diff
    // The positional arguments after the command name; every host's session gets the same list.
    QStringList args;
    CliOptions options;
    bool fast = false;
    const CliDiff::Side *diffOther = nullptr; // diff: null means each printer's own defaults
    // backup: the command's own outcome ("backed-up", "unchanged"), version, serial number and
    // model take the place of "ok" and the result in each printer's report.
    bool flatten = false;
};

// Formats a host for progress lines and diff names; an address holding a colon is bracketed so the
// port stays separable: "fe80::1" with port 9100 gives "[fe80::1]:9100", "printer.local" gives
// "printer.local:9100".
QString hostText(const HostsFile::Host &host)
{
    return host.host.contains(QLatin1Char(':'))
               ? QStringLiteral("[%1]:%2").arg(host.host).arg(host.port)
               : QStringLiteral("%1:%2").arg(host.host).arg(host.port);
}

// Runs the job against one host on the calling pool thread and returns its report; index and count
// only number the progress line (index 0 of 12 prints "1/12").
QJsonObject runHost(const HostsFile::Host &host, int index, int count, const Job &job)
{
    QElapsedTimer clock;
    clock.start();
    // A fresh data channel and session per host, so concurrent jobs share no connection state.
    CliSession session(std::make_unique<DataChannel>());
    // The session keeps its exit code, error, reason, notes and result, which are read back below
    // into the report and the progress line.
    session.setCapture(true);
    session.setFastLink(job.fast);
    session.setPort(CliPort::tcp(host.host, host.port));
    // A command runs with the shared args and options; without one the job is a diff against
    // job.diffOther, or against the host's own defaults when that is null.
    if (job.command)
        job.command->run(session, job.args, job.options);
    else
        CliDiff::runForHost(session, hostText(host), job.diffOther, job.options.showSecrets);
    // Measured across the whole session, connecting included.
    const double seconds = double(clock.elapsed()) / 1000.0;

    // Only ExitOk counts as success; any other exit code makes the outcome "failed".
    const bool ok = session.exitCode() == CliSession::ExitOk;
    QJsonObject report{
        {QStringLiteral("host"), host.host},
        {QStringLiteral("port"), host.port},
        {QStringLiteral("outcome"), ok ? QStringLiteral("ok") : QStringLiteral("failed")},
        {QStringLiteral("seconds"), qRound(seconds * 1000) / 1000.0}};
    // error, reason and exitCode appear only in a failed host's report.
    if (!ok) {
        report.insert(QStringLiteral("error"), session.capturedError());
        report.insert(QStringLiteral("reason"), session.capturedReason());
        report.insert(QStringLiteral("exitCode"), session.exitCode());
    }
    if (!session.capturedNotes().isEmpty())
        report.insert(QStringLiteral("notes"), QJsonArray::fromStringList(session.capturedNotes()));
    QString said = QStringLiteral("ok");
    // A successful backup's result fields are merged into the report itself, so its own "outcome"
    // (such as "backed-up") replaces "ok" and is also what the progress line says; otherwise the
    // result goes under "result" below.
    if (job.flatten && ok) {
        const QJsonObject result = session.capturedResult().toObject();
        for (auto it = result.constBegin(); it != result.constEnd(); ++it)
            report.insert(it.key(), it.value());
        said = result.value(QStringLiteral("outcome")).toString();
    } else if (!session.capturedResult().isUndefined()) {
        report.insert(QStringLiteral("result"), session.capturedResult());
    }

    // One write per line: lines of printers that end together do not mix.
    QString line = QStringLiteral("%1/%2 %3: ").arg(index + 1).arg(count).arg(hostText(host));
    if (ok) {
        line += said;
    } else {
        line += QStringLiteral("failed: ") + session.capturedError();
        if (!session.capturedReason().isEmpty())
            line += QStringLiteral(" (") + session.capturedReason() + QLatin1Char(')');
    }
    // The line shows tenths of a second, though the report keeps milliseconds.
    line += QStringLiteral(", %1 s").arg(seconds, 0, 'f', 1);
    // A message of several lines (the refused settings of a set) stays on the printer's line.
    line.replace(QLatin1Char('\n'), QStringLiteral("; "));
    // The newline is appended before writing, so the whole line goes out in the single fwrite and
    // is flushed at once.
    const QByteArray bytes = CliSession::printable(line).toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    return report;
}

} // namespace

namespace CliFleet {

// --parallel has the default "1", so parser.value gives "1" when the option is absent.
QList<QCommandLineOption> options()
{
    return {
        QCommandLineOption(
            HostsOption,
            tr("Runs values, apply, set, firmware, backup or diff on every printer of "
               "FILE: one HOST[:PORT] a line (port 9100 by default), # comments "
               "and blank lines allowed. Takes the place of the port options."),
            QStringLiteral("FILE")),
        QCommandLineOption(
            ParallelOption,
            tr("With --hosts: how many printers at once, 1 (default) to %1.").arg(MaxParallel),
            QStringLiteral("N"), QStringLiteral("1")),
        QCommandLineOption(JsonOption, tr("diff: the differences as JSON, not as a table.")),
    };
}

QString helpText()
{
    return tr(
        "\nDiff:\n"
        "  diff A B\n"
        "      Prints the settings that A and B hold differently, as a table (key, page, "
        "label, A, B) or with --json as JSON; passwords and passphrases read *** unless "
        "--show-secrets. A and B are each one of:\n"
        "        tcp:HOST[:PORT]  serial:PORT  usb:INDEX  lpt:DEVICE   a printer (a serial "
        "one on the line of --baud, --parity ...)\n"
        "        defaults         the defaults of the other side's printer (its writable items)\n"
        "        anything else    a settings file (write ./tcp:x for a file named "
        "\"tcp:x\")\n"
        "      A printer against a file or defaults compares the keys the file or the "
        "defaults hold; two printers compare every key. Numbers are the same value when "
        "they are equal at the template item's decimals (1.50 and 1.5).\n"
        "\nFleet runs (--hosts FILE [--parallel N]) of values, apply, set, firmware, backup "
        "and diff (each printer against the one other source, or its own defaults): one line "
        "of progress per printer on stderr, and on stdout a JSON array with one object "
        "per printer in the file's order: host, port, outcome (\"ok\" or \"failed\"), "
        "seconds, error, reason and exitCode when failed, and result, the command's own "
        "JSON. A backup's outcome is \"backed-up\", \"unchanged\" or \"failed\", with "
        "version, serial and model in place of result. A failed printer does not stop the "
        "others.\n"
        "\nExit codes of diff and fleet runs (besides those above):\n"
        "   40  diff: the two sides differ (fleet diff: some printer differs, none "
        "failed)\n"
        "   30  fleet run: at least one printer failed\n");
}

// Claims the command line when diff is the command or any of this file's options is set, even
// beside another command, so that run() can refuse a misplaced --parallel or --json with a usage
// message.
bool handles(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    return (!positional.isEmpty() && positional.first() == QLatin1String(CliDiff::Name)) ||
           parser.isSet(HostsOption) || parser.isSet(ParallelOption) || parser.isSet(JsonOption);
}

int run(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    const QString name = positional.value(0);
    const QStringList args = positional.mid(1);
    const bool fleet = parser.isSet(HostsOption);
    const bool diff = name == QLatin1String(CliDiff::Name);
    // Each check below ends the run with a usage error at the first misplaced option, before
    // anything is read or any printer contacted.
    if (!fleet && parser.isSet(ParallelOption))
        return usageError(tr("--parallel belongs to --hosts."));
    if (parser.isSet(JsonOption) && !diff)
        return usageError(tr("--json belongs to diff (the other commands print JSON anyway)."));
    // Refused in both modes: a fleet takes its printers from the hosts file, diff from its source
    // texts.
    for (const char *port : {"usb", "serial", "tcp", "lpt"}) {
        if (parser.isSet(QLatin1String(port))) {
            return usageError(fleet ? tr("--hosts takes the place of --%1.").arg(port)
                                    : tr("diff names its printers as sources (tcp:HOST[:PORT], "
                                         "serial:PORT, ...), not with --%1.")
                                          .arg(port));
        }
    }
    // These options belong to single commands; with another command name they are refused here.
    if (parser.isSet(QStringLiteral("target")) && name != QLatin1String("firmware"))
        return usageError(tr("--target belongs to the firmware command."));
    if (parser.isSet(QStringLiteral("include-unique")) && name != QLatin1String("apply"))
        return usageError(tr("--include-unique belongs to the apply command."));
    if (parser.isSet(QStringLiteral("dry-run")) && name != QLatin1String("apply") &&
        name != QLatin1String("set"))
        return usageError(tr("--dry-run belongs to the apply and set commands."));

    // A serial source of diff takes the serial line options; nothing else does.
    const bool serialSource =
        diff && std::any_of(args.cbegin(), args.cend(), [](const QString &arg) {
            // A fleet diff whose other source is serial passes too; fleet commands other than diff
            // never take the serial line options.
            return arg.startsWith(QLatin1String("serial:"));
        });
    for (const char *option : {"baud", "parity", "data-bits", "stop-bits", "flow"}) {
        if (parser.isSet(QLatin1String(option)) && !serialSource)
            return usageError(tr("--%1 belongs to a serial port.").arg(option));
    }
    SerialLine line;
    QString error;
    // Parsed for every run, from empty values where the options are absent; only a serial diff
    // source uses the result.
    if (!CliPort::parseSerialLine(
            parser.value(QStringLiteral("baud")), parser.value(QStringLiteral("parity")),
            parser.value(QStringLiteral("data-bits")), parser.value(QStringLiteral("stop-bits")),
            parser.value(QStringLiteral("flow")), &line, &error))
        return usageError(error);

    const bool fast = parser.isSet(QStringLiteral("fast"));
    const bool showSecrets = parser.isSet(QStringLiteral("show-secrets"));

    // Without --hosts only a diff gets this far: handles() let the line in for diff, --parallel or
    // --json, and the last two were refused above unless diff is the command.
    if (!fleet) {
        if (args.size() != 2)
            return usageError(tr("diff compares two sources: diff A B."));
        CliDiff::Source a;
        CliDiff::Source b;
        if (!CliDiff::parseSource(args.at(0), line, &a, &error) ||
            !CliDiff::parseSource(args.at(1), line, &b, &error))
            return usageError(error);
        CliDiff::Options options;
        options.fast = fast;
        options.showSecrets = showSecrets;
        options.json = parser.isSet(JsonOption);
        return CliDiff::run(a, b, options);
    }

    // fleetCommand includes diff, so a fleet diff passes this check.
    if (!fleetCommand(name))
        return usageError(tr("--hosts takes values, apply, set, firmware, backup or diff, not: %1")
                              .arg(name.isEmpty() ? tr("no command") : name));
    bool ok = false;
    // Not a number, 0 or anything above MaxParallel is refused; the default "1" passes.
    const int parallel = parser.value(ParallelOption).toInt(&ok);
    if (!ok || parallel < 1 || parallel > MaxParallel)
        return usageError(tr("--parallel needs a number from 1 to %1.").arg(MaxParallel));
    QList<HostsFile::Host> hosts;
    if (!HostsFile::read(parser.value(HostsOption), &hosts, &error))
        return usageError(error);

    const bool backup = name == QLatin1String("backup");
    if (backup && showSecrets)
        return usageError(tr("--show-secrets does not belong to backup: it prints no secret."));
    if (backup && parser.isSet(QStringLiteral("no-journal")))
        return usageError(tr("--no-journal does not belong to backup: it keeps its versions in "
                             "the history journal."));
    // Opened on this thread before any printer is contacted (one that cannot be used leaves them
    // all alone); the printers' sessions hand their versions to it here.
    CliBackupJournal backupJournal;
    // --no-journal was refused for backup just above, so pathForWrites gives the journal's path
    // here.
    if (backup && !backupJournal.open(CliHistory::pathForWrites(parser))) {
        CliSession::printError(backupJournal.lastError().text);
        return CliHistory::ExitJournal;
    }

    Job job;
    job.fast = fast;
    // Only a backup's reports are flattened.
    job.flatten = backup;
    // Only a backup hands the journal to its sessions; every other command gets null.
    job.options.backupJournal = backup ? &backupJournal : nullptr;
    job.options.showSecrets = showSecrets;
    job.options.firmwareTarget = parser.value(QStringLiteral("target"));
    job.options.includeUnique = parser.isSet(QStringLiteral("include-unique"));
    job.options.dryRun = parser.isSet(QStringLiteral("dry-run"));
    job.args = args;
    // Declared outside the branch so it outlives the pool: job.diffOther points at it while the
    // jobs run.
    CliDiff::Side other;
    if (diff) {
        if (args.size() != 1)
            return usageError(tr("A fleet diff compares each printer with one source: "
                                 "--hosts FILE diff SOURCE."));
        CliDiff::Source source;
        if (!CliDiff::parseSource(args.first(), line, &source, &error))
            return usageError(error);
        // For "defaults" diffOther stays null, and each host is compared with its own defaults.
        if (source.kind != CliDiff::Source::Defaults) {
            int exitCode = CliSession::ExitOk;
            // Read once, before the printers; every session compares with the same copy.
            if (!CliDiff::readSource(source, fast, &other, &exitCode))
                return exitCode;
            job.diffOther = &other;
        }
    } else {
        job.command = findCliCommand(name);
        if (!job.command)
            return usageError(tr("Unknown command: %1").arg(name));
        // A negative maxArgs means no upper bound.
        if (args.size() < job.command->minArgs ||
            (job.command->maxArgs >= 0 && args.size() > job.command->maxArgs))
            return usageError(tr("Wrong number of arguments for %1 (%1 %2).")
                                  .arg(job.command->name, job.command->arguments));
        // What can be judged without a printer is judged once, before any printer is
        // contacted: a command line or file that every printer would refuse leaves them all
        // alone.
        if (name == QLatin1String("set")) {
            for (const QString &arg : args) {
                // A setting needs a key before '=': "=5" gives index 0 and "speed" gives -1, and
                // both are refused.
                if (arg.indexOf(QLatin1Char('=')) <= 0)
                    return usageError(
                        tr("Not a setting: \"%1\" (expected KEY=VALUE)").arg(arg.left(80)));
            }
        } else if (name == QLatin1String("apply")) {
            QJsonObject values;
            // The values read here are only a check and are dropped; the sessions get the file's
            // path through args.
            if (!SettingsFile::read(args.first(), values, &error)) {
                CliSession::printError(tr("The settings file cannot be used: %1").arg(error));
                return CliSession::ExitUsage;
            }
        } else if (name == QLatin1String("firmware")) {
            QByteArray image;
            // Likewise only checked; the image is not passed on.
            if (!FirmwareImage::read(args.first(), image, &error)) {
                CliSession::printError(
                    QCoreApplication::translate("MainWindow", "Firmware cannot be read!") +
                    QStringLiteral(": ") + error);
                return CliSession::ExitFirmwareUnreadable;
            }
        }
    }

    // Each printer's report has a slot of its own, written by its job alone and read only
    // after every job has ended.
    QVector<QJsonObject> reports(hosts.size());
    {
        // The pool lives only in this block, and its destruction waits for every job, so all
        // report slots are written before they are read below.
        QThreadPool pool;
        // Threads are capped at the host count: 3 hosts with --parallel 10 start at most 3
        // threads.
        pool.setMaxThreadCount(qMin(parallel, int(hosts.size())));
        for (int i = 0; i < hosts.size(); ++i) {
            const HostsFile::Host host = hosts.at(i);
            QJsonObject *slot = &reports[i];
            const int count = int(hosts.size());
            // host, index, count and slot are captured by value; job by reference, as it lives in
            // run() until the pool is gone.
            pool.start([host, i, count, slot, &job] { *slot = runHost(host, i, count, job); });
        }
        if (backup) {
            // This thread keeps the versions while the printers are read; it stops once every
            // session has ended.
            std::thread waiter([&pool, &backupJournal] {
                pool.waitForDone();
                backupJournal.finish();
            });
            backupJournal.serve();
            waiter.join();
        }
        // After a backup the jobs have already ended; for other commands this is where the run
        // waits for them.
        pool.waitForDone();
    }

    QJsonArray all;
    bool anyFailed = false;
    bool anyDifferent = false;
    for (const QJsonObject &report : std::as_const(reports)) {
        // A report counts as different only when its result says equal: false; a missing result or
        // "equal" key reads as true, so a failed host never counts as different.
        anyFailed |= report.value(QStringLiteral("outcome")).toString() == QLatin1String("failed");
        anyDifferent |= diff && !report.value(QStringLiteral("result"))
                                     .toObject()
                                     .value(QStringLiteral("equal"))
                                     .toBool(true);
        all.append(report);
    }
    CliSession::printJson(all);
    // Failure outranks difference: a fleet diff where one printer failed and others differ returns
    // ExitFleetFailed.
    if (anyFailed)
        return CliSession::ExitFleetFailed;
    return anyDifferent ? CliSession::ExitDifferent : CliSession::ExitOk;
}

} // namespace CliFleet
