#include "firmwareimage.h"

#include "boundedfile.h"

namespace FirmwareImage {

bool read(const QString &path, QByteArray &image, QString *error)
{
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
