// Menu templates and values come from the printer: any bytes must parse without crashing, and
// what parses must plan a form whose rows are consistent (visible rows carry values, numbering
// is dense per page, children follow a parent).

#include "templatemodel.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));

    // The same bytes as values (an array of {key, val, dflt, showOption})...
    TemplateModel::ValueTable current;
    TemplateModel::ValueTable defaults;
    TemplateModel::OptionTable offered;
    TemplateModel::readSettingsAndDefault(text, current, defaults, offered);
    TemplateModel::updateSettings(text, current);

    // ...and as a template, read once with the values found and once with every key present
    // (a values table built from the template's own keys is what a real printer sends).
    TemplateModel::SectionTable sections;
    TemplateModel::ItemTable items;
    TemplateModel::readMenu(text, sections, items, current);
    TemplateModel::ValueTable everything = current;
    everything.insert(QString(), QString());
    for (const char *key : {"a", "b", "c", "key", "k"}) {
        everything.insert(QLatin1String(key), QLatin1String(key));
    }
    TemplateModel::readMenu(text, sections, items, everything);

    const QList<TemplateModel::FormRow> rows =
        TemplateModel::planForm(sections, items, everything, offered);
    int lastPage = -1;
    int lastRow = 0;
    for (const TemplateModel::FormRow &row : rows) {
        if (!everything.contains(row.item.getkey()) || !sections.contains(row.page))
            std::abort();
        if (row.page != lastPage) {
            if (row.page < lastPage || row.row != 1)
                std::abort();
            lastPage = row.page;
        } else if (row.row != lastRow + 1) {
            std::abort();
        }
        lastRow = row.row;
        if (row.item.getctrl() == QLatin1String("select")) {
            const auto plan =
                TemplateModel::planSelect(row.item, everything.value(row.item.getkey()), offered);
            if (plan.selected >= plan.entries.size())
                std::abort();
        }
        // Whatever the rule accepts, it writes in a form it accepts again, unchanged.
        if (row.rule.accepts(row.value)) {
            const QString written = row.rule.writtenText(row.value);
            if (!row.rule.accepts(written) || row.rule.writtenText(written) != written)
                std::abort();
        }
        if (row.outside == row.rule.accepts(row.value) && row.rule.kind() != ValueRule::Kind::None)
            std::abort();
    }
    TemplateModel::visibleItems(sections, items, everything, offered);
    return 0;
}
