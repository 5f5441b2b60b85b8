#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSettings;

// The program's own settings: the INI file "config.ini" next to the program (port choices, the
// mode, which port kinds are offered, the about texts).
//
// Where the program's folder cannot be written (an installed program), the shipped config.ini
// still supplies the defaults, and the operator's changes go to a per-user config.ini in the
// user's configuration folder, which is read first. So settings are kept between runs either
// way, and an update of the shipped file never overwrites what the operator chose.
//
// An installed program (<prefix>/bin) has no config.ini beside it: the shipped file is
// <prefix>/share/rureruvud/config.ini, and it is never written, not even by root, so that the
// operator's choices always live in the user's configuration folder.
class ConfigFile : public QObject
{
    Q_OBJECT
public:
    explicit ConfigFile(QObject *parent = nullptr);
    // Explicit files, for tests and tools. An empty userPath means "write to programPath".
    ConfigFile(const QString &programPath, const QString &userPath, QObject *parent = nullptr);
    ~ConfigFile() override;

    void setValue(QString group, QString key, QString value);
    // The value of "group/key", or a single space when the key is missing.
    QString getValue(QString key) const;
    // getValue as an integer; a missing key or text that is not a number gives 0.
    int getIntValue(QString key) const;

    QString programFilePath() const;
    // The file that setValue writes to.
    QString writableFilePath() const;

    static QString defaultProgramFilePath();
    // The shipped config.ini for a program in programDir: beside it when there is one there,
    // else the installed layout's <prefix>/share/rureruvud/config.ini when that exists (then
    // *installed is set), else beside it.
    static QString shippedFilePath(const QString &programDir, bool *installed = nullptr);
    static QString defaultUserFilePath();

private:
    void open(const QString &programPath, const QString &userPath);

    std::unique_ptr<QSettings> m_program;
    std::unique_ptr<QSettings> m_user; // null when the program's file itself is writable
};
