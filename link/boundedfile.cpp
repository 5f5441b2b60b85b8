#include "boundedfile.h"

#include "filekind.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace BoundedFile {

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString tooLarge(qint64 maxSize, const QString &kind)
{
    return QStringLiteral("the file is larger than %1, the most %2 may be")
        .arg(sizeText(maxSize), kind);
}

} // namespace

QString sizeText(qint64 bytes)
{
    if (bytes >= MiB && bytes % MiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / MiB);
    if (bytes >= KiB && bytes % KiB == 0)
        return QStringLiteral("%1 KiB").arg(bytes / KiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

bool check(const QString &path, qint64 maxSize, const QString &kind, qint64 *size, QString *error)
{
    // Symbolic links are followed: a link to a regular file is judged as that file, and a loop
    // of links is named as one rather than as a missing file.
    QString reason;
    const FileKind::Kind found = FileKind::of(path, &reason);
    if (found != FileKind::Kind::Regular) {
        setError(error, FileKind::describe(found, reason));
        return false;
    }
    const qint64 bytes = QFileInfo(path).size();
    if (bytes > maxSize) {
        setError(error, tooLarge(maxSize, kind));
        return false;
    }
    if (size)
        *size = bytes;
    return true;
}

bool read(const QString &path, qint64 maxSize, const QString &kind, QByteArray &bytes,
          QString *error)
{
    bytes.clear();
    if (!check(path, maxSize, kind, nullptr, error))
        return false;
    QFile file;
    qint64 size = 0;
#ifdef Q_OS_UNIX
    // Opened without blocking, so that a pipe put in the file's place since the check cannot
    // hold the caller; fstat() then judges what was really opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setError(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const FileKind::Kind opened = FileKind::ofDescriptor(fd);
    struct stat st = {};
    if (opened != FileKind::Kind::Regular || ::fstat(fd, &st) != 0) {
        ::close(fd);
        setError(error, FileKind::describe(opened));
        return false;
    }
    if (qint64(st.st_size) > maxSize) {
        ::close(fd);
        setError(error, tooLarge(maxSize, kind));
        return false;
    }
    size = qint64(st.st_size);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, file.errorString());
        return false;
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return false;
    }
    size = file.size();
    if (size > maxSize) {
        setError(error, tooLarge(maxSize, kind));
        return false;
    }
#endif
    // One byte more than the size, so that a file still growing is noticed.
    bytes = file.read(size + 1);
    if (bytes.size() != size) {
        const bool failed = file.error() != QFileDevice::NoError;
        setError(error, failed ? file.errorString()
                               : QStringLiteral("the file changed while it was read"));
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace BoundedFile
