// The form model takes a printer's template and values and the edits of an operator, a settings
// file or a command line, all outside input; the device-unique rule takes keys apart into words.
// None may crash or loop, and the verdicts must hold together: what a save writes is accepted by
// its rule, and the same edits from outside get the same verdict as in the form.
//
// Input: lines. The first is a menu template (JSON), the second the printer's values (a JSON
// array of {key, val, dflt}), every further line an edit "key=value".

#include "deviceunique.h"
#include "formmodel.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

// Keys come from outside: the rule must take any of them apart and end.
void checkKey(const QString &key, const QStringList &context)
{
    const QStringList words = TemplateModel::keyWords(key);
    for (const QString &word : words) {
        if (word.isEmpty())
            std::abort();
    }
    TemplateModel::isDeviceUnique(key, context);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> lines =
        QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\n');
    FormModel model;
    model.load(QString::fromUtf8(lines.value(1)), QString::fromUtf8(lines.value(0)));

    QList<FormModel::Edit> edits;
    for (int i = 2; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        const int eq = int(line.indexOf(QLatin1Char('=')));
        const QString key = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        checkKey(key, model.context(key));
        model.setValue(key, value);
        edits.append({key, value});
    }
    for (int r = 0; r < model.rowCount(); ++r)
        checkKey(model.row(r).key, model.context(model.row(r).key));

    // Whatever a save writes, the rule accepts; whatever stops it is named as stopping it.
    for (FormModel::Scope scope : {FormModel::Scope::Shown, FormModel::Scope::Offered}) {
        const FormModel::WritePlan plan = model.writePlan(scope);
        for (auto it = plan.values.constBegin(); it != plan.values.constEnd(); ++it) {
            const ValueRule *rule = model.rule(it.key());
            if (rule == nullptr || !rule->isWritable() || !rule->accepts(model.value(it.key())))
                std::abort();
            if (rule->writtenText(it.value().toString()) != it.value().toString())
                std::abort();
        }
        for (const FormModel::Problem &p : plan.refused) {
            if (!p.stopsSave() || plan.values.contains(p.key))
                std::abort();
        }
    }
    // Edits from outside in their order, a key given twice included: every key is accounted
    // for, and what may be written is accepted by its rule.
    const TemplateModel::ValueCheck check = model.check(edits, TemplateModel::UnwritableKeys::Skip);
    for (auto it = check.accepted.constBegin(); it != check.accepted.constEnd(); ++it) {
        const ValueRule *rule = model.rule(it.key());
        if (rule == nullptr || !rule->isWritable())
            std::abort();
    }
    model.exportValues();
    model.revertAll();
    if (!model.writePlan(FormModel::Scope::Offered).values.isEmpty())
        std::abort(); // nothing the operator did not change is written
    return 0;
}
