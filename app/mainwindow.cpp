#include "mainwindow.h"

#include "aboutpanlewidget.h"
#include "adminsettingswidget.h"
#include "componentresources.h"
#include "configfile.h"
#include "connectconfig.h"
#include "connectionstrip.h"
#include "connectpanel.h"
#include "deviceinfo.h"
#include "dialogresources.h"
#include "errortexts.h"
#include "firmwareflow.h"
#include "fleetrunner.h"
#include "framelessdrag.h"
#include "linksettings.h"
#include "listwidget.h"
#include "logcategory.h"
#include "logobar.h"
#include "operationrunner.h"
#include "optionbar.h"
#include "placement.h"
#include "printerinfo.h"
#include "printerspage.h"
#include "protocoltrace.h"
#include "securitykeys.h"
#include "settingsflow.h"
#include "settingsformresources.h"
#include "stylesheet.h"
#include "tipwidget.h"
#include "updatefirmware.h"
#include "waittingdlg.h"
#include "widgetengine.h"
#include "windowhandler.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int SlideMs = 200;

// A side panel in a frameless scroll area of its own colour: on a short screen the panel
// scrolls instead of losing its foot.
QScrollArea *makeSheet(QWidget *panel, const QString &colour, QWidget *parent)
{
    auto *sheet = new QScrollArea(parent);
    sheet->setFrameShape(QFrame::NoFrame);
    sheet->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sheet->setFocusPolicy(Qt::NoFocus);
    QPalette ground = sheet->palette();
    ground.setColor(QPalette::Window, QColor(colour));
    sheet->setPalette(ground);
    sheet->setAutoFillBackground(true);
    sheet->viewport()->setAutoFillBackground(false);
    sheet->setWidget(panel);
    sheet->hide();
    return sheet;
}

// The parallel port names of the connection panel as Linux device nodes ("LPT1" is /dev/lp0).
QString lptDeviceFor(const QString &name)
{
    bool ok = false;
    const int n = name.mid(3).toInt(&ok);
    if (name.startsWith(QLatin1String("LPT")) && ok && n >= 1)
        return QStringLiteral("/dev/lp%1").arg(n - 1);
    return name;
}

} // namespace

MainWindow::MainWindow(bool autoConnect, const QString &printerIndex, QWidget *parent)
    : QMainWindow(parent)
{
    // The font database is read from the system (fontconfig) on first use, a good part of the
    // start-up. Its functions are thread-safe: a worker reads it while the pages are built, and
    // the first text measured on this thread waits only for what is left.
    QThreadPool::globalInstance()->start([] {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        QFontDatabase::families();
#else
        QFontDatabase().families();
#endif
    });
    initComponentResources();
    initDialogResources();
    initSettingsFormResources();

    // The settings store (the flags start cleared in the header) and the keys it may set.
    m_config = new ConfigFile(this);
    applyKeySettings();

    // The screen area at start-up (messages are placed on the window's screen of the moment).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_screenArea = screen->availableGeometry();

    // The busy dialog and the shared tip.
    m_busy = new WaittingDlg;

    // The frameless window, at its default size where the screen has room for it.
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(defaultSize());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setProperty("canMove", true);
    // Dragged by its title band: a press on the title bar, followed while the pointer stays
    // near the top.
    new FramelessDrag(this, TitleBarHeight, DragBandHeight);

    // The dispatcher and the form engine with their threads.
    createDispatcher();
    createEngine();

    // The pages, panels and their connections.
    setMouseTracking(true);
    buildUi();

    // A connect asked for on the command line, once the window is up.
    if (autoConnect) {
        m_dispatcher->setDefaultPrinter(printerIndex.toInt());
        QTimer::singleShot(AutoConnectDelayMs, this, SLOT(onConnect()));
    }
}

MainWindow::~MainWindow()
{
    // The worker threads have nothing running between operations; stop them before their
    // objects go.
    // The runner stops its worker thread (nothing runs there between operations) before the
    // dispatcher goes.
    delete m_runner;
    delete m_dispatcher;
    m_engineThread->quit();
    m_engineThread->wait();
    delete m_engine;
    delete m_engineThread;
    delete m_busy;
}

void MainWindow::applyKeySettings()
{
    // The built-in keys can be replaced by the installation (32 hexadecimal digits each); the
    // defaults stay the printers' own.
    SecurityKeys::apply(*m_config);
    if (m_config->getIntValue(QStringLiteral("Log/protocolTrace")) == 1)
        ProtocolTrace::setEnabled(true);
}

void MainWindow::createDispatcher()
{
    m_dispatcher = new DataDispatcher;
    // The dispatcher reads no settings of its own: the connection panel announces the port kind,
    // its settings and the fast link when it loads; the reply time-out is the installation's.
    const int firstByteMs = LinkSettings::firstByteTimeoutMs(*m_config);
    if (firstByteMs >= 0)
        m_dispatcher->setFirstByteTimeout(firstByteMs);
    m_runner = new OperationRunner(m_dispatcher);
    connect(m_runner, &OperationRunner::finished, m_busy, &WaittingDlg::finish);
    // The status strip follows the runner back to idle (it learns the step's kind when the
    // window holds the runner).
    connect(m_runner, &OperationRunner::busyChanged, this, [this] { updateConnectionState(); });
    connect(m_dispatcher, &DataDispatcher::lackOfPaperToContinue, m_busy, &QDialog::close);
    // The reason arrives queued right before its code, as a copy: the dispatcher's own record of
    // it must not be read here while the worker is still running.
    connect(m_dispatcher, &DataDispatcher::communicateErrorReason, this,
            [this](int code, const QString &reason) {
                m_reasonCode = code;
                m_pendingReason = reason;
            });
    connect(m_dispatcher, &DataDispatcher::communicateError, this, &MainWindow::onCommunicateError);
    connect(m_dispatcher, &DataDispatcher::signalSaveEdsSucceedTips, this,
            [this] { whenIdle([this] { m_settingsFlow->onSaveSucceeded(); }); });
    connect(m_dispatcher, &DataDispatcher::signalResetEdsSucceedTips, this,
            [this] { whenIdle([this] { m_settingsFlow->onResetSucceeded(); }); });
}

void MainWindow::createEngine()
{
    // The engine stays on the GUI thread, where its widgets must be made: its thread only
    // frames the work, whose started() reaches startEngine() as a queued call.
    m_engine = new WidgetEngine;
    m_engineThread = new QThread;
    connect(m_engineThread, &QThread::started, m_engine, &WidgetEngine::startEngine);
    connect(m_engine, &WidgetEngine::workCompleted, m_engineThread, &QThread::quit);
    connect(m_engineThread, &QThread::finished, m_busy, &WaittingDlg::finish);
    connect(m_engine, &WidgetEngine::communicateError, this, &MainWindow::onCommunicateError);
}

void MainWindow::buildUi()
{
    buildHomePage();

    m_titleBar = new WindowHandler(this);
    m_titleBar->setFixedHeight(TitleBarHeight);
    m_titleBar->setStyleSheet(StyleSheet::plainPanel(QStringLiteral("#34495E")));
    setMenuWidget(m_titleBar);

    buildSidePanels();
    // The flows work on the pages and the printer panel made above.
    m_settingsFlow = new SettingsFlow(this, m_runner, m_engine, m_printerInfo, m_config, this);
    m_firmwareFlow = new FirmwareFlow(this, m_runner, m_settingsFlow, this);

    buildAnimations();
    connectSignals();
    buildShortcuts();
    setHomeTabOrder();
    applyStoredPort();
    updateConnectionState();

    setWindowIcon(QIcon(QStringLiteral(":/images/rureruvud.png")));
    setWindowTitle(tr("Rureruvud"));
}

void MainWindow::buildShortcuts()
{
    // Esc closes the side panels (connection, printer information); Alt+Home goes back to the
    // home page from the settings or the firmware page, asking about unsaved edits as the
    // title bar's button does. The settings page has its own keys on its buttons.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (!isOperationRunning())
            emit resetMainWidget();
    });
    auto *home = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Home), this);
    connect(home, &QShortcut::activated, this, [this] {
        if (!isOperationRunning() && m_pageStack->currentWidget() != m_homePage)
            m_settingsFlow->returnHome(true);
    });
}

AdminSettingsWidget *MainWindow::settingsPages()
{
    return m_settingsFlow->pages();
}

UpdateFirmware *MainWindow::firmwarePage()
{
    return m_firmwareFlow->page();
}

AboutPanleWidget *MainWindow::aboutPage()
{
    if (m_aboutPage == nullptr) {
        m_aboutPage = new AboutPanleWidget(m_config);
        m_pageStack->addWidget(m_aboutPage);
    }
    return m_aboutPage;
}

PrintersPage *MainWindow::printersPage()
{
    if (m_printersPage == nullptr) {
        m_printersPage = new PrintersPage;
        m_pageStack->addWidget(m_printersPage);
    }
    return m_printersPage;
}

TipWidget *MainWindow::sharedTip()
{
    if (m_tip == nullptr)
        m_tip = new TipWidget(this);
    return m_tip;
}

void MainWindow::buildHomePage()
{
    qApp->setStyleSheet(QStringLiteral("*{font-family: \"\";}"));
    // The frame goes into the window first and the home page is built inside it: a widget
    // tree built apart and then placed in the window has its style worked out twice.
    m_pageStack = new QStackedWidget;
    // The status strip sits under every page.
    m_statusStrip = new ConnectionStrip;
    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_pageStack, 1);
    column->addWidget(m_statusStrip);
    setCentralWidget(central);

    m_homePage = new QWidget;
    m_pageStack->addWidget(m_homePage);
    // The white ground is the page's own: a rule for every widget under it would also whiten
    // the printer panel that lies over the banner.
    m_homePage->setObjectName(QStringLiteral("HomePage"));
    m_homePage->setStyleSheet(
        QStringLiteral("QWidget#HomePage{border: none; background-color: white;}"));
    m_homeLayout = new QVBoxLayout;
    m_homeLayout->setAlignment(Qt::AlignTop);
    m_homeLayout->setContentsMargins(2, 0, 1, 2);
    m_logoBar = new LogoBar(m_homePage);
    m_connectPanel = new ConnectPanel(m_homePage);
    m_connectPanel->setDisconnectEnabled(false);
    m_optionBar = new OptionBar(m_homePage);
    // On a short screen the banner gives way; the buttons keep their size.
    m_homeLayout->addWidget(m_logoBar, 1);
    m_homeLayout->addWidget(m_connectPanel);
    m_homeLayout->addWidget(m_optionBar);
    m_homeCentering = new QHBoxLayout(m_homePage);
    m_homeCentering->setContentsMargins(0, 0, 0, 0);
    m_homeCentering->addLayout(m_homeLayout);
    m_homeCentering->setAlignment(m_homeLayout, Qt::AlignHCenter);
}

void MainWindow::setHomeTabOrder()
{
    // Row by row as the page shows them: the connect row, then the function bar.
    QList<QWidget *> chain;
    chain << m_connectPanel->connectButton() << m_connectPanel->configButton()
          << m_connectPanel->disconnectButton() << m_connectPanel->printersButton();
    const QList<QToolButton *> functions = m_optionBar->buttons();
    for (QToolButton *button : functions)
        chain.append(button);
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i), chain.at(i + 1));
}

void MainWindow::buildSidePanels()
{
    // The panels lie over the home page and push nothing aside: a page that moved its buttons
    // when a panel opened sent the operator's next click to the wrong one. The connection
    // panel slides in over the right edge of the page; the printer panel covers the left of
    // the banner, the one part of the page without controls.
    m_deviceList = new ListWidget(this);
    m_dispatcherDeviceList = new ListWidget(this);
    m_dispatcher->setDeviceDialog(m_dispatcherDeviceList, m_dispatcherDeviceList);

    // The printer panel keeps what the printer reported from the start; its sheet over the
    // banner is made when it is first shown (printerSheet()).
    m_printerInfo = new PrinterInfo(this);
    m_printerInfo->hide();
}

QScrollArea *MainWindow::printerSheet()
{
    if (m_printerSheet != nullptr)
        return m_printerSheet;
    m_printerSheet = makeSheet(m_printerInfo, QStringLiteral("#2c3e50"), m_logoBar);
    m_printerSheet->setWidgetResizable(true);
    m_printerSheet->setFixedWidth(PrinterPanelWidth);
    m_printerSheet->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    auto *over = new QHBoxLayout(m_logoBar);
    over->setContentsMargins(0, 0, 0, 0);
    over->addWidget(m_printerSheet);
    over->addStretch(1);
    return m_printerSheet;
}

void MainWindow::buildAnimations()
{
    connect(this, &MainWindow::showPrinterInfo, this, [this] {
        if (m_pageStack->currentWidget() == m_homePage)
            printerSheet()->show();
    });
    connect(this, &MainWindow::showConnectConfig, this, &MainWindow::openConnectionSheet);
    connect(this, &MainWindow::resetMainWidget, this, &MainWindow::closeSidePanels);
}

QRect MainWindow::connectionSheetGeometry(bool open) const
{
    // Over the page stack's right edge, as high as the stack; wide enough for the panel and
    // the scroll bar a short window gives it.
    const QRect area(m_pageStack->mapTo(this, QPoint(0, 0)), m_pageStack->size());
    const int width =
        ConnectionPanelWidth + m_connectionSheet->verticalScrollBar()->sizeHint().width();
    const int left = open ? area.right() + 1 - width : area.right() + 1;
    return QRect(left, area.top(), width, area.height());
}

void MainWindow::openConnectionSheet()
{
    if (m_pageStack->currentWidget() != m_homePage)
        return; // the side panels belong to the home page
    connectionPanel();
    m_slideAnimation->stop();
    m_connectionSheet->setGeometry(connectionSheetGeometry(false));
    m_connectionSheet->show();
    m_connectionSheet->raise();
    m_slideAnimation->setStartValue(connectionSheetGeometry(false));
    m_slideAnimation->setEndValue(connectionSheetGeometry(true));
    m_slideAnimation->start();
    // The keyboard follows the operator into the panel; Esc brings both back.
    m_connectConfig->portCombo()->setFocus(Qt::OtherFocusReason);
}

ConnectConfig *MainWindow::connectionPanel()
{
    if (m_connectConfig != nullptr)
        return m_connectConfig;
    // Built when first opened: listing the system's ports and building six sub-pages was most
    // of the window's start-up. Until then the stored choice reached the dispatcher from the
    // store (applyStoredPort()); the panel announces the same choice when it loads.
    m_connectConfig = new ConnectConfig(m_config);
    m_connectionSheet = makeSheet(m_connectConfig, QStringLiteral("#f4f6f7"), this);
    m_slideAnimation = new QPropertyAnimation(m_connectionSheet, "geometry", this);
    m_slideAnimation->setDuration(SlideMs);
    wireConnectionPanel();
    m_connectConfig->loadConfig();
    return m_connectConfig;
}

void MainWindow::applyStoredPort()
{
    const ConnectConfig::Announcement said = ConnectConfig::storedAnnouncement(m_config);
    usePortType(said.transport);
    switch (said.kind) {
    case ConnectConfig::SerialPage:
    case ConnectConfig::BluetoothPage:
        useSerialLine(said.line);
        break;
    case ConnectConfig::LptPage:
        useLptName(said.lptName);
        break;
    case ConnectConfig::WifiPage:
    case ConnectConfig::NetworkPage:
        useTcpAddress(said.host, said.tcpPort);
        break;
    default:
        break;
    }
    m_dispatcher->setFastLink(said.fastLink);
}

void MainWindow::usePortType(int transport)
{
    m_dispatcher->setPortType(DataChannel::Type(transport));
    updateConnectionState();
}

void MainWindow::useSerialLine(const SerialLine &line)
{
    m_dispatcher->setSerialProperties(
        line.portName, QSerialPort::BaudRate(line.baudRate), QSerialPort::Parity(line.parity),
        QSerialPort::DataBits(line.dataBits), QSerialPort::StopBits(line.stopBits),
        QSerialPort::FlowControl(line.flowControl));
    updateConnectionState();
}

void MainWindow::useTcpAddress(const QString &host, int port)
{
    m_dispatcher->setWificonfig(host, port);
    updateConnectionState();
}

void MainWindow::useLptName(const QString &name)
{
    // The parallel port's name picks the device node the writes go to.
    m_dispatcher->setLptDevice(lptDeviceFor(name));
    updateConnectionState();
}

void MainWindow::closeSidePanels()
{
    const bool hadFocus = m_connectionSheet != nullptr &&
                          m_connectionSheet->isAncestorOf(QApplication::focusWidget());
    if (m_connectionSheet != nullptr) {
        m_slideAnimation->stop();
        m_connectionSheet->hide();
    }
    if (m_printerSheet != nullptr)
        m_printerSheet->hide();
    if (hadFocus && m_pageStack->currentWidget() == m_homePage)
        m_connectPanel->configButton()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::placeConnectionSheet()
{
    if (m_connectionSheet == nullptr || !m_connectionSheet->isVisible())
        return;
    m_slideAnimation->stop();
    m_connectionSheet->setGeometry(connectionSheetGeometry(true));
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The port may have been set on the dispatcher directly (the command line's connect).
    updateConnectionState();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placeConnectionSheet();
}

void MainWindow::wireConnectionPanel()
{
    // Port settings reach the dispatcher by direct calls while its worker is idle.
    connect(m_connectConfig, &ConnectConfig::connectPortChanged, this,
            [this](int portType) { whenIdle([=] { usePortType(portType); }); });
    connect(m_connectConfig, &ConnectConfig::serialConfigChanged, this,
            [this](const SerialLine &line) { whenIdle([=] { useSerialLine(line); }); });
    connect(
        m_connectConfig, &ConnectConfig::wifiConfigChanged, this,
        [this](const QString &host, int port) { whenIdle([=] { useTcpAddress(host, port); }); });
    connect(m_connectConfig, &ConnectConfig::lptPortChanged, this,
            [this](const QString &name) { whenIdle([=] { useLptName(name); }); });
    connect(m_connectConfig, &ConnectConfig::fastLinkChanged, this,
            [this](bool on) { whenIdle([=] { m_dispatcher->setFastLink(on); }); });
    // A confirmed port closes the panel and shows the home page, which names the port: no
    // message box on top of that.
    connect(m_connectConfig, &ConnectConfig::Portsettingok, this, [this] {
        showNormal();
        emit resetMainWidget();
    });
    connect(m_connectConfig, &ConnectConfig::sendMessagebox, this, &MainWindow::showTip);
}

void MainWindow::connectSignals()
{
    connect(m_titleBar, &WindowHandler::closeWindow, this, &MainWindow::onCloseWindow);
    connect(m_titleBar, &WindowHandler::maximizeWindow, this, &QWidget::showMaximized);
    connect(m_titleBar, &WindowHandler::doubleClickMax, this, &QWidget::showMaximized);
    connect(m_titleBar, &WindowHandler::minimizeWindow, this, &QWidget::showMinimized);
    connect(m_titleBar, &WindowHandler::normalWindow, this, &QWidget::showNormal);
    connect(m_titleBar, &WindowHandler::doubleClickNormal, this, &QWidget::showNormal);
    connect(m_titleBar, &WindowHandler::backToHome, this,
            [this] { m_settingsFlow->returnHome(true); });

    connect(m_connectPanel, &ConnectPanel::connectPrinter, this, &MainWindow::onConnect);
    connect(m_connectPanel, &ConnectPanel::disconnectPrinter, this,
            [this] { doDisconnect(false); });
    connect(m_connectPanel, &ConnectPanel::showConnectConfig, this, [this] {
        connectionPanel()->show();
        emit resetMainWidget();
        emit showConnectConfig();
        m_connectConfig->reannouncePort();
    });
    connect(m_connectPanel, &ConnectPanel::showPrinters, this,
            [this] { showWorkPage(printersPage()); });

    connect(m_optionBar, &OptionBar::showSettings, m_settingsFlow, &SettingsFlow::openSettingsPage);
    connect(m_optionBar, &OptionBar::showTestings, this, &MainWindow::onShowTestings);
    connect(m_optionBar, &OptionBar::showUpgradeFw, m_firmwareFlow,
            &FirmwareFlow::onUpgradeFirmware);
    connect(m_optionBar, &OptionBar::showAbout, this, &MainWindow::showAbout);
    connect(m_optionBar, &OptionBar::printTest, this, [this] {
        if (connectedGuard(true))
            emit settingsPages()->printTestSettings();
    });
    connect(m_optionBar, &OptionBar::labelPositionSignal, this, [this] {
        if (connectedGuard(true))
            emit settingsPages()->lablePositionSettings();
    });

    connect(m_settingsFlow, &SettingsFlow::freshAdmin, this, &MainWindow::freshAdmin);
    connect(this, &MainWindow::freshAdmin, m_settingsFlow, &SettingsFlow::openSettingsPage);
    connect(this, &MainWindow::closeConfig, this, [this] { m_settingsFlow->returnHome(true); });
    connect(this, &MainWindow::moveNormal, this, &QWidget::showNormal);
}

// ---------------------------------------------------------------------------------------------
// Running operations

QSize MainWindow::defaultSize() const
{
    return fittedSize(QSize(WindowWidth, WindowHeight), QSize(MinimumWidth, MinimumHeight),
                      m_screenArea.size());
}

QSize MainWindow::fittedSize(const QSize &wanted, const QSize &minimum, const QSize &available)
{
    // A 1024 x 720 window is 1080 pixels high at 150 %: on a 1000-pixel screen its foot (the
    // last buttons, the status strip) would lie off the screen. It gives way down to its
    // minimum, which every supported screen holds.
    if (!available.isValid() || available.isEmpty())
        return wanted;
    return wanted.boundedTo(available).expandedTo(minimum);
}

bool MainWindow::isOperationRunning() const
{
    return m_runner->isBusy();
}

bool MainWindow::holdRunner(ConnectionState during)
{
    if (m_runner->isBusy()) {
        qCWarning(lcDefault) << "an operation is still running; request ignored";
        return false;
    }
    // Set first: the strip reads it when the runner turns busy.
    m_runningState = during;
    // The flag reports only the operation about to run.
    m_errorFlag = false;
    m_runner->reserve();
    return true;
}

bool MainWindow::runOperation(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data)
{
    // Held until the result is judged: reactions to the operation (messages, the next step)
    // come after that.
    if (!holdRunner(mode == DataDispatcher::CONNECT ? ConnectionState::Connecting
                                                    : ConnectionState::Busy))
        return false;
    m_runner->start(mode, data);
    showWaitDlg(0);
    const bool ok = !m_errorFlag;
    m_runner->release();
    return ok;
}

bool MainWindow::runWithProgress(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data,
                                 const std::function<void()> &wait)
{
    if (!holdRunner(ConnectionState::UpdatingFirmware))
        return false;
    // The busy dialog is not used here: `wait` shows the progress until the runner finishes.
    disconnect(m_runner, &OperationRunner::finished, m_busy, &WaittingDlg::finish);
    m_runner->start(mode, data);
    wait();
    connect(m_runner, &OperationRunner::finished, m_busy, &WaittingDlg::finish);
    const bool ok = !m_errorFlag;
    m_runner->release();
    return ok;
}

bool MainWindow::runEngine(int mode)
{
    if (!holdRunner(ConnectionState::Busy))
        return false;
    m_engine->setEngineMode(mode);
    m_engineThread->start(QThread::InheritPriority);
    showWaitDlg(0);
    const bool ok = !m_errorFlag;
    m_engineThread->wait(ThreadEndWaitMs);
    m_runner->release();
    return ok;
}

void MainWindow::whenIdle(std::function<void()> reaction)
{
    m_runner->whenIdle(std::move(reaction));
}

void MainWindow::showWaitDlg(int delay)
{
    placeBusy(m_busy);
    m_busy->setDelay(delay);
    // The worker's finished() reaches finish() as a queued call. It can be handled while the
    // dialog is still being shown (some platforms run events then), before QDialog::exec()
    // would have started its loop, which would then wait for ever; so the dialog is shown
    // modally and this loop is skipped when the dialog has already finished.
    bool finished = false;
    QEventLoop loop;
    const auto connection = connect(m_busy, &QDialog::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    m_busy->setModal(true);
    m_busy->show();
    if (!finished)
        loop.exec(QEventLoop::DialogExec);
    disconnect(connection);
}

void MainWindow::placeTip(QWidget *tip) const
{
    Placement::centreOn(tip, this);
}

void MainWindow::placeBusy(QWidget *busy) const
{
    Placement::centreOn(busy, this);
}

int MainWindow::askTip(int kind, const QString &text)
{
    placeTip(sharedTip());
    sharedTip()->setMessage(text, kind);
    return sharedTip()->exec();
}

void MainWindow::showTip(int kind, const QString &text)
{
    placeTip(sharedTip());
    sharedTip()->setMessage(text, kind);
    sharedTip()->exec();
}

void MainWindow::onCommunicateError(int code)
{
    m_errorFlag = true;
    const QString reason = m_reasonCode == code ? m_pendingReason : QString();
    m_reasonCode = 0;
    m_pendingReason.clear();
    if (!ErrorTexts::isShown(code))
        return; // the operator cancelled the device choice: nothing to tell
    // The message waits until the busy dialog is down. A message box run inside the busy
    // dialog's loop can keep that loop from ever ending (Qt 5 does not end an outer dialog's
    // loop that was closed while an inner one ran), and the window would hang.
    const QString text = ErrorTexts::message(code, reason);
    whenIdle([this, text] { showTip(TipKind::Error, text); });
}

// ---------------------------------------------------------------------------------------------
// Connecting

bool MainWindow::isConnected() const
{
    return m_connected;
}

bool MainWindow::connectedGuard(bool freshTip)
{
    if (isConnected())
        return true;
    if (freshTip) {
        // The print-test and label-position functions use a fresh message box, which then
        // serves as the shared one.
        auto *tip = new TipWidget(this);
        if (m_tip != nullptr)
            m_tip->deleteLater();
        m_tip = tip;
    }
    showTip(TipKind::Error, tr("Please Connect To A Printer."));
    return false;
}

void MainWindow::onConnect()
{
    // Measured on a monotonic clock: setting the system time must neither block connecting
    // for as long as the clock went back nor let a double click through. Before the first
    // accepted connect the timer is invalid and nothing is ignored.
    const qint64 difference = m_sinceLastConnect.isValid() ? m_sinceLastConnect.elapsed() : -1;
    qCDebug(lcDefault) << "ignore connect printer event: " << difference
                       << " ms since the last connect";
    if (difference >= 0 && difference < ConnectGuardMs)
        return;
    if (isOperationRunning())
        return;
    m_sinceLastConnect.start();

    const SiblingPipe::Answer answer = m_pipe.requestConnect();
    if (answer == SiblingPipe::Answer::Busy || answer == SiblingPipe::Answer::Failed) {
        onCommunicateError(DataDispatcher::ERR_PRINT_TOOL_BUSY);
        return;
    }

    if (runOperation(DataDispatcher::CONNECT)) {
        m_settingsFlow->newConnection();
        m_connected = true;
        loadPrinterInfo();
        exitConfigMode();
        // Keep the busy dialog up a little longer while the printer leaves its configuration
        // mode. The runner stays held meanwhile, as for any step: nothing else starts, and the
        // window does not close under the wait.
        if (holdRunner(ConnectionState::Busy)) {
            QTimer::singleShot(m_afterConnectBusyMs, Qt::CoarseTimer, m_busy, &WaittingDlg::finish);
            showWaitDlg(0);
            m_runner->release();
        }
    } else {
        m_errorFlag = false;
        updateConnectionState();
    }
}

void MainWindow::loadPrinterInfo()
{
    const QString deviceInfo = m_runner->result().deviceInfo;
    m_printerInfo->showDeviceInfo(deviceInfo);
    applyExtraButtons(deviceInfo);
    emit resetMainWidget();
    emit showPrinterInfo();
    updateConnectionState();
}

void MainWindow::applyExtraButtons(const QString &json)
{
    const DeviceInfo info = DeviceInfo::fromJson(json);
    if (!info.isValid()) {
        qCDebug(lcDefault) << "simp_json_error: " << info.parseError();
        return;
    }
    const QStringList names = info.extraButtons();
    for (const QString &name : names)
        m_optionBar->showExtraButton(name);
}

void MainWindow::doDisconnect(bool skipDispatch)
{
    if (!skipDispatch)
        runOperation(DataDispatcher::DISCONNECT);
    emit resetMainWidget();
    m_printerInfo->forget();
    m_connected = false;
    m_pipe.notifyDisconnected();
    updateConnectionState();
}

void MainWindow::connectSerial(const SerialLine &line)
{
    usePortType(DataChannel::SERIAL);
    useSerialLine(line);
    QTimer::singleShot(AutoConnectDelayMs, this, SLOT(onConnect()));
}

void MainWindow::connectNetwork(const QString &address)
{
    m_dispatcher->setPortType(DataChannel::WIFI);
    m_dispatcher->setWificonfig(address, ConnectConfig::NetworkPort);
    QTimer::singleShot(AutoConnectDelayMs, this, SLOT(onConnect()));
}

void MainWindow::onCloseWindow()
{
    if (isOperationRunning())
        return;
    if (isConnected())
        doDisconnect(false);
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing in the middle of an operation would pull the dispatcher from under its worker.
    if (isOperationRunning()) {
        event->ignore();
        return;
    }
    // Closing stops the printers page's runs: a printer cut off in the middle of a firmware
    // image stays in its download mode, so the operator decides.
    if (m_printersPage != nullptr && m_printersPage->runner()->isRunning()) {
        placeTip(sharedTip());
        sharedTip()->setMessage(tr("Printers are still being configured. Closing stops them, "
                                   "and a printer stopped during a firmware update must be "
                                   "loaded again.\nClose anyway?"),
                                TipKind::Question);
        if (sharedTip()->exec() != 1) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Pages

void MainWindow::showWorkPage(QWidget *page)
{
    emit resetMainWidget();
    m_pageStack->setCurrentWidget(page);
    m_titleBar->setHomeFlag(false);
    m_titleBar->setBackButtonVisible(true);
    m_titleBar->setSizeButtonVisible(true);
    showMaximized();
    updateConnectionState();
}

void MainWindow::showHomePage()
{
    m_pageStack->setCurrentWidget(m_homePage);
    m_titleBar->setHomeFlag(true);
    m_titleBar->setBackButtonVisible(false);
    m_titleBar->setSizeButtonVisible(false);
    showNormal();
    updateConnectionState();
}

void MainWindow::addPage(QWidget *page)
{
    m_pageStack->addWidget(page);
}

QWidget *MainWindow::currentPage() const
{
    return m_pageStack->currentWidget();
}

void MainWindow::disconnectAfterRestart()
{
    m_connectPanel->onDisconnect();
}

void MainWindow::labelPositioning()
{
    m_settingsFlow->labelPositioning();
}

void MainWindow::showAbout()
{
    showWorkPage(aboutPage());
}

void MainWindow::onShowTestings()
{
    showTip(TipKind::Error, tr("Function development in progress"));
}

void MainWindow::exitConfigMode()
{
    runOperation(DataDispatcher::EXIT_CONFIG_MODE);
}

QString MainWindow::portName() const
{
    switch (m_dispatcher->channel()->portType()) {
    case DataChannel::USB:
        return QStringLiteral("USB");
    case DataChannel::SERIAL:
        return tr("Serial Port");
    case DataChannel::LPT:
        return QStringLiteral("LPT");
    case DataChannel::WIFI:
        return tr("Network");
    }
    return QString();
}

QString MainWindow::portAddress() const
{
    const DataChannel *channel = m_dispatcher->channel();
    switch (channel->portType()) {
    case DataChannel::USB:
        return QString(); // the printer is chosen when connecting
    case DataChannel::SERIAL:
        return channel->serialSettings().portName;
    case DataChannel::LPT:
        return channel->lptDevice();
    case DataChannel::WIFI:
        return QStringLiteral("%1:%2").arg(channel->wifiHost()).arg(channel->wifiPort());
    }
    return QString();
}

QString MainWindow::stateText(ConnectionState state)
{
    switch (state) {
    case ConnectionState::NotConnected:
        return tr("Not connected");
    case ConnectionState::Connecting:
        return tr("Connecting...");
    case ConnectionState::Connected:
        return tr("Connected");
    case ConnectionState::ConfigurationMode:
        return tr("In configuration mode");
    case ConnectionState::Busy:
        return tr("Busy");
    case ConnectionState::UpdatingFirmware:
        return tr("Updating firmware");
    }
    return QString();
}

void MainWindow::updateConnectionState()
{
    if (m_statusStrip == nullptr || m_pageStack == nullptr)
        return; // still being built
    ConnectionState state = ConnectionState::NotConnected;
    if (isOperationRunning()) {
        state = m_runningState;
    } else if (isConnected()) {
        // The settings and firmware pages are reached through the configuration mode and leave
        // it on the way home.
        const bool configPage = m_settingsFlow->isShown() || m_firmwareFlow->isShown();
        state = configPage ? ConnectionState::ConfigurationMode : ConnectionState::Connected;
    }
    // The port is read from the dispatcher only while its worker is idle; the strip keeps what
    // it showed meanwhile.
    if (!isOperationRunning())
        m_statusStrip->setPort(portName(), portAddress());
    m_statusStrip->setPrinter(isConnected() ? m_printerInfo->printerName() : QString());
    ConnectionStrip::Tone tone = ConnectionStrip::Working;
    if (state == ConnectionState::NotConnected)
        tone = ConnectionStrip::Idle;
    else if (state == ConnectionState::Connected)
        tone = ConnectionStrip::Good;
    else if (state == ConnectionState::ConfigurationMode)
        tone = ConnectionStrip::Attention;
    m_statusStrip->setState(stateText(state), tone);
    // What the operator can do follows the state: Disconnect while a printer is connected.
    m_connectPanel->setDisconnectEnabled(m_connected);
    if (state != m_connectionState) {
        m_connectionState = state;
        emit connectionStateChanged(state);
    }
}
