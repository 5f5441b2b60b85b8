#include "mainwindow.h"

#include "aboutpanlewidget.h"
#include "adminsettingswidget.h"
#include "closeflow.h"
#include "componentresources.h"
#include "configfile.h"
#include "connectconfig.h"
#include "connectionstrip.h"
#include "connectpanel.h"
#include "dialogresources.h"
#include "errortexts.h"
#include "firmwareflow.h"
#include "fleetrunner.h"
#include "framelessdrag.h"
#include "historyflow.h"
#include "historypage.h"
#include "homepage.h"
#include "journalrecorder.h"
#include "linksettings.h"
#include "listwidget.h"
#include "logcategory.h"
#include "logobar.h"
#include "optionbar.h"
#include "placement.h"
#include "printerinfo.h"
#include "printerspage.h"
#include "protocoltrace.h"
#include "securitykeys.h"
#include "settingsflow.h"
#include "settingsformresources.h"
#include "sidesheets.h"
#include "stylesheet.h"
#include "tipwidget.h"
#include "updatefirmware.h"
#include "waittingdlg.h"
#include "widgetengine.h"
#include "windowhandler.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The sibling tool's pipe the window asks before every connect.
const QString SiblingToolPipe = QString::fromLatin1(SiblingPipe::DefaultServerName);

} // namespace

MainWindow::MainWindow(bool autoConnect, const QString &printerIndex, QWidget *parent)
    : QMainWindow(parent)
{
    readFontsAhead();
    initComponentResources();
    initDialogResources();
    initSettingsFormResources();

    // The settings store and the keys it may set.
    m_config = new ConfigFile(this);
    applyKeySettings();

    // The screen area at start-up (messages are placed on the window's screen of the moment).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_screenArea = screen->availableGeometry();

    // The busy dialog: shown while the session is at work, never waited in.
    m_busy = new WaittingDlg;

    // The frameless window, at its default size where the screen has room for it.
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(defaultSize());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setProperty("canMove", true);
    // Dragged by its title band: a press on the title bar, followed while the pointer stays
    // near the top.
    new FramelessDrag(this, TitleBarHeight, DragBandHeight);

    createSession();
    // The form engine works on the GUI thread, where its widgets are made.
    m_engine = new WidgetEngine;

    setMouseTracking(true);
    buildUi();

    // A connect asked for on the command line, once the window is up.
    if (autoConnect) {
        // The printer of that number among the attached USB printers (the stored port kind).
        PortChoice port = m_session->port();
        port.usbIndex = printerIndex.toInt();
        m_session->setPort(port);
        QTimer::singleShot(AutoConnectDelayMs, this, SLOT(onConnect()));
    }
}

void MainWindow::readFontsAhead()
{
    // The font database is read from the system (fontconfig) on first use: the largest part of
    // the window's start-up (the first button's text waits for it). Its functions are
    // thread-safe: a worker reads it while the program starts and the pages are built, and the
    // first text measured on this thread waits only for what is left. Once per process.
    static bool started = false;
    if (started)
        return;
    started = true;
    QThreadPool::globalInstance()->start([] {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        QFontDatabase::families();
#else
        QFontDatabase().families();
#endif
    });
}

MainWindow::~MainWindow()
{
    // The session stops its worker thread (nothing runs there between operations, and every
    // operation ends in bounded time) before the window's parts go.
    delete m_recorder;
    m_recorder = nullptr;
    delete m_session;
    m_session = nullptr;
    delete m_engine;
    m_engine = nullptr;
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

void MainWindow::createSession()
{
    m_session = new PrinterSession;
    m_session->setPipeName(SiblingToolPipe);
    // The reply time-out is the installation's.
    const int firstByteMs = LinkSettings::firstByteTimeoutMs(*m_config);
    if (firstByteMs >= 0)
        m_session->setFirstByteTimeout(firstByteMs);
    // The stored port choice, as the connection panel would announce it when it loads; the
    // panel is built only when the operator opens it.
    m_session->setPort(ConnectConfig::storedChoice(m_config));
    m_session->setFastLink(PortSettings(m_config).load().fastLink);
    connect(m_session, &PrinterSession::stateChanged, this, &MainWindow::onStateChanged);
    connect(m_session, &PrinterSession::deviceInfoChanged, this, &MainWindow::onDeviceInfo);
    connect(m_session, &PrinterSession::errorOccurred, this, &MainWindow::onSessionError);
    connect(m_session, &PrinterSession::portChanged, this, &MainWindow::showPort);
    // A long action says its phase; a step without words of its own keeps the last one.
    connect(m_session, &PrinterSession::stepStarted, this,
            [this](DataDispatcher::DISPATCH_MODE mode) {
                const QString text = PrinterSession::stepText(mode);
                if (!text.isEmpty())
                    m_busy->setText(text);
            });

    // Every write to a printer is kept in the user's history journal. The window waits at most
    // JournalWaitMs for another program's write to it (the GUI thread must not stall); a journal
    // held longer counts as locked. The operator hears of a journal that cannot be used once,
    // after the write has started (not in the middle of the session's step), and the writes go
    // on without it.
    m_recorder = new JournalRecorder(m_session, this);
    m_recorder->setJournalPath(Journal::defaultPath(), JournalWaitMs);
    connect(
        m_recorder, &JournalRecorder::journalFailed, this,
        [this](const QString &reason) {
            showTip(TipKind::Warning,
                    reason + QLatin1Char('\n') +
                        tr("The settings are written to the printer without the history journal "
                           "until Rureruvud is started again."));
        },
        Qt::QueuedConnection);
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
    m_settingsFlow = new SettingsFlow(this, m_session, m_engine, m_printerInfo, m_config, this);
    m_firmwareFlow = new FirmwareFlow(this, m_session, m_settingsFlow, this);
    connect(m_firmwareFlow, &FirmwareFlow::aboutToLoad, m_recorder,
            &JournalRecorder::setFirmwareImage);
    m_closer = new CloseFlow(m_session, m_settingsFlow, this);
    m_historyFlow = new HistoryFlow(this, m_session, m_recorder, m_settingsFlow, this);

    buildAnimations();
    connectSignals();
    buildShortcuts();
    m_homePage->setTabOrder();
    showPort();
    onStateChanged(m_session->state());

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

HistoryPage *MainWindow::historyPage()
{
    return m_historyFlow->page();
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

    m_homePage = new HomePage(m_pageStack);
    m_pageStack->addWidget(m_homePage);
    m_connectPanel = m_homePage->connectPanel();
    m_optionBar = m_homePage->functionBar();
}

void MainWindow::buildSidePanels()
{
    // The panels lie over the home page and push nothing aside: a page that moved its buttons
    // when a panel opened sent the operator's next click to the wrong one. The connection
    // panel slides in over the right edge of the page; the printer panel covers the left of
    // the banner, the one part of the page without controls.
    m_deviceList = new ListWidget(this);

    // The printer panel keeps what the printer reported from the start; its sheet over the
    // banner is made when it is first shown.
    m_printerInfo = new PrinterInfo(this);
    m_printerInfo->hide();
}

void MainWindow::buildAnimations()
{
    // The side panels belong to the home page.
    m_sheets = new SideSheets(this, m_pageStack, m_homePage->banner(), this);
    connect(this, &MainWindow::showPrinterInfo, this, [this] {
        if (m_pageStack->currentWidget() == m_homePage)
            m_sheets->showPrinter(m_printerInfo);
    });
    connect(this, &MainWindow::showConnectConfig, this, [this] {
        if (m_pageStack->currentWidget() == m_homePage)
            m_sheets->openConnection(connectionPanel()->portCombo());
    });
    connect(this, &MainWindow::resetMainWidget, this, &MainWindow::closeSidePanels);
}

ConnectConfig *MainWindow::connectionPanel()
{
    if (m_connectConfig != nullptr)
        return m_connectConfig;
    // Built when first opened: listing the system's ports and building six sub-pages was most
    // of the window's start-up. Until then the stored choice reached the session from the
    // store (createSession()).
    m_connectConfig = new ConnectConfig(m_config);
    m_sheets->holdConnection(m_connectConfig);
    wireConnectionPanel();
    m_connectConfig->loadConfig();
    showPort();
    return m_connectConfig;
}

void MainWindow::closeSidePanels()
{
    // Leaving the connection panel without Confirm drops what was edited there.
    if (m_sheets->isConnectionOpen())
        m_connectConfig->discardEdits();
    const bool hadFocus = m_sheets->connectionHasFocus();
    m_sheets->close();
    if (hadFocus && m_pageStack->currentWidget() == m_homePage)
        m_connectPanel->configButton()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_sheets != nullptr)
        m_sheets->place();
}

void MainWindow::wireConnectionPanel()
{
    // Only a confirmed choice reaches the session; switching pages and editing fields stay in
    // the panel. The fast link is an option of the link, not a port: it applies from the next
    // operation on.
    connect(m_connectConfig, &ConnectConfig::portConfirmed, m_session, &PrinterSession::setPort);
    connect(m_connectConfig, &ConnectConfig::fastLinkChanged, m_session,
            &PrinterSession::setFastLink);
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
    connect(m_connectPanel, &ConnectPanel::disconnectPrinter, this, &MainWindow::doDisconnect);
    connect(m_connectPanel, &ConnectPanel::showConnectConfig, this, [this] {
        connectionPanel()->show();
        emit resetMainWidget();
        emit showConnectConfig();
        m_connectConfig->reannouncePort();
    });
    connect(m_connectPanel, &ConnectPanel::showPrinters, this,
            [this] { showWorkPage(printersPage()); });
    connect(m_connectPanel, &ConnectPanel::showHistory, this,
            [this] { showWorkPage(historyPage()); });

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
// What the window shows of the session

void MainWindow::onStateChanged(PrinterSession::State state)
{
    using State = PrinterSession::State;
    ConnectionStrip::Tone tone = ConnectionStrip::Working;
    if (state == State::NotConnected || state == State::Lost)
        tone = ConnectionStrip::Idle;
    else if (state == State::Connected)
        tone = ConnectionStrip::Good;
    else if (state == State::ConfigurationMode)
        tone = ConnectionStrip::Attention;
    m_statusStrip->setState(PrinterSession::stateText(state), tone);

    // What the operator can do follows the state. While the session works nothing else may
    // start; the printer's functions stay pressable otherwise, so that without a printer they
    // can say why they do nothing. Disconnect needs a connection (a lost one too: it forgets
    // it); Connect (with its own countdown) also reconnects after a lost link.
    const bool busy = PrinterSession::isBusyState(state);
    for (QToolButton *button : m_optionBar->buttons())
        button->setEnabled(!busy);
    m_connectPanel->setDisconnectEnabled(!busy &&
                                         (m_session->isConnected() || state == State::Lost));

    // The busy dialog shows the work; a firmware load shows its own progress instead.
    if (busy && state != State::UpdatingFirmware) {
        if (!m_busy->isVisible()) {
            Placement::centreOn(m_busy, this);
            m_busy->setDelay(0);
            m_busy->show();
        }
    } else if (m_busy->isVisible() && !m_busyHeld) {
        closeBusy();
    }
}

void MainWindow::closeBusy()
{
    m_busy->finish();
    m_busy->setText(QString());
}

void MainWindow::closeHeldBusy()
{
    // A message is read with the busy dialog gone: one held for the GUI thread's own work goes
    // (the hold stays until that work ends; the session's own busy time is not cut short).
    if (m_busyHeld && m_busy->isVisible() && !m_session->isBusy())
        closeBusy();
}

void MainWindow::holdBusy(bool hold)
{
    m_busyHeld = hold;
    if (!hold && m_busy->isVisible() && !m_session->isBusy())
        closeBusy();
}

void MainWindow::showBusyPhase(const QString &phase)
{
    // Only a dialog already on the screen can be painted before the GUI thread goes to work.
    if (m_busy->isVisible()) {
        m_busy->setText(phase);
        Placement::centreOn(m_busy, this);
    }
}

void MainWindow::onDeviceInfo(const QString &deviceInfo)
{
    m_statusStrip->setPrinter(QString());
    if (deviceInfo.isEmpty()) {
        // The connection is gone: both side panels slide away and the printer is forgotten.
        emit resetMainWidget();
        m_printerInfo->forget();
        return;
    }
    m_settingsFlow->newConnection();
    m_printerInfo->showDeviceInfo(deviceInfo);
    m_statusStrip->setPrinter(m_printerInfo->printerName());
    applyExtraButtons(deviceInfo);
    emit resetMainWidget();
    emit showPrinterInfo();
}

void MainWindow::onSessionError(int code)
{
    if (!ErrorTexts::isShown(code))
        return;
    showTip(TipKind::Error, m_session->errorString());
}

void MainWindow::showPort()
{
    const PortChoice live = m_session->port();
    m_statusStrip->setPort(live.kindText(), live.where());
    if (m_connectConfig != nullptr) {
        const QString where = live.where();
        m_connectConfig->setLivePort(
            where.isEmpty() ? live.kindText() : live.kindText() + QStringLiteral("  ") + where);
    }
}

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

void MainWindow::placeTip(QWidget *tip) const
{
    Placement::centreOn(tip, this);
}

int MainWindow::askTip(int kind, const QString &text)
{
    closeHeldBusy();
    sharedTip()->setMessage(text, kind);
    placeTip(sharedTip());
    return sharedTip()->exec();
}

void MainWindow::showTip(int kind, const QString &text)
{
    closeHeldBusy();
    sharedTip()->setMessage(text, kind);
    placeTip(sharedTip());
    sharedTip()->exec();
}

// ---------------------------------------------------------------------------------------------
// Connecting

bool MainWindow::connectedGuard(bool freshTip)
{
    if (m_session->isConnected())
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
    m_session->connectPrinter([this](const DispatchResult &result) {
        if (result.outcome == DispatchResult::Outcome::ChoiceNeeded)
            askForPrinter(result.usbPrinters);
    });
}

void MainWindow::askForPrinter(const QStringList &names)
{
    // Opened, not waited for: the answer continues the connect.
    m_deviceList->setDeviceNames(names);
    Placement::centreOn(m_deviceList, this);
    QObject::disconnect(m_deviceList, &QDialog::finished, this, nullptr);
    connect(m_deviceList, &QDialog::finished, this, [this](int code) {
        QObject::disconnect(m_deviceList, &QDialog::finished, this, nullptr);
        const int index = m_deviceList->chosenIndex(code);
        qCDebug(lcDefault) << "QDialog::finished: " << code;
        // Cancelled: no printer chosen, and nothing to tell.
        if (index != ListWidget::NoChoice)
            m_session->connectChosen(index);
    });
    m_deviceList->open();
}

void MainWindow::applyExtraButtons(const QString &json)
{
    m_homePage->showExtraButtons(json);
}

void MainWindow::doDisconnect()
{
    // Asked for while an action runs (a restart after a save or a reset, say): it follows that
    // action instead of being dropped.
    m_session->whenIdle([this] { m_session->disconnectPrinter(); });
}

void MainWindow::connectSerial(const SerialLine &line)
{
    PortChoice choice;
    choice.kind = PortSettings::Serial;
    choice.line = line;
    m_session->setPort(choice);
    QTimer::singleShot(AutoConnectDelayMs, this, SLOT(onConnect()));
}

void MainWindow::connectNetwork(const QString &address)
{
    PortChoice choice;
    choice.kind = PortSettings::Network;
    choice.host = address;
    choice.tcpPort = PortSettings::NetworkPort;
    m_session->setPort(choice);
    QTimer::singleShot(AutoConnectDelayMs, this, SLOT(onConnect()));
}

// ---------------------------------------------------------------------------------------------
// Closing

void MainWindow::onCloseWindow()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeApproved) {
        QMainWindow::closeEvent(event);
        return;
    }
    // Closing in the middle of an operation would cut the printer off mid-way; a close already
    // under way finishes by itself.
    if (isOperationRunning() || m_closer->isRunning()) {
        event->ignore();
        return;
    }
    // Closing stops the printers page's runs: a printer cut off in the middle of a firmware
    // image stays in its download mode, so the operator decides.
    if (m_printersPage != nullptr && m_printersPage->runner()->isRunning() &&
        askTip(TipKind::Question,
               tr("Printers are still being configured. Closing stops them, and a printer "
                  "stopped during a firmware update must be loaded again.\nClose anyway?")) != 1) {
        event->ignore();
        return;
    }
    if (!m_closer->isNeeded()) {
        // Nothing to leave: a lost link is only forgotten (the sibling tool hears of it).
        if (m_session->state() == PrinterSession::State::Lost)
            m_session->disconnectPrinter();
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    m_closer->start([this] {
        m_closeApproved = true;
        close();
    });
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
}

void MainWindow::showHomePage()
{
    m_pageStack->setCurrentWidget(m_homePage);
    m_titleBar->setHomeFlag(true);
    m_titleBar->setBackButtonVisible(false);
    m_titleBar->setSizeButtonVisible(false);
    showNormal();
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

QString MainWindow::portName() const
{
    return m_session->port().kindText();
}

QWidget *MainWindow::homePage() const
{
    return m_homePage;
}
