/*
 * Sends every Qt message to a per-day file in one folder, and passes terminal-bound ones to the
 * handler that was there before. install makes the folder, prunes old day files, sets g_folder and
 * chains the handler. handler opens, appends to and closes the day's file for each message under
 * the mutex. uninstall puts the previous handler back. An empty g_folder means not installed.
 */
#include "filelog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTime>

#include <atomic>

namespace FileLog {

namespace {

// Serialises the file appends and the changes to g_folder made by install and uninstall.
QMutex g_mutex;
QString g_folder;
// The handler found at install time, called for terminal-bound messages; null after uninstall.
QtMessageHandler g_previous = nullptr;
// Read by every logging thread, outside the file's lock.
std::atomic<bool> g_terminalVerbose{false};

QString levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug:");
    case QtWarningMsg:
        return QStringLiteral("Warning:");
    case QtCriticalMsg:
        return QStringLiteral("Critical:");
    case QtFatalMsg:
        return QStringLiteral("Fatal:");
    // QtInfoMsg lands here, so an information line carries no level word.
    default:
        return QString();
    }
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // One writer at a time: the worker threads log too.
        QMutexLocker lock(&g_mutex);
        if (!g_folder.isEmpty()) {
            // The date is taken for each message, so a run across midnight moves to the next day's
            // file without any rollover step.
            QFile file(g_folder + QLatin1Char('/') + dayFileName(QDate::currentDate()));
            if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
                file.write(formatLine(type, message, QTime::currentTime()).toUtf8());
                file.write("\r\n");
                file.close();
            }
        }
    }
    if (g_previous && reachesTerminal(type, g_terminalVerbose))
        g_previous(type, context, message);
}

} // namespace

QString defaultFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share/Rureruvud");
    return base + QStringLiteral("/Log");
}

QString dayFileName(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
}

QString formatLine(QtMsgType type, const QString &message, const QTime &time)
{
    const QString level = levelWord(type);
    // For example, a warning "x" at 09:05:03 gives "09:05:03: Warning: x", and an information
    // message gives "09:05:03: x".
    return QStringLiteral("%1: %2%3")
        .arg(time.toString(QStringLiteral("hh:mm:ss")),
             level.isEmpty() ? QString() : level + QLatin1Char(' '), message);
}

int prune(const QString &folder, int keepDays, const QDate &today)
{
    static const QRegularExpression dayFile(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})\\.txt$"));
    int removed = 0;
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString &name : files) {
        const QRegularExpressionMatch m = dayFile.match(name);
        if (!m.hasMatch())
            continue;
        const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        // daysTo counts whole days, so with keepDays 28 a file 29 days old is removed and one 28
        // days old is kept. A name that matches the pattern but is no calendar day (month 13)
        // gives an invalid date and stays.
        if (date.isValid() && date.daysTo(today) > keepDays && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

bool reachesTerminal(QtMsgType type, bool verbose)
{
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        return verbose;
    default:
        return true;
    }
}

void setTerminalVerbose(bool verbose)
{
    g_terminalVerbose = verbose;
}

bool install(const QString &folder, int keepDays)
{
    if (!QDir().mkpath(folder))
        return false;
    prune(folder, keepDays, QDate::currentDate());
    QMutexLocker lock(&g_mutex);
    g_folder = folder;
    QtMessageHandler previous = qInstallMessageHandler(handler);
    // Without this check, installing twice would make g_previous the handler itself, and every
    // forwarded message would recurse.
    if (previous != handler)
        g_previous = previous;
    return true;
}

void uninstall()
{
    QMutexLocker lock(&g_mutex);
    // Without an install, this leaves the current message handler alone.
    if (g_folder.isEmpty())
        return;
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    g_folder.clear();
}

} // namespace FileLog
