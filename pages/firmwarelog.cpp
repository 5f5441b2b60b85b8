/*
 * Appends one timestamped line per started firmware download to a file in a given folder, and
 * moves that file to a backup once it exceeds SizeLimit. The constructor creates the folder, opens
 * the file for appending and checks its size at once. record() counts its calls and checks the
 * size before every CheckInterval-th write. checkSize() closes the file, replaces the backup,
 * renames and reopens. Failures only log a warning.
 */
#include "firmwarelog.h"

#include "logcategory.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString FirmwareLog::defaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // With no application data location, a fixed folder under the home directory is used.
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/Rureruvud");
    return folder;
}

FirmwareLog::FirmwareLog(const QString &folder)
{
    QDir().mkpath(folder);
    m_file.setFileName(QDir(folder).filePath(FileName));
    open();
    checkSize();
}

QString FirmwareLog::backupName(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Examples: "log.txt" gives "log_backup.txt", "a.b.txt" gives "a.b_backup.txt", "log" gives
    // "log_backup".
    const QString backup = dot < 0 ? name + QStringLiteral("_backup")
                                   : name.left(dot) + QStringLiteral("_backup") + name.mid(dot);
    return info.dir().filePath(backup);
}

void FirmwareLog::open()
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        qCWarning(lcDefault) << "firmware log does not open:" << m_file.fileName();
}

void FirmwareLog::checkSize()
{
    if (QFileInfo(m_file.fileName()).size() <= SizeLimit)
        return;
    m_file.close();
    const QString backup = backupPath();
    // QFile::rename does not overwrite an existing file, so the old backup goes first.
    QFile::remove(backup);
    if (!QFile::rename(m_file.fileName(), backup)) {
        qCWarning(lcDefault) << "firmware log rotation failed:" << backup;
    }
    // Reopened even after a failed rename, so writing then continues into the oversized file.
    open();
}

void FirmwareLog::record(const QString &imagePath)
{
    ++m_counter;
    // The first check comes on the 200th call; the reset keeps recordCount() between 0 and 199.
    if (m_counter >= CheckInterval) {
        m_counter = 0;
        checkSize();
    }
    if (!m_file.isOpen())
        return;
    const QString line =
        QStringLiteral("[Usr] ") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) +
        QStringLiteral("startDownloadFw: ") + imagePath + QLatin1Char('\n');
    m_file.write(line.toUtf8());
    m_file.flush();
}
