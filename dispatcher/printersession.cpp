#include "printersession.h"

#include "errortexts.h"
#include "logcategory.h"
#include "operationrunner.h"

#include <QCoreApplication>

PrinterSession::PrinterSession(QObject *parent) : PrinterSession(nullptr, nullptr, parent) {}

PrinterSession::PrinterSession(DataChannel *channel, LinkPacer *pacer, QObject *parent)
    : QObject(parent), m_dispatcher(new DataDispatcher(channel, pacer)),
      m_runner(std::make_unique<OperationRunner>(m_dispatcher))
{
    // Named for queued connections and signal spies (Qt 5 does not register them by itself).
    qRegisterMetaType<PrinterSession::State>();
    qRegisterMetaType<PrinterSession::Write>();
    qRegisterMetaType<DataDispatcher::DISPATCH_MODE>();
    qRegisterMetaType<PortChoice>();
    connect(m_runner.get(), &OperationRunner::finished, this,
            [this](DataDispatcher::DISPATCH_MODE, bool, const DispatchResult &result) {
                onStepFinished(result);
            });
    // Queued from the worker: the receiver is this thread's.
    connect(m_dispatcher, &DataDispatcher::transferDataCount, this,
            &PrinterSession::transferProgress);
    connect(m_dispatcher, &DataDispatcher::firmwarePhase, this, &PrinterSession::firmwarePhase);
    m_wait.setSingleShot(true);
    m_wait.setTimerType(Qt::CoarseTimer);
}

PrinterSession::~PrinterSession()
{
    // The runner stops its worker thread (every operation ends in bounded time) before the
    // dispatcher goes.
    m_runner.reset();
    delete m_dispatcher;
}

bool PrinterSession::isBusyState(State state)
{
    return state == State::Connecting || state == State::Busy || state == State::UpdatingFirmware;
}

QString PrinterSession::stateText(State state)
{
    // The window's words (its translation context).
    switch (state) {
    case State::NotConnected:
        return QCoreApplication::translate("MainWindow", "Not connected");
    case State::Connecting:
        return QCoreApplication::translate("MainWindow", "Connecting...");
    case State::Connected:
        return QCoreApplication::translate("MainWindow", "Connected");
    case State::ConfigurationMode:
        return QCoreApplication::translate("MainWindow", "In configuration mode");
    case State::Busy:
        return QCoreApplication::translate("MainWindow", "Busy");
    case State::UpdatingFirmware:
        return QCoreApplication::translate("MainWindow", "Updating firmware");
    case State::Lost:
        return QCoreApplication::translate("MainWindow", "Connection lost");
    }
    return QString();
}

QString PrinterSession::stepText(DataDispatcher::DISPATCH_MODE mode)
{
    // What the busy dialog says while a step runs; the steps that take long or that an
    // operator waits on. The rest show the animation alone.
    switch (mode) {
    case DataDispatcher::CONNECT:
        return QCoreApplication::translate("MainWindow", "Connecting to the printer...");
    case DataDispatcher::READ_REAL_DATA:
        return QCoreApplication::translate("MainWindow", "Reading the printer's settings...");
    case DataDispatcher::READ_TEMPLATE:
        return QCoreApplication::translate("MainWindow", "Reading the printer's menu...");
    case DataDispatcher::WRITE:
    case DataDispatcher::WRITE_NO_TIPS:
        return QCoreApplication::translate("MainWindow", "Writing the settings...");
    case DataDispatcher::RESET:
        return QCoreApplication::translate("MainWindow", "Restoring the default values...");
    case DataDispatcher::TEST_PAGE:
        return QCoreApplication::translate("MainWindow", "Printing the test page...");
    case DataDispatcher::LABEL_POSITION:
        return QCoreApplication::translate("MainWindow", "Positioning the label...");
    default:
        return QString();
    }
}

bool PrinterSession::isLinkLost(LinkError error)
{
    // The printer closed or reset the connection, a reply never began, the port no longer
    // opens or the USB printer is gone. A reply that is wrong or cut short comes from a printer
    // still there.
    return error == LinkError::EndOfStream || error == LinkError::TimeOut ||
           error == LinkError::OpenFailed || error == LinkError::NoDevice;
}

// ---------------------------------------------------------------------------------------------
// The port

void PrinterSession::setPort(const PortChoice &choice)
{
    m_nextPort = choice;
    m_portPending = true;
    applyPendingPort(false);
}

void PrinterSession::applyPendingPort(bool force)
{
    // The dispatcher is set only while its worker is idle; a connected printer keeps its port
    // until the next connect (or the end of the connection).
    if (!m_portPending || m_activity != Activity::None || (isConnected() && !force))
        return;
    m_portPending = false;
    const bool changed = m_nextPort != m_port;
    m_port = m_nextPort;
    m_dispatcher->setPort(m_port);
    if (changed)
        emit portChanged();
}

void PrinterSession::setFastLink(bool on)
{
    // A link option, not a port: it applies from the next operation on. Set while the worker is
    // idle, or right after the running action.
    whenIdle([this, on] { m_dispatcher->setFastLink(on); });
}

void PrinterSession::setFirstByteTimeout(int ms)
{
    whenIdle([this, ms] { m_dispatcher->setFirstByteTimeout(ms); });
}

void PrinterSession::setPipeName(const QString &name)
{
    m_pipeName = name;
}

// ---------------------------------------------------------------------------------------------
// The machinery of an action

bool PrinterSession::begin(Activity activity)
{
    if (m_activity != Activity::None || !m_runner->reserve()) {
        qCWarning(lcDefault) << "an operation is still running; request ignored";
        return false;
    }
    m_activity = activity;
    updateState();
    return true;
}

void PrinterSession::step(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data, Step next)
{
    m_next = std::move(next);
    emit stepStarted(mode);
    if (!m_runner->start(mode, data)) {
        // Cannot happen while the session holds the runner; end the action rather than hang.
        qCWarning(lcDefault) << "the runner refused a step of the session";
        DispatchResult refused;
        refused.mode = mode;
        const Step handler = std::move(m_next);
        m_next = nullptr;
        handler(refused);
    }
}

void PrinterSession::onStepFinished(const DispatchResult &result)
{
    if (result.ok && (!result.realData.isEmpty() || !result.templateData.isEmpty()))
        emit settingsRead(result);
    if (!m_next)
        return;
    // The handler may start the next step, which sets a new handler.
    const Step handler = std::move(m_next);
    m_next = nullptr;
    handler(result);
}

void PrinterSession::finish(const DispatchResult &result, const Done &done)
{
    // A failure of the link to a connected printer: the printer is out of reach. What it was
    // doing (its configuration mode) is no longer known.
    if (result.errorCode != 0 && m_connected && !m_lost && isLinkLost(result.linkError)) {
        qCWarning(lcDefault) << "the link to the printer is lost:"
                             << linkErrorName(result.linkError);
        m_lost = true;
        m_inConfigMode = false;
    }
    m_activity = Activity::None;
    m_runner->release();
    applyPendingPort(false);
    updateState();
    if (result.errorCode != 0) {
        m_error = result.errorCode;
        m_errorString = ErrorTexts::describe(result).message;
        emit errorOccurred(result.errorCode);
    }
    if (done)
        done(result);
    runIdleReactions();
}

void PrinterSession::whenIdle(std::function<void()> reaction)
{
    if (m_activity == Activity::None)
        reaction();
    else
        m_idleReactions.append(std::move(reaction));
}

void PrinterSession::runIdleReactions()
{
    // A reaction may start an action of its own; the rest then wait for its end.
    while (!m_idleReactions.isEmpty() && m_activity == Activity::None) {
        const std::function<void()> reaction = m_idleReactions.takeFirst();
        reaction();
    }
}

void PrinterSession::updateState()
{
    State state = State::NotConnected;
    switch (m_activity) {
    case Activity::Connecting:
        state = State::Connecting;
        break;
    case Activity::Busy:
        state = State::Busy;
        break;
    case Activity::Firmware:
        state = State::UpdatingFirmware;
        break;
    case Activity::None:
        if (m_lost)
            state = State::Lost;
        else if (m_connected)
            state = m_inConfigMode ? State::ConfigurationMode : State::Connected;
        break;
    }
    setState(state);
}

void PrinterSession::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// ---------------------------------------------------------------------------------------------
// Connecting

bool PrinterSession::connectPrinter(Done done)
{
    // Measured on a monotonic clock: setting the system time must neither block connecting for
    // as long as the clock went back nor let a double click through.
    const qint64 since = m_sinceLastConnect.isValid() ? m_sinceLastConnect.elapsed() : -1;
    qCDebug(lcDefault) << "ignore connect printer event: " << since << " ms since the last connect";
    if (since >= 0 && since < ConnectGuardMs)
        return false;
    if (m_activity != Activity::None)
        return false;
    m_sinceLastConnect.start();
    return startConnect(std::move(done));
}

bool PrinterSession::connectChosen(int usbIndex, Done done)
{
    if (m_activity != Activity::None)
        return false;
    // The operator's answer to ChoiceNeeded: no double click to guard against.
    m_dispatcher->setDefaultPrinter(usbIndex);
    m_sinceLastConnect.start();
    return startConnect(std::move(done));
}

bool PrinterSession::startConnect(Done done)
{
    // A new connection goes where the operator last confirmed.
    applyPendingPort(true);
    if (!m_pipeName.isEmpty()) {
        // Bounded to a fraction of a second: the sibling tool answers at once or not at all.
        const SiblingPipe::Answer answer = SiblingPipe(m_pipeName).requestConnect();
        if (answer == SiblingPipe::Answer::Busy || answer == SiblingPipe::Answer::Failed) {
            // The printer is not touched: an earlier connection stays as it was.
            DispatchResult refused;
            refused.mode = DataDispatcher::CONNECT;
            refused.errorCode = ErrorCodes::ERR_PRINT_TOOL_BUSY;
            m_error = refused.errorCode;
            m_errorString = ErrorTexts::describe(refused).message;
            emit errorOccurred(refused.errorCode);
            if (done)
                done(refused);
            return true;
        }
    }
    if (!begin(Activity::Connecting))
        return false;
    step(DataDispatcher::CONNECT, QByteArray(), [this, done](const DispatchResult &connected) {
        if (!connected.ok) {
            // A connect that did not succeed leaves no connection behind: the printer was
            // opened anew and did not answer as one that is connected.
            const bool hadPrinter = m_connected;
            m_connected = false;
            m_lost = false;
            m_inConfigMode = false;
            if (hadPrinter || !m_deviceInfo.isEmpty()) {
                m_deviceInfo.clear();
                emit deviceInfoChanged(QString());
            }
            finish(connected, done);
            return;
        }
        m_connected = true;
        m_lost = false;
        m_inConfigMode = true; // until the step below takes it out
        m_deviceInfo = connected.deviceInfo;
        emit deviceInfoChanged(m_deviceInfo);
        // The connect left the printer in configuration mode: it leaves it, and the session
        // stays busy while the printer settles.
        m_activity = Activity::Busy;
        updateState();
        step(DataDispatcher::EXIT_CONFIG_MODE, QByteArray(),
             [this, done, connected](const DispatchResult &) {
                 m_inConfigMode = false;
                 if (m_afterConnectWaitMs <= 0) {
                     finish(connected, done);
                     return;
                 }
                 QObject::disconnect(&m_wait, &QTimer::timeout, nullptr, nullptr);
                 connect(&m_wait, &QTimer::timeout, this,
                         [this, done, connected] { finish(connected, done); });
                 m_wait.start(m_afterConnectWaitMs);
             });
    });
    return true;
}

bool PrinterSession::disconnectPrinter(Done done)
{
    if (m_activity != Activity::None)
        return false;
    if (m_lost || !m_connected) {
        // Nothing to say to a printer out of reach, or to none.
        forget();
        if (done) {
            DispatchResult nothing;
            nothing.mode = DataDispatcher::DISCONNECT;
            nothing.outcome = DispatchResult::Outcome::Done;
            nothing.ok = true;
            done(nothing);
        }
        return true;
    }
    if (!begin(Activity::Busy))
        return false;
    step(DataDispatcher::DISCONNECT, QByteArray(), [this, done](const DispatchResult &result) {
        forget();
        finish(result, done);
    });
    return true;
}

void PrinterSession::forgetConnection()
{
    if (m_activity != Activity::None)
        qCWarning(lcDefault) << "the connection is forgotten once the running operation ends";
    whenIdle([this] { forget(); });
}

void PrinterSession::forget()
{
    const bool had = m_connected || !m_deviceInfo.isEmpty();
    m_connected = false;
    m_lost = false;
    m_inConfigMode = false;
    m_dispatcher->resetDefaultPrinter();
    if (!m_pipeName.isEmpty() && !SiblingPipe(m_pipeName).notifyDisconnected())
        qCDebug(lcDefault) << "disconnect write failed";
    if (had) {
        m_deviceInfo.clear();
        emit deviceInfoChanged(QString());
    }
    applyPendingPort(false);
    updateState();
}

// ---------------------------------------------------------------------------------------------
// Reading and the printer's own actions

bool PrinterSession::readSettings(Done done)
{
    if (m_lost || !begin(Activity::Busy))
        return false;
    step(DataDispatcher::READ_REAL_DATA, QByteArray(), [this, done](const DispatchResult &values) {
        if (!values.ok) {
            finish(values, done);
            return;
        }
        m_inConfigMode = m_connected;
        step(DataDispatcher::READ_TEMPLATE, QByteArray(),
             [this, done, values](const DispatchResult &menu) {
                 DispatchResult both = menu;
                 both.realData = values.realData;
                 finish(both, done);
             });
    });
    return true;
}

bool PrinterSession::runStep(DataDispatcher::DISPATCH_MODE mode, Done done)
{
    switch (mode) {
    case DataDispatcher::WRITE:
    case DataDispatcher::WRITE_NO_TIPS:
    case DataDispatcher::RESET:
    case DataDispatcher::UPDATE_FIRMWARE:
    case DataDispatcher::UPDATE_WIFI:
    case DataDispatcher::UPDATE_ETHERNET:
        qCWarning(lcDefault) << "a write goes through the session's own methods";
        return false;
    default:
        break;
    }
    if (m_lost || !begin(Activity::Busy))
        return false;
    step(mode, QByteArray(), [this, mode, done](const DispatchResult &result) {
        // What the step leaves the printer in.
        if (mode == DataDispatcher::EXIT_CONFIG_MODE)
            m_inConfigMode = false;
        else if (result.ok &&
                 (mode == DataDispatcher::READ_REAL_DATA || mode == DataDispatcher::READ_TEMPLATE ||
                  mode == DataDispatcher::ENTER_CONFIG_MODE))
            m_inConfigMode = m_connected;
        finish(result, done);
    });
    return true;
}

bool PrinterSession::enterConfigMode(Done done)
{
    return runStep(DataDispatcher::ENTER_CONFIG_MODE, std::move(done));
}

bool PrinterSession::exitConfigMode(Done done)
{
    return runStep(DataDispatcher::EXIT_CONFIG_MODE, std::move(done));
}

bool PrinterSession::printTestPage(Done done)
{
    return runStep(DataDispatcher::TEST_PAGE, std::move(done));
}

bool PrinterSession::positionLabel(Done done)
{
    return runStep(DataDispatcher::LABEL_POSITION, std::move(done));
}

// ---------------------------------------------------------------------------------------------
// Writing

bool PrinterSession::runWrite(Write kind, DataDispatcher::DISPATCH_MODE mode,
                              const QJsonObject &values, const QJsonObject &replacing,
                              const QByteArray &data, Done done)
{
    if (m_lost || !begin(kind == Write::Firmware ? Activity::Firmware : Activity::Busy))
        return false;
    // Every write to a printer passes here: what goes out and what it replaces, then how it
    // ended.
    emit aboutToWrite(kind, values, replacing);
    m_dispatcher->SetParameters(values);
    step(mode, data, [this, kind, done](const DispatchResult &result) {
        if (result.ok && kind != Write::Firmware)
            m_inConfigMode = m_connected;
        emit written(kind, result);
        finish(result, done);
    });
    return true;
}

bool PrinterSession::save(const QJsonObject &values, const QJsonObject &replacing, Done done)
{
    return runWrite(Write::Save, DataDispatcher::WRITE, values, replacing, QByteArray(),
                    std::move(done));
}

bool PrinterSession::importValues(const QList<QJsonObject> &batches, const QJsonObject &replacing,
                                  Done done)
{
    if (batches.isEmpty() || m_activity != Activity::None || m_lost)
        return false;
    writeBatches(batches, replacing, std::move(done));
    return true;
}

void PrinterSession::writeBatches(QList<QJsonObject> batches, const QJsonObject &replacing,
                                  Done done)
{
    const QJsonObject first = batches.takeFirst();
    // Each batch is a write of its own; the next starts once the last has been acknowledged.
    const bool started =
        runWrite(Write::Import, DataDispatcher::WRITE_NO_TIPS, first, replacing, QByteArray(),
                 [this, batches, replacing, done](const DispatchResult &result) {
                     if (!result.ok || batches.isEmpty()) {
                         if (done)
                             done(result);
                         return;
                     }
                     writeBatches(batches, replacing, done);
                 });
    if (!started && done) {
        DispatchResult refused;
        refused.mode = DataDispatcher::WRITE_NO_TIPS;
        done(refused);
    }
}

bool PrinterSession::restoreDefaults(Done done)
{
    return runWrite(Write::RestoreDefaults, DataDispatcher::RESET, QJsonObject(), QJsonObject(),
                    QByteArray(), std::move(done));
}

bool PrinterSession::loadFirmware(DataDispatcher::DISPATCH_MODE mode, const QByteArray &image,
                                  Done done)
{
    if (mode != DataDispatcher::UPDATE_FIRMWARE && mode != DataDispatcher::UPDATE_WIFI &&
        mode != DataDispatcher::UPDATE_ETHERNET)
        return false;
    const QJsonObject what{{QStringLiteral("firmware"), int(mode)},
                           {QStringLiteral("bytes"), double(image.size())}};
    return runWrite(Write::Firmware, mode, what, QJsonObject(), image, std::move(done));
}
