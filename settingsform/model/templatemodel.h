#pragma once

#include "controltype.h"
#include "valuerule.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Parsing of the printer's menu template and values, and the plan of the form they give: which
// rows a form has, in which order, and which of them are visible. Widget-free, so the command
// line and the fuzzers share it with the form engine.
namespace TemplateModel {

using SectionTable = QHash<int, QString>;
using ItemTable = QHash<int, QHash<int, ControlType>>;
using ValueTable = QHash<QString, QString>;
using OptionTable = QHash<QString, QStringList>;

// The extra free-entry choice of a select item whose "custom" is 1 (ValueRule::customEntry()).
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
// showOption}). Invalid JSON returns false and keeps every table. Valid JSON replaces all three
// tables, the offered choices included: a printer read later in the same run never inherits
// the choices of an earlier one. A value that is a number or a boolean counts as its plain
// text; one that has no text (null, a list, an object) is kept as empty text and its key is
// added to `unreadable`, when given, so that it is never passed on as if it were empty.
bool readSettingsAndDefault(const QString &json, ValueTable &currentValues,
                            ValueTable &defaultValues, OptionTable &showOptions,
                            QSet<QString> *unreadable = nullptr);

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
    // The printer's value is none of the choices and free entry is not allowed: the form shows
    // it as an entry of its own after the choices, so that it is neither hidden nor replaced.
    bool outside = false;
};
SelectPlan planSelect(const ControlType &item, const QString &currentValue,
                      const OptionTable &showOptions);

// One row of a generated form, in grid order.
struct FormRow
{
    int page = 0;
    int row = 0;   // grid row; row 0 of every page is the header
    int depth = 0; // 0 for a top-level item, 1 for its children, ...
    // The template item without its children (they are rows of their own): a row holds only
    // what it shows.
    ControlType item;
    bool visible = true;
    ValueRule rule; // what the row's control accepts and writes
    QString value;  // the printer's value, exactly as it was reported
    // The printer's value is one the rule does not accept (empty, not a number, out of range,
    // not a choice, an unfinished address...): shown as it is and marked, never rewritten.
    bool outside = false;
    SelectPlan select; // select rows: the entries and the one shown
};

// One step of the walk over the rows of a form: the item, where it goes and whether it is
// visible with the printer's values. `parent` counts the rows met before (-1 for a top-level
// item), so a row's parent is always met before it.
struct FormStep
{
    const ControlType *item = nullptr;
    int page = 0;
    int depth = 0;
    int parent = -1;
    bool visible = true;
    const QString *value = nullptr;     // the printer's value
    const SelectPlan *select = nullptr; // select items only
};

// Walks the rows a form has, in form order: pages with a title only, in page order; items of
// the page in template order; children right after their parent, in groups in the order of the
// parent's choices (a group no choice names is never shown, so never walked). An item without
// a current value has no row, nor have its children. The one walk every question about the
// form's rows goes through.
void walkForm(const SectionTable &sectionNames, const ItemTable &pageItems,
              const ValueTable &currentValues, const OptionTable &showOptions,
              const std::function<void(const FormStep &)> &visit);

// The rows a form would have (walkForm), with the visibility the form starts with: a child is
// visible when its parent is visible and the parent's displayed value is the value the child
// belongs to.
QList<FormRow> planForm(const SectionTable &sectionNames, const ItemTable &pageItems,
                        const ValueTable &currentValues, const OptionTable &showOptions);

// The visible rows that carry a value control.
QList<FormRow> visibleItems(const SectionTable &sectionNames, const ItemTable &pageItems,
                            const ValueTable &currentValues, const OptionTable &showOptions);

// Value text of a number (ValueRule::formatNumber).
QString numberText(double value, int decimals, const QString &step);

// The items of a template by key, children at any depth included (the first item wins when a
// template repeats a key).
QHash<QString, ControlType> itemsByKey(const ItemTable &pageItems);

// The rule of every item of a template, by key, with the choices the printer offers.
QHash<QString, ValueRule> rulesByKey(const ItemTable &pageItems, const OptionTable &showOptions);

// Where an item stands in a template: its page, the page's title, its caption and its place in
// form order (children right after their parent). Every item of the template has a place, also
// one the printer reports no value for.
struct ItemPlace
{
    int page = -1;
    QString pageTitle;
    QString label;
    int order = 0;
};
QHash<QString, ItemPlace> placesByKey(const SectionTable &sectionNames, const ItemTable &pageItems);

} // namespace TemplateModel
