#pragma once

#include "formmodel.h"
#include "usbdeviceinfo.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// What a simulated printer knows about itself: its device information, its menu template, its
// current and default values, and the rule each written value must satisfy. A plain value
// without a lock: the printer holds it under its own.
class SimPrinterData
{
public:
    // The outcome of one write: all or nothing.
    struct WriteOutcome
    {
        bool accepted = false;
        QStringList notes; // one line per skipped or refused key, for the trace
    };

    // Reads deviceinfo.json, template.json and values.json of a folder. False with a reason
    // when a file is missing or not the expected JSON; the data is then unchanged.
    bool load(const QString &dir, QString *error = nullptr);
    bool set(const QJsonObject &deviceInfo, const QJsonObject &menuTemplate,
             const QJsonArray &values, QString *error = nullptr);

    const QJsonObject &deviceInfo() const { return m_deviceInfo; }
    const QJsonObject &menuTemplate() const { return m_template; }
    // As sent for ReadCurrentSettings: values never written keep the JSON type of the data.
    QJsonArray reportedValues() const;
    // The value as text: a number given in the data as its plain text, null as empty text.
    QString value(const QString &key) const { return m_current.value(key); }
    QString defaultValue(const QString &key) const { return m_default.value(key); }
    void setValue(const QString &key, const QString &value);
    void resetToDefaults();

    // Judges a written values object as the host's form model judges a settings file (the rule
    // of each item, bounds that follow other items and children a new choice shows, with the
    // new values in place) and stores it when nothing is refused. Unknown and read-only keys are
    // skipped, not refused: a full export carries read-only rows too.
    WriteOutcome write(const QJsonObject &values);

    // A USB printer list entry for this printer at the given device path.
    USBDeviceInfo usbDeviceInfo(const QString &devicePath) const;

private:
    QJsonObject m_deviceInfo;
    QJsonObject m_template;
    QJsonArray m_valueList;
    QHash<QString, QString> m_current;
    QHash<QString, QString> m_default;
    // Values the data gives as something other than a string (a number, null): reported just
    // so until the key is written, because a real printer may report them that way. The text
    // tables above hold their plain text (empty for null).
    QHash<QString, QJsonValue> m_reportedCurrent;
    QHash<QString, QJsonValue> m_reportedDefault;
    // The printer's own menu, parsed as the host parses it: what a write is judged by.
    TemplateModel::SectionTable m_sections;
    TemplateModel::ItemTable m_items;
    TemplateModel::OptionTable m_offered;
};
