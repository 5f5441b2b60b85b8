#include "filechoice.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

// A printer's facts are outside input: only a short, plain part of them goes into a name.
constexpr int MaxPartLength = 40;

QString safePart(const QString &text)
{
    QString part;
    for (const QChar c : text.trimmed()) {
        if (part.size() >= MaxPartLength)
            break;
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.');
        part += plain ? c : QLatin1Char('_');
    }
    // No part may begin with a dot (a hidden file, or "..").
    while (part.startsWith(QLatin1Char('.')))
        part.remove(0, 1);
    // A fact with nothing plain in it (all punctuation, or another script) adds nothing.
    for (const QChar c : part) {
        if (c.isLetterOrNumber())
            return part;
    }
    return QString();
}

} // namespace

QString FileChoice::startFolder(const QString &last)
{
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString FileChoice::suggestedName(const QString &model, const QString &serial, const QDate &date)
{
    QStringList parts;
    for (const QString &fact : {model, serial}) {
        const QString part = safePart(fact);
        if (!part.isEmpty())
            parts << part;
    }
    if (parts.isEmpty())
        parts << QStringLiteral("settings");
    parts << date.toString(Qt::ISODate);
    return parts.join(QLatin1Char('_')) + QStringLiteral(".cfg");
}
