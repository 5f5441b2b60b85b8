#pragma once

#include <QFile>
#include <QString>

// The firmware download log "log.txt": one line per firmware download the operator starts.
// It is kept below 4 MiB: when it has grown past the limit (checked on opening and on every
// 200th record), it becomes "log_backup.txt" (replacing an older backup) and a new, empty log
// begins. Failures lose the record silently; a download never depends on its log.
class FirmwareLog
{
public:
    static constexpr qint64 SizeLimit = 4194304;
    static constexpr int CheckInterval = 200;
    static inline const QString FileName = QStringLiteral("log.txt");

    // The log lives in the operator's application data folder (the working directory of an
    // installed program is often not writable, and may change from run to run).
    static QString defaultFolder();

    // Opens (creating the folder if needed) the log for appending and checks its size.
    explicit FirmwareLog(const QString &folder = defaultFolder());
    FirmwareLog(const FirmwareLog &) = delete;
    FirmwareLog &operator=(const FirmwareLog &) = delete;

    // Appends "[Usr] <local time> startDownloadFw: <image path>"; on every 200th record the size
    // is checked first.
    void record(const QString &imagePath);

    QString filePath() const { return m_file.fileName(); }
    QString backupPath() const { return backupName(filePath()); }
    int recordCount() const { return m_counter; }

    // "_backup" inserted before the last "." of the file's name (appended without one).
    static QString backupName(const QString &path);

private:
    void checkSize();
    void open();

    QFile m_file;
    int m_counter = 0;
};
