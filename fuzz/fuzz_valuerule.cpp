// The value rule judges text from the operator, settings files and printers against template
// items from printers: any item and any text must be judged without crashing, and what the rule
// accepts it must write in a form it accepts again, unchanged.
//
// Input: three lines. The first is one template item (JSON, children allowed), the second the
// value text for that item, the rest a values object (JSON): the printer's current values,
// which bounds that follow other items read, and further values written along with the item's.

#include "formmodel.h"
#include "templatemodel.h"
#include "valuerule.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The rule's own reading of a value: what checkValues takes as the text of a JSON value.
QHash<QString, QString> textsOf(const QJsonObject &values)
{
    QHash<QString, QString> texts;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        QString text;
        if (ValueRule::textOf(it.value(), &text))
            texts.insert(it.key(), text);
    }
    return texts;
}

void checkRule(const ValueRule &rule, const QString &text, const ValueRule::Related &related)
{
    const QString pattern = rule.pattern();
    if (!pattern.isEmpty() && !QRegularExpression(pattern).isValid())
        std::abort(); // the form builds its validators from it
    const ValueRule::Bounds bounds = rule.bounds(related);
    if ((bounds.hasMin && !std::isfinite(bounds.min)) ||
        (bounds.hasMax && !std::isfinite(bounds.max)))
        std::abort();
    const QString problem = rule.problem(text, related);
    if (problem.isEmpty() != rule.accepts(text, related))
        std::abort();
    if (!problem.isEmpty())
        return;
    // Whatever the rule accepts, it writes in a form it accepts again, unchanged.
    const QString written = rule.writtenText(text);
    if (!rule.accepts(written, related) || rule.writtenText(written) != written)
        std::abort();
}

void checkWrite(const QJsonObject &values, const FormModel &form,
                const QHash<QString, ValueRule> &rules, const QHash<QString, QString> &current,
                TemplateModel::UnwritableKeys unwritable)
{
    const TemplateModel::ValueCheck check = form.check(values, unwritable);
    // Every value is accepted, refused, held already by the printer or (when asked for)
    // skipped: none is lost or counted twice. Refusals may also name values the write makes
    // refused (a bound that follows a written value).
    QSet<QString> refused;
    for (const TemplateModel::RefusedValue &r : check.refused)
        refused.insert(r.key);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int places =
            int(check.accepted.contains(it.key())) + int(check.skipped.contains(it.key())) +
            int(check.unchanged.contains(it.key())) + int(refused.contains(it.key()));
        if (places != 1)
            std::abort();
    }
    // A value counted as held is the printer's own, so nothing is written for it.
    for (const QString &key : check.unchanged) {
        if (!current.contains(key) || check.accepted.contains(key))
            std::abort();
    }
    if (unwritable == TemplateModel::UnwritableKeys::Refuse && !check.skipped.isEmpty())
        std::abort();
    // A set with a refusal writes nothing; otherwise every value written is accepted with the
    // printer's values and the new ones in place.
    if (!check.ok())
        return;
    ValueRule::Related related;
    related.values = current;
    const QHash<QString, QString> texts = textsOf(values);
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        related.values.insert(it.key(), it.value());
    for (auto it = check.accepted.constBegin(); it != check.accepted.constEnd(); ++it) {
        const auto rule = rules.constFind(it.key());
        if (rule == rules.constEnd() || !rule->isWritable() || !current.contains(it.key()))
            std::abort();
        if (!it.value().isString() || !texts.contains(it.key()))
            std::abort();
        const QString written = it.value().toString();
        if (written != rule->writtenText(texts.value(it.key())) || !rule->accepts(written, related))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const int firstBreak = bytes.indexOf('\n');
    const int secondBreak = firstBreak < 0 ? -1 : bytes.indexOf('\n', firstBreak + 1);
    const QByteArray itemJson = firstBreak < 0 ? bytes : bytes.left(firstBreak);
    const QString text =
        firstBreak < 0 ? QString()
                       : QString::fromUtf8(bytes.mid(
                             firstBreak + 1, secondBreak < 0 ? -1 : secondBreak - firstBreak - 1));
    const QJsonObject values = secondBreak < 0
                                   ? QJsonObject()
                                   : QJsonDocument::fromJson(bytes.mid(secondBreak + 1)).object();

    ControlType item;
    TemplateModel::readOneElement(QJsonDocument::fromJson(itemJson).object(), item);
    const QString key = item.getkey();

    // The printer's current values; the item itself always has one, as a setting the printer
    // reports does.
    QHash<QString, QString> current = textsOf(values);
    if (!current.contains(key))
        current.insert(key, QString());
    ValueRule::Related related;
    related.values = current;

    // The rule with the template's choices, and with the printer offering its current values'
    // keys as choices instead.
    checkRule(ValueRule::forItem(item), text, related);
    checkRule(ValueRule::forItem(item, current.keys()), text, related);

    // The item as the one top-level item of a template, its children included.
    TemplateModel::ItemTable items;
    items[0].insert(0, item);
    const QHash<QString, ValueRule> rules = TemplateModel::rulesByKey(items, {});
    for (auto it = rules.constBegin(); it != rules.constEnd(); ++it)
        checkRule(it.value(), text, related);

    // The printer's form with that item on one page.
    FormModel form;
    form.setTables({{0, QStringLiteral("S")}}, items, current, {}, {}, {});
    QJsonObject write = values;
    write.insert(key, text);
    checkWrite(write, form, rules, current, TemplateModel::UnwritableKeys::Refuse);
    checkWrite(write, form, rules, current, TemplateModel::UnwritableKeys::Skip);
    return 0;
}
