#pragma once

#include "controltype.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Parsing of the printer's menu template and values, and the plan of the form they give: which
// rows a form has, in which order, and which of them are visible. Widget-free, so the command
// line and the fuzzers share it with the form engine.
namespace TemplateModel {

using SectionTable = QHash<int, QString>;
using ItemTable = QHash<int, QHash<int, ControlType>>;
using ValueTable = QHash<QString, QString>;
using OptionTable = QHash<QString, QStringList>;

// The extra free-entry choice of a select item whose "custom" is 1.
QString customEntry();

// Template conversion of a JSON value to text: a string unchanged, a number as its shortest
// decimal text that reads back as the same number, true/false as words, anything else empty.
QString jsonText(const QJsonValue &value);
// Conversion to integer: a number (rounded), a numeric string, true gives 1; anything else 0.
int jsonInt(const QJsonValue &value);

// Fills `out` from one item object, children nested to any depth. The parent ID of children is
// the item's own "key".
void readOneElement(const QJsonObject &item, ControlType &out);

// Parses a whole template into page titles and page items. Only items whose key has a current
// value are taken; kept items are numbered 0, 1, 2 ... per page. Text that is not valid JSON
// returns false and leaves both tables as they were.
bool readMenu(const QString &json, SectionTable &sectionNames, ItemTable &pageItems,
              const ValueTable &currentValues);

// Parses the printer's current and default values (a JSON array of {key, val, dflt,
// showOption}). Invalid JSON returns false and keeps every table. Valid JSON empties the
// current and default tables (the offered choices are kept and replaced per key).
bool readSettingsAndDefault(const QString &json, ValueTable &currentValues,
                            ValueTable &defaultValues, OptionTable &showOptions);

// Merges the string members of a JSON object into the current values; false for invalid JSON
// or a non-object.
bool updateSettings(const QString &json, ValueTable &currentValues);

// True for the kinds that get a value control ("select", "text", "number", "ipv4", "hex").
bool hasValueControl(const QString &ctrl);

// How a select item is set up for a current value.
struct SelectPlan
{
    QStringList entries; // the choices offered, plus the custom entry when allowed
    int selected = -1;   // the matching entry (the custom entry when nothing matched); -1 none
    QString displayed;   // the value whose children are shown
    bool customSelected = false;
};
SelectPlan planSelect(const ControlType &item, const QString &currentValue,
                      const OptionTable &showOptions);

// One row of a generated form, in grid order.
struct FormRow
{
    int page = 0;
    int row = 0;   // grid row; row 0 of every page is the header
    int depth = 0; // 0 for a top-level item, 1 for its children, ...
    ControlType item;
    bool visible = true;
};

// The rows a form would have, page by page (pages with a title only, in page order), children
// right after their parent (groups in the parent's option order), with the visibility the form
// starts with: a child is visible when its parent is visible and the parent's displayed value
// is the value the child belongs to.
QList<FormRow> planForm(const SectionTable &sectionNames, const ItemTable &pageItems,
                        const ValueTable &currentValues, const OptionTable &showOptions);

// The visible rows that carry a value control: what an export of an untouched form holds.
QList<FormRow> visibleItems(const SectionTable &sectionNames, const ItemTable &pageItems,
                            const ValueTable &currentValues, const OptionTable &showOptions);

// Keys of the read-only ("rw": "r") items of a template, children at any depth included.
QSet<QString> readOnlyKeys(const ItemTable &pageItems);

// What a settings file may write to a printer: only keys the printer reports a value for (a
// file from another model may carry keys this one does not have) and that are not read-only
// (those values are the printer's own). Values that are not JSON strings become empty text.
// The keys left out are added to `skipped` when given.
QJsonObject importableValues(const QJsonObject &fileValues, const ValueTable &currentValues,
                             const QSet<QString> &readOnly, QStringList *skipped = nullptr);

// Decimals a number control gets from its step: "1" 0, "0.1" 1, "0.01" 2, else `fallback`.
int stepDecimals(const QString &step, int fallback);

// Decimals the free-entry editor's validator allows for a step, or -1 for no validator (a step
// of 0.1 or more, or none).
int validatorDecimals(const QString &step);

// Value text of a number: the value with at most `decimals` decimals and no trailing zeros,
// never in exponent form; ".0" is appended when the step has a decimal point and the text none.
QString numberText(double value, int decimals, const QString &step);

} // namespace TemplateModel
