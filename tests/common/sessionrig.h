#pragma once

#include "dispatchresult.h"
#include "linkpacer.h"
#include "portsettings.h"
#include "printersession.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"

#include <QtTest>

#include <memory>

// A printer session on a channel of its own, pointed at a simulated printer on loopback, with
// the protocol's waits at a tenth: what the tests of the session and of what watches it share.
struct SessionRig
{
    // The protocol's waits at a tenth, so that a settings read takes about a second.
    static constexpr double FastPace = 0.1;
    // The longest an action of these tests may take.
    static constexpr int ActionTimeoutMs = 30000;

    SessionRig()
    {
        server->listen(QHostAddress::LocalHost, 0);
        session = std::make_unique<PrinterSession>(&channel, &pacer);
        session->setAfterConnectWait(0);
        session->setPort(networkPort(server->port()));
    }
    virtual ~SessionRig() { session.reset(); }
    SessionRig(const SessionRig &) = delete;
    SessionRig &operator=(const SessionRig &) = delete;

    static PortChoice networkPort(quint16 port)
    {
        PortChoice choice;
        choice.kind = PortSettings::Network;
        choice.host = QStringLiteral("127.0.0.1");
        choice.tcpPort = port;
        return choice;
    }

    // Runs an action and waits for its callback; the result, or an empty one when the session
    // refused the action.
    template <typename Start> DispatchResult wait(Start start)
    {
        DispatchResult out;
        bool ended = false;
        if (!start([&](const DispatchResult &result) {
                out = result;
                ended = true;
            }))
            return DispatchResult();
        if (!QTest::qWaitFor([&ended] { return ended; }, ActionTimeoutMs))
            qWarning("the action did not end");
        return out;
    }

    DispatchResult connectPrinter()
    {
        return wait(
            [this](PrinterSession::Done done) { return session->connectPrinter(std::move(done)); });
    }
    DispatchResult readSettings()
    {
        return wait(
            [this](PrinterSession::Done done) { return session->readSettings(std::move(done)); });
    }

    ScaledPacer pacer{FastPace};
    DataChannel channel;
    std::shared_ptr<SimulatedPrinter> printer = std::make_shared<SimulatedPrinter>();
    std::unique_ptr<SimTcpServer> server = std::make_unique<SimTcpServer>(printer);
    std::unique_ptr<PrinterSession> session;
};
