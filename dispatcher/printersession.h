#pragma once

#include "datadispatcher.h"
#include "dispatchresult.h"
#include "portsettings.h"
#include "siblingpipe.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class OperationRunner;

// The one source of truth about the printer link, shared by the window, its flows and pages and
// the command line: it owns the operation runner and its dispatcher, the confirmed port, the
// sibling tool's pipe, and the connection state, with one writer (setState) and one change
// signal, the way QModbusDevice keeps its state, error and error string.
//
// Every action is a chain of steps on the runner's finished(): a step starts an operation, its
// result decides the next step, and the last one ends the action. Nothing waits in an event loop
// of its own; the caller gets the action's result in its callback (and failures also through
// errorOccurred()), after the state is what the action left. While an action runs every other
// request is refused (the method returns false and calls nothing).
//
// Every write to a printer passes through one method per kind of write (save, importValues,
// restoreDefaults, loadFirmware), and inside them through runWrite(): aboutToWrite() says what
// is about to be written and what it replaces, written() how it ended.
class PrinterSession : public QObject
{
    Q_OBJECT
public:
    enum class State {
        NotConnected,
        Connecting,
        Connected,
        ConfigurationMode,
        Busy,
        UpdatingFirmware,
        // The link to a connected printer broke (the printer closed or reset the connection, a
        // reply never came, the port no longer opens). Only a new connect or a disconnect
        // (which sends nothing, the printer being out of reach) may follow: every other action
        // would fail the same way, and its message would hide the one that matters.
        Lost,
    };
    Q_ENUM(State)

    // The kinds of write, each through its own method.
    enum class Write { Save, Import, RestoreDefaults, Firmware };
    Q_ENUM(Write)

    using Done = std::function<void(const DispatchResult &result)>;

    // A second connect this soon after the last accepted one is a double click: ignored.
    static constexpr int ConnectGuardMs = 1000;
    // After a connect the printer takes this long to leave its configuration mode; the session
    // stays busy meanwhile, so nothing else is sent to it.
    static constexpr int AfterConnectWaitMs = 2000;

    // On the process-wide data channel with the sleeping pacer.
    explicit PrinterSession(QObject *parent = nullptr);
    // On a channel and pacer of the caller's (not owned); null means the defaults.
    PrinterSession(DataChannel *channel, LinkPacer *pacer, QObject *parent = nullptr);
    ~PrinterSession() override;

    State state() const { return m_state; }
    static bool isBusyState(State state);
    bool isBusy() const { return isBusyState(m_state); }
    // A printer is connected and reachable (also while an action runs on it).
    bool isConnected() const { return m_connected && !m_lost; }
    bool inConfigurationMode() const { return isConnected() && m_inConfigMode; }
    // The operator's words for a state.
    static QString stateText(State state);
    // The operator's words for a step at work (the busy dialog's); empty for a short one.
    static QString stepText(DataDispatcher::DISPATCH_MODE mode);

    // The last failure's code (0: none) and its message in the operator's words.
    int error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    // What the printer reported at the connect (indented JSON); empty when none is connected.
    QString deviceInfo() const { return m_deviceInfo; }

    // The live port: where the next operation goes.
    PortChoice port() const { return m_port; }
    // A confirmed port choice. While a printer is connected it is kept for the next connect:
    // the operations of the connection keep going to the printer they talk to.
    void setPort(const PortChoice &choice);
    // The confirmed port waiting for the next connect, if any.
    bool hasPendingPort() const { return m_portPending; }
    PortChoice pendingPort() const { return m_nextPort; }
    void setFastLink(bool on);
    void setFirstByteTimeout(int ms);
    // The sibling tool's pipe (empty: none is asked, as on the command line).
    void setPipeName(const QString &name);
    void setAfterConnectWait(int ms) { m_afterConnectWaitMs = ms; }

    DataDispatcher *dispatcher() const { return m_dispatcher; }
    OperationRunner *runner() const { return m_runner.get(); }

    // Runs the reaction now when no action runs, else once the running one has ended (after
    // its callback). A reaction may start an action; the rest then wait for that one's end.
    void whenIdle(std::function<void()> reaction);

    // Connects: asks the sibling tool, opens the printer, reads its information and takes it
    // out of configuration mode again. Several USB printers and none chosen end with the
    // outcome ChoiceNeeded and their names; connectChosen() connects to the operator's choice.
    // A connect within ConnectGuardMs of the last one is ignored (false).
    bool connectPrinter(Done done = {});
    bool connectChosen(int usbIndex, Done done = {});
    // Disconnects (after a lost link only the sibling tool hears of it).
    bool disconnectPrinter(Done done = {});
    // Forgets the connection without a word to the printer (it restarts by itself).
    void forgetConnection();

    // Reads the values, then the menu template (both in the result); the printer is then in
    // configuration mode.
    bool readSettings(Done done);
    bool enterConfigMode(Done done = {});
    bool exitConfigMode(Done done = {});
    bool printTestPage(Done done = {});
    bool positionLabel(Done done = {});
    // Any one operation that writes nothing (the command line's single steps).
    bool runStep(DataDispatcher::DISPATCH_MODE mode, Done done);

    // The writes. `replacing` holds what the printer had for the keys written, as far as known.
    bool save(const QJsonObject &values, const QJsonObject &replacing, Done done = {});
    // Several writes in a row (a language before the rest); stops at the first that fails.
    bool importValues(const QList<QJsonObject> &batches, const QJsonObject &replacing,
                      Done done = {});
    bool restoreDefaults(Done done = {});
    // mode: UPDATE_FIRMWARE, UPDATE_WIFI or UPDATE_ETHERNET.
    bool loadFirmware(DataDispatcher::DISPATCH_MODE mode, const QByteArray &image, Done done = {});

    // Whether a failure of the link means the printer is out of reach.
    static bool isLinkLost(LinkError error);

signals:
    void stateChanged(PrinterSession::State state);
    void errorOccurred(int code);
    // The live port changed.
    void portChanged();
    // A connect read the printer's information, or a disconnect forgot it (empty).
    void deviceInfoChanged(const QString &deviceInfo);
    // A step read the printer's values or its menu template (the result holds it).
    void settingsRead(const DispatchResult &result);
    // A step of an action begins (the action's phase).
    void stepStarted(DataDispatcher::DISPATCH_MODE mode);
    void transferProgress(int bytes);
    void firmwarePhase(int phase, int ms);
    void aboutToWrite(PrinterSession::Write kind, const QJsonObject &values,
                      const QJsonObject &replacing);
    void written(PrinterSession::Write kind, const DispatchResult &result);

private:
    enum class Activity { None, Connecting, Busy, Firmware };
    using Step = std::function<void(const DispatchResult &result)>;

    // Starts an action: the runner is held until finish().
    bool begin(Activity activity);
    // Runs one operation of the action; `next` gets its result.
    void step(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data, Step next);
    // Ends the action: the state follows the result, a failure is announced, then `done` runs.
    void finish(const DispatchResult &result, const Done &done);
    bool runWrite(Write kind, DataDispatcher::DISPATCH_MODE mode, const QJsonObject &values,
                  const QJsonObject &replacing, const QByteArray &data, Done done);
    void writeBatches(QList<QJsonObject> batches, const QJsonObject &replacing, Done done);
    bool startConnect(Done done);
    void onStepFinished(const DispatchResult &result);
    void forget();
    void applyPendingPort(bool force);
    void runIdleReactions();
    void updateState();
    void setState(State state);

    DataDispatcher *m_dispatcher = nullptr;
    std::unique_ptr<OperationRunner> m_runner;
    State m_state = State::NotConnected;
    Activity m_activity = Activity::None;
    bool m_connected = false;
    bool m_lost = false;
    bool m_inConfigMode = false;
    int m_error = 0;
    QString m_errorString;
    QString m_deviceInfo;
    PortChoice m_port;
    PortChoice m_nextPort;
    bool m_portPending = false;
    QString m_pipeName;
    int m_afterConnectWaitMs = AfterConnectWaitMs;
    QElapsedTimer m_sinceLastConnect;
    QTimer m_wait;
    Step m_next;
    QList<std::function<void()>> m_idleReactions;
};
