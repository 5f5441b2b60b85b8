// Connecting and reading the settings (connect, leave configuration mode, read the values, read
// the template, leave again: what the window does before it shows the settings pages) over TCP
// loopback against the simulated printer, once at the protocol's own pacing and then on the
// fast link, printed side by side in one run. Then the same for a values frame of 60 KB.
//
// Prints for each the wall time, the sum of the fixed waits the dispatcher made, and the
// ratio default / fast; checks that the default pacing is exactly the port profile's waits and
// that the fast link meets its goal (connect and settings under 1.5 s). Exit code 2 when a
// check fails.

#include "datadispatcher.h"
#include "linkpacer.h"
#include "portprofile.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr qint64 FastGoalMs = 1500;
constexpr int LargeValuesKiB = 60;

// Real sleeps, with the sum of the waits kept.
class CountingPacer : public ThreadPacer
{
public:
    void wait(int ms) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_total += ms;
        }
        ThreadPacer::wait(ms);
    }
    qint64 take()
    {
        QMutexLocker lock(&m_mutex);
        const qint64 total = m_total;
        m_total = 0;
        return total;
    }

private:
    QMutex m_mutex;
    qint64 m_total = 0;
};

struct Figure
{
    qint64 wallMs = 0;
    qint64 waitsMs = 0;
    int errors = 0;
};

// Values that compression cannot shrink: the frame on the wire is about as long as the JSON.
QJsonArray bulkValues(int kib)
{
    constexpr int EntryBytes = 136;
    QRandomGenerator random(kib);
    QJsonArray values;
    for (int i = 0; i < kib * 1024 / EntryBytes; ++i) {
        QByteArray noise(96, '\0');
        for (char &c : noise)
            c = char(random.bounded(256));
        values.append(QJsonObject{{"key", QStringLiteral("bulk%1").arg(i, 5, 10, QLatin1Char('0'))},
                                  {"val", QString::fromLatin1(noise.toBase64())},
                                  {"dflt", ""}});
    }
    return values;
}

// One dispatcher on its worker thread, run the window's way, against one simulated printer.
class Bench
{
public:
    explicit Bench(quint16 port)
    {
        m_dispatcher = new DataDispatcher(&m_channel, &m_pacer);
        m_dispatcher->setPortType(DataChannel::WIFI);
        m_dispatcher->setWificonfig(QStringLiteral("127.0.0.1"), port);
        m_dispatcher->moveToThread(&m_worker);
        QObject::connect(&m_worker, &QThread::started, m_dispatcher,
                         &DataDispatcher::startDispatch);
        QObject::connect(m_dispatcher, &DataDispatcher::dispatchCompleted, &m_worker,
                         &QThread::quit, Qt::DirectConnection);
        QObject::connect(
            m_dispatcher, &DataDispatcher::communicateError, &m_worker, [this](int) { ++m_errors; },
            Qt::DirectConnection);
    }
    ~Bench()
    {
        m_worker.quit();
        m_worker.wait();
        delete m_dispatcher;
    }

    Figure run(bool fast, const QList<DataDispatcher::DISPATCH_MODE> &modes)
    {
        m_dispatcher->setFastLink(fast);
        m_pacer.take();
        m_errors = 0;
        QElapsedTimer clock;
        clock.start();
        for (const DataDispatcher::DISPATCH_MODE mode : modes) {
            m_dispatcher->setDispatchMode(mode);
            QEventLoop loop;
            QObject::connect(&m_worker, &QThread::finished, &loop, &QEventLoop::quit,
                             Qt::QueuedConnection);
            m_worker.start();
            loop.exec();
        }
        Figure figure;
        figure.wallMs = clock.elapsed();
        figure.waitsMs = m_pacer.take();
        figure.errors = m_errors;
        return figure;
    }

private:
    CountingPacer m_pacer;
    DataChannel m_channel;
    DataDispatcher *m_dispatcher = nullptr;
    QThread m_worker;
    int m_errors = 0;
};

Figure median(QList<Figure> figures)
{
    std::sort(figures.begin(), figures.end(),
              [](const Figure &a, const Figure &b) { return a.wallMs < b.wallMs; });
    return figures.at(figures.size() / 2);
}

void printRow(const char *name, const Figure &figure)
{
    std::printf("  %-8s %9lld %15lld %7d\n", name, static_cast<long long>(figure.wallMs),
                static_cast<long long>(figure.waitsMs), figure.errors);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.warning=false"));
    const int repeats = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 3;

    auto printer = std::make_shared<SimulatedPrinter>();
    SimTcpServer server(printer);
    auto large = std::make_shared<SimulatedPrinter>();
    large->setData(large->deviceInfo(), large->menuTemplate(), bulkValues(LargeValuesKiB));
    SimTcpServer largeServer(large);
    if (!server.listen(QHostAddress::LocalHost, 0) ||
        !largeServer.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }

    // The protocol's fixed waits of the sequence, from the port profile table.
    const PortProfile &tcp = PortProfile::of(DataChannel::WIFI);
    const qint64 connectWaits = tcp.connectEcho.waitMs + tcp.key.waitMs + tcp.deviceInfo.waitMs;
    const qint64 valuesWaits = tcp.valuesEcho.waitMs + tcp.key.waitMs + tcp.valuesFrame.waitMs;
    const qint64 templateWaits = tcp.templateEcho.waitMs + tcp.templateFrame.waitMs;
    const qint64 settingsFloor =
        connectWaits + tcp.exitEcho.waitMs + valuesWaits + templateWaits + tcp.exitEcho.waitMs;
    const qint64 valuesFloor = valuesWaits + tcp.exitEcho.waitMs;

    const QList<DataDispatcher::DISPATCH_MODE> settings{
        DataDispatcher::CONNECT, DataDispatcher::EXIT_CONFIG_MODE, DataDispatcher::READ_REAL_DATA,
        DataDispatcher::READ_TEMPLATE, DataDispatcher::EXIT_CONFIG_MODE};
    const QList<DataDispatcher::DISPATCH_MODE> values{DataDispatcher::READ_REAL_DATA,
                                                      DataDispatcher::EXIT_CONFIG_MODE};

    QList<Figure> settingsDefault, settingsFast, valuesDefault, valuesFast;
    {
        Bench bench(server.port());
        for (int i = 0; i < repeats; ++i) {
            settingsDefault << bench.run(false, settings);
            settingsFast << bench.run(true, settings);
        }
    }
    {
        Bench bench(largeServer.port());
        // The values read needs the printer in configuration mode with a session key: connect
        // first, unmeasured.
        bench.run(true, {DataDispatcher::CONNECT});
        for (int i = 0; i < repeats; ++i) {
            valuesDefault << bench.run(false, values);
            valuesFast << bench.run(true, values);
        }
    }

    bool ok = true;
    const auto report = [&](const char *title, const QList<Figure> &byDefault,
                            const QList<Figure> &fast, qint64 floor, qint64 goal) {
        const Figure d = median(byDefault);
        const Figure f = median(fast);
        std::printf("%s (median of %d)\n", title, int(byDefault.size()));
        std::printf("  %-8s %9s %15s %7s\n", "link", "wall ms", "fixed waits ms", "errors");
        printRow("default", d);
        printRow("fast", f);
        const double ratio = f.wallMs > 0 ? double(d.wallMs) / double(f.wallMs) : 0.0;
        std::printf("  default / fast: %.1f\n", ratio);
        const bool pacing = d.waitsMs == floor;
        std::printf("  default pacing: %lld ms of fixed waits, the profile's %lld ms: %s\n",
                    static_cast<long long>(d.waitsMs), static_cast<long long>(floor),
                    pacing ? "met" : "MISSED");
        ok = ok && pacing && d.errors == 0 && f.errors == 0;
        if (goal > 0) {
            const bool met = f.wallMs < goal;
            std::printf("  fast link under %lld ms: %s\n", static_cast<long long>(goal),
                        met ? "met" : "MISSED");
            ok = ok && met;
        }
    };
    report("connect and read the settings over TCP loopback", settingsDefault, settingsFast,
           settingsFloor, FastGoalMs);
    std::printf("\n");
    report(qPrintable(QStringLiteral("read a values frame of %1 KB and leave configuration mode")
                          .arg(LargeValuesKiB)),
           valuesDefault, valuesFast, valuesFloor, 0);
    return ok ? 0 : 2;
}
