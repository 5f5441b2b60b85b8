#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Settings files (.cfg): one QDataStream byte array (32-bit big-endian length, then the bytes)
// holding encryptFile(compress(compact JSON of the values object)). Nothing else: no magic, no
// version, no check sum. A reader keeps the last byte array of the file.
namespace SettingsFile {

// The whole file's bytes for a values object.
QByteArray encode(const QJsonObject &values);

// Decodes a file's bytes; false with a one-line reason on damaged, foreign, empty or truncated
// content. An empty values object counts as a failure: it is what a foreign file decodes to.
bool decode(const QByteArray &fileBytes, QJsonObject &values, QString *error = nullptr);

// Writes through QSaveFile, so a failed write never destroys an earlier file.
bool write(const QString &path, const QJsonObject &values, QString *error = nullptr);
bool read(const QString &path, QJsonObject &values, QString *error = nullptr);

} // namespace SettingsFile
