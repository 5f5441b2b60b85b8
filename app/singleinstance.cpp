/*
 * Keeps one running copy by creating a one-byte shared segment, after clearing any Unix leftover.
 */
#include "singleinstance.h"

#include "logcategory.h"

SingleInstanceGuard::SingleInstanceGuard(const QString &key) : m_memory(key) {}

bool SingleInstanceGuard::tryAcquire()
{
    // Calling this again once the segment is held succeeds.
    if (m_memory.isAttached())
        return true;
#ifdef Q_OS_UNIX
    {
        QSharedMemory leftover(m_memory.key());
        if (leftover.attach())
            leftover.detach();
    }
#endif
    if (m_memory.create(1, QSharedMemory::ReadWrite))
        return true;
    qCDebug(lcDefault) << "single instance:" << m_memory.errorString();
    return false;
}
