#pragma once

// What the window's end-to-end tests share: a simulated printer behind a TCP port, a stand-in
// for the sibling tool's pipe, and a window made to talk to them at a tenth of the real pacing.

#include "connectpanel.h"
#include "firmwareflow.h"
#include "importpreview.h"
#include "linkpacer.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "pipestubserver.h"
#include "printerinfo.h"
#include "settingsflow.h"
#include "simtcpserver.h"
#include "simulatedprinter.h"
#include "updatefirmware.h"
#include "widgetengine.h"

#include <QThread>
#include <QUuid>
#include <QtTest>

#include <memory>

namespace WindowRig {

constexpr double FastPace = 0.1;

QString uniqueName(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// A simulated printer behind a TCP port, served from a thread of its own.
class SimPrinterHost
{
public:
    SimPrinterHost() : printer(std::make_shared<SimulatedPrinter>())
    {
        // The server is made on its own thread, so that everything it owns lives there.
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_server = new SimTcpServer(printer);
                m_listening = m_server->listen(QHostAddress::LocalHost, 0);
                port = m_server->port();
            },
            Qt::BlockingQueuedConnection);
    }
    ~SimPrinterHost()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    void stopListening()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { m_server->close(); }, Qt::BlockingQueuedConnection);
    }
    bool listening() const { return m_listening; }

    std::shared_ptr<SimulatedPrinter> printer;
    quint16 port = 0;

private:
    QThread m_thread;
    QObject m_context;
    SimTcpServer *m_server = nullptr;
    bool m_listening = false;
};

class PipeHost
{
public:
    explicit PipeHost(const QString &reply) : name(uniqueName("rrv_pipe_"))
    {
        m_server = new PipeStubServer;
        m_server->setReply(reply);
        m_server->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_server, [this] { m_server->listen(name); }, Qt::BlockingQueuedConnection);
    }
    ~PipeHost()
    {
        m_thread.quit();
        m_thread.wait();
    }
    QStringList received() const
    {
        QStringList r;
        QMetaObject::invokeMethod(
            m_server, [&] { r = m_server->received(); }, Qt::BlockingQueuedConnection);
        return r;
    }
    QString name;

private:
    QThread m_thread;
    PipeStubServer *m_server = nullptr;
};

// The port of a printer on TCP loopback, as the connection panel's Network page would confirm
// it (with the test server's port).
inline PortChoice loopbackPort(quint16 port)
{
    PortChoice choice;
    choice.kind = PortSettings::Network;
    choice.host = QStringLiteral("127.0.0.1");
    choice.tcpPort = port;
    return choice;
}

// A window that talks to the simulated printer over TCP loopback; `pace` scales the protocol's
// waits (1.0 is the real pacing), through the pacer the caller keeps alive.
inline std::unique_ptr<MainWindow>
makeWindow(SimPrinterHost &sim, std::unique_ptr<ScaledPacer> &pacer, double pace = FastPace)
{
    auto window = std::make_unique<MainWindow>();
    pacer = std::make_unique<ScaledPacer>(pace);
    PrinterSession *session = window->session();
    if (pace != 1.0)
        session->dispatcher()->setPacer(pacer.get());
    session->setPort(loopbackPort(sim.port));
    session->setPipeName(uniqueName("rrv_nopipe_"));
    session->setAfterConnectWait(20);
    window->firmwarePage()->setFinishDelay(20);
    window->show();
    return window;
}

// Waits until the window's session has ended what it was asked to do (each action runs as a
// chain of steps while the event loop turns).
inline void settle(MainWindow &window, int timeoutMs = 30000)
{
    QTRY_VERIFY_WITH_TIMEOUT(!window.isOperationRunning(), timeoutMs);
}

// The settings page's Save, to its end (the printer's answer and the operator's answer to the
// message after it): whether the printer took the values.
inline bool saveNow(MainWindow &window, int timeoutMs = 30000)
{
    bool ended = false;
    bool saved = false;
    window.settingsFlow()->onSaveSettings([&](bool ok) {
        ended = true;
        saved = ok;
    });
    return QTest::qWaitFor([&ended] { return ended; }, timeoutMs) && saved;
}

// Answers the import preview when it comes up (every other dialog is left to the test's own
// answerers): `choose` may look at it and tick or untick rows; then "Apply selected" is pressed,
// or "Cancel" when `apply` is false. `shown` counts the previews seen.
class PreviewAnswer
{
public:
    using Choose = std::function<void(ImportPreview &)>;
    explicit PreviewAnswer(Choose choose = {}, bool apply = true)
        : m_answerer(
              [this, choose, apply](QWidget *dialog) {
                  auto *preview = qobject_cast<ImportPreview *>(dialog);
                  if (preview == nullptr)
                      return;
                  ++shown;
                  if (choose)
                      choose(*preview);
                  (apply ? preview->applyButton() : preview->cancelButton())->click();
              },
              MaxDialogs)
    {
    }
    int shown = 0;

private:
    static constexpr int MaxDialogs = 16;
    ModalAnswerer m_answerer;
};

template <typename T> T *control(MainWindow &window, const char *key)
{
    return qobject_cast<T *>(window.engine()->findControlByKey(QString::fromLatin1(key)));
}

} // namespace WindowRig
