/*
 * Keeps a process-wide switch for protocol tracing and prepares settings and keys for log lines.
 * masked and maskedReply copy their input and overwrite the values whose key matches the secret
 * pattern. maskedText serialises the masked object. keyFingerprint describes a key by its length
 * and a hash prefix only.
 */
#include "protocoltrace.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRegularExpression>

#include <atomic>

namespace ProtocolTrace {

namespace {
std::atomic<bool> g_enabled{false};
const QString MaskText = QStringLiteral("***");
} // namespace

bool enabled()
{
    // Relaxed order is enough because the flag guards no other data; another thread may see a
    // change slightly later.
    return g_enabled.load(std::memory_order_relaxed);
}

void setEnabled(bool on)
{
    g_enabled.store(on, std::memory_order_relaxed);
}

bool isSecretName(const QString &name)
{
    // The pattern is unanchored and case-insensitive, so it matches anywhere in a name: "wifiPsk"
    // and "PASSWORD" both count.
    static const QRegularExpression secret(QStringLiteral("pass(word|phrase|wd)?|psk|pwd|secret"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(name).hasMatch();
}

QJsonObject masked(const QJsonObject &values)
{
    QJsonObject out = values;
    for (auto it = out.begin(); it != out.end(); ++it) {
        // Only the value is replaced; the key stays, so the log still shows which setting was
        // present.
        if (isSecretName(it.key()))
            it.value() = MaskText;
    }
    return out;
}

QJsonArray maskedReply(const QJsonArray &reply)
{
    QJsonArray out;
    for (const QJsonValue &value : reply) {
        QJsonObject item = value.toObject();
        // A non-object entry turns into an empty object here, so its key is empty and does not
        // match.
        if (isSecretName(item.value(QStringLiteral("key")).toString())) {
            for (const QString &field : {QStringLiteral("val"), QStringLiteral("dflt")}) {
                if (item.contains(field))
                    item.insert(field, MaskText);
            }
        }
        // Entries that are not objects are appended as they came, not as the empty object toObject
        // made of them.
        out.append(value.isObject() ? QJsonValue(item) : value);
    }
    return out;
}

QString maskedText(const QJsonObject &values)
{
    return QString::fromUtf8(QJsonDocument(masked(values)).toJson(QJsonDocument::Compact));
}

QString keyFingerprint(const QByteArray &key)
{
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    // Four digest bytes give eight hex digits; the key bytes themselves never reach the text.
    return QStringLiteral("%1 bytes, fp %2")
        .arg(key.size())
        .arg(QString::fromLatin1(digest.left(4).toHex()));
}

} // namespace ProtocolTrace
