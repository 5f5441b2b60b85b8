#pragma once

#include <QDate>
#include <QString>

// Where the window's file dialogs start and which name they suggest. Pure functions, so that
// the rules are tested without a dialog.
namespace FileChoice {

// The config.ini key that keeps the folder of the last settings file exported or imported.
inline const char LastFolderKey[] = "Files/lastFolder";

// `last` when it is still a folder; else the documents folder, else the home folder. A dialog
// never starts in a folder that no longer exists.
QString startFolder(const QString &last);

// "<model>_<serial>_<yyyy-MM-dd>.cfg" from the printer's facts, each part reduced to letters,
// digits, '.', '-' and '_' (a printer's text must not make a path) and left out when nothing
// plain remains; "settings_<date>.cfg" without either fact.
QString suggestedName(const QString &model, const QString &serial, const QDate &date);

} // namespace FileChoice
