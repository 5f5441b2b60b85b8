#include "deviceidentity.h"

#include "deviceunique.h"
#include "templatemodel.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace DeviceIdentity {

namespace {

QString fact(const QJsonObject &info, const QString &key)
{
    const QString text = TemplateModel::jsonText(info.value(key));
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// The first key (in key order) that the test names and that holds a text.
QString firstFact(const QJsonObject &info, bool (*test)(const QString &))
{
    for (auto it = info.constBegin(); it != info.constEnd(); ++it) {
        if (test(it.key())) {
            const QString text = fact(info, it.key()).trimmed();
            if (!text.isEmpty())
                return text;
        }
    }
    return QString();
}

} // namespace

QStringList words(const QString &key)
{
    // The form model's words of a key (the same rule tells a setting of one printer), digits
    // left out: "port2Serial" is a port's serial setting, and a number names no fact.
    QStringList out = TemplateModel::keyWords(key);
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const QString &word) { return word.front().isDigit(); }),
              out.end());
    return out;
}

bool isSerialNumberKey(const QString &key)
{
    // The form model's rule names a serial number however the printer spells it ("serial_no",
    // "SN", "S/N", "deviceSerialNumber").
    if (TemplateModel::deviceUniqueKind(key) == TemplateModel::UniqueKind::Serial)
        return true;
    // Device information has no serial port's settings: "serial" alone, or after the words of
    // the printer itself ("printer_serial"), is its serial number, and a setting so named is
    // not (it may switch a serial port), so the form's rule leaves it out.
    const QStringList parts = words(key);
    return !parts.isEmpty() && parts.last() == QLatin1String("serial") &&
           !parts.contains(QStringLiteral("port"));
}

bool isModelKey(const QString &key)
{
    const QStringList parts = words(key);
    if (!parts.contains(QStringLiteral("model")))
        return false;
    // "model", "modelName", "printerModel", "model_name"; not a model's number or version.
    for (const QString &part : parts) {
        if (part != QLatin1String("model") && part != QLatin1String("name") &&
            part != QLatin1String("printer") && part != QLatin1String("device"))
            return false;
    }
    return true;
}

Journal::PrinterIdentity fromDeviceInfo(const QString &deviceInfo, const QString &portKind,
                                        const QString &address)
{
    const QJsonObject info = QJsonDocument::fromJson(deviceInfo.toUtf8()).object();
    Journal::PrinterIdentity identity;
    identity.model = firstFact(info, isModelKey);
    if (identity.model.isEmpty())
        identity.model = fact(info, QStringLiteral("printerName")).trimmed();
    identity.serialNumber = firstFact(info, isSerialNumberKey);
    identity.portKind = portKind;
    identity.address = address;
    return identity;
}

QString firmwareVersion(const QString &deviceInfo)
{
    const QJsonObject info = QJsonDocument::fromJson(deviceInfo.toUtf8()).object();
    const QString upper = fact(info, QStringLiteral("FWVersion"));
    return upper.isEmpty() ? fact(info, QStringLiteral("fwVersion")) : upper;
}

} // namespace DeviceIdentity
