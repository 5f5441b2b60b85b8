// rureruvud-printer-sim: the simulated printer on a TCP port and, on request, a serial
// pseudo-terminal and a USB printer stand-in. Serves until SIGINT or SIGTERM.

#include "keystore.h"
#include "protocoltrace.h"
#include "rureruvudversion.h"
#include "simptyport.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr quint16 DefaultTcpPort = 9100;
// --printers: enough for a fleet benchmark, few enough for one event loop to serve at pacing.
constexpr int MaxPrinters = 500;
// These are the ends of the socket pair that carries signals into the event loop: onSignal writes
// to end 1 and the notifier set up in main reads end 0. Both stay -1 until socketpair succeeds.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // The byte's value is never looked at; only its arrival wakes the notifier.
    const char byte = 1;
    // Only async-signal-safe work here: wake the event loop.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// One stdout stream is shared by the address lines and every printer's trace handler, so their
// output goes through a single buffer. Each line ends with Qt::endl, which flushes it.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rureruvud-printer-sim"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Rureruvud::Version));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated label printer for Rureruvud: answers the configuration "
                       "protocol on a TCP port, and optionally on a serial pseudo-terminal and a "
                       "USB printer stand-in. Keeps its state until it is stopped."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption tcpOption(
        QStringLiteral("tcp"),
        QStringLiteral("Listen on HOST:PORT (default 127.0.0.1:9100; port 0 "
                       "picks a free one)."),
        QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:%1").arg(DefaultTcpPort));
    const QCommandLineOption serialOption(
        QStringLiteral("serial"),
        QStringLiteral("Also serve a pseudo-terminal as a serial port and print its path."));
    const QCommandLineOption usbOption(
        QStringLiteral("usb"),
        QStringLiteral("Also serve a USB printer stand-in: a pseudo-terminal plus a fake sysfs "
                       "tree and /dev folder under DIR (point RRV_USB_SYSFS_ROOT at DIR/sys and "
                       "RRV_USB_DEV_DIR at DIR/dev)."),
        QStringLiteral("DIR"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("Load deviceinfo.json, template.json and values.json from DIR instead of "
                       "the built-in sample printer."),
        QStringLiteral("DIR"));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"),
        QStringLiteral("Misbehave: %1. Optional parameter after a colon, e.g. slow:2000.")
            .arg(SimulatedPrinter::faultNames().join(QStringLiteral(", "))),
        QStringLiteral("MODE"));
    const QCommandLineOption traceOption(
        QStringLiteral("trace"),
        QStringLiteral("Print one line per command received; written values as JSON with "
                       "secrets masked."));
    const QCommandLineOption key1Option(
        QStringLiteral("key1"),
        QStringLiteral("The key-encryption key of the key exchange, as 32 hexadecimal digits "
                       "(default: the built-in key1; must match the host's setting)."),
        QStringLiteral("HEX"));
    const QCommandLineOption printersOption(
        QStringLiteral("printers"),
        QStringLiteral("Serve N printers (1 to %1) in this one process: the first on --tcp, "
                       "each other on a free port of the same host, with the same data but a "
                       "serial number of its own (the first's followed by -2, -3, ...). One "
                       "\"tcp:\" line per printer.")
            .arg(MaxPrinters),
        QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions({tcpOption, serialOption, usbOption, dataOption, faultOption, traceOption,
                       key1Option, printersOption});
    // Ends the process here for --help, --version or an unknown option.
    parser.process(app);

    QTextStream err(stderr);
    // Shared because the TCP server and both pseudo-terminal ports are handed this same printer
    // and so work on one state.
    auto printer = std::make_shared<SimulatedPrinter>();
    if (parser.isSet(dataOption)) {
        QString error;
        if (!printer->loadData(parser.value(dataOption), &error)) {
            err << "rureruvud-printer-sim: " << error << Qt::endl;
            // Bad arguments or data exit with 2, while failures to listen or open a port later
            // exit with 1.
            return 2;
        }
    }
    if (parser.isSet(key1Option) &&
        !printer->setKey1(KeyStore::keyFromHex(parser.value(key1Option)))) {
        err << "rureruvud-printer-sim: --key1 wants 32 hexadecimal digits" << Qt::endl;
        return 2;
    }
    int faultParameter = -1;
    if (parser.isSet(faultOption)) {
        const QString spec = parser.value(faultOption);
        // Splits at the first colon: "slow:2000" gives name "slow" and parameter 2000. "slow"
        // alone gives an empty part and so parameter -1, the mode's default.
        const QString name = spec.section(QLatin1Char(':'), 0, 0);
        const QString param = spec.section(QLatin1Char(':'), 1);
        SimulatedPrinter::Fault fault = SimulatedPrinter::NoFault;
        bool ok = true;
        const int parameter = param.isEmpty() ? -1 : param.toInt(&ok);
        // Refused: an unknown name, a parameter that is not a number ("slow:x"), or one below -1
        // ("slow:-5"). "slow:-1" passes and means the default.
        if (!SimulatedPrinter::faultFromName(name, &fault) || !ok || (parameter < -1)) {
            err << "rureruvud-printer-sim: unknown fault \"" << spec << "\"; one of "
                << SimulatedPrinter::faultNames().join(QStringLiteral(", ")) << Qt::endl;
            return 2;
        }
        printer->setFault(fault, parameter);
        // Kept for the other printers, which copy the first printer's mode but do not read its
        // parameter back.
        faultParameter = parameter;
    }
    if (parser.isSet(traceOption)) {
        // Written values are printed masked; tracing is the operator's explicit wish.
        ProtocolTrace::setEnabled(true);
        // The first printer's trace lines carry no prefix; the others' are marked with their
        // number.
        printer->setTraceHandler([](const QString &line) { out() << line << Qt::endl; });
    }

    const QString tcp = parser.value(tcpOption);
    // The last colon splits host from port, so an IPv6 address keeps its own colons: "::1:9100"
    // gives host "::1" and port 9100.
    const int colon = tcp.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const int port = colon > 0 ? tcp.mid(colon + 1).toInt(&portOk) : -1;
    QHostAddress host(colon > 0 ? tcp.left(colon) : QString());
    // A name such as "localhost" makes host null and is refused. With no colon, or one at the
    // start, port is -1 and portOk stays false.
    if (!portOk || port < 0 || port > 65535 || host.isNull()) {
        err << "rureruvud-printer-sim: --tcp wants HOST:PORT with a numeric address, got \"" << tcp
            << "\"" << Qt::endl;
        return 2;
    }
    bool countOk = false;
    const int count = parser.value(printersOption).toInt(&countOk);
    if (!countOk || count < 1 || count > MaxPrinters) {
        err << "rureruvud-printer-sim: --printers wants a number from 1 to " << MaxPrinters
            << Qt::endl;
        return 2;
    }
    SimTcpServer server(printer);
    if (!server.listen(host, quint16(port))) {
        err << "rureruvud-printer-sim: cannot listen on " << tcp << ": " << server.errorString()
            << Qt::endl;
        return 1;
    }
    // The bound address and port are printed, which is how a caller learns the port when 0 was
    // asked for.
    out() << "tcp: " << server.address().toString() << ":" << server.port() << Qt::endl;
    // The other printers: the same menu and values, each its own state and serial number (the
    // journal and the fleet tell printers apart by it). Serial and USB stay the first's.
    std::vector<std::unique_ptr<SimTcpServer>> others;
    // i starts at 2 because the first printer is the one on --tcp; with --printers 1 no extra
    // printer is made.
    for (int i = 2; i <= count; ++i) {
        auto other = std::make_shared<SimulatedPrinter>();
        QJsonObject info = printer->deviceInfo();
        const QString serialKey = QStringLiteral("serialNumber");
        // Serial "ABC" becomes "ABC-2", "ABC-3" and so on; without a serialNumber key the info is
        // copied unchanged.
        if (info.contains(serialKey))
            info.insert(serialKey, info.value(serialKey).toString() + QStringLiteral("-%1").arg(i));
        QString error;
        // Copies whatever menu and values the first printer holds, so every printer starts from
        // the same data.
        if (!other->setData(info, printer->menuTemplate(), printer->values(), &error)) {
            err << "rureruvud-printer-sim: printer " << i << ": " << error << Qt::endl;
            return 1;
        }
        // The hex was already accepted for the first printer, so the result is not checked again
        // here.
        if (parser.isSet(key1Option))
            other->setKey1(KeyStore::keyFromHex(parser.value(key1Option)));
        other->setFault(printer->fault(), faultParameter);
        if (parser.isSet(traceOption))
            other->setTraceHandler([i](const QString &line) {
                out() << QStringLiteral("[%1] ").arg(i) << line << Qt::endl;
            });
        others.push_back(std::make_unique<SimTcpServer>(other));
        // Port 0 lets the system pick a free port on the same host.
        if (!others.back()->listen(host, 0)) {
            err << "rureruvud-printer-sim: printer " << i
                << ": cannot listen: " << others.back()->errorString() << Qt::endl;
            return 1;
        }
        out() << "tcp: " << others.back()->address().toString() << ":" << others.back()->port()
              << Qt::endl;
    }

    // Built whether or not --serial is set. It serves only once open() succeeds, and the shutdown
    // steps close it in either case. It shares the first printer's state.
    SimPtyPort serial(printer, SimPtyPort::SerialMode);
    if (parser.isSet(serialOption)) {
        QString error;
        if (!serial.open(&error)) {
            err << "rureruvud-printer-sim: serial: " << error << Qt::endl;
            return 1;
        }
        out() << "serial: " << serial.slavePath() << Qt::endl;
    }
    SimPtyPort usb(printer, SimPtyPort::UsbMode);
    if (parser.isSet(usbOption)) {
        const QString dir = QDir(parser.value(usbOption)).absolutePath();
        QString error;
        const QJsonObject info = printer->deviceInfo();
        const QString name = info.value(QStringLiteral("printerName")).toString();
        // printerName splits at its first space into the next two arguments: "X200 Label Pro"
        // gives "X200" and "Label Pro". The device is named lp0.
        if (!usb.open(&error) ||
            !usb.createUsbTree(dir, QStringLiteral("lp0"), name.section(QLatin1Char(' '), 0, 0),
                               name.section(QLatin1Char(' '), 1),
                               info.value(QStringLiteral("serialNumber")).toString(), &error)) {
            err << "rureruvud-printer-sim: usb: " << error << Qt::endl;
            return 1;
        }
        // Shows where the device link points and the two environment variables a host needs to
        // find the fake tree.
        out() << "usb: " << dir << "/dev/usb/lp0 -> " << usb.slavePath()
              << " (RRV_USB_SYSFS_ROOT=" << dir << "/sys RRV_USB_DEV_DIR=" << dir << "/dev)"
              << Qt::endl;
    }

    // Set up after all ports are open, so a startup failure leaves no handler installed.
    // SOCK_CLOEXEC keeps the descriptors out of child processes.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        err << "rureruvud-printer-sim: cannot set up signal handling" << Qt::endl;
        return 1;
    }
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    // Runs in normal event-loop context, where Qt may be called: it drains the byte and ends
    // exec().
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&]() {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // Printed only once every requested endpoint is up, so a caller can wait for this line.
    out() << "ready" << Qt::endl;
    const int rc = QCoreApplication::exec();
    // Endpoints are closed explicitly before "stopped" is printed, so a caller reading that line
    // finds every port already shut.
    server.close();
    for (const auto &other : others)
        other->close();
    serial.close();
    usb.close();
    out() << "stopped" << Qt::endl;
    return rc;
}
