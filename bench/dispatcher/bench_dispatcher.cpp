// Wall time of every dispatcher operation over TCP loopback against the simulated printer, at
// the real pacing, against its pacing floor: the sum of the fixed waits the operation made.
// Prints one line per operation with the ratio wall / floor and whether it meets the goal
// (at most 1.02 x floor + 20 ms); for firmware also the throughput against the packet pacing.

#include "datadispatcher.h"
#include "keystore.h"
#include "linkpacer.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

// Real sleeps, with the sum of the waits kept.
class CountingPacer : public ThreadPacer
{
public:
    // Adds the requested milliseconds before sleeping, so the total is the fixed waits asked for,
    // not the time actually slept. The mutex is needed because wait runs on the worker thread
    // while take runs on the main thread.
    void wait(int ms) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_total += ms;
        }
        ThreadPacer::wait(ms);
    }
    // Returns the sum and resets it, so each call covers only the waits made since the previous
    // call.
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

// One row of the table. bytes, pacedBytesPerSecond and beforeImageMs matter only for the firmware
// rows.
struct Result
{
    QString name;
    qint64 floorMs = 0;
    qint64 wallMs = 0;
    int errors = 0;
    qint64 bytes = 0;
    double pacedBytesPerSecond = 0;
    qint64 beforeImageMs = 0; // the mode command's 100 ms and the module's ready wait
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Silences the default category, so only the table reaches the output.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.warning=false"));
    // A missing or non-numeric argument gives toInt 0, which qMax raises to one repeat.
    const int repeats = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 1;

    auto printer = std::make_shared<SimulatedPrinter>();
    SimTcpServer server(printer);
    // Port 0 lets the system choose a free port; server.port() reads it back afterwards.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }

    CountingPacer pacer;
    DataChannel channel;
    auto *dispatcher = new DataDispatcher(&channel, &pacer);
    dispatcher->setPortType(DataChannel::WIFI);
    dispatcher->setWificonfig(QStringLiteral("127.0.0.1"), server.port());

    // The window's pattern: one operation per run of the worker thread, this thread serving the
    // printer meanwhile.
    QThread worker;
    dispatcher->moveToThread(&worker);
    QObject::connect(&worker, &QThread::started, dispatcher, &DataDispatcher::startDispatch);
    // A direct connection quits the worker as soon as the operation completes, so each start of
    // the thread runs exactly one operation.
    QObject::connect(dispatcher, &DataDispatcher::dispatchCompleted, &worker, &QThread::quit,
                     Qt::DirectConnection);
    int errors = 0;
    // The dispatcher lives on the worker thread, so these counts arrive queued and are handled
    // while loop.exec runs.
    QObject::connect(dispatcher, &DataDispatcher::communicateError, &app,
                     [&errors](int) { ++errors; });

    const auto run = [&](const QString &name, DataDispatcher::DISPATCH_MODE mode,
                         const QByteArray &data = QByteArray()) {
        errors = 0;
        // Discards waits left over from before, so the floor covers only this operation.
        pacer.take();
        // A default QByteArray is null, which selects the overload without data.
        if (data.isNull())
            dispatcher->setDispatchMode(mode);
        else
            dispatcher->setDispatchMode(mode, data);
        QEventLoop loop;
        // The connection goes away with the loop at the end of each run, so earlier runs leave no
        // quit behind.
        QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        QElapsedTimer clock;
        // Started before worker.start, so thread start-up counts toward the wall time.
        clock.start();
        worker.start();
        loop.exec();
        Result r;
        r.name = name;
        r.wallMs = clock.elapsed();
        r.floorMs = pacer.take();
        r.errors = errors;
        r.bytes = data.size();
        return r;
    };

    QByteArray small(64 * 1024, '\0');
    QByteArray large(512 * 1024, '\0');
    for (int i = 0; i < large.size(); ++i) {
        // The pattern is truncated to a char, so small holds exactly the first 64 KiB of large.
        large[i] = char(i * 13 + 7);
        if (i < small.size())
            small[i] = char(i * 13 + 7);
    }

    QList<Result> results;
    for (int n = 0; n < repeats; ++n) {
        results << run(QStringLiteral("connect"), DataDispatcher::CONNECT);
        results << run(QStringLiteral("exit config mode"), DataDispatcher::EXIT_CONFIG_MODE);
        results << run(QStringLiteral("read values"), DataDispatcher::READ_REAL_DATA);
        results << run(QStringLiteral("read template"), DataDispatcher::READ_TEMPLATE);
        // Gives the write operation one value to send.
        dispatcher->SetParameters(QJsonObject{{"gapLength", "4.5"}});
        results << run(QStringLiteral("write"), DataDispatcher::WRITE);
        results << run(QStringLiteral("reset"), DataDispatcher::RESET);
        results << run(QStringLiteral("enter config mode"), DataDispatcher::ENTER_CONFIG_MODE);
        results << run(QStringLiteral("test page"), DataDispatcher::TEST_PAGE);
        results << run(QStringLiteral("label position"), DataDispatcher::LABEL_POSITION);
        results << run(QStringLiteral("disconnect"), DataDispatcher::DISCONNECT);
        Result wifi =
            run(QStringLiteral("firmware wifi 64 KiB"), DataDispatcher::UPDATE_WIFI, small);
        // 1024 / 0.050 = 20480 B/s; for the Ethernet row below, 32768 / 0.200 = 163840 B/s.
        wifi.pacedBytesPerSecond = 1024.0 / 0.050; // sendBuffer: 1 KiB per 50 ms
        wifi.beforeImageMs = 100 + 200;
        results << wifi;
        Result ether = run(QStringLiteral("firmware ethernet 512 KiB"),
                           DataDispatcher::UPDATE_ETHERNET, large);
        ether.pacedBytesPerSecond = 32768.0 / 0.200; // sendBuffer2: 32 KiB per 200 ms
        ether.beforeImageMs = 100 + 100;
        results << ether;
    }

    std::printf("%-26s %9s %9s %7s %6s %s\n", "operation", "floor ms", "wall ms", "ratio", "errors",
                "goal (<= 1.02 x floor + 20 ms)");
    bool allMet = true;
    for (const Result &r : results) {
        // The ratio is 0 when the floor is 0, to avoid dividing by zero.
        const double ratio = r.floorMs > 0 ? double(r.wallMs) / double(r.floorMs) : 0.0;
        // Example: a floor of 1000 ms allows qint64(1020.0) + 20 = 1040 ms of wall time. Any error
        // misses the goal.
        const bool met = r.wallMs <= qint64(1.02 * double(r.floorMs)) + 20 && r.errors == 0;
        allMet = allMet && met;
        std::printf("%-26s %9lld %9lld %7.4f %6d %s\n", qPrintable(r.name),
                    static_cast<long long>(r.floorMs), static_cast<long long>(r.wallMs), ratio,
                    r.errors, met ? "met" : "MISSED");
        if (r.bytes > 0 && r.pacedBytesPerSecond > 0) {
            // Throughput of the image alone: the fixed waits before it are not packet pacing.
            const double seconds = double(r.wallMs - r.beforeImageMs) / 1000.0;
            const double measured = seconds > 0 ? double(r.bytes) / seconds : 0.0;
            std::printf("%-26s image %lld bytes: %.0f B/s, packet pacing %.0f B/s (%.4f)\n", "",
                        static_cast<long long>(r.bytes), measured, r.pacedBytesPerSecond,
                        measured / r.pacedBytesPerSecond);
        }
    }
    // The last run of the loop is the Ethernet update with large, so the printer's captured image
    // should equal it.
    if (printer->stats().capturedImage != large)
        std::printf("WARNING: the printer did not capture the last image byte for byte\n");

    // Makes sure the worker has ended before the dispatcher it runs is deleted.
    worker.quit();
    worker.wait();
    delete dispatcher;
    // Exit code 2 when any row missed its goal.
    return allMet ? 0 : 2;
}
