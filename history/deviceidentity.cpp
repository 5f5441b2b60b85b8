#include "deviceidentity.h"

#include "templatemodel.h"

#include <QJsonDocument>
#include <QJsonObject>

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
    QStringList out;
    QString word;
    const auto flush = [&out, &word] {
        if (!word.isEmpty())
            out.append(word.toLower());
        word.clear();
    };
    for (int i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (!c.isLetter()) {
            flush();
            continue;
        }
        if (c.isUpper() && !word.isEmpty()) {
            const bool afterLower = word.back().isLower();
            // "SNCode": the last capital of a run starts the next word when a small letter
            // follows it.
            const bool endsRun =
                i + 1 < key.size() && key.at(i + 1).isLower() && word.back().isUpper();
            if (afterLower || endsRun)
                flush();
        }
        word.append(c);
    }
    flush();
    return out;
}

bool isSerialNumberKey(const QString &key)
{
    const QStringList parts = words(key);
    if (parts == QStringList{QStringLiteral("sn")} ||
        parts == QStringList{QStringLiteral("s"), QStringLiteral("n")})
        return true;
    const int serial = int(parts.indexOf(QStringLiteral("serial")));
    if (serial < 0)
        return false;
    // "serial" alone, or followed by a word for "number".
    static const QStringList number{QStringLiteral("number"), QStringLiteral("no"),
                                    QStringLiteral("num"), QStringLiteral("nr")};
    if (serial + 1 == parts.size())
        return parts.size() == 1 || !parts.contains(QStringLiteral("port"));
    return number.contains(parts.at(serial + 1));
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
