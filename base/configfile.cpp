/*
 * Reads and writes settings through QSettings over a program INI and an optional user INI. When a
 * user file exists, writes go to it and reads look there first, falling back to the program file;
 * a missing key yields a single space. The default constructor picks the files itself. A program
 * file beside the binary that is writable gives no user file. An installed or read-only one sends
 * writes to the per-user file.
 */
#include "configfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

namespace {

const QString MissingValue = QStringLiteral(" ");

std::unique_ptr<QSettings> openIni(const QString &path)
{
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 always reads INI files as UTF-8; Qt 5 needs the codec set so that non-ASCII texts
    // survive.
    settings->setIniCodec("UTF-8");
#endif
    return settings;
}

bool canWrite(const QString &path)
{
    const QFileInfo file(path);
    // An existing file decides by its own writability; a new one needs an existing, writable
    // folder.
    if (file.exists())
        return file.isWritable();
    const QFileInfo dir(file.absolutePath());
    return dir.exists() && dir.isWritable();
}

// The INI format reads an unquoted text with commas as a list; a hand-written about text such as
// "Copyright 2020, Acme" is still one text. (Values written by setValue are quoted and come back
// as they were.)
QString valueText(const QVariant &value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

ConfigFile::ConfigFile(QObject *parent) : QObject(parent)
{
    bool installed = false;
    const QString program = shippedFilePath(QCoreApplication::applicationDirPath(), &installed);
    // Example: with the shared copy found, installed is true and the user path is used even when
    // root could write it. With a writable config.ini beside the program, the user path is empty
    // and writes go to the program file.
    open(program, !installed && canWrite(program) ? QString() : defaultUserFilePath());
}

ConfigFile::ConfigFile(const QString &programPath, const QString &userPath, QObject *parent)
    : QObject(parent)
{
    open(programPath, userPath);
}

ConfigFile::~ConfigFile() = default;

void ConfigFile::open(const QString &programPath, const QString &userPath)
{
    m_program = openIni(programPath);
    if (!userPath.isEmpty()) {
        // The folder is created so that the first sync can create the user file.
        QDir().mkpath(QFileInfo(userPath).absolutePath());
        m_user = openIni(userPath);
    }
}

QString ConfigFile::defaultProgramFilePath()
{
    return shippedFilePath(QCoreApplication::applicationDirPath());
}

QString ConfigFile::shippedFilePath(const QString &programDir, bool *installed)
{
    const QString beside = programDir + QStringLiteral("/config.ini");
    const QString shared =
        QDir::cleanPath(programDir + QStringLiteral("/../share/rureruvud/config.ini"));
    // A config.ini beside the program wins even when the shared one also exists.
    const bool inShare = !QFileInfo::exists(beside) && QFileInfo::exists(shared);
    if (installed)
        *installed = inShare;
    return inShare ? shared : beside;
}

QString ConfigFile::defaultUserFilePath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The home-folder fallback is used when Qt reports no configuration location.
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config/Rureruvud");
    return dir + QStringLiteral("/config.ini");
}

QString ConfigFile::programFilePath() const
{
    return m_program->fileName();
}

QString ConfigFile::writableFilePath() const
{
    return m_user ? m_user->fileName() : m_program->fileName();
}

void ConfigFile::setValue(QString group, QString key, QString value)
{
    QSettings *target = m_user ? m_user.get() : m_program.get();
    target->beginGroup(group);
    target->setValue(key, value);
    target->endGroup();
    // Syncing at once puts the value on disk for other instances and processes.
    target->sync();
}

QString ConfigFile::getValue(QString key) const
{
    if (m_user) {
        // Syncing re-reads the file so that changes written elsewhere are seen.
        m_user->sync();
        // The contains check lets a key absent from the user file fall through to the program
        // file.
        if (m_user->contains(key))
            return valueText(m_user->value(key, MissingValue));
    }
    return valueText(m_program->value(key, MissingValue));
}

int ConfigFile::getIntValue(QString key) const
{
    // The missing-value space trims to empty and gives 0, as does any non-numeric text.
    return getValue(key).trimmed().toInt();
}
