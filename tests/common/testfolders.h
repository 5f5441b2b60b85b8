#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// A test's own folders: the user's folders its programs write to, and the files it gives them.

// The user's data and configuration folders (XDG_DATA_HOME: where the window and rureruvud-cli
// keep their log and the history journal; XDG_CONFIG_HOME: what Qt's file dialog remembers)
// pointed at temporary folders of the test's own while this lives, for the test and for every
// program it starts. A test then never writes to the tester's own journal or settings, whether
// CTest or a person runs it. A member of the test's class: it is made before the first test
// function runs.
class TemporaryUserFolders
{
public:
    TemporaryUserFolders()
    {
        // Without folders of its own the test would write to the tester's: it stops here.
        if (!m_dir.isValid())
            qFatal("no temporary folder for the user's folders: %s",
                   qPrintable(m_dir.errorString()));
        for (Variable &variable : m_variables) {
            variable.had = qEnvironmentVariableIsSet(variable.name);
            variable.before = qgetenv(variable.name);
            const QString folder = m_dir.filePath(QLatin1String(variable.folder));
            QDir().mkpath(folder);
            qputenv(variable.name, QFile::encodeName(folder));
        }
    }
    ~TemporaryUserFolders()
    {
        for (const Variable &variable : m_variables) {
            if (variable.had)
                qputenv(variable.name, variable.before);
            else
                qunsetenv(variable.name);
        }
    }
    TemporaryUserFolders(const TemporaryUserFolders &) = delete;
    TemporaryUserFolders &operator=(const TemporaryUserFolders &) = delete;

    // The data folder (the user's journal is Journal::defaultPath() in it).
    QString dataHome() const { return m_dir.filePath(QStringLiteral("data")); }

private:
    struct Variable
    {
        const char *name;
        const char *folder;
        bool had = false;
        QByteArray before;
    };
    QTemporaryDir m_dir;
    Variable m_variables[2] = {{"XDG_DATA_HOME", "data", false, {}},
                               {"XDG_CONFIG_HOME", "config", false, {}}};
};

// Writes `content` to the file `name` in a test's temporary folder; its path, or empty when it
// cannot be written.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}
