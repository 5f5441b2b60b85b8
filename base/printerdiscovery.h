#pragma once

#include <QList>
#include <QObject>
#include <QString>

class DiscoveryBrowser;
class QThread;

// One printer found on the network.
struct DiscoveredPrinter
{
    QString name;    // the service's instance name, as the printer announces itself
    QString host;    // its mDNS host name ("printer.local")
    QString address; // IPv4 address, dotted
    int port = 0;    // TCP port of its raw print data (usually 9100)
};

// Finds printers on the local network that announce raw printing (DNS-SD service type
// "_pdl-datastream._tcp", the one that carries the port the configuration protocol runs on)
// through the desktop's own mDNS daemon, Avahi, over the system D-Bus. Nothing is sent to a
// printer: the daemon's multicast queries are all the traffic.
//
// Asynchronous: start() returns at once, results come as signals on the owner's thread. The
// Avahi client runs on a thread of its own, because its D-Bus calls wait for replies and a stuck
// daemon must never stall the GUI thread. Without the daemon or without D-Bus, discovery reports
// itself unavailable (a state, not an error) and, when only the daemon was missing, starts
// browsing by itself once the daemon appears.
class PrinterDiscovery : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *ServiceType = "_pdl-datastream._tcp";
    // stop() waits this long for the discovery thread; a thread stuck in a D-Bus call is left to
    // finish by itself, its results ignored.
    static constexpr int ShutdownWaitMs = 500;

    enum State {
        Stopped,     // not started, or stopped
        Starting,    // connecting to the daemon
        Browsing,    // the daemon browses; printers are reported as they come and go
        Unavailable, // no daemon or no D-Bus; see unavailableReason()
    };
    Q_ENUM(State)

    explicit PrinterDiscovery(QObject *parent = nullptr);
    ~PrinterDiscovery() override;

    State state() const { return m_state; }
    bool isActive() const { return m_state != Stopped; }
    // Why discovery is unavailable, in a few words; empty in any other state.
    QString unavailableReason() const { return m_reason; }
    // The printers found and not removed since, in the order found.
    QList<DiscoveredPrinter> printers() const { return m_printers; }

public slots:
    // Starts browsing; does nothing while active.
    void start();
    // Stops browsing and forgets what was found, without signals for the printers.
    void stop();

signals:
    void stateChanged(PrinterDiscovery::State state);
    void printerFound(const QString &name, const QString &host, const QString &address, int port);
    void printerRemoved(const QString &name, const QString &host, const QString &address, int port);
    void unavailable(const QString &reason);
    // The daemon has reported every printer it knew of when browsing began: a good moment to
    // stop waiting for a one-shot list.
    void settled();

private:
    void setState(State state, const QString &reason = QString());

    QThread *m_thread = nullptr;
    DiscoveryBrowser *m_browser = nullptr;
    // Raised by each start: results still queued from an earlier run are recognised and dropped.
    quint64 m_run = 0;
    State m_state = Stopped;
    QString m_reason;
    QList<DiscoveredPrinter> m_printers;
};
