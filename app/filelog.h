#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// The message handler that writes the program's log to the operator's own log folder: one file
// a day ("yyyy-MM-dd.txt"), each line "hh:mm:ss: " with the level and the message, flushed at
// once so that a log can be sent to support while the program runs. Files older than a few
// weeks are removed when the handler is installed. Warnings and worse also reach the previous
// handler (the terminal); information and debug lines only when the operator asks (--verbose),
// so that a terminal shows what needs attention and the file keeps the whole story.
namespace FileLog {

constexpr int DefaultKeepDays = 28;

// <the user's application data folder>/Log
QString defaultFolder();

// Installs the handler; returns false (and installs nothing) when the folder cannot be made.
bool install(const QString &folder = defaultFolder(), int keepDays = DefaultKeepDays);
void uninstall();

// Whether information and debug lines also go to the terminal (off until set).
void setTerminalVerbose(bool verbose);
// Whether a message of this level goes to the terminal.
bool reachesTerminal(QtMsgType type, bool verbose);

// Removes the day files of the folder that are older than keepDays before today; returns how
// many were removed. Only files named like a day file are touched.
int prune(const QString &folder, int keepDays, const QDate &today);

// The line written for one message (without the line end).
QString formatLine(QtMsgType type, const QString &message, const QTime &time);
QString dayFileName(const QDate &date);

} // namespace FileLog
