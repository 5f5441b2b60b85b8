// Hosts files come from the operator's disk and the Add field of the printers page from the
// keyboard: any bytes are refused with a line number or give hosts that a connection can use.

#include "hostsfile.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    return 0;
}

namespace {

bool usable(const QString &host, int port)
{
    return !host.isEmpty() && port >= 1 && port <= 65535;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QList<HostsFile::Host> hosts;
    QString error;
    const bool ok = HostsFile::parse(bytes, &hosts, &error);
    if (!ok && error.isEmpty())
        std::abort(); // a refusal always says why
    if (ok && (hosts.isEmpty() || hosts.size() > HostsFile::MaxHosts))
        std::abort();
    for (const HostsFile::Host &host : qAsConst(hosts)) {
        if (!usable(host.host, host.port) || host.line < 1)
            std::abort();
    }

    // One entry as typed into the Add field or given to --tcp.
    QString host;
    int port = 0;
    const QString text = QString::fromUtf8(bytes.left(256));
    if (HostsFile::parseHostPort(text, &host, &port)) {
        if (!usable(host, port))
            std::abort();
        // More than one colon outside brackets is never taken: the port would be a guess.
        const QString trimmed = text.trimmed();
        if (!trimmed.startsWith(QLatin1Char('[')) && trimmed.count(QLatin1Char(':')) > 1)
            std::abort();
        if (trimmed.endsWith(QLatin1Char(':')))
            std::abort(); // an empty port is never the default one
    }
    return 0;
}
