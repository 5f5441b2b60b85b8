#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Protocol tracing: payloads and settings values can hold secrets (a Wi-Fi passphrase), so
// everything that prints them is off unless the operator turns tracing on, and even then the
// values of secret-looking keys are masked. Keys are never printed, only a label, the length
// and a short fingerprint.
namespace ProtocolTrace {

bool enabled();
void setEnabled(bool on);

// True for keys or labels that name a password, passphrase or pre-shared key.
bool isSecretName(const QString &name);

// Copy of a flat values object with the values of secret keys replaced by "***".
QJsonObject masked(const QJsonObject &values);

// Copy of a values reply (the printer's JSON array of {key, val, dflt, ...}) with the current
// and default values of secret keys replaced by "***".
QJsonArray maskedReply(const QJsonArray &reply);

// Compact JSON text of a masked values object, for log lines.
QString maskedText(const QJsonObject &values);

// "16 bytes, fp 1a2b3c4d": length plus the first four bytes of the key's SHA-256.
QString keyFingerprint(const QByteArray &key);

} // namespace ProtocolTrace
