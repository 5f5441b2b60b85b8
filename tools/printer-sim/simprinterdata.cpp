#include "simprinterdata.h"

#include "templatemodel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

bool readJsonFile(const QString &path, QJsonDocument &doc, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError{};
    doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, parseError.errorString());
        return false;
    }
    return true;
}

} // namespace

bool SimPrinterData::load(const QString &dir, QString *error)
{
    QJsonDocument info, menu, values;
    const QDir folder(dir);
    if (!readJsonFile(folder.filePath(QStringLiteral("deviceinfo.json")), info, error) ||
        !readJsonFile(folder.filePath(QStringLiteral("template.json")), menu, error) ||
        !readJsonFile(folder.filePath(QStringLiteral("values.json")), values, error))
        return false;
    if (!info.isObject() || !menu.isObject() || !values.isArray()) {
        if (error)
            *error = QStringLiteral("%1: deviceinfo.json and template.json must hold objects, "
                                    "values.json an array")
                         .arg(dir);
        return false;
    }
    return set(info.object(), menu.object(), values.array(), error);
}

bool SimPrinterData::set(const QJsonObject &deviceInfo, const QJsonObject &menuTemplate,
                         const QJsonArray &values, QString *error)
{
    if (!menuTemplate.value(QStringLiteral("template")).isArray()) {
        if (error)
            *error = QStringLiteral("the menu template has no \"template\" array");
        return false;
    }
    // Values given as something other than a string (a number, null) are reported as they are
    // until they are written, as a real printer may report them. The printer's own reading
    // takes their plain text, empty for null: in its own data such a value is deliberate, not
    // a fault worth the parser's warning.
    QHash<QString, QJsonValue> reportedCurrent, reportedDefault;
    QJsonArray asText;
    for (const QJsonValue &v : values) {
        QJsonObject entry = v.toObject();
        const QString key = entry.value(QStringLiteral("key")).toString();
        if (key.isEmpty()) {
            if (error)
                *error = QStringLiteral("a values entry has no \"key\"");
            return false;
        }
        for (const QString &field : {QStringLiteral("val"), QStringLiteral("dflt")}) {
            const QJsonValue given = entry.value(field);
            // A missing value stays missing: it is reported as empty text.
            if (given.isString() || given.isUndefined())
                continue;
            (field == QLatin1String("val") ? reportedCurrent : reportedDefault).insert(key, given);
            QString text;
            ValueRule::textOf(given, &text);
            entry.insert(field, text);
        }
        asText.append(entry);
    }
    // The printer reads its own data the way the host reads the printer's: the same parsers,
    // and from them the same rule per item that the host checks a value against before it
    // writes. A write the host would refuse is refused here too.
    TemplateModel::ValueTable current, defaults;
    TemplateModel::OptionTable offered;
    TemplateModel::readSettingsAndDefault(
        QString::fromUtf8(QJsonDocument(asText).toJson(QJsonDocument::Compact)), current, defaults,
        offered);
    TemplateModel::SectionTable sections;
    TemplateModel::ItemTable items;
    TemplateModel::readMenu(
        QString::fromUtf8(QJsonDocument(menuTemplate).toJson(QJsonDocument::Compact)), sections,
        items, current);

    m_deviceInfo = deviceInfo;
    m_template = menuTemplate;
    m_valueList = values;
    m_current = current;
    m_default = defaults;
    m_reportedCurrent = reportedCurrent;
    m_reportedDefault = reportedDefault;
    m_sections = sections;
    m_items = items;
    m_offered = offered;
    return true;
}

QJsonArray SimPrinterData::reportedValues() const
{
    QJsonArray list;
    for (const QJsonValue &v : m_valueList) {
        QJsonObject entry = v.toObject();
        const QString key = entry.value(QStringLiteral("key")).toString();
        const auto reported = m_reportedCurrent.constFind(key);
        entry.insert(QStringLiteral("val"), reported != m_reportedCurrent.constEnd()
                                                ? reported.value()
                                                : QJsonValue(m_current.value(key)));
        list.append(entry);
    }
    return list;
}

void SimPrinterData::setValue(const QString &key, const QString &value)
{
    m_current.insert(key, value);
    m_reportedCurrent.remove(key);
}

void SimPrinterData::resetToDefaults()
{
    m_current = m_default;
    m_reportedCurrent = m_reportedDefault;
}

SimPrinterData::WriteOutcome SimPrinterData::write(const QJsonObject &values)
{
    WriteOutcome outcome;
    FormModel form;
    form.setTables(m_sections, m_items, m_current, m_default, m_offered, {});
    const TemplateModel::ValueCheck check = form.check(values, TemplateModel::UnwritableKeys::Skip);
    for (const QString &key : check.skipped) {
        const ValueRule *rule = form.rule(key);
        if (rule == nullptr)
            outcome.notes << QStringLiteral("skipped unknown key %1").arg(key);
        else if (rule->isReadOnly())
            outcome.notes << QStringLiteral("skipped read-only key %1").arg(key);
        else
            outcome.notes
                << QStringLiteral("skipped key %1: it has no value that can be set").arg(key);
    }
    if (!check.ok()) {
        // The rule's reasons never quote the value, so a refused secret stays out of the trace.
        for (const QString &line : check.refusedLines())
            outcome.notes << QStringLiteral("refused: %1").arg(line);
        return outcome;
    }
    // Stored as received, not in the rule's written form: the printer keeps what it was sent,
    // and a test sees exactly what the host wrote.
    for (auto it = check.accepted.constBegin(); it != check.accepted.constEnd(); ++it) {
        QString text;
        ValueRule::textOf(values.value(it.key()), &text);
        setValue(it.key(), text);
    }
    outcome.accepted = true;
    return outcome;
}

USBDeviceInfo SimPrinterData::usbDeviceInfo(const QString &devicePath) const
{
    return USBDeviceInfo(devicePath, m_deviceInfo.value(QStringLiteral("printerName")).toString(),
                         m_deviceInfo.value(QStringLiteral("serialNumber")).toString());
}
