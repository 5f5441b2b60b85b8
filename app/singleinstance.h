#pragma once

#include <QSharedMemory>
#include <QString>

// Refuses a second copy of the program: the first copy holds a one-byte shared-memory segment
// under a fixed key for its whole life.
//
// On Linux a System V segment outlives a crashed process, so before creating it the guard
// attaches to any segment left under the key and detaches again: a segment that no live copy is
// attached to is destroyed by that, while a live copy's segment stays. A crashed copy therefore
// never blocks the next start.
class SingleInstanceGuard
{
public:
    static constexpr const char *DefaultKey = "Dozova_Rureruvud_Pro";

    explicit SingleInstanceGuard(const QString &key = QString::fromLatin1(DefaultKey));

    // True when this process is now the only copy; false when another copy runs.
    bool tryAcquire();
    bool isHeld() const { return m_memory.isAttached(); }

private:
    QSharedMemory m_memory;
};
