// The printer session against the simulated printer on TCP loopback: its state with one writer,
// the port that only a connect changes while a printer is connected, a lost link, the one way
// every write goes, and a printer that does not confirm.

#include "linkpacer.h"
#include "operationrunner.h"
#include "printersession.h"
#include "replyreader.h"
#include "sessionrig.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(SimulatedPrinter::Fault)

namespace {

using State = PrinterSession::State;

QList<State> states(const QSignalSpy &spy)
{
    QList<State> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).value<State>());
    return out;
}

} // namespace

class TestPrinterSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<PrinterSession::State>(); }

    // A connect reads the printer's information, takes it out of configuration mode, and ends
    // connected; the state goes through each step once.
    void connectEndsConnected()
    {
        SessionRig rig;
        QSignalSpy changes(rig.session.get(), &PrinterSession::stateChanged);
        QSignalSpy info(rig.session.get(), &PrinterSession::deviceInfoChanged);
        const DispatchResult result = rig.connectPrinter();
        QVERIFY(result.ok);
        QCOMPARE(states(changes), (QList<State>{State::Connecting, State::Busy, State::Connected}));
        QCOMPARE(info.size(), 1);
        QVERIFY(rig.session->deviceInfo().contains(QStringLiteral("LP-4T Label Printer")));
        QVERIFY(rig.session->isConnected());
        QVERIFY(!rig.printer->stats().inConfigMode);
        // A second connect within the double-click guard is ignored.
        QVERIFY(!rig.session->connectPrinter());
    }

    // While an action runs every other request is refused, and nothing reaches the printer.
    void oneActionAtATime()
    {
        SessionRig rig;
        rig.connectPrinter();
        QSignalSpy ended(rig.session->runner(), &OperationRunner::finished);
        bool read = false;
        QVERIFY(rig.session->readSettings([&read](const DispatchResult &) { read = true; }));
        QVERIFY(rig.session->isBusy());
        QVERIFY(!rig.session->restoreDefaults());
        QVERIFY(!rig.session->printTestPage());
        QVERIFY(!rig.session->disconnectPrinter());
        QTRY_VERIFY_WITH_TIMEOUT(read, 20000);
        QCOMPARE(rig.printer->stats().resets, 0);
        QCOMPARE(rig.printer->stats().testPages, 0);
        QCOMPARE(rig.session->state(), State::ConfigurationMode);
    }

    // A port confirmed while a printer is connected is kept for the next connect: until then
    // every operation goes to the printer the session talks to.
    void aConfirmedPortWaitsForTheNextConnect()
    {
        SessionRig rig;
        rig.connectPrinter();
        const PortChoice live = rig.session->port();
        QSignalSpy portChanged(rig.session.get(), &PrinterSession::portChanged);
        const PortChoice other = SessionRig::networkPort(1);
        rig.session->setPort(other);
        QCOMPARE(rig.session->port(), live);
        QVERIFY(rig.session->hasPendingPort());
        QCOMPARE(portChanged.size(), 0);

        const DispatchResult page = rig.wait(
            [&](PrinterSession::Done done) { return rig.session->printTestPage(std::move(done)); });
        QVERIFY(page.ok);
        QCOMPARE(rig.printer->stats().testPages, 1);

        rig.wait([&](PrinterSession::Done done) {
            return rig.session->disconnectPrinter(std::move(done));
        });
        QCOMPARE(rig.session->state(), State::NotConnected);
        QCOMPARE(rig.session->port(), other);
        QCOMPARE(portChanged.size(), 1);
    }

    // The printer goes away in the middle of a read: the state says so at once, only a connect
    // or a disconnect may follow, and the disconnect sends nothing to a printer out of reach.
    void aLostLinkIsLost_data()
    {
        QTest::addColumn<SimulatedPrinter::Fault>("fault");
        QTest::addColumn<int>("parameter");
        QTest::newRow("the line drops mid-frame") << SimulatedPrinter::ResetMidFrame << -1;
        QTest::newRow("the line drops after the request") << SimulatedPrinter::DropLine << 12;
        QTest::newRow("the printer falls silent") << SimulatedPrinter::Silent << -1;
    }
    void aLostLinkIsLost()
    {
        QFETCH(SimulatedPrinter::Fault, fault);
        QFETCH(int, parameter);
        SessionRig rig;
        rig.session->setFirstByteTimeout(ReplyReader::MinFirstByteTimeoutMs);
        rig.connectPrinter();
        rig.printer->setFault(fault, parameter);
        QSignalSpy errors(rig.session.get(), &PrinterSession::errorOccurred);
        const DispatchResult read = rig.wait(
            [&](PrinterSession::Done done) { return rig.session->readSettings(std::move(done)); });
        QVERIFY(!read.ok);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(rig.session->state(), State::Lost);
        QVERIFY(!rig.session->isConnected());
        QVERIFY(!rig.session->inConfigurationMode());
        QVERIFY(!rig.session->printTestPage());
        QVERIFY(!rig.session->exitConfigMode());

        rig.printer->setFault(SimulatedPrinter::NoFault);
        rig.printer->clearCommandLog();
        QVERIFY(rig.session->disconnectPrinter());
        QCOMPARE(rig.session->state(), State::NotConnected);
        QVERIFY(rig.printer->stats().commandLog.isEmpty());
    }

    // A reply that is wrong comes from a printer that is still there: an error, not a lost link.
    void aWrongReplyIsNoLostLink()
    {
        SessionRig rig;
        rig.connectPrinter();
        rig.printer->setFault(SimulatedPrinter::BadCheckSum);
        const DispatchResult read = rig.wait(
            [&](PrinterSession::Done done) { return rig.session->readSettings(std::move(done)); });
        QVERIFY(!read.ok);
        QVERIFY(rig.session->isConnected());
        QVERIFY(rig.session->state() != State::Lost);
    }

    // Every write goes out through one place, which says what is written and what it
    // replaces, then how it ended.
    void writesPassOnePlace()
    {
        SessionRig rig;
        rig.connectPrinter();
        QSignalSpy about(rig.session.get(), &PrinterSession::aboutToWrite);
        QSignalSpy written(rig.session.get(), &PrinterSession::written);
        const QJsonObject values{{QStringLiteral("darkness"), QStringLiteral("9")}};
        const QJsonObject replacing{{QStringLiteral("darkness"), QStringLiteral("15")}};
        QVERIFY(rig.wait([&](PrinterSession::Done done) {
                       return rig.session->save(values, replacing, std::move(done));
                   })
                    .ok);
        QVERIFY(rig.wait([&](PrinterSession::Done done) {
                       return rig.session->importValues(
                           {QJsonObject{{QStringLiteral("language"), QStringLiteral("Deutsch")}},
                            values},
                           replacing, std::move(done));
                   })
                    .ok);
        QVERIFY(rig.wait([&](PrinterSession::Done done) {
                       return rig.session->restoreDefaults(std::move(done));
                   })
                    .ok);
        QCOMPARE(about.size(), 4);
        QCOMPARE(written.size(), 4);
        const QList<PrinterSession::Write> kinds{
            PrinterSession::Write::Save, PrinterSession::Write::Import,
            PrinterSession::Write::Import, PrinterSession::Write::RestoreDefaults};
        for (int i = 0; i < kinds.size(); ++i) {
            QCOMPARE(about.at(i).at(0).value<PrinterSession::Write>(), kinds.at(i));
            QCOMPARE(written.at(i).at(0).value<PrinterSession::Write>(), kinds.at(i));
            QVERIFY(written.at(i).at(1).value<DispatchResult>().ok);
        }
        QCOMPARE(about.at(0).at(1).toJsonObject(), values);
        QCOMPARE(about.at(0).at(2).toJsonObject(), replacing);
        QCOMPARE(rig.printer->stats().writes, 3);
        // A write mode cannot go around them.
        QVERIFY(!rig.session->runStep(DataDispatcher::WRITE, {}));
    }

    // A test page the printer does not answer in time is not confirmed: no error, no lost
    // link, and the session stays connected.
    void anUnconfirmedJobIsNoError()
    {
        SessionRig rig;
        rig.session->setFirstByteTimeout(ReplyReader::MinFirstByteTimeoutMs);
        rig.connectPrinter();
        // Later than the (scaled) 3 s wait and the time-out.
        rig.printer->setReplyDelay(PrintTestPage, 1500);
        QSignalSpy errors(rig.session.get(), &PrinterSession::errorOccurred);
        const DispatchResult page = rig.wait(
            [&](PrinterSession::Done done) { return rig.session->printTestPage(std::move(done)); });
        QCOMPARE(page.outcome, DispatchResult::Outcome::NotConfirmed);
        QCOMPARE(errors.size(), 0);
        QCOMPARE(rig.session->state(), State::Connected);
    }
};

QTEST_GUILESS_MAIN(TestPrinterSession)
#include "tst_printersession.moc"
