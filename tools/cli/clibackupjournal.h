#pragma once

#include "journal.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class QThread;

// The journal a backup keeps its versions in, for one printer or a fleet of them. A Qt SQL
// connection belongs to the thread that opened it, and the printers of a fleet run on threads of
// a pool: their versions are handed to the thread that opened the journal and kept there one
// after the other, so that the journal sees one writer of this process however many printers are
// read at once (other programs writing to it meanwhile are waited for by its busy time-out).
class CliBackupJournal
{
public:
    // How a version was kept: its id (0 when it failed), whether the printer's last version
    // already held the same settings (no new version then), and the journal's error.
    struct Kept
    {
        qint64 id = 0;
        bool unchanged = false;
        QString error;
    };

    CliBackupJournal() = default;
    CliBackupJournal(const CliBackupJournal &) = delete;
    CliBackupJournal &operator=(const CliBackupJournal &) = delete;

    // Opens (and makes when missing) the journal on the calling thread, which then owns it.
    bool open(const QString &path);
    Journal::Error lastError() const { return m_journal.lastError(); }

    // A version handed over to be kept, and later how it was kept.
    struct Request;
    using Ticket = std::shared_ptr<Request>;

    // Hands over a version taken without a write (Journal::recordBackup). On the owning thread
    // it is kept at once; on another thread the owning thread's serve() keeps it, while the
    // caller goes on (a printer's session lets the printer go meanwhile).
    Ticket submit(const Journal::PrinterIdentity &printer, const Journal::Snapshot &values);
    // Waits until it has been kept.
    Kept wait(const Ticket &ticket);

    // The owning thread keeps what other threads hand it until finish() was called and nothing
    // is left. Each version is one bounded journal write, and finish() is called once every
    // printer's session has ended (each of which ends in bounded time).
    void serve();
    void finish();

    struct Request
    {
        Journal::PrinterIdentity printer;
        Journal::Snapshot values;
        Kept kept;
        bool done = false;
    };

private:
    Kept keepHere(const Journal::PrinterIdentity &printer, const Journal::Snapshot &values);

    Journal m_journal;
    QThread *m_owner = nullptr;
    // A journal that failed otherwise than by being held too long by another program is not
    // asked again: a damaged one is not made worse, a full one does not fail a hundred times.
    bool m_broken = false;
    Kept m_brokenKept;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Ticket> m_queue;
    bool m_finished = false;
};
