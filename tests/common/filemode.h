#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// Permission bits of files as stored on disk, for tests of files that must be owner-only.
namespace FileMode {

// The permission bits of a file (0600 and the like); -1 when it cannot be examined.
inline int of(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Whether the file system of a folder keeps the permission bits it is given (some mounted file
// systems report fixed ones).
inline bool keptIn(const QString &folder)
{
    const QString probe = folder + QStringLiteral("/.mode-probe");
    {
        QFile file(probe);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    const bool kept =
        QFile::setPermissions(probe, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadOther) &&
        of(probe) == 0604;
    QFile::remove(probe);
    return kept;
}

} // namespace FileMode
