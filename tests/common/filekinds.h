#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// Files of every kind a reader or a writer of settings files may meet at a path, made in a
// test's temporary folder: what stands there decides whether it may be read or replaced.
namespace FileKinds {

// Whether making the kind needs root (a device node).
inline bool needsRoot(const QString &kind)
{
    return kind == QLatin1String("character device") || kind == QLatin1String("/dev/null");
}

// Puts a file of the kind at path (in a folder of the test's own); empty on success, else why
// it could not be made. Kinds: "nothing", "regular file", "folder", "named pipe", "socket",
// "symbolic link loop", "link to nothing", "link to a regular file", "link to a named pipe",
// "character device" (a node like /dev/null, made with mknod: root only). "/dev/null" makes
// nothing: the caller uses /dev/null itself.
inline QString make(const QString &kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto failed = [](const char *what) {
        return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                            QString::fromLocal8Bit(std::strerror(errno)));
    };
    if (kind == QLatin1String("nothing") || kind == QLatin1String("/dev/null"))
        return QString();
    if (kind == QLatin1String("regular file")) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("earlier content") < 0)
            return QStringLiteral("cannot write ") + path;
        return QString();
    }
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path) ? QString() : QStringLiteral("cannot make ") + path;
    if (kind == QLatin1String("named pipe"))
        return ::mkfifo(name.constData(), 0600) == 0 ? QString() : failed("mkfifo");
    if (kind == QLatin1String("socket")) {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof(address.sun_path))
            return QStringLiteral("the path is too long for a socket");
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return failed("socket");
        // The socket's file stays in the folder after the descriptor is closed.
        const int rc = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
        const QString why = rc == 0 ? QString() : failed("bind");
        ::close(fd);
        return why;
    }
    if (kind == QLatin1String("symbolic link loop")) {
        // Two links that name each other.
        const QByteArray other = name + ".other";
        if (::symlink(other.constData(), name.constData()) != 0 ||
            ::symlink(name.constData(), other.constData()) != 0)
            return failed("symlink");
        return QString();
    }
    if (kind == QLatin1String("link to nothing"))
        return ::symlink(QByteArray(name + ".absent").constData(), name.constData()) == 0
                   ? QString()
                   : failed("symlink");
    if (kind == QLatin1String("link to a regular file") ||
        kind == QLatin1String("link to a named pipe")) {
        const QString target = path + QStringLiteral(".target");
        const QString why =
            make(kind == QLatin1String("link to a regular file") ? QStringLiteral("regular file")
                                                                 : QStringLiteral("named pipe"),
                 target);
        if (!why.isEmpty())
            return why;
        return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0
                   ? QString()
                   : failed("symlink");
    }
    if (kind == QLatin1String("character device")) {
        // The numbers of /dev/null: harmless should it ever be opened.
        return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0 ? QString()
                                                                             : failed("mknod");
    }
    return QStringLiteral("unknown kind ") + kind;
}

// The file type bits of what stands at path, not following a link (0 when nothing is there).
inline mode_t typeAt(const QString &path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

} // namespace FileKinds
