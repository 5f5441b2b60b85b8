/*
 * Implements the history command: listing, showing, comparing, exporting and pruning the versions
 * of printers' settings kept in the history journal, and the options that go with it. run() checks
 * that only history options appear and that the subcommand has its number of arguments, opens the
 * journal (the user's default or --journal FILE) only when it already exists, and dispatches to
 * one helper per subcommand. Each helper prints JSON, or diff's table, on stdout and turns journal
 * failures through journalFailed into an exit code. pathForWrites and pathForReads give other
 * commands the same journal path, with --no-journal leaving writes without one.
 */
#include "clihistory.h"

#include "clidiff.h"
#include "clisession.h"
#include "journal.h"
#include "protocoltrace.h"
#include "valuerule.h"
#include "versiondiff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdio>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("rureruvud-cli", text);
}

// Each option is a function-local static built on first call, so options() and every isSet or
// value lookup use the same object.
const QCommandLineOption &printerOption()
{
    static const QCommandLineOption option(
        QStringLiteral("printer"),
        tr("history: only the versions of the printer with this serial number, or reached at "
           "this address (any of its versions)."),
        QStringLiteral("SERIAL|HOST"));
    return option;
}

const QCommandLineOption &keepOption()
{
    static const QCommandLineOption option(
        QStringLiteral("keep"), tr("history prune: how many versions of each printer to keep."),
        QStringLiteral("N"));
    return option;
}

const QCommandLineOption &journalOption()
{
    static const QCommandLineOption option(
        QStringLiteral("journal"),
        tr("The history journal to read instead of the user's own (an exported copy, say)."),
        QStringLiteral("FILE"));
    return option;
}

const QCommandLineOption &noJournalOption()
{
    static const QCommandLineOption option(
        QStringLiteral("no-journal"),
        tr("Commands that write to a printer: keep no version of its settings in the history "
           "journal."));
    return option;
}

// Prints the message with the pointer to --help and returns the usage exit code for the caller to
// return.
int usage(const QString &text)
{
    CliSession::printError(text + QLatin1Char('\n') + tr("Try 'rureruvud-cli --help'."));
    return CliSession::ExitUsage;
}

int journalFailed(const Journal::Error &error)
{
    CliSession::printError(error.text);
    // An unknown version is a wrong argument, not a journal that cannot be used.
    return error.kind == Journal::ErrorKind::NotFound ? CliSession::ExitUsage
                                                      : CliHistory::ExitJournal;
}

int journalFailed(const Journal &journal)
{
    return journalFailed(journal.lastError());
}

// --journal FILE takes the place of the user's default journal.
QString journalPath(const QCommandLineParser &parser)
{
    return parser.isSet(journalOption()) ? parser.value(journalOption()) : Journal::defaultPath();
}

// The time is ISO 8601 with milliseconds; "reason" appears only when the entry has one.
QJsonObject entryJson(const Journal::Entry &entry)
{
    QJsonObject out{{QStringLiteral("id"), entry.id},
                    {QStringLiteral("time"), entry.time.toString(Qt::ISODateWithMs)},
                    {QStringLiteral("serial"), entry.printer.serialNumber},
                    {QStringLiteral("model"), entry.printer.model},
                    {QStringLiteral("address"), entry.printer.address},
                    {QStringLiteral("portKind"), entry.printer.portKind},
                    {QStringLiteral("operation"), entry.operation},
                    {QStringLiteral("outcome"), entry.outcome},
                    {QStringLiteral("user"), entry.user},
                    {QStringLiteral("host"), entry.host}};
    if (!entry.reason.isEmpty())
        out.insert(QStringLiteral("reason"), entry.reason);
    return out;
}

// Accepts only a positive 64-bit integer: "0", "-3" and "7x" are refused; *id is written even when
// the text is refused.
bool readId(const QString &text, qint64 *id)
{
    bool ok = false;
    *id = text.toLongLong(&ok);
    return ok && *id > 0;
}

int list(Journal &journal, const QCommandLineParser &parser)
{
    // entries() returns a plain list, so a failure is told apart from an empty journal by
    // lastError afterwards.
    const QList<Journal::Entry> entries = journal.entries(parser.value(printerOption()));
    if (journal.lastError().kind != Journal::ErrorKind::None)
        return journalFailed(journal);
    QJsonArray out;
    for (const Journal::Entry &entry : entries)
        out.append(entryJson(entry));
    CliSession::printJson(out);
    return CliSession::ExitOk;
}

// Prints the entry, its firmware part when the version has one, and, when values were kept, the
// values and what was written, masked unless showSecrets.
int show(Journal &journal, qint64 id, bool showSecrets)
{
    Journal::Version version;
    if (!journal.version(id, &version))
        return journalFailed(journal);
    QJsonObject out = entryJson(version.entry);
    if (version.hasFirmware) {
        const Journal::Firmware &firmware = version.firmware;
        out.insert(QStringLiteral("firmware"),
                   QJsonObject{{QStringLiteral("file"), firmware.fileName},
                               {QStringLiteral("size"), firmware.size},
                               {QStringLiteral("sha256"), firmware.sha256},
                               {QStringLiteral("target"), firmware.target},
                               {QStringLiteral("versionBefore"), firmware.versionBefore},
                               {QStringLiteral("versionAfter"), firmware.versionAfter}});
    }
    // A version with no values prints only its entry and firmware.
    if (!version.entry.hasValues) {
        CliSession::printJson(out);
        return CliSession::ExitOk;
    }
    // The values as the printer reported them: its text, or null for a value it gave none.
    QJsonObject values;
    // The stored reply must be a JSON array of {key, val} items; anything else is reported as a
    // damaged version under this id.
    const QJsonDocument reply = QJsonDocument::fromJson(version.values.valuesReply.toUtf8());
    if (!reply.isArray())
        return journalFailed(journal.damagedVersion(id));
    const QJsonArray entries = reply.array();
    for (const QJsonValue &entry : entries) {
        const QJsonObject item = entry.toObject();
        QString text;
        // A val with no text becomes null; when a key appears twice, the later item replaces the
        // earlier one.
        const bool readable = ValueRule::textOf(item.value(QStringLiteral("val")), &text);
        values.insert(item.value(QStringLiteral("key")).toString(),
                      readable ? QJsonValue(text) : QJsonValue(QJsonValue::Null));
    }
    out.insert(QStringLiteral("values"), showSecrets ? values : ProtocolTrace::masked(values));
    if (version.entry.hasWritten)
        out.insert(QStringLiteral("written"),
                   showSecrets ? version.written : ProtocolTrace::masked(version.written));
    // A copy made without secrets has none to show, whatever is asked.
    if (version.secretsMasked)
        out.insert(QStringLiteral("secretsMasked"), true);
    CliSession::printJson(out);
    return CliSession::ExitOk;
}

// run() has checked that ids holds exactly two texts, so at(0) and at(1) exist.
int diff(Journal &journal, const QStringList &ids, bool showSecrets, bool json)
{
    qint64 a = 0;
    qint64 b = 0;
    if (!readId(ids.at(0), &a) || !readId(ids.at(1), &b))
        return usage(tr("history diff needs two version ids."));
    QList<VersionDiff::Row> rows;
    Journal::Error error;
    if (!VersionDiff::between(journal, a, b, &rows, &error))
        return journalFailed(error);
    // Decided from the rows before masking: a version pair that differs only in a secret still
    // returns ExitDifferent.
    const int result = rows.isEmpty() ? CliSession::ExitOk : CliSession::ExitDifferent;
    if (!showSecrets)
        rows = VersionDiff::masked(rows);
    // Printed as diff prints two sources.
    QList<CliDiff::Row> table;
    for (const VersionDiff::Row &row : std::as_const(rows)) {
        // row.older fills column A and row.newer column B, headed by the ids as typed.
        CliDiff::Row line{row.key, row.pageTitle, row.label, row.older, row.newer};
        // Marked by the form model's rule with the template the versions were read with.
        line.deviceUnique = row.deviceUnique;
        table.append(line);
    }
    if (json) {
        CliSession::printJson(CliDiff::toJson(ids.at(0), ids.at(1), table));
    } else {
        // The table goes to stdout as is; with no difference it is empty and nothing is printed.
        const QByteArray text = CliDiff::toTable(ids.at(0), ids.at(1), table).toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
    }
    return result;
}

int exportCopy(Journal &journal, const QString &path, bool showSecrets)
{
    if (!journal.exportTo(path, showSecrets))
        return journalFailed(journal);
    CliSession::printJson(
        QJsonObject{{QStringLiteral("exported"), path},
                    {QStringLiteral("versions"), journal.entries().size()},
                    {QStringLiteral("secretsMasked"), !showSecrets || journal.secretsMasked()}});
    return CliSession::ExitOk;
}

int prune(Journal &journal, const QCommandLineParser &parser)
{
    if (!parser.isSet(keepOption()))
        return usage(tr("history prune needs --keep N."));
    bool ok = false;
    // Not a number, or less than 1, is refused before the journal is touched.
    const int keep = parser.value(keepOption()).toInt(&ok);
    if (!ok || keep < 1)
        return usage(tr("--keep needs a number of versions, 1 or more."));
    // A negative count means the prune failed.
    const int removed = journal.prune(keep);
    if (removed < 0)
        return journalFailed(journal);
    CliSession::printJson(QJsonObject{{QStringLiteral("removed"), removed},
                                      {QStringLiteral("kept"), journal.entries().size()}});
    return CliSession::ExitOk;
}

} // namespace

namespace CliHistory {

QList<QCommandLineOption> options()
{
    return {printerOption(), keepOption(), journalOption(), noJournalOption()};
}

// The heads stay untranslated, as they are command syntax; only the explanations go through tr().
QString commandHelp()
{
    const struct
    {
        const char *head;
        const char *text;
    } lines[] = {
        {"history [--printer SERIAL|HOST]",
         "Lists the versions of printers' settings that the history journal keeps (JSON: id, "
         "time, serial, model, address, portKind, operation, outcome, user, host). Takes no port "
         "option, as every history command."},
        {"history show ID", "Prints one version: its entry and the printer's values then."},
        {"history diff ID1 ID2",
         "The settings two versions hold differently, printed as diff prints them."},
        {"history export FILE", "Writes a consistent copy of the journal for a backup elsewhere."},
        {"history prune --keep N", "Keeps the newest N versions of every printer."},
    };
    QString text;
    for (const auto &line : lines)
        text += QStringLiteral("  %1\n      %2\n").arg(QLatin1String(line.head), tr(line.text));
    return text;
}

QString helpText()
{
    return tr("\nHistory:\n"
              "  The journal is %1 (--journal FILE reads another). Passwords and passphrases "
              "read *** in show, diff and export unless --show-secrets; a copy exported without "
              "them says so (secretsMasked) and has none to give back.\n"
              "  %2  the history journal cannot be used (damaged, locked by another program, on "
              "a full disk, or written by a newer Rureruvud)\n")
        .arg(QDir::toNativeSeparators(Journal::defaultPath()))
        .arg(ExitJournal, 3);
}

// --journal and --no-journal are not claimed here, as other commands take them too.
bool handles(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty() && positional.first() == QLatin1String(Name))
        return true;
    return parser.isSet(printerOption()) || parser.isSet(keepOption());
}

int run(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    // Reached when handles() claimed the line for --printer or --keep without the history command;
    // the option named is the one found set.
    if (positional.isEmpty() || positional.first() != QLatin1String(Name)) {
        const QCommandLineOption &own =
            parser.isSet(printerOption()) ? printerOption() : keepOption();
        return usage(tr("--%1 belongs to the history command.").arg(own.names().first()));
    }
    // Nothing of a printer's port, of a write or of a fleet belongs to it.
    static const QSet<QString> allowed{QStringLiteral("printer"), QStringLiteral("keep"),
                                       QStringLiteral("journal"), QStringLiteral("show-secrets"),
                                       QStringLiteral("json"),    QStringLiteral("trace"),
                                       QStringLiteral("config")};
    for (const QString &name : parser.optionNames()) {
        if (!allowed.contains(name))
            return usage(tr("--%1 does not belong to the history command.").arg(name));
    }
    const QStringList args = positional.mid(1);
    const QString sub = args.value(0);
    const bool listing = args.isEmpty();
    const struct
    {
        const char *name;
        int args;
    } shapes[] = {{"show", 1}, {"diff", 2}, {"export", 1}, {"prune", 0}};
    // No subcommand means the list, which needs no shape.
    bool known = listing;
    for (const auto &shape : shapes) {
        if (sub != QLatin1String(shape.name))
            continue;
        known = true;
        if (args.size() != shape.args + 1)
            return usage(tr("Wrong number of arguments for history %1.").arg(sub));
    }
    if (!known)
        return usage(tr("Unknown history command: %1 (show, diff, export or prune)").arg(sub));
    // Each of these options belongs to one subcommand, and is refused with any other.
    if (parser.isSet(printerOption()) && !listing)
        return usage(tr("--printer belongs to the history list."));
    if (parser.isSet(keepOption()) && sub != QLatin1String("prune"))
        return usage(tr("--keep belongs to history prune."));
    if (parser.isSet(QStringLiteral("json")) && sub != QLatin1String("diff"))
        return usage(tr("--json belongs to history diff (every other history command prints "
                        "JSON anyway)."));
    const bool showSecrets = parser.isSet(QStringLiteral("show-secrets"));
    if (showSecrets && (listing || sub == QLatin1String("prune")))
        return usage(tr("--show-secrets belongs to history show, diff and export."));

    // Reading makes no journal where there is none: the user's own is empty until something is
    // kept in it; one named on the command line must be there.
    if (parser.isSet(journalOption()) && !QFileInfo::exists(parser.value(journalOption())))
        return usage(tr("--journal: %1 does not exist.").arg(parser.value(journalOption())));
    Journal journal;
    // ExistingOnly: a missing default journal is opened as empty rather than created.
    if (!journal.open(journalPath(parser), Journal::OpenMode::ExistingOnly))
        return journalFailed(journal);
    if (listing)
        return list(journal, parser);
    if (sub == QLatin1String("show")) {
        qint64 id = 0;
        if (!readId(args.at(1), &id))
            return usage(tr("history show needs a version id."));
        return show(journal, id, showSecrets);
    }
    if (sub == QLatin1String("diff"))
        return diff(journal, args.mid(1), showSecrets, parser.isSet(QStringLiteral("json")));
    if (sub == QLatin1String("export"))
        return exportCopy(journal, args.at(1), showSecrets);
    // By elimination only prune is left here.
    return prune(journal, parser);
}

QString pathForWrites(const QCommandLineParser &parser)
{
    // An empty path tells writing commands to keep no version.
    return parser.isSet(noJournalOption()) ? QString() : journalPath(parser);
}

// Reads ignore --no-journal: it only concerns commands that write to a printer.
QString pathForReads(const QCommandLineParser &parser)
{
    return journalPath(parser);
}

} // namespace CliHistory
