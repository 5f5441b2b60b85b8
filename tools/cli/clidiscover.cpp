#include "clidiscover.h"

#include "clisession.h"
#include "printerdiscovery.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>

int CliDiscover::run(int timeoutMs)
{
    PrinterDiscovery discovery;
    QEventLoop loop;
    QString unavailableReason;
    // Done when the daemon has told all it knew at the start, when discovery turns out to be
    // unavailable (waiting longer would not help), or at the time-out, whichever comes first.
    QObject::connect(&discovery, &PrinterDiscovery::settled, &loop, &QEventLoop::quit);
    QObject::connect(&discovery, &PrinterDiscovery::unavailable, &loop, [&](const QString &reason) {
        unavailableReason = reason;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    discovery.start();
    loop.exec();

    QList<DiscoveredPrinter> printers = discovery.printers();
    discovery.stop();
    // In a stable order, whatever order the answers came in.
    std::sort(printers.begin(), printers.end(),
              [](const DiscoveredPrinter &a, const DiscoveredPrinter &b) {
                  const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
                  return byName != 0 ? byName < 0 : a.address < b.address;
              });
    QJsonArray list;
    for (const DiscoveredPrinter &printer : std::as_const(printers)) {
        list.append(QJsonObject{{QStringLiteral("name"), printer.name},
                                {QStringLiteral("host"), printer.host},
                                {QStringLiteral("address"), printer.address},
                                {QStringLiteral("port"), printer.port}});
    }
    CliSession::printJson(list);
    if (!unavailableReason.isEmpty())
        CliSession::printError(
            QCoreApplication::translate("rureruvud-cli", "Printer discovery is unavailable: %1")
                .arg(unavailableReason));
    return CliSession::ExitOk;
}
