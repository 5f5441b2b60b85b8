/*
 * Classifies a path or an open descriptor as a Kind and turns that Kind into a one-line refusal.
 * On Unix, of() calls lstat() first to tell a symbolic link from its target, then stat() to follow
 * it. Elsewhere QFileInfo separates only missing, folder, regular, dangling link and other.
 */
#include "filekind.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#endif

namespace FileKind {

namespace {

QString notRegular()
{
    return QStringLiteral("not a regular file (a device, a pipe or a socket)");
}

#ifdef Q_OS_UNIX
Kind fromMode(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Kind::Device;
    if (S_ISFIFO(mode))
        return Kind::Pipe;
    if (S_ISSOCK(mode))
        return Kind::Socket;
    // Any mode that none of the tests above matches is Other.
    return Kind::Other;
}
#endif

} // namespace

Kind of(const QString &path, QString *reason)
{
    // An empty path is Missing without asking the system.
    if (path.isEmpty())
        return Kind::Missing;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0) {
        // ENOTDIR, a non-folder used as a folder on the way, also counts as missing.
        if (errno == ENOENT || errno == ENOTDIR)
            return Kind::Missing;
        // A loop among the folders on the way to the file.
        if (errno == ELOOP)
            return Kind::LinkLoop;
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        return Kind::Other;
    }
    // Not a link, so the lstat() result already gives the kind.
    if (!S_ISLNK(st.st_mode))
        return fromMode(st.st_mode);
    // The kernel follows the links and says when they go round in a circle (or are too many to
    // follow), which a file that does not exist would not tell apart.
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ELOOP)
            return Kind::LinkLoop;
        // The link itself exists, so a missing target makes it a dangling link rather than
        // Missing.
        if (errno == ENOENT || errno == ENOTDIR)
            return Kind::DanglingLink;
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        return Kind::Other;
    }
    return fromMode(st.st_mode);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? Kind::DanglingLink : Kind::Missing;
    if (info.isDir())
        return Kind::Folder;
    return info.isFile() ? Kind::Regular : Kind::Other;
#endif
}

Kind ofDescriptor(int fd)
{
#ifdef Q_OS_UNIX
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return Kind::Other;
    return fromMode(st.st_mode);
#else
    Q_UNUSED(fd);
    return Kind::Other;
#endif
}

QString describe(Kind kind, const QString &reason)
{
    switch (kind) {
    case Kind::Missing:
        return QStringLiteral("no such file");
    case Kind::Regular:
        return QString();
    case Kind::Folder:
        return QStringLiteral("a folder, not a file");
    case Kind::Device:
    case Kind::Pipe:
    case Kind::Socket:
        return notRegular();
    case Kind::LinkLoop:
        return QStringLiteral("a symbolic link loop");
    case Kind::DanglingLink:
        return QStringLiteral("a symbolic link to a file that does not exist");
    case Kind::Other:
        break;
    }
    // Other with no reason reads as not a regular file; with a reason such as "Permission denied"
    // it reads "cannot be examined: Permission denied".
    return reason.isEmpty() ? notRegular() : QStringLiteral("cannot be examined: %1").arg(reason);
}

} // namespace FileKind
