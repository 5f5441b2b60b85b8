#pragma once

#include "payloadcodec.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Settings files (.cfg): one QDataStream byte array (32-bit big-endian length, then the bytes)
// holding encryptFile(compress(compact JSON of the values object)). Nothing else: no magic, no
// version, no check sum. A reader keeps the last byte array of the file.
namespace SettingsFile {

// A settings file holds a few kilobytes; a file larger than this is not read at all.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

// The compact JSON of a file's values is at most this long. A reader decompresses it into a
// buffer of the printer link's size (the same payload codec as the printer's frames), so a
// writer refuses more rather than make a file that no reader takes back. One rule for both.
constexpr int MaxJsonSize = PrinterAPI::MaxDecompressedSize;

// The whole file's bytes for a values object; empty, with the reason, when its JSON is longer
// than MaxJsonSize.
QByteArray encode(const QJsonObject &values, QString *error = nullptr);

// Decodes a file's bytes; false with a one-line reason on damaged, foreign, empty or truncated
// content. An empty values object counts as a failure: it is what a foreign file decodes to.
// JSON text (a readable copy of settings, above all) is refused with a reason that says so.
bool decode(const QByteArray &fileBytes, QJsonObject &values, QString *error = nullptr);

// Writes through QSaveFile, so a failed write never destroys an earlier file. The file holds
// passwords and passphrases: it is made readable and writable by its owner only (0600), before
// it takes its name, and so is an earlier file it replaces. Only a regular file is replaced (or
// the one a symbolic link names): a folder, a device, a pipe, a socket, a link to nothing or a
// loop of links at path is refused with the reason, and left as it is.
bool write(const QString &path, const QJsonObject &values, QString *error = nullptr);
// A readable copy of settings (JSON text), written the same way and with the same mode: it holds
// a printer's addresses and names, and its passwords when the operator asks for them.
bool writeReadable(const QString &path, const QByteArray &text, QString *error = nullptr);
// Reads a regular file of at most MaxFileSize bytes (checked before anything is read).
bool read(const QString &path, QJsonObject &values, QString *error = nullptr);

} // namespace SettingsFile
