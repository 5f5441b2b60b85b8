#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>

class AvahiQtPoll;

// The Avahi side of printer discovery. It lives on the discovery thread (PrinterDiscovery owns
// that thread): Avahi's client library makes its D-Bus calls with blocking waits, bounded only
// by D-Bus's own time-out, which must never stall the GUI thread.
//
// begin() connects to the mDNS daemon over the system bus and browses for one service type in
// the default domain; each service seen is resolved to its host name, IPv4 address and port.
// One service may be seen on several interfaces and over IPv4 and IPv6: it is reported once,
// when the first of these resolves, with that one's address, and reported removed when the last
// of them is gone.
class DiscoveryBrowser : public QObject
{
    Q_OBJECT

public:
    // How long to wait before connecting again after the daemon went away: the client then
    // waits for the daemon to return, and a daemon that keeps failing is not hammered.
    static constexpr int ReconnectDelayMs = 1000;

    explicit DiscoveryBrowser(const QString &serviceType, QObject *parent = nullptr);
    ~DiscoveryBrowser() override;

public slots:
    void begin();

signals:
    // Browsing runs (again): what the daemon finds is reported from now on.
    void browsing();
    // No daemon, no system bus, or the daemon failed: nothing can be found now. Printers
    // reported before are reported removed first.
    void unavailable(const QString &reason);
    void printerFound(const QString &name, const QString &host, const QString &address, int port);
    void printerRemoved(const QString &name, const QString &host, const QString &address, int port);
    // Every service the daemon knew of when browsing began has been reported (or failed to
    // resolve). Emitted once each time browsing starts.
    void settled();

private:
    struct Service
    {
        QString name;
        QString host;
        QString address;
        int port = 0;
        bool reported = false;
        QSet<QString> instances; // interface and protocol of each sighting
    };

    static void clientCallback(AvahiClient *client, AvahiClientState state, void *userdata);
    static void browseCallback(AvahiServiceBrowser *browser, AvahiIfIndex interface,
                               AvahiProtocol protocol, AvahiBrowserEvent event, const char *name,
                               const char *type, const char *domain, AvahiLookupResultFlags flags,
                               void *userdata);
    static void resolveCallback(AvahiServiceResolver *resolver, AvahiIfIndex interface,
                                AvahiProtocol protocol, AvahiResolverEvent event, const char *name,
                                const char *type, const char *domain, const char *hostName,
                                const AvahiAddress *address, uint16_t port, AvahiStringList *txt,
                                AvahiLookupResultFlags flags, void *userdata);

    void connectClient();
    void onClientState(AvahiClient *client, AvahiClientState state);
    void startBrowsing(AvahiClient *client);
    void onServiceNew(AvahiClient *client, AvahiIfIndex interface, AvahiProtocol protocol,
                      const char *name, const char *type, const char *domain);
    void onServiceRemoved(AvahiIfIndex interface, AvahiProtocol protocol, const char *name,
                          const char *domain);
    void onResolved(AvahiServiceResolver *resolver, AvahiResolverEvent event, const char *hostName,
                    const AvahiAddress *address, uint16_t port);
    void fail(const QString &reason, bool reconnect);
    void dropClient();
    void checkSettled();

    QByteArray m_serviceType;
    AvahiQtPoll *m_poll = nullptr;
    AvahiClient *m_client = nullptr;
    AvahiServiceBrowser *m_browser = nullptr;
    QHash<AvahiServiceResolver *, QString> m_resolvers; // resolver -> instance key
    QHash<QString, QString> m_instanceService;          // instance key -> service key
    QHash<QString, Service> m_services;                 // service key -> service
    bool m_allForNow = false;
    bool m_settled = false;
    bool m_failed = false; // unavailable until connected again: late call backs are ignored
};
