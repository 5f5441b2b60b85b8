/*
 * Runs a SimulatedPrinter behind a pseudo-terminal. open() creates the master/slave pair and a
 * notifier on the master that calls takeInput(). takeInput() reads the host's bytes into m_pending
 * and feeds them through the ReplyQueue to the printer, and the queue writes the printer's replies
 * back through send(). In UsbMode the queue's gate, hostHasReadAll(), holds each reply until the
 * slave side is drained, so every reply stays a separate transfer. Reading stops while the queue
 * has no room and resumes on its sent signal. createUsbTree() must follow open(), since its
 * device-node link points at the slave path.
 */
#include "simptyport.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

SimPtyPort::SimPtyPort(std::shared_ptr<SimulatedPrinter> printer, Mode mode, QObject *parent)
    : QObject(parent), m_printer(std::move(printer)), m_mode(mode),
      m_replies([this](const QByteArray &bytes) { return send(bytes); })
{
    // Only USB needs one reply per transfer; on a serial stream replies may follow each other back
    // to back.
    if (m_mode == UsbMode)
        m_replies.setGate([this]() { return hostHasReadAll(); });
    m_downloadIdle.setSingleShot(true);
    m_downloadIdle.setInterval(DefaultDownloadIdleMs);
    // takeInput() restarts this single-shot timer on every pass during a download, so it fires
    // only after the interval passes with no input. channelClosed() then completes the download if
    // an image was captured.
    connect(&m_downloadIdle, &QTimer::timeout, this, [this]() { m_printer->channelClosed(); });
    // Queued: room may come back while the input is being taken.
    connect(&m_replies, &ReplyQueue::sent, this, &SimPtyPort::takeInput, Qt::QueuedConnection);
}

SimPtyPort::~SimPtyPort()
{
    close();
}

bool SimPtyPort::open(QString *error)
{
    // Reopening first tears down any previous pair, which also empties the reply queue and the
    // pending input.
    close();
    // The message is built from errno before close() runs, because the ::close calls in close()
    // may change errno.
    const auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                  QString::fromLocal8Bit(std::strerror(errno)));
        close();
        return false;
    };
    // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail("posix_openpt");
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail("grantpt/unlockpt");
    const char *name = ::ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        return fail("open slave");
    // Raw line: no echo, no translation, so the host sees exactly the printer's bytes.
    termios tio{};
    // If tcgetattr fails, the line keeps its default settings and open() still succeeds.
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimPtyPort::onReadable);
    // Called once per open() and not per host open, because the pseudo-terminal gives no sign of
    // the host opening or closing it.
    m_printer->channelOpened();
    return true;
}

void SimPtyPort::close()
{
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    m_notifier = nullptr;
    m_replies.clear();
    m_pending.clear();
    m_inputPaused = false;
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    // -1 marks the port as closed; takeInput() and send() check for it.
    m_slave = m_master = -1;
}

void SimPtyPort::onReadable()
{
    takeInput();
}

void SimPtyPort::takeInput()
{
    if (m_master < 0)
        return;
    const auto link = m_mode == UsbMode ? SimulatedPrinter::UsbLink : SimulatedPrinter::StreamLink;
    // Each pass either gives the printer what is left from the last read or reads a new chunk. The
    // loop ends when the queue is full or nothing more can be read.
    while (m_replies.hasRoom()) {
        if (m_pending.isEmpty()) {
            QByteArray chunk(ReadChunkSize, '\0');
            const ssize_t n = ::read(m_master, chunk.data(), size_t(chunk.size()));
            // 0 or -1 (EAGAIN once the master is drained) ends the loop; the notifier fires again
            // when new bytes arrive.
            if (n <= 0)
                break;
            chunk.truncate(int(n));
            m_pending = chunk;
        }
        // feed() returns how many bytes the printer took. The rest stays pending until room
        // returns: of 100 pending bytes with 40 taken, 60 wait.
        m_pending.remove(0, m_replies.feed(*m_printer, m_pending, link));
        // The printer keeps its line down until the next channelOpened(), which only open() calls
        // here.
        if (m_printer->lineDown()) {
            // A pseudo-terminal cannot be unplugged; the line stays dead until it is reopened.
            m_replies.clear();
        }
        if (m_printer->stats().downloadMode != SimulatedPrinter::NoDownload)
            m_downloadIdle.start();
    }
    // While the printer takes no input, nothing is read: the host's writes wait in the
    // pseudo-terminal, and once it is full, in the host. The notifier is off meanwhile, or it
    // would fire for ever on the unread bytes.
    m_inputPaused = !m_replies.hasRoom();
    if (m_notifier)
        m_notifier->setEnabled(!m_inputPaused);
}

// An EAGAIN or EINTR write returns 0, meaning nothing was written yet; any other failure returns
// -1.
qint64 SimPtyPort::send(const QByteArray &bytes)
{
    if (m_master < 0)
        return -1;
    const ssize_t n = ::write(m_master, bytes.constData(), size_t(bytes.size()));
    if (n < 0)
        return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
    // Each successful write starts a new transfer for the gate to judge: the timer restarts and
    // nothing has been seen waiting yet.
    m_sinceSend.start();
    m_seenQueued = false;
    return n;
}

bool SimPtyPort::hostHasReadAll()
{
    // Before the first write there is no transfer to wait for.
    if (!m_sinceSend.isValid())
        return true;
    int queued = 0;
    // If the slave cannot be queried, the gate opens rather than holding replies back for ever.
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &queued) != 0)
        return true;
    if (queued > 0) {
        m_seenQueued = true;
        return false;
    }
    // Empty: read by the host, or (right after the write) not arrived yet.
    return m_seenQueued || m_sinceSend.elapsed() >= UsbSettleMs;
}

// With node "lp0" the device folder is sys/devices/pci0000:00/usb1/1-lp0, and the interface below
// it is 1-lp0:1.0.
bool SimPtyPort::createUsbTree(const QString &dir, const QString &node, const QString &manufacturer,
                               const QString &model, const QString &serial, QString *error)
{
    const auto fail = [&](const QString &what) {
        if (error)
            *error = what;
        return false;
    };
    const QDir root(dir);
    // A USB device (with its serial number) and its printer interface below it.
    const QString deviceRel = QStringLiteral("sys/devices/pci0000:00/usb1/1-%1").arg(node);
    const QString interfaceRel = deviceRel + QStringLiteral("/1-%1:1.0").arg(node);
    const QString classRel = QStringLiteral("sys/class/usbmisc/") + node;
    if (!root.mkpath(interfaceRel) || !root.mkpath(classRel) ||
        !root.mkpath(QStringLiteral("dev/usb")))
        return fail(QStringLiteral("cannot create folders under %1").arg(dir));
    const auto writeFile = [&](const QString &rel, const QByteArray &text) {
        QFile f(root.filePath(rel));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    };
    const QByteArray deviceId = QStringLiteral("MFG:%1;MDL:%2;CMD:TSPL,ZPL;CLS:PRINTER;\n")
                                    .arg(manufacturer, model)
                                    .toUtf8();
    if (!writeFile(interfaceRel + QStringLiteral("/ieee1284_id"), deviceId) ||
        !writeFile(deviceRel + QStringLiteral("/serial"), serial.toUtf8() + '\n'))
        return fail(QStringLiteral("cannot write the device files under %1").arg(dir));
    const QString link = root.filePath(classRel + QStringLiteral("/device"));
    const QString nodeLink = root.filePath(QStringLiteral("dev/usb/") + node);
    // Old links are removed first because QFile::link does not replace an existing name, so a
    // repeated call can still succeed.
    QFile::remove(link);
    QFile::remove(nodeLink);
    // The node link points at m_slavePath, which is empty until open() has succeeded.
    if (!QFile::link(root.filePath(interfaceRel), link) || !QFile::link(m_slavePath, nodeLink))
        return fail(QStringLiteral("cannot create the links under %1").arg(dir));
    return true;
}
