/*
 * Parses printer-reported JSON once into a name-sorted list of (name, text) pairs plus the string
 * entries of extraBtns. Every lookup afterwards runs over that list.
 */
#include "deviceinfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariantMap>

DeviceInfo DeviceInfo::fromJson(const QString &json)
{
    DeviceInfo info;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        info.m_parseError = error.errorString();
        return info;
    }
    // Valid as soon as the text parses, even for an array or scalar; such a document yields no
    // members and no buttons.
    info.m_valid = true;
    if (!document.isObject())
        return info;
    const QJsonObject object = document.object();
    // QVariantMap orders the members by name.
    const QVariantMap members = object.toVariantMap();
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        info.m_members.append({it.key(), it.value().toString()});
    const QJsonValue buttons = object.value(QLatin1String(ExtraButtonsKey));
    if (buttons.isArray()) {
        const QJsonArray names = buttons.toArray();
        for (const QJsonValue &name : names) {
            if (name.isString())
                info.m_extraButtons.append(name.toString());
        }
    }
    return info;
}

QString DeviceInfo::value(const QString &key) const
{
    for (const auto &member : m_members) {
        if (member.first == key) {
            const int nul = member.second.indexOf(QChar(0));
            // A NUL at index 4 in "V1.2" followed by padding keeps "V1.2".
            return nul < 0 ? member.second : member.second.left(nul);
        }
    }
    return QString();
}

QString DeviceInfo::firmwareVersion() const
{
    const QString upper = value(QStringLiteral("FWVersion"));
    // An empty FWVersion, whether absent or blank, falls back to fwVersion.
    return upper.isEmpty() ? value(QStringLiteral("fwVersion")) : upper;
}
