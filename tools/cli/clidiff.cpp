/*
 * Compares the settings of two sources and reports the keys whose values differ. A source is a
 * printer, a settings file, or a printer's defaults. parseSource turns an argument into a Source,
 * and readSource fills a Side from it, opening a fresh CliSession for each printer. compare merges
 * the two sides' keys, drops equal values and sorts the rest by form order. masked hides secret
 * values, and toJson or toTable renders the result. run drives the standalone command; runForHost
 * does the same on a session the caller already holds, comparing against another side or the
 * host's defaults.
 */
#include "clidiff.h"

#include "clisession.h"
#include "deviceunique.h"
#include "protocoltrace.h"
#include "settingsfile.h"
#include "valuecompare.h"
#include "valuerule.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Every message in this file goes through one translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("rureruvud-cli", text);
}

// Null stands for both a missing key and an unreadable one, so the two compare as equal and
// unreadable text is never compared.
QJsonValue valueOf(const CliDiff::Side &side, const QString &key)
{
    if (!side.values.contains(key) || side.unreadable.contains(key))
        return QJsonValue(QJsonValue::Null);
    return side.values.value(key);
}

// Only strings and nulls come out of valueOf, so a null cell prints as "(none)".
QString cellText(const QJsonValue &value)
{
    return value.isString() ? CliSession::printable(value.toString()) : tr("(none)");
}

} // namespace

namespace CliDiff {

// Prefixes are tried in order: exactly "defaults", then tcp:, serial: or lpt:, then usb:; any
// other non-empty text is a file path. For example "usb:2" selects USB printer 2, "usb:x" fails,
// and "a.json" is a File. text is stored first so later messages name the argument as typed.
bool parseSource(const QString &text, const SerialLine &serial, Source *source, QString *error)
{
    source->text = text;
    // Drops the prefix by its length, so "tcp:host:9100" leaves "host:9100".
    const auto rest = [&text](const char *prefix) { return text.mid(int(qstrlen(prefix))); };
    if (text == QLatin1String("defaults")) {
        source->kind = Source::Defaults;
        return true;
    }
    source->kind = Source::Printer;
    if (text.startsWith(QLatin1String("tcp:"))) {
        QString host;
        int port = 0;
        if (!CliPort::parseHostPort(rest("tcp:"), &host, &port)) {
            *error = tr("diff: tcp: needs HOST or HOST:PORT, got: %1").arg(text);
            return false;
        }
        source->port = CliPort::tcp(host, port);
        return true;
    }
    if (text.startsWith(QLatin1String("serial:")) || text.startsWith(QLatin1String("lpt:"))) {
        const bool isSerial = text.startsWith(QLatin1String("serial:"));
        // The device is trimmed, so "serial: " counts as having no device; only a serial port
        // takes the line settings.
        const QString device = rest(isSerial ? "serial:" : "lpt:").trimmed();
        if (device.isEmpty()) {
            *error = tr("diff: %1 needs a device, got: %2")
                         .arg(isSerial ? QStringLiteral("serial:") : QStringLiteral("lpt:"), text);
            return false;
        }
        source->port = isSerial ? CliPort::serial(device, serial) : CliPort::lpt(device);
        return true;
    }
    if (text.startsWith(QLatin1String("usb:"))) {
        bool ok = false;
        const int index = rest("usb:").toInt(&ok);
        if (!ok || index < 0) {
            *error = tr("diff: usb: needs a printer number, 0 or more, got: %1").arg(text);
            return false;
        }
        source->port = CliPort::usb(index);
        return true;
    }
    // Empty text matches no prefix, so it is rejected here rather than taken as a file path.
    if (text.isEmpty()) {
        *error = tr("diff: an empty source");
        return false;
    }
    source->kind = Source::File;
    source->path = text;
    return true;
}

bool readSource(const Source &source, bool fast, Side *side, int *exitCode)
{
    // A file that can't be read is a usage error; a printer failure takes the session's own exit
    // code instead.
    if (source.kind == Source::File) {
        QString error;
        if (!readFile(source.path, side, &error)) {
            CliSession::printError(source.text + QStringLiteral(": ") + error);
            *exitCode = CliSession::ExitUsage;
            return false;
        }
        side->name = source.text;
        return true;
    }
    CliSession session(std::make_unique<DataChannel>());
    // Capture collects the session's error and reason, so they are printed once, prefixed with the
    // source text.
    session.setCapture(true);
    session.setFastLink(fast);
    session.setPort(source.port);
    const bool ok = readPrinter(session, source.text, side);
    // Runs before ok is checked, so a failed read does not leave the printer in configuration
    // mode.
    session.leaveConfigMode();
    if (!ok) {
        QString text = source.text + QStringLiteral(": ") + session.capturedError();
        if (!session.capturedReason().isEmpty())
            text += QLatin1Char('\n') + session.capturedReason();
        CliSession::printError(text);
        *exitCode = session.exitCode();
    }
    return ok;
}

// A printer side is complete, not partial: all its keys take part in compare, and its form
// supplies item places and rules. values and unreadable are filled only when readForm succeeds.
bool readPrinter(CliSession &session, const QString &name, Side *side)
{
    side->name = name;
    side->hasTemplate = true;
    side->partial = false;
    if (!readForm(session, side->form))
        return false;
    side->values = side->form.printerValues();
    side->unreadable = side->form.unreadable();
    return true;
}

// A file side is partial and has no template. Values that ValueRule::textOf can't turn into text
// become unreadable keys, so compare sees them as null.
bool readFile(const QString &path, Side *side, QString *error)
{
    QJsonObject values;
    if (!SettingsFile::read(path, values, error))
        return false;
    side->name = path;
    side->partial = true;
    side->hasTemplate = false;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        QString text;
        if (ValueRule::textOf(it.value(), &text))
            side->values.insert(it.key(), text);
        else
            side->unreadable.insert(it.key());
    }
    return true;
}

Side defaultsOf(const Side &printer)
{
    Side side;
    side.name = QStringLiteral("defaults");
    side.partial = true; // only the keys of writable items the printer reports a default for
    side.hasTemplate = false;
    // What a reset would change: read-only items (counters, readings) have no default that
    // means anything.
    const TemplateModel::ValueTable &defaults = printer.form.defaultValues();
    // Keys with no rule in the printer's form are skipped along with read-only ones.
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        const ValueRule *rule = printer.form.rule(it.key());
        if (rule != nullptr && rule->isWritable())
            side.values.insert(it.key(), it.value());
    }
    return side;
}

bool sameValue(const ValueRule *rule, const QString &a, const QString &b)
{
    return TemplateModel::sameValue(rule, a, b);
}

QList<Row> compare(const Side &a, const Side &b)
{
    // The first printer side's form names the items; the other's fills in keys only it has.
    const auto formOf = [&a, &b](const QString &key) -> const FormModel * {
        for (const Side *side : {&a, &b}) {
            if (side->hasTemplate && side->form.place(key).page >= 0)
                return &side->form;
        }
        return nullptr;
    };
    QSet<QString> keys;
    const auto addKeys = [&keys](const Side &side) {
        for (auto it = side.values.constBegin(); it != side.values.constEnd(); ++it)
            keys.insert(it.key());
        for (const QString &key : side.unreadable)
            keys.insert(key);
    };
    // When exactly one side is partial, only that side's keys are compared. A file listing three
    // keys against a full printer yields at most three rows, and keys the file lacks are not
    // reported. When both sides are partial or both complete, the union is taken.
    if (a.partial || !b.partial)
        addKeys(a);
    if (b.partial || !a.partial)
        addKeys(b);

    QList<Row> rows;
    for (const QString &key : std::as_const(keys)) {
        const QJsonValue va = valueOf(a, key);
        const QJsonValue vb = valueOf(b, key);
        const FormModel *form = formOf(key);
        // Equal when both are null, or both are strings that sameValue matches under the key's
        // rule. A string against a null is always a difference.
        const bool same =
            (va.isNull() && vb.isNull()) ||
            (va.isString() && vb.isString() &&
             sameValue(form ? form->rule(key) : nullptr, va.toString(), vb.toString()));
        if (same)
            continue;
        const TemplateModel::ItemPlace place = form ? form->place(key) : TemplateModel::ItemPlace();
        Row row{key, place.pageTitle, place.label, va, vb};
        row.order = form ? place.order : -1;
        row.deviceUnique = form ? form->isDeviceUnique(key) : TemplateModel::isDeviceUnique(key);
        rows.append(row);
    }
    // Placed rows come first in form order, then unplaced rows by key; equal orders fall back to
    // key. For example, orders 3, -1, 1 sort as 1, 3, -1.
    std::sort(rows.begin(), rows.end(), [](const Row &x, const Row &y) {
        const bool xKnown = x.order >= 0;
        const bool yKnown = y.order >= 0;
        if (xKnown != yKnown)
            return xKnown;
        if (xKnown && x.order != y.order)
            return x.order < y.order;
        return x.key < y.key;
    });
    return rows;
}

// Only string values are masked and the row stays, so a secret set on one side and absent on the
// other still shows as "***" against "(none)".
QList<Row> masked(const QList<Row> &rows)
{
    QList<Row> out = rows;
    for (Row &row : out) {
        if (!ProtocolTrace::isSecretName(row.key))
            continue;
        for (QJsonValue *value : {&row.a, &row.b}) {
            if (value->isString())
                *value = QStringLiteral("***");
        }
    }
    return out;
}

// "equal" is true exactly when there are no rows; page and label are left out when empty.
QJsonObject toJson(const QString &a, const QString &b, const QList<Row> &rows)
{
    QJsonArray differences;
    for (const Row &row : rows) {
        QJsonObject item{{QStringLiteral("key"), row.key},
                         {QStringLiteral("a"), row.a},
                         {QStringLiteral("b"), row.b}};
        if (!row.page.isEmpty())
            item.insert(QStringLiteral("page"), row.page);
        if (!row.label.isEmpty())
            item.insert(QStringLiteral("label"), row.label);
        // Addresses, names and credentials of one printer: a fleet's check usually leaves them
        // out, as apply does without --include-unique.
        if (row.deviceUnique)
            item.insert(QStringLiteral("deviceUnique"), true);
        differences.append(item);
    }
    return QJsonObject{{QStringLiteral("a"), a},
                       {QStringLiteral("b"), b},
                       {QStringLiteral("equal"), rows.isEmpty()},
                       {QStringLiteral("differences"), differences}};
}

// Returns nothing for no rows, so run prints nothing when the sources are equal.
QString toTable(const QString &a, const QString &b, const QList<Row> &rows)
{
    if (rows.isEmpty())
        return QString();
    // A column is as wide as its widest cell up to this; a longer cell runs over.
    constexpr int MaxColumnWidth = 40;
    QList<QStringList> cells{{tr("KEY"), tr("PAGE"), tr("LABEL"), tr("A"), tr("B")}};
    for (const Row &row : rows) {
        cells.append({CliSession::printable(row.key), CliSession::printable(row.page),
                      CliSession::printable(row.label), cellText(row.a), cellText(row.b)});
    }
    constexpr int Columns = 5;
    int widths[Columns] = {};
    // Widths count the header too. A 55-character label caps its column at 40, and that cell
    // prints in full, pushing later columns right on its line.
    for (const QStringList &line : std::as_const(cells)) {
        for (int c = 0; c < Columns; ++c)
            widths[c] = qMin(MaxColumnWidth, qMax(widths[c], int(line.at(c).size())));
    }
    QString text =
        QStringLiteral("A: %1\nB: %2\n").arg(CliSession::printable(a), CliSession::printable(b));
    for (const QStringList &line : std::as_const(cells)) {
        QString out;
        for (int c = 0; c < Columns; ++c) {
            // The last column is not padded.
            if (c + 1 < Columns)
                out += line.at(c).leftJustified(widths[c]) + QStringLiteral("  ");
            else
                out += line.at(c);
        }
        // A column left empty throughout leaves no trailing blanks behind.
        text += out.trimmed() + QLatin1Char('\n');
    }
    return text;
}

// At most one side may be "defaults", and the other must be a printer. The printer side is read
// first because the defaults are derived from its form. If it fails, the other source is never
// read.
int run(const Source &a, const Source &b, const Options &options)
{
    if (a.kind == Source::Defaults && b.kind == Source::Defaults) {
        CliSession::printError(tr("diff: \"defaults\" needs a printer on the other side."));
        return CliSession::ExitUsage;
    }
    // With no defaults involved, printerSource is simply a, even if a is a file.
    const Source &printerSource = a.kind == Source::Defaults ? b : a;
    const Source &otherSource = a.kind == Source::Defaults ? a : b;
    if (otherSource.kind == Source::Defaults && printerSource.kind != Source::Printer) {
        CliSession::printError(tr("diff: \"defaults\" needs a printer on the other side (its "
                                  "template holds the defaults), not a settings file."));
        return CliSession::ExitUsage;
    }
    Side first;
    int exitCode = CliSession::ExitOk;
    if (!readSource(printerSource, options.fast, &first, &exitCode))
        return exitCode;
    Side second;
    if (otherSource.kind == Source::Defaults) {
        second = defaultsOf(first);
    } else if (!readSource(otherSource, options.fast, &second, &exitCode)) {
        return exitCode;
    }
    // Addresses tell which argument was read first, so the output keeps the user's A and B order.
    const Side &sideA = &printerSource == &a ? first : second;
    const Side &sideB = &printerSource == &a ? second : first;
    QList<Row> rows = compare(sideA, sideB);
    // The exit code is taken from the rows before masking; masking changes values, never the row
    // count.
    const int result = rows.isEmpty() ? CliSession::ExitOk : CliSession::ExitDifferent;
    if (!options.showSecrets)
        rows = masked(rows);
    if (options.json) {
        CliSession::printJson(toJson(a.text, b.text, rows));
    } else {
        // Written as local 8-bit text through stdio and flushed.
        const QByteArray text = toTable(a.text, b.text, rows).toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
    }
    return result;
}

// Uses the caller's session as it is, with no port setup here. A failed read just returns, leaving
// the error in the session.
void runForHost(CliSession &session, const QString &hostName, const Side *other, bool showSecrets)
{
    Side host;
    const bool ok = readPrinter(session, hostName, &host);
    session.leaveConfigMode();
    if (!ok)
        return;
    // The host's defaults are built only when no other side is given; b.name then reads
    // "defaults".
    const Side defaults = other ? Side() : defaultsOf(host);
    const Side &b = other ? *other : defaults;
    QList<Row> rows = compare(host, b);
    if (!showSecrets)
        rows = masked(rows);
    session.report(toJson(hostName, b.name, rows));
}

} // namespace CliDiff
