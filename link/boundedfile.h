#pragma once

#include <QByteArray>
#include <QString>

// Files that come from outside the program (settings files, firmware images, a JSON file given
// to rureruvud-cfg) are read whole into memory, so each reader states a size cap and takes only
// a regular file under it. Both are checked before a byte is read: a pipe or a device such as
// /dev/zero has no size to check and may never end, and opening a pipe to read waits for a
// writer. A symbolic link to a regular file is fine.
namespace BoundedFile {

// Checks path without opening it. On success *size (when given) holds the file's size. The
// reason for a refusal is one line of text; kind names the file in it ("a settings file").
bool check(const QString &path, qint64 maxSize, const QString &kind, qint64 *size = nullptr,
           QString *error = nullptr);

// check(), then reads the whole file. The file is checked again through the opened handle (the
// name may have been pointed at something else meanwhile), and a file that changes size while
// it is read is refused rather than read in part.
bool read(const QString &path, qint64 maxSize, const QString &kind, QByteArray &bytes,
          QString *error = nullptr);

// "16 MiB", "512 KiB" or "1000 bytes": a size as the messages give it.
QString sizeText(qint64 bytes);

} // namespace BoundedFile
