#include "datachannel.h"
#include "datadispatcher.h"
#include "linkpacer.h"
#include "operationrunner.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

constexpr int ErrOpenPort = DataDispatcher::ERR_OPEN_PORT;

// A runner over TCP, its dispatcher pointed at a simulated printer on loopback (or at a port
// where nothing listens), with the protocol's waits shortened.
struct RunnerRig
{
    RunnerRig()
    {
        printer = std::make_shared<SimulatedPrinter>();
        server = std::make_unique<SimTcpServer>(printer);
        server->listen(QHostAddress::LocalHost, 0);
        dispatcher = std::make_unique<DataDispatcher>(&channel, &pacer);
        dispatcher->setPortType(DataChannel::WIFI);
        dispatcher->setWificonfig(QStringLiteral("127.0.0.1"), server->port());
        runner = std::make_unique<OperationRunner>(dispatcher.get());
    }
    ~RunnerRig()
    {
        // The runner owns the worker thread; the dispatcher goes after it has stopped.
        runner.reset();
        dispatcher.reset();
    }

    // Starts one operation and waits for its end (the test's own loop); the codes it raised,
    // or {-1} when the runner refused to start it.
    QList<int> run(DataDispatcher::DISPATCH_MODE mode)
    {
        QSignalSpy finished(runner.get(), &OperationRunner::finished);
        if (!runner->start(mode))
            return {-1};
        if (!finished.wait(20000))
            return {-2};
        return runner->codes();
    }

    // A loopback port where nothing listens: taken, then freed.
    static quint16 closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    ScaledPacer pacer{0.1};
    DataChannel channel;
    std::shared_ptr<SimulatedPrinter> printer;
    std::unique_ptr<SimTcpServer> server;
    std::unique_ptr<DataDispatcher> dispatcher;
    std::unique_ptr<OperationRunner> runner;
};

} // namespace

class TestOperationRunner : public QObject
{
    Q_OBJECT
private slots:
    void runReturnsWhatTheOperationRead()
    {
        RunnerRig rig;
        QSignalSpy busy(rig.runner.get(), &OperationRunner::busyChanged);
        QSignalSpy finished(rig.runner.get(), &OperationRunner::finished);

        QCOMPARE(rig.run(DataDispatcher::CONNECT), QList<int>{});

        QVERIFY(rig.runner->result().deviceInfo.contains(
            rig.printer->deviceInfo().value(QStringLiteral("serialNumber")).toString()));
        QCOMPARE(busy.size(), 2);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(1).toBool(), false);
        // The completion signal hands over what was read, as result() keeps it.
        const auto carried = finished.at(0).at(2).value<DispatchResult>();
        QVERIFY(carried.ok);
        QCOMPARE(carried.errorCode, 0);
        QVERIFY(!carried.deviceInfo.isEmpty());
        QCOMPARE(carried.deviceInfo, rig.runner->result().deviceInfo);
        QVERIFY(!rig.runner->isBusy());
        // The runner waits for the thread's end: the next operation may start at once.
        QCOMPARE(rig.run(DataDispatcher::EXIT_CONFIG_MODE), QList<int>{});
        QVERIFY(!rig.printer->stats().inConfigMode);
    }

    void errorsArriveInOrderBeforeTheEnd()
    {
        RunnerRig rig;
        rig.dispatcher->setWificonfig(QStringLiteral("127.0.0.1"), RunnerRig::closedPort());
        QStringList order;
        connect(rig.runner.get(), &OperationRunner::errorRaised, this,
                [&order](int code, const QString &) { order << QString::number(code); });
        connect(rig.runner.get(), &OperationRunner::finished, this,
                [&order](DataDispatcher::DISPATCH_MODE mode, bool failed,
                         const DispatchResult &result) {
                    QCOMPARE(mode, DataDispatcher::CONNECT);
                    QVERIFY(failed);
                    // The error travels with the end, not only through errorRaised().
                    QVERIFY(!result.ok);
                    QCOMPARE(result.errorCode, ErrOpenPort);
                    order << QStringLiteral("finished");
                });

        const QList<int> codes = rig.run(DataDispatcher::CONNECT);

        QCOMPARE(codes, QList<int>{ErrOpenPort});
        QCOMPARE(rig.runner->codes(), codes);
        QCOMPARE(rig.runner->reasons().size(), codes.size());
        QCOMPARE(order, (QStringList{QString::number(ErrOpenPort), QStringLiteral("finished")}));
    }

    void oneOperationAtATime()
    {
        RunnerRig rig;
        QSignalSpy finished(rig.runner.get(), &OperationRunner::finished);
        QVERIFY(rig.runner->start(DataDispatcher::CONNECT));
        QVERIFY(rig.runner->isBusy());

        QVERIFY(!rig.runner->start(DataDispatcher::RESET));
        QVERIFY(!rig.runner->start(DataDispatcher::WRITE));

        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<DataDispatcher::DISPATCH_MODE>(),
                 DataDispatcher::CONNECT);
        // Neither refused request reached the printer.
        QCOMPARE(rig.printer->stats().resets, 0);
    }

    void reactionsWaitForTheEnd()
    {
        RunnerRig rig;
        QStringList order;
        connect(rig.runner.get(), &OperationRunner::finished, this,
                [&order](DataDispatcher::DISPATCH_MODE mode, bool) {
                    order << QStringLiteral("finished %1").arg(int(mode));
                });
        rig.runner->whenIdle([&order] { order << QStringLiteral("at once"); });
        QCOMPARE(order, QStringList{QStringLiteral("at once")});

        QVERIFY(rig.runner->start(DataDispatcher::CONNECT));
        // A reaction that starts an operation of its own: the next one waits for that one too.
        rig.runner->whenIdle([&] {
            order << QStringLiteral("first");
            QVERIFY(rig.runner->start(DataDispatcher::EXIT_CONFIG_MODE));
        });
        rig.runner->whenIdle([&order] { order << QStringLiteral("second"); });
        QCOMPARE(order.size(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 5, 10000);
        QCOMPARE(order,
                 (QStringList{QStringLiteral("at once"),
                              QStringLiteral("finished %1").arg(DataDispatcher::CONNECT),
                              QStringLiteral("first"),
                              QStringLiteral("finished %1").arg(DataDispatcher::EXIT_CONFIG_MODE),
                              QStringLiteral("second")}));
        QVERIFY(!rig.printer->stats().inConfigMode);
    }

    void aHolderKeepsTheRunnerUntilRelease()
    {
        RunnerRig rig;
        QStringList order;
        QVERIFY(rig.runner->reserve());
        QVERIFY(!rig.runner->reserve());
        rig.runner->whenIdle([&order] { order << QStringLiteral("reaction"); });

        QCOMPARE(rig.run(DataDispatcher::CONNECT), QList<int>{});
        // The operation has ended, but its holder has not finished with it.
        QVERIFY(rig.runner->isBusy());
        QVERIFY(order.isEmpty());

        rig.runner->release();
        QVERIFY(!rig.runner->isBusy());
        QCOMPARE(order, QStringList{QStringLiteral("reaction")});
    }
};

QTEST_GUILESS_MAIN(TestOperationRunner)
#include "tst_operationrunner.moc"
