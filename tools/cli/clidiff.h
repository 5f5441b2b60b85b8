#pragma once

#include "clicommands.h"
#include "cliport.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

class CliSession;
class ValueRule;

// diff A B: which settings two sources hold differently.
//
// The usual port options name one printer, so each side is a source of its own, written
//   tcp:HOST[:PORT]   serial:PORT   usb:INDEX   lpt:DEVICE   (a printer; a serial source takes
//                                                             the line of --baud, --parity ...)
//   defaults          the default values of the printer on the other side (its writable items)
//   anything else     a settings file (./tcp:x names a file called "tcp:x")
// "defaults" comes from a printer's values reply, so the other side must be a printer.
//
// Values are compared as the printers report them. Two texts are the same value when they are
// equal, or when both are numbers and equal as numbers; for a number item of a known template
// (the first printer side's) the numbers are compared at the item's decimals, as the form would
// show and write them ("1.50" and "1.5" are the same). Pages, captions, rules and which settings
// belong to one printer come from the printer sides' form models, as the window shows them. A
// printer side against a settings file or defaults compares the keys the file or the defaults hold
// (a file is a partial set: the question is what applying it would change); two printers compare
// every key either reports.
namespace CliDiff {

constexpr const char *Name = "diff";

struct Source
{
    enum Kind { Printer, File, Defaults };
    Kind kind = Printer;
    CliPort::Port port; // Printer
    QString path;       // File
    QString text;       // as written on the command line
};

// Parses one side. False with a usage message.
bool parseSource(const QString &text, const SerialLine &serial, Source *source, QString *error);

// One side's values, and its template when it is a printer.
struct Side
{
    QString name;
    bool partial = false; // only this side's keys are compared
    bool hasTemplate = false;
    FormModel form;                   // when hasTemplate: the printer's form
    TemplateModel::ValueTable values; // the values compared
    QSet<QString> unreadable;         // keys whose value has no text: counted as absent
};

// A side from a printer (whose session is set up and left in configuration mode on failure as
// on success: the caller leaves it), from a settings file, and the defaults of a printer side.
bool readPrinter(CliSession &session, const QString &name, Side *side);
bool readFile(const QString &path, Side *side, QString *error);
Side defaultsOf(const Side &printer);
// A printer or file source on a session of its own (a printer's is left in configuration mode
// no longer); false with the failure printed on stderr, prefixed with the source as written,
// and *exitCode set.
bool readSource(const Source &source, bool fast, Side *side, int *exitCode);

struct Row
{
    QString key;
    QString page;  // the template page's title; empty when no template names the key
    QString label; // the item's label; empty likewise
    QJsonValue a;  // the value text, or null where the side has none
    QJsonValue b;
    int order = -1;            // place in form order; -1 where no template names the key
    bool deviceUnique = false; // a setting of one printer
};

// Whether two value texts are the same value for an item with this rule (null: no template
// knows the item).
bool sameValue(const ValueRule *rule, const QString &a, const QString &b);

// The differing keys, in the template's page and row order, unknown keys after them by name.
QList<Row> compare(const Side &a, const Side &b);

// Secrets (passwords, passphrases) read *** unless shown.
QList<Row> masked(const QList<Row> &rows);

// {"a": name, "b": name, "equal": bool, "differences": [{key, page, label, a, b}]}
QJsonObject toJson(const QString &a, const QString &b, const QList<Row> &rows);
// A text table with a line per difference; empty when there is none.
QString toTable(const QString &a, const QString &b, const QList<Row> &rows);

struct Options
{
    bool fast = false;
    bool showSecrets = false;
    bool json = false;
};

// diff of two sources on one command line: prints the result, returns the exit code.
int run(const Source &a, const Source &b, const Options &options);

// A fleet host against the other side: the other side is read once and passed as `other`
// (null when it is "defaults": each printer's own). The session is set up for the host.
void runForHost(CliSession &session, const QString &hostName, const Side *other, bool showSecrets);

} // namespace CliDiff
