/*
 * Adds firmware rules on top of BoundedFile. A path that is empty or only blanks is refused before
 * the file system is asked, the size cap is MaxSize, and a zero-byte file is refused after the
 * check or read.
 */
#include "firmwareimage.h"

#include "boundedfile.h"

namespace FirmwareImage {

bool check(const QString &path, qint64 *size, QString *error)
{
    // trimmed() only tests the path; the untrimmed path is the one checked and read.
    if (path.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("no firmware file is chosen");
        return false;
    }
    qint64 bytes = 0;
    if (!BoundedFile::check(path, MaxSize, QStringLiteral("a firmware image"), &bytes, error))
        return false;
    if (bytes == 0) {
        if (error)
            *error = QStringLiteral("the file is empty");
        return false;
    }
    if (size)
        *size = bytes;
    return true;
}

bool read(const QString &path, QByteArray &image, QString *error)
{
    if (path.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("no firmware file is chosen");
        return false;
    }
    if (!BoundedFile::read(path, MaxSize, QStringLiteral("a firmware image"), image, error))
        return false;
    if (image.isEmpty()) {
        if (error)
            *error = QStringLiteral("the file is empty");
        return false;
    }
    return true;
}

} // namespace FirmwareImage
