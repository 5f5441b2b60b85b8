#include "discoverybrowser.h"

#include "avahiqtpoll.h"
#include "logcategory.h"

#include <QTimer>

#include <avahi-common/address.h>
#include <avahi-common/error.h>

namespace {

// Keys of the tables below. A NUL cannot occur in a C string, so it separates the parts
// unambiguously whatever a service's name holds.
QString serviceKey(const char *name, const char *domain)
{
    return QString::fromUtf8(domain) + QChar(0) + QString::fromUtf8(name);
}

QString instanceKey(const QString &service, AvahiIfIndex interface, AvahiProtocol protocol)
{
    return service + QChar(0) + QString::number(interface) + QLatin1Char(':') +
           QString::number(protocol);
}

// The errors an operator meets (no daemon, no bus, a daemon that went away) in words that can
// be translated; Avahi's own English text for the rest.
QString avahiError(int error)
{
    switch (error) {
    case AVAHI_ERR_NO_DAEMON:
        return DiscoveryBrowser::tr("the daemon is not running");
    case AVAHI_ERR_DBUS_ERROR:
        return DiscoveryBrowser::tr("the message bus reported an error");
    case AVAHI_ERR_DISCONNECTED:
        return DiscoveryBrowser::tr("the daemon closed the connection");
    case AVAHI_ERR_TIMEOUT:
        return DiscoveryBrowser::tr("no answer in time");
    case AVAHI_ERR_ACCESS_DENIED:
    case AVAHI_ERR_NOT_PERMITTED:
        return DiscoveryBrowser::tr("access denied");
    case AVAHI_ERR_NO_MEMORY:
        return DiscoveryBrowser::tr("out of memory");
    default:
        return QString::fromUtf8(avahi_strerror(error));
    }
}

} // namespace

DiscoveryBrowser::DiscoveryBrowser(const QString &serviceType, QObject *parent)
    : QObject(parent), m_serviceType(serviceType.toUtf8())
{
}

DiscoveryBrowser::~DiscoveryBrowser()
{
    // The client frees its browser and resolvers; the poll (a child) goes after it.
    dropClient();
}

void DiscoveryBrowser::begin()
{
    if (!m_poll)
        m_poll = new AvahiQtPoll(this);
    connectClient();
}

void DiscoveryBrowser::connectClient()
{
    if (m_client)
        return;
    m_failed = false;
    // NO_FAIL: without a daemon the client waits for one (state CONNECTING) instead of failing,
    // so that a daemon started later is used without a restart. It still fails at once when the
    // system bus itself cannot be reached.
    int error = AVAHI_OK;
    AvahiClient *client =
        avahi_client_new(m_poll->api(), AVAHI_CLIENT_NO_FAIL, &clientCallback, this, &error);
    if (!client) {
        m_browser = nullptr; // freed with the client, if the call back had made one
        fail(tr("the system message bus (D-Bus) cannot be reached: %1").arg(avahiError(error)),
             false);
        return;
    }
    m_client = client;
}

void DiscoveryBrowser::clientCallback(AvahiClient *client, AvahiClientState state, void *userdata)
{
    // Also called from within avahi_client_new(), before m_client is set: use the argument.
    static_cast<DiscoveryBrowser *>(userdata)->onClientState(client, state);
}

void DiscoveryBrowser::onClientState(AvahiClient *client, AvahiClientState state)
{
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        if (!m_browser && !m_failed)
            startBrowsing(client);
        break;
    case AVAHI_CLIENT_CONNECTING:
        emit unavailable(tr("the mDNS daemon (avahi-daemon) is not running"));
        break;
    case AVAHI_CLIENT_FAILURE: {
        // The daemon went away (or restarted): connect again and wait for it.
        const int error = avahi_client_errno(client);
        fail(tr("the mDNS daemon stopped answering: %1").arg(avahiError(error)),
             error == AVAHI_ERR_DISCONNECTED);
        break;
    }
    case AVAHI_CLIENT_S_REGISTERING:
    case AVAHI_CLIENT_S_COLLISION:
        // The daemon is choosing its own host name; browsing goes on meanwhile.
        break;
    }
}

void DiscoveryBrowser::startBrowsing(AvahiClient *client)
{
    m_allForNow = false;
    m_settled = false;
    // Every interface and both IP versions, in the daemon's default domain ("local").
    m_browser = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                          m_serviceType.constData(), nullptr, AvahiLookupFlags(0),
                                          &browseCallback, this);
    if (!m_browser) {
        fail(tr("the mDNS daemon cannot browse: %1").arg(avahiError(avahi_client_errno(client))),
             false);
        return;
    }
    qCDebug(lcDefault) << "discovery: browsing for" << m_serviceType;
    emit browsing();
}

void DiscoveryBrowser::browseCallback(AvahiServiceBrowser *browser, AvahiIfIndex interface,
                                      AvahiProtocol protocol, AvahiBrowserEvent event,
                                      const char *name, const char *type, const char *domain,
                                      AvahiLookupResultFlags flags, void *userdata)
{
    Q_UNUSED(flags)
    auto *self = static_cast<DiscoveryBrowser *>(userdata);
    if (self->m_failed)
        return;
    switch (event) {
    case AVAHI_BROWSER_NEW:
        self->onServiceNew(avahi_service_browser_get_client(browser), interface, protocol, name,
                           type, domain);
        break;
    case AVAHI_BROWSER_REMOVE:
        self->onServiceRemoved(interface, protocol, name, domain);
        break;
    case AVAHI_BROWSER_ALL_FOR_NOW:
        self->m_allForNow = true;
        self->checkSettled();
        break;
    case AVAHI_BROWSER_CACHE_EXHAUSTED:
        break;
    case AVAHI_BROWSER_FAILURE:
        self->fail(
            tr("browsing failed: %1")
                .arg(avahiError(avahi_client_errno(avahi_service_browser_get_client(browser)))),
            false);
        break;
    }
}

void DiscoveryBrowser::onServiceNew(AvahiClient *client, AvahiIfIndex interface,
                                    AvahiProtocol protocol, const char *name, const char *type,
                                    const char *domain)
{
    const QString service = serviceKey(name, domain);
    const QString instance = instanceKey(service, interface, protocol);
    Service &entry = m_services[service];
    if (entry.instances.contains(instance))
        return;
    entry.name = QString::fromUtf8(name);
    entry.instances.insert(instance);
    m_instanceService.insert(instance, service);

    // The address is asked for as IPv4 whatever protocol the service was seen on: the network
    // page and the TCP transport take a dotted IPv4 address. A printer with IPv6 only fails to
    // resolve and is left out. TXT records are not needed.
    AvahiServiceResolver *resolver =
        avahi_service_resolver_new(client, interface, protocol, name, type, domain,
                                   AVAHI_PROTO_INET, AVAHI_LOOKUP_NO_TXT, &resolveCallback, this);
    if (!resolver) {
        qCDebug(lcDefault) << "discovery: cannot resolve" << entry.name << ":"
                           << avahiError(avahi_client_errno(client));
        return;
    }
    m_resolvers.insert(resolver, instance);
}

void DiscoveryBrowser::onServiceRemoved(AvahiIfIndex interface, AvahiProtocol protocol,
                                        const char *name, const char *domain)
{
    const QString service = serviceKey(name, domain);
    const QString instance = instanceKey(service, interface, protocol);
    if (!m_instanceService.remove(instance))
        return;
    for (auto it = m_resolvers.begin(); it != m_resolvers.end(); ++it) {
        if (it.value() == instance) {
            avahi_service_resolver_free(it.key());
            m_resolvers.erase(it);
            break;
        }
    }
    auto found = m_services.find(service);
    if (found == m_services.end())
        return;
    found->instances.remove(instance);
    if (found->instances.isEmpty()) {
        const Service gone = found.value();
        m_services.erase(found);
        if (gone.reported) {
            qCDebug(lcDefault) << "discovery: removed" << gone.name;
            emit printerRemoved(gone.name, gone.host, gone.address, gone.port);
        }
    }
    checkSettled();
}

void DiscoveryBrowser::resolveCallback(AvahiServiceResolver *resolver, AvahiIfIndex interface,
                                       AvahiProtocol protocol, AvahiResolverEvent event,
                                       const char *name, const char *type, const char *domain,
                                       const char *hostName, const AvahiAddress *address,
                                       uint16_t port, AvahiStringList *txt,
                                       AvahiLookupResultFlags flags, void *userdata)
{
    Q_UNUSED(interface)
    Q_UNUSED(protocol)
    Q_UNUSED(name)
    Q_UNUSED(type)
    Q_UNUSED(domain)
    Q_UNUSED(txt)
    Q_UNUSED(flags)
    static_cast<DiscoveryBrowser *>(userdata)->onResolved(resolver, event, hostName, address, port);
}

void DiscoveryBrowser::onResolved(AvahiServiceResolver *resolver, AvahiResolverEvent event,
                                  const char *hostName, const AvahiAddress *address, uint16_t port)
{
    const QString instance = m_resolvers.take(resolver);
    QString host;
    QString text;
    if (event == AVAHI_RESOLVER_FOUND) {
        char buffer[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(buffer, sizeof buffer, address);
        host = QString::fromUtf8(hostName);
        text = QString::fromLatin1(buffer);
    }
    // One answer is enough: a resolver left running would keep asking the network.
    avahi_service_resolver_free(resolver);
    if (instance.isEmpty() || m_failed)
        return;

    const auto found = m_services.find(m_instanceService.value(instance));
    if (event != AVAHI_RESOLVER_FOUND) {
        qCDebug(lcDefault) << "discovery: no address for"
                           << (found != m_services.end() ? found->name : QString());
    } else if (found != m_services.end() && !found->reported) {
        // The first sighting that resolves names the printer; the others are the same printer
        // seen on another interface or IP version.
        found->host = host;
        found->address = text;
        found->port = port;
        found->reported = true;
        qCDebug(lcDefault) << "discovery: found" << found->name << found->host << found->address
                           << found->port;
        emit printerFound(found->name, found->host, found->address, found->port);
    }
    checkSettled();
}

void DiscoveryBrowser::fail(const QString &reason, bool reconnect)
{
    qCDebug(lcDefault) << "discovery: unavailable:" << reason;
    m_failed = true;
    // What was found can no longer be kept up to date.
    for (const Service &service : std::as_const(m_services)) {
        if (service.reported)
            emit printerRemoved(service.name, service.host, service.address, service.port);
    }
    m_services.clear();
    m_instanceService.clear();
    emit unavailable(reason);
    // Not freed here: this may run inside the client's own call back, and the client must not
    // be freed under its feet.
    QTimer::singleShot(0, this, [this, reconnect]() {
        dropClient();
        if (reconnect)
            QTimer::singleShot(ReconnectDelayMs, this, &DiscoveryBrowser::connectClient);
    });
}

void DiscoveryBrowser::dropClient()
{
    if (m_client) {
        avahi_client_free(m_client);
        m_client = nullptr;
    }
    m_browser = nullptr;
    m_resolvers.clear();
    m_instanceService.clear();
    m_services.clear();
    m_allForNow = false;
}

void DiscoveryBrowser::checkSettled()
{
    if (m_settled || !m_allForNow || !m_resolvers.isEmpty())
        return;
    m_settled = true;
    emit settled();
}
