/*
 * Turns a settings file into an import preview and into the writes that apply it. planImport has
 * the printer's FormModel judge the file as one set through check(), which is const. It then
 * builds one ImportLine per key with lineFor: accepted values become changes, while refused and
 * skipped keys are kept apart with a reason. Both lists end in form order. writeBatches needs no
 * judging; it only splits off a changed language.
 */
#include "importplan.h"

#include "protocoltrace.h"
#include "valuecompare.h"

#include <algorithm>

namespace TemplateModel {

namespace {

// printerKnown is what tells a key the printer lacks from one it reports as empty text, since
// printerValue is empty in both.
ImportLine lineFor(const QString &key, const FormModel &printer)
{
    ImportLine line;
    line.key = key;
    line.place = printer.place(key);
    const auto current = printer.printerValues().constFind(key);
    line.printerKnown = current != printer.printerValues().constEnd();
    if (line.printerKnown)
        line.printerValue = current.value();
    line.secret = ProtocolTrace::isSecretName(key);
    line.deviceUnique = printer.isDeviceUnique(key);
    return line;
}

} // namespace

ImportPlan planImport(const QJsonObject &fileValues, const FormModel &printer)
{
    // Skip, so keys the printer lacks or cannot write come back in skipped rather than refused; a
    // file may carry them.
    const ValueCheck check = printer.check(fileValues, UnwritableKeys::Skip);

    ImportPlan plan;
    // Skipped read-only values that equal the printer's are added to this count below.
    plan.unchanged = int(check.unchanged.size());
    for (auto it = check.accepted.constBegin(); it != check.accepted.constEnd(); ++it) {
        ImportLine line = lineFor(it.key(), printer);
        line.fileValue = it.value().toString();
        plan.changes.append(line);
    }
    const auto fileText = [&fileValues](const QString &key) {
        QString text;
        ValueRule::textOf(fileValues.value(key), &text);
        return text;
    };
    for (const RefusedValue &refused : check.refused) {
        ImportLine line = lineFor(refused.key, printer);
        // A refused key may be one the file does not hold, refused because of another of the
        // file's values.
        line.fileValue = fileText(refused.key);
        line.reason = refused.reason;
        line.refused = true;
        plan.apart.append(line);
    }
    for (const QString &key : check.skipped) {
        ImportLine line = lineFor(key, printer);
        line.fileValue = fileText(key);
        const ValueRule *rule = printer.rule(key);
        // A full export carries every read-only reading: one the printer holds as it is would
        // change nothing, so it is not worth a line.
        if (line.printerKnown && sameValue(rule, line.printerValue, line.fileValue)) {
            ++plan.unchanged;
            continue;
        }
        // No rule means the form has no row for the key; otherwise the rule's own read-only mark
        // picks the wording.
        line.reason = rule == nullptr      ? ValueRule::tr("is not a setting of this printer")
                      : rule->isReadOnly() ? ValueRule::tr("is read-only")
                                           : ValueRule::tr("has no value that can be set");
        plan.apart.append(line);
    }
    // Form order; keys no template names after them, by name.
    const auto byPlace = [](const ImportLine &a, const ImportLine &b) {
        const bool aKnown = a.place.page >= 0;
        const bool bKnown = b.place.page >= 0;
        // A page of -1 marks a key no template places. For lines {x unplaced, b order 5, c order
        // 2} the result is c, b, x.
        if (aKnown != bKnown)
            return aKnown;
        if (aKnown && a.place.order != b.place.order)
            return a.place.order < b.place.order;
        return a.key < b.key;
    };
    std::sort(plan.changes.begin(), plan.changes.end(), byPlace);
    std::sort(plan.apart.begin(), plan.apart.end(), byPlace);
    return plan;
}

QList<QJsonObject> writeBatches(const QJsonObject &values, const FormModel &printer)
{
    QList<QJsonObject> batches;
    const QString language = QStringLiteral("language");
    // Only a language the printer reports and the file changes goes first. For printer "English"
    // and file "Deutsch" this gives [{language}, values], and the second batch carries language
    // again. An equal language gives one batch.
    if (values.contains(language) && printer.printerValues().contains(language) &&
        printer.printerValue(language) != values.value(language).toString())
        batches.append(QJsonObject{{language, values.value(language)}});
    batches.append(values);
    return batches;
}

} // namespace TemplateModel
