#pragma once

#include "templatemodel.h"
#include "valuerule.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

// Comparing values of the same settings item: a settings file against the printer, the form
// against the item's default. One notion of "the same value" everywhere, so that the window's
// import preview, its "changed from default" filter and the command line's diff agree.
namespace TemplateModel {

// Two value texts are the same value when they are equal, or both numbers and equal as numbers;
// for a number item the numbers are compared at the item's decimals, as the form shows and
// writes them ("1.50" and "1.5" are the same). `rule` may be null (no template knows the item).
bool sameValue(const ValueRule *rule, const QString &a, const QString &b);

// Items that belong to one printer and not to a model or a site: copying them from one printer
// to another gives two printers the same address or name. Recognised by the item's key alone,
// never by its caption, which follows the printer's menu language. Keys (case-insensitive)
// that contain
//   "ipaddr" / "ipv4addr" / "ipv6addr"   an address of the printer itself (not a mask, gateway
//                                        or DNS server, which a site shares)
//   "hostname"                           its host name
//   "macaddr", or end in "mac"           a hardware address
//   "serialnumber", "serialno"           the serial number (not "serialBaudRate" and the like)
//   "ssid"                               the Wi-Fi network it joins
//   "wifi" together with a secret name   the Wi-Fi passphrase or password
//   "assettag"                           the owner's inventory tag
bool isDeviceUnique(const QString &key);

// Where an item stands in the form: its page, the page's title, its caption and its place in
// form order (children right after their parent).
struct ItemPlace
{
    int page = -1;
    QString pageTitle;
    QString label;
    int order = 0;
};
QHash<QString, ItemPlace> placesByKey(const SectionTable &sectionNames, const ItemTable &pageItems);

// One line of an import preview.
struct ImportLine
{
    QString key;
    ItemPlace place;
    QString printerValue; // empty (and `printerKnown` false) when the printer has no such item
    bool printerKnown = false;
    QString fileValue;   // the file's value as text (the written text for an accepted one)
    bool secret = false; // a password or passphrase: shown masked
    bool deviceUnique = false;
    QString reason;       // empty for a value that may be written; else why it may not
    bool refused = false; // the rule refuses the value (not merely a key that cannot be written)
};

// What applying a settings file would change on a printer, judged by checkValues: the values
// that differ and may be written (in form order), and apart from them the keys that cannot be
// written (unknown, or read-only with another value) and the values the rule refuses, each
// with the reason.
struct ImportPlan
{
    QList<ImportLine> changes;
    QList<ImportLine> apart;
    int unchanged = 0; // values the printer holds already, read-only ones included
};
ImportPlan planImport(const QJsonObject &fileValues, const SectionTable &sectionNames,
                      const ItemTable &pageItems, const ValueTable &currentValues,
                      const OptionTable &showOptions);

// Whether `dflt` is a default to compare with and restore. The values reply gives every key a
// default, an absent one as empty text: an empty default counts only where an empty value is
// acceptable (a text item), never for a number or a choice.
bool hasDefault(const ValueRule &rule, const QString &dflt);

// Per page, how many of the visible planned rows of writable items hold a value other than the
// item's default (rows whose item has no default, and read-only rows, do not count). Counted from
// the plan, so the form's build does not visit a widget for it.
QHash<int, int> changedFromDefaultCounts(const QList<FormRow> &rows, const ValueTable &values,
                                         const ValueTable &defaultValues);

} // namespace TemplateModel
