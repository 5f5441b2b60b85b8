/*
 * Wraps one Unix device node as a non-blocking descriptor and gives it writes and reads that each
 * end by a time-out, with poll(2) doing every wait. open() must come first: it closes any earlier
 * descriptor, and until it succeeds write() fails and read() returns nothing. write() reports a
 * failure through its result and lastError(); read() returns whatever bytes came, and records a
 * hang-up or device error in the gone flag that atEnd() reports. On other platforms open and write
 * fail and read returns nothing.
 */
#include "posixdevice.h"

#include <QDeadlineTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_UNIX
QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Remaining time for poll(), never negative.
int remainingMs(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(0, deadline.remainingTime()));
}
#endif
} // namespace

PosixDevice::~PosixDevice()
{
    close();
}

#ifdef Q_OS_UNIX

// The non-blocking open lets every later wait go through poll() with a deadline. O_NOCTTY keeps a
// terminal-like node from becoming the controlling terminal, and O_CLOEXEC keeps the descriptor
// out of child processes. A successful open clears the gone flag and the last error; a failed one
// leaves the descriptor at -1.
bool PosixDevice::open(const QString &path, Access access)
{
    close();
    m_path = path;
    const int mode = access == ReadWrite ? O_RDWR : O_WRONLY;
    const QByteArray native = path.toLocal8Bit();
    m_fd = ::open(native.constData(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        m_lastError = QStringLiteral("%1: %2").arg(path, errnoText(errno));
        return false;
    }
    m_gone = false;
    m_lastError.clear();
    return true;
}

void PosixDevice::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool PosixDevice::write(const QByteArray &data, int timeoutMs)
{
    if (m_fd < 0) {
        m_lastError = QStringLiteral("device not open");
        return false;
    }
    const char *p = data.constData();
    qint64 left = data.size();
    QDeadlineTimer deadline(qMax(0, timeoutMs));
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n > 0) {
            p += n;
            left -= n;
            // Progress restarts the time-out: a slow printer that keeps taking data is alive.
            deadline.setRemainingTime(qMax(0, timeoutMs));
            continue;
        }
        // A signal interrupted the call before any byte moved; retry at once.
        if (n < 0 && errno == EINTR)
            continue;
        // Only EAGAIN or EWOULDBLOCK mean the device is merely full for now; any other error ends
        // the write. A write of 0 bytes also falls through and waits for room.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            m_lastError = QStringLiteral("%1: %2").arg(m_path, errnoText(errno));
            return false;
        }
        if (deadline.hasExpired()) {
            m_lastError = QStringLiteral("%1: write timed out").arg(m_path);
            return false;
        }
        pollfd pfd{m_fd, POLLOUT, 0};
        // poll wakes when the device can take more or returns 0 at the deadline; the loop then
        // retries the write, and the expired-deadline check ends it.
        const int r = ::poll(&pfd, 1, remainingMs(deadline));
        if (r < 0 && errno != EINTR) {
            m_lastError = QStringLiteral("%1: %2").arg(m_path, errnoText(errno));
            return false;
        }
        // Error or hang-up flags without POLLOUT mean the device will take nothing more.
        if (r > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(pfd.revents & POLLOUT)) {
            m_lastError = QStringLiteral("%1: device gone").arg(m_path);
            return false;
        }
    }
    return true;
}

QByteArray PosixDevice::read(int maxBytes, int minBytes, int timeoutMs)
{
    QByteArray out;
    if (m_fd < 0 || maxBytes <= 0)
        return out;
    // minBytes is clamped into 1..maxBytes: minBytes 0 with maxBytes 64 still waits for one byte,
    // and minBytes 100 with maxBytes 64 returns once 64 have come.
    const int wanted = qBound(1, minBytes, maxBytes);
    QDeadlineTimer deadline(qMax(0, timeoutMs));
    QByteArray chunk(maxBytes, '\0');
    for (;;) {
        // Each call asks only for the room left, so out never grows past maxBytes.
        const ssize_t n = ::read(m_fd, chunk.data(), size_t(maxBytes - out.size()));
        if (n > 0) {
            out.append(chunk.constData(), int(n));
            if (out.size() >= wanted)
                return out;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // End of file or a device error: nothing more will come on this descriptor. Stop
            // instead of spinning on empty successes.
            // A device error means the device is gone; a read of 0 bytes alone does not: a
            // printer-class device may deliver an empty transfer.
            if (n < 0) {
                m_lastError = QStringLiteral("%1: %2").arg(m_path, errnoText(errno));
                m_gone = true;
            }
            return out;
        }
        // No data yet: give up at the deadline with what has come, otherwise wait in poll.
        if (deadline.hasExpired())
            return out;
        pollfd pfd{m_fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, remainingMs(deadline));
        // A poll time-out returns the partial reply and leaves lastError as it was.
        if (r == 0)
            return out;
        if (r < 0 && errno != EINTR) {
            m_lastError = QStringLiteral("%1: %2").arg(m_path, errnoText(errno));
            return out;
        }
        // POLLHUP or POLLERR without POLLIN: the device will deliver nothing more.
        if (r > 0 && !(pfd.revents & POLLIN)) {
            m_gone = true; // hang-up or error without data
            return out;
        }
    }
}

#else

bool PosixDevice::open(const QString &path, Access)
{
    m_path = path;
    m_lastError = QStringLiteral("%1: device nodes are not supported on this platform").arg(path);
    return false;
}

void PosixDevice::close() {}

bool PosixDevice::write(const QByteArray &, int)
{
    return false;
}

QByteArray PosixDevice::read(int, int, int)
{
    return {};
}

#endif
