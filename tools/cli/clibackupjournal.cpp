/*
 * Keeps backup versions in one journal from whichever thread hands them over. open() records the
 * owning thread; submit() keeps a version at once there, or else queues it under the mutex;
 * serve() on the owner drains the queue and marks each request done; wait() blocks until its
 * request is done. finish() lets serve() return once the queue is empty.
 */
#include "clibackupjournal.h"

#include <QThread>

bool CliBackupJournal::open(const QString &path)
{
    m_owner = QThread::currentThread();
    return m_journal.open(path, Journal::OpenMode::CreateIfMissing);
}

CliBackupJournal::Kept CliBackupJournal::keepHere(const Journal::PrinterIdentity &printer,
                                                  const Journal::Snapshot &values)
{
    // After any failure other than Locked or BadInput, each later version gets that same failed
    // result without touching the journal.
    if (m_broken)
        return m_brokenKept;
    Kept kept;
    kept.id = m_journal.recordBackup(printer, values, &kept.unchanged);
    if (kept.id > 0)
        return kept;
    const Journal::Error error = m_journal.lastError();
    kept.error = error.text;
    // What a printer sent that cannot be kept fails that printer alone; a journal held by
    // another program may be free for the next one.
    if (error.kind != Journal::ErrorKind::Locked && error.kind != Journal::ErrorKind::BadInput) {
        m_broken = true;
        m_brokenKept = kept;
    }
    return kept;
}

CliBackupJournal::Ticket CliBackupJournal::submit(const Journal::PrinterIdentity &printer,
                                                  const Journal::Snapshot &values)
{
    auto request = std::make_shared<Request>();
    request->printer = printer;
    request->values = values;
    // On the owning thread the version is written directly: queued, it would need a serve() that
    // this same thread would have to run.
    if (QThread::currentThread() == m_owner) {
        request->kept = keepHere(printer, values);
        request->done = true;
        return request;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(request);
    m_changed.notify_all();
    return request;
}

CliBackupJournal::Kept CliBackupJournal::wait(const Ticket &ticket)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The owning thread serves until every session has ended, this one included.
    m_changed.wait(lock, [&ticket] { return ticket->done; });
    return ticket->kept;
}

void CliBackupJournal::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_finished || !m_queue.empty(); });
        if (m_queue.empty())
            return; // finished, and nothing left
        const Ticket request = m_queue.front();
        m_queue.pop_front();
        // The write runs unlocked so other threads can queue meanwhile; done is set under the lock
        // because wait() reads it there.
        lock.unlock();
        const Kept kept = keepHere(request->printer, request->values);
        lock.lock();
        request->kept = kept;
        request->done = true;
        m_changed.notify_all();
    }
}

void CliBackupJournal::finish()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = true;
    m_changed.notify_all();
}
