#include "printerdiscovery.h"

#include "discoverybrowser.h"
#include "logcategory.h"

#include <QSignalBlocker>
#include <QThread>

PrinterDiscovery::PrinterDiscovery(QObject *parent) : QObject(parent) {}

PrinterDiscovery::~PrinterDiscovery()
{
    // No signal from here: the receivers may be half destroyed (the widget that owns this).
    const QSignalBlocker silence(this);
    stop();
}

void PrinterDiscovery::start()
{
    if (isActive())
        return;
    const quint64 run = ++m_run;
    m_printers.clear();

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("PrinterDiscovery"));
    m_browser = new DiscoveryBrowser(QString::fromLatin1(ServiceType));
    m_browser->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_browser, &DiscoveryBrowser::begin);
    // The browser frees its Avahi objects on its own thread, as the thread ends.
    connect(m_thread, &QThread::finished, m_browser, &QObject::deleteLater);

    // Queued to this object's thread; each checks that it belongs to the current run.
    connect(m_browser, &DiscoveryBrowser::browsing, this, [this, run]() {
        if (run == m_run)
            setState(Browsing);
    });
    connect(m_browser, &DiscoveryBrowser::unavailable, this, [this, run](const QString &reason) {
        if (run != m_run)
            return;
        setState(Unavailable, reason);
        emit unavailable(reason);
    });
    connect(m_browser, &DiscoveryBrowser::settled, this, [this, run]() {
        if (run == m_run)
            emit settled();
    });
    connect(
        m_browser, &DiscoveryBrowser::printerFound, this,
        [this, run](const QString &name, const QString &host, const QString &address, int port) {
            if (run != m_run)
                return;
            m_printers.append(DiscoveredPrinter{name, host, address, port});
            emit printerFound(name, host, address, port);
        });
    connect(
        m_browser, &DiscoveryBrowser::printerRemoved, this,
        [this, run](const QString &name, const QString &host, const QString &address, int port) {
            if (run != m_run)
                return;
            for (int i = 0; i < m_printers.size(); ++i) {
                if (m_printers.at(i).name == name) {
                    m_printers.removeAt(i);
                    break;
                }
            }
            emit printerRemoved(name, host, address, port);
        });

    setState(Starting);
    m_thread->start();
}

void PrinterDiscovery::stop()
{
    if (!m_thread)
        return;
    ++m_run; // whatever the old run still sends is dropped
    QThread *thread = m_thread;
    m_thread = nullptr;
    m_browser = nullptr; // deleted on its thread as that ends
    // Connected before the thread can end, so that an abandoned thread is never missed.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
    if (thread->wait(ShutdownWaitMs))
        delete thread;
    else // stuck in a D-Bus call that only D-Bus's own time-out ends: it ends by itself
        qCWarning(lcDefault) << "discovery: the discovery thread is still busy; left to finish";
    m_printers.clear();
    setState(Stopped);
}

void PrinterDiscovery::setState(State state, const QString &reason)
{
    const bool changed = state != m_state || reason != m_reason;
    m_state = state;
    m_reason = state == Unavailable ? reason : QString();
    if (changed)
        emit stateChanged(state);
}
