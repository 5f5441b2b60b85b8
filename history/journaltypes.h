#pragma once

#include <QString>

// The plain values of the history journal that its helpers share without the journal itself:
// what a failure was, and what a printer reported. Journal names them as its own
// (Journal::Error, Journal::Snapshot).

enum class JournalErrorKind {
    None,
    NoDriver, // Qt's SQLite driver is not installed
    Unusable, // the file or its folder cannot be opened or created
    Damaged,  // not a database, or a damaged one
    Foreign,  // a database, but not a journal
    Newer,    // a journal of a later schema than this program knows
    Locked,   // another program held it longer than the busy time-out
    Full,     // the disk (or the file's size limit) is full
    NotFound, // no such version, or an entry without settings where they are asked for
    BadInput, // what was to be kept is not what a printer sends (not JSON, too large)
    Failed,   // any other failure of SQLite
};
struct JournalError
{
    JournalErrorKind kind = JournalErrorKind::None;
    QString text; // the operator's words, with SQLite's own reason after them when known
};

// What the printer reported, exactly as read: its values reply (the JSON array of key, val,
// dflt, showOption) and its menu template (may be empty when it was not read).
struct JournalSnapshot
{
    QString valuesReply;
    QString templateText;
};
