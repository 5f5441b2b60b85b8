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
#include "filechoice.h"
#include "firmwareimage.h"
#include "fleetrunner.h"
#include "framelessdrag.h"
#include "importpreview.h"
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
#include "readableexport.h"
#include "securitykeys.h"
#include "settingsfile.h"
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
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// At most this many lines of a list go into a message box; the rest are counted.
constexpr int MaxListedLines = 12;

QString shortList(const QStringList &lines)
{
    if (lines.size() <= MaxListedLines)
        return lines.join(QLatin1Char('\n'));
    return lines.mid(0, MaxListedLines).join(QLatin1Char('\n')) + QLatin1Char('\n') +
           MainWindow::tr("... and %1 more").arg(lines.size() - MaxListedLines);
}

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

    // The dialogs start in the folder of the last settings file (kept in config.ini) and the
    // export suggests a name from the printer's model, serial number and the date.
    m_chooseSaveFile = [this] {
        const std::unique_ptr<QFileDialog> dialog(createSaveDialog(this, lastFolder()));
        dialog->selectFile(FileChoice::suggestedName(
            m_printerInfo->value(QStringLiteral("model")),
            m_printerInfo->value(QStringLiteral("serialNumber")), QDate::currentDate()));
        const QString name =
            dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        rememberFolder(name);
        return name;
    };
    m_chooseOpenFile = [this] {
        const QString name = QFileDialog::getOpenFileName(this, tr("load"), lastFolder(),
                                                          QStringLiteral("cfg(*.cfg)"));
        rememberFolder(name);
        return name;
    };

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
            [this] { whenIdle([this] { onSaveSucceeded(); }); });
    connect(m_dispatcher, &DataDispatcher::signalResetEdsSucceedTips, this,
            [this] { whenIdle([this] { onResetSucceeded(); }); });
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

    buildAnimations();
    connectSignals();
    buildShortcuts();
    setHomeTabOrder();
    m_connectConfig->loadConfig();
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
            returnHome(true);
    });
}

AdminSettingsWidget *MainWindow::settingsPages()
{
    if (m_adminSettings != nullptr)
        return m_adminSettings;
    m_adminSettings = new AdminSettingsWidget;
    m_engine->SetadminSetWidget(m_adminSettings);
    m_pageStack->addWidget(m_adminSettings);
    connect(m_adminSettings, &AdminSettingsWidget::saveSettings, this,
            [this](bool) { onSaveSettings(); });
    connect(m_adminSettings, &AdminSettingsWidget::refreshSettings, this,
            &MainWindow::onRefreshSettings);
    connect(m_adminSettings, &AdminSettingsWidget::resetSettings, this,
            &MainWindow::onResetSettings);
    connect(m_adminSettings, &AdminSettingsWidget::exportSettings, this,
            &MainWindow::onExportSettings);
    connect(m_adminSettings, &AdminSettingsWidget::importSettings, this,
            &MainWindow::onImportSettings);
    connect(m_adminSettings, &AdminSettingsWidget::printTestSettings, this,
            &MainWindow::printTestPage);
    connect(m_adminSettings, &AdminSettingsWidget::lablePositionSettings, this,
            &MainWindow::labelPositioning);
    return m_adminSettings;
}

UpdateFirmware *MainWindow::firmwarePage()
{
    if (m_firmwarePage != nullptr)
        return m_firmwarePage;
    m_firmwarePage = new UpdateFirmware;
    m_pageStack->addWidget(m_firmwarePage);
    connect(m_firmwarePage, &UpdateFirmware::updateFirmwareStarted, this,
            &MainWindow::onUpdateFirmware);
    return m_firmwarePage;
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
    m_homePage = new QWidget;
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

    m_pageStack = new QStackedWidget;
    m_pageStack->addWidget(m_homePage);
    // The status strip sits under every page.
    m_statusStrip = new ConnectionStrip;
    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_pageStack, 1);
    column->addWidget(m_statusStrip);
    setCentralWidget(central);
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
    m_connectConfig = new ConnectConfig(m_config);
    m_connectionSheet = makeSheet(m_connectConfig, QStringLiteral("#f4f6f7"), this);

    m_deviceList = new ListWidget(this);
    m_dispatcherDeviceList = new ListWidget(this);
    m_dispatcher->setDeviceDialog(m_dispatcherDeviceList, m_dispatcherDeviceList);

    m_printerInfo = new PrinterInfo;
    m_printerSheet = makeSheet(m_printerInfo, QStringLiteral("#2c3e50"), m_logoBar);
    m_printerSheet->setWidgetResizable(true);
    m_printerSheet->setFixedWidth(PrinterPanelWidth);
    m_printerSheet->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    auto *over = new QHBoxLayout(m_logoBar);
    over->setContentsMargins(0, 0, 0, 0);
    over->addWidget(m_printerSheet);
    over->addStretch(1);
}

void MainWindow::buildAnimations()
{
    m_slideAnimation = new QPropertyAnimation(m_connectionSheet, "geometry", this);
    m_slideAnimation->setDuration(SlideMs);
    connect(this, &MainWindow::showPrinterInfo, this, [this] {
        if (m_pageStack->currentWidget() == m_homePage)
            m_printerSheet->show();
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

void MainWindow::closeSidePanels()
{
    m_slideAnimation->stop();
    const bool hadFocus = m_connectionSheet->isAncestorOf(QApplication::focusWidget());
    m_connectionSheet->hide();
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

void MainWindow::connectSignals()
{
    connect(m_titleBar, &WindowHandler::closeWindow, this, &MainWindow::onCloseWindow);
    connect(m_titleBar, &WindowHandler::maximizeWindow, this, &QWidget::showMaximized);
    connect(m_titleBar, &WindowHandler::doubleClickMax, this, &QWidget::showMaximized);
    connect(m_titleBar, &WindowHandler::minimizeWindow, this, &QWidget::showMinimized);
    connect(m_titleBar, &WindowHandler::normalWindow, this, &QWidget::showNormal);
    connect(m_titleBar, &WindowHandler::doubleClickNormal, this, &QWidget::showNormal);
    connect(m_titleBar, &WindowHandler::backToHome, this, [this] { returnHome(true); });

    // Port settings reach the dispatcher by direct calls while its worker is idle.
    connect(m_connectConfig, &ConnectConfig::connectPortChanged, this, [this](int portType) {
        whenIdle([this, portType] {
            m_dispatcher->setPortType(DataChannel::Type(portType));
            updateConnectionState();
        });
    });
    connect(m_connectConfig, &ConnectConfig::serialConfigChanged, this,
            [this](const SerialLine &line) {
                whenIdle([=] {
                    m_dispatcher->setSerialProperties(
                        line.portName, QSerialPort::BaudRate(line.baudRate),
                        QSerialPort::Parity(line.parity), QSerialPort::DataBits(line.dataBits),
                        QSerialPort::StopBits(line.stopBits),
                        QSerialPort::FlowControl(line.flowControl));
                    updateConnectionState();
                });
            });
    connect(m_connectConfig, &ConnectConfig::wifiConfigChanged, this, [this](QString ip, int port) {
        whenIdle([=] {
            m_dispatcher->setWificonfig(ip, port);
            updateConnectionState();
        });
    });
    // The parallel port's name picks the device node the writes go to.
    connect(m_connectConfig, &ConnectConfig::lptPortChanged, this, [this](QString name) {
        whenIdle([=] {
            m_dispatcher->setLptDevice(lptDeviceFor(name));
            updateConnectionState();
        });
    });
    connect(m_connectConfig, &ConnectConfig::fastLinkChanged, this,
            [this](bool on) { whenIdle([=] { m_dispatcher->setFastLink(on); }); });
    // A confirmed port closes the panel and shows the home page, which names the port: no
    // message box on top of that.
    connect(m_connectConfig, &ConnectConfig::Portsettingok, this, [this] {
        showNormal();
        emit resetMainWidget();
    });
    connect(m_connectConfig, &ConnectConfig::sendMessagebox, this, &MainWindow::showTip);

    connect(m_connectPanel, &ConnectPanel::connectPrinter, this, &MainWindow::onConnect);
    connect(m_connectPanel, &ConnectPanel::disconnectPrinter, this,
            [this] { doDisconnect(false); });
    connect(m_connectPanel, &ConnectPanel::showConnectConfig, this, [this] {
        m_connectConfig->show();
        emit resetMainWidget();
        emit showConnectConfig();
        m_connectConfig->reannouncePort();
    });
    connect(m_connectPanel, &ConnectPanel::showPrinters, this,
            [this] { showWorkPage(printersPage()); });

    connect(m_optionBar, &OptionBar::showSettings, this, &MainWindow::openSettingsPage);
    connect(m_optionBar, &OptionBar::showTestings, this, &MainWindow::onShowTestings);
    connect(m_optionBar, &OptionBar::showUpgradeFw, this, &MainWindow::onUpgradeFirmware);
    connect(m_optionBar, &OptionBar::showAbout, this, &MainWindow::showAbout);
    connect(m_optionBar, &OptionBar::printTest, this, [this] {
        if (connectedGuard(true))
            emit settingsPages()->printTestSettings();
    });
    connect(m_optionBar, &OptionBar::labelPositionSignal, this, [this] {
        if (connectedGuard(true))
            emit settingsPages()->lablePositionSettings();
    });

    connect(this, &MainWindow::freshAdmin, this, &MainWindow::openSettingsPage);
    connect(this, &MainWindow::closeConfig, this, [this] { returnHome(true); });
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

bool MainWindow::runOperation(DataDispatcher::DISPATCH_MODE mode)
{
    return runOperation(mode, QByteArray());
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
        m_setupNoticeShown = false;
        m_connected = true;
        loadPrinterInfo();
        exitConfigMode();
        // Keep the busy dialog up a little longer while the printer leaves its configuration
        // mode.
        QTimer::singleShot(m_afterConnectBusyMs, Qt::CoarseTimer, m_busy, &WaittingDlg::finish);
        showWaitDlg(0);
    } else {
        m_errorFlag = false;
        updateConnectionState();
    }
}

void MainWindow::loadPrinterInfo()
{
    m_printerInfo->showDeviceInfo(m_dispatcher->m_deviceInfo);
    applyExtraButtons(m_dispatcher->m_deviceInfo);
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
    m_dispatcher->setPortType(DataChannel::SERIAL);
    m_dispatcher->setSerialProperties(
        line.portName, QSerialPort::BaudRate(line.baudRate), QSerialPort::Parity(line.parity),
        QSerialPort::DataBits(line.dataBits), QSerialPort::StopBits(line.stopBits),
        QSerialPort::FlowControl(line.flowControl));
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
        const QWidget *page = m_pageStack->currentWidget();
        const bool configPage =
            page != nullptr && (page == m_adminSettings || page == m_firmwarePage);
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

void MainWindow::fillSettingsHeader()
{
    settingsPages()->modelValueLabel()->setText(m_printerInfo->printerName());
    settingsPages()->firmwareValueLabel()->setText(m_printerInfo->firmwareVersion());
    // The port the printer is really reached through, not always "USB".
    settingsPages()->portValueLabel()->setText(portName());
}

void MainWindow::readSettings()
{
    if (!runOperation(DataDispatcher::READ_REAL_DATA))
        return;
    m_engine->analysisSettingsAndDefault(m_dispatcher->m_realData);
    if (!runOperation(DataDispatcher::READ_TEMPLATE))
        return;
    m_engine->analysisReadMenu(m_dispatcher->m_templateData);
    m_engine->clearOptions();
    if (!runEngine(GENERATE_OPTIONS))
        return;
    showWorkPage(settingsPages());
    m_adminSettings->setSectionList(m_engine->pageTitleList);
    m_adminSettings->setPages(&m_engine->pageWidgetList);
    if (m_errorFlag)
        return;
    fillSettingsHeader();
    if (m_engine->pageWidgetList.isEmpty()) {
        // The earlier form is gone and saving, exporting and importing are off: say why
        // rather than show an empty page as if all were well.
        m_errorFlag = true;
        showTip(TipKind::Error, tr("The printer's menu holds no settings pages: there is "
                                   "nothing to show or save."));
    }
}

void MainWindow::openSettingsPage()
{
    if (!connectedGuard(false))
        return;
    readSettings();
    if (m_errorFlag) {
        // The read stopped half-way: do not leave the printer in its configuration mode unless
        // the settings pages are up (their "Back to Home." leaves it).
        if (m_pageStack->currentWidget() != m_adminSettings)
            exitConfigMode();
        return;
    }
    if (m_engine->pageWidgetList.isEmpty() || m_setupNoticeShown)
        return;
    m_setupNoticeShown = true;
    auto *notice = new TipWidget(this);
    placeTip(notice);
    notice->setMessage(tr("The printer is in setup mode and cannot print!"), TipKind::Notice);
    notice->exec();
    delete notice;
}

bool MainWindow::askToSaveChanges()
{
    if (m_pageStack->currentWidget() != m_adminSettings || m_engine->unsavedChanges().isEmpty())
        return true;
    placeTip(sharedTip());
    sharedTip()->setMessage(tr("Some paramter not be saved\nDo you want to save ?"),
                            TipKind::Question);
    if (sharedTip()->exec() != 1)
        return true; // the operator lets the edits go
    // A save that did not happen keeps the edits on the page: the operator has been told why.
    // "Restart the printer" after the save has already gone home and disconnected.
    const bool saved = onSaveSettings();
    return saved && m_pageStack->currentWidget() == m_adminSettings;
}

void MainWindow::onRefreshSettings()
{
    // Reading again replaces the form: unsaved edits are asked about first, as on leaving.
    if (askToSaveChanges())
        emit freshAdmin();
}

void MainWindow::returnHome(bool askUnsaved)
{
    if (askUnsaved && !askToSaveChanges())
        return;
    showHomePage();
    exitConfigMode();
}

bool MainWindow::onSaveSettings()
{
    if (!m_engine->CheckOptions())
        return false;
    QJsonObject values;
    m_engine->getCurrentOptions(values, false);
    if (values.isEmpty()) {
        // Nothing was changed: nothing is sent, and nothing is reported as written.
        showTip(TipKind::Notice, tr("There is nothing to save: no setting has been changed."));
        return true;
    }
    m_dispatcher->SetParameters(values);
    return runOperation(DataDispatcher::WRITE);
}

void MainWindow::onSaveSucceeded()
{
    // The printer acknowledged the write: what was sent is now the printer's value.
    m_engine->acceptSavedValues();
    auto *tip = new TipWidget(this);
    placeTip(tip);
    tip->setMessage(tr("Parameter setting succeeded!"), TipKind::RestartChoice);
    tip->exec();
    const bool restart = tip->isConfirmed();
    delete tip;
    qCDebug(lcDefault) << (m_errorFlag ? "true" : "false");
    if (restart) {
        m_connectPanel->onDisconnect();
        returnHome(false);
    }
}

void MainWindow::onResetSettings()
{
    placeTip(sharedTip());
    sharedTip()->setMessage(tr("Restoring default values will restart the printer"),
                            TipKind::RestoreChoice);
    if (sharedTip()->exec() != 1)
        return;
    // The printer's confirmation leads to onResetSucceeded(), which disconnects and goes home.
    // A failed reset leaves the pages as they are.
    runOperation(DataDispatcher::RESET);
}

void MainWindow::onResetSucceeded()
{
    m_connectPanel->onDisconnect();
    returnHome(false);
}

void MainWindow::onExportSettings()
{
    // An edit the rule refuses would make a file that no import accepts.
    if (!m_engine->CheckOptions())
        return;
    const QString name = m_chooseSaveFile ? m_chooseSaveFile() : QString();
    if (name.isEmpty())
        return;
    // The file dialog owns the suffix (".cfg" unless the operator typed another or chose the
    // readable copy), so its question before overwriting covers the very name written here:
    // nothing is appended. A name ending in ".json" asks for the readable copy, as on the
    // command line.
    m_lastFile = name;
    const bool readable = name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
    // Asked once per readable export; anything but an explicit Yes keeps them masked.
    const bool showSecrets =
        readable && QMessageBox::question(
                        this, tr("Readable settings"),
                        tr("Write passwords and passphrases into the readable copy as they are?\n"
                           "With No they read ***."),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    QJsonObject values;
    m_engine->getCurrentOptions(values, true);
    QString error;
    if (values.isEmpty()) {
        error = tr("The form holds no settings.");
    } else if (readable) {
        TemplateModel::ReadableSource source;
        source.sectionNames = m_engine->sectionNames;
        source.pageItems = m_engine->pageItems;
        source.showOptions = m_engine->showOptions;
        source.defaultValues = m_engine->defaultValues;
        source.values = values;
        source.model = m_printerInfo->value(QStringLiteral("model"));
        source.serialNumber = m_printerInfo->value(QStringLiteral("serialNumber"));
        source.firmware = m_printerInfo->firmwareVersion();
        source.exported = QDateTime::currentDateTimeUtc();
        source.showSecrets = showSecrets;
        SettingsFile::writeReadable(
            name, TemplateModel::readableSettings(source).toJson(QJsonDocument::Indented), &error);
    } else {
        SettingsFile::write(name, values, &error);
    }
    if (!error.isEmpty()) {
        qCWarning(lcDefault) << "export failed:" << error;
        showTip(TipKind::Error, tr("Export fail") + QLatin1Char('\n') + error);
        return;
    }
    QString text = tr("Export Successfully");
    const QStringList leftOut = m_engine->exportLeftOut();
    if (!leftOut.isEmpty()) {
        text += QLatin1Char('\n') +
                tr("Not in the file, since the printer reports no value for them: %1")
                    .arg(leftOut.join(QStringLiteral(", ")));
    }
    showTip(TipKind::Success, text);
}

QString MainWindow::lastFolder() const
{
    const QString last = m_config != nullptr
                             ? m_config->getValue(QLatin1String(FileChoice::LastFolderKey))
                             : QString();
    return FileChoice::startFolder(last);
}

void MainWindow::rememberFolder(const QString &file)
{
    if (file.isEmpty() || m_config == nullptr)
        return;
    const QString key = QLatin1String(FileChoice::LastFolderKey);
    const int slash = key.indexOf(QLatin1Char('/'));
    m_config->setValue(key.left(slash), key.mid(slash + 1), QFileInfo(file).absolutePath());
}

QFileDialog *MainWindow::createSaveDialog(QWidget *parent, const QString &folder)
{
    const QString settingsFilter = tr("Settings file (*.cfg)");
    const QString readableFilter = tr("Readable settings (*.json)");
    auto *dialog = new QFileDialog(parent, tr("Save as"), folder, settingsFilter);
    dialog->setNameFilters({settingsFilter, readableFilter});
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the chosen kind's suffix to a name without one before it asks about
    // overwriting; choosing the other kind changes a typed suffix as well.
    dialog->setDefaultSuffix(QStringLiteral("cfg"));
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog, readableFilter](const QString &filter) {
                         dialog->setDefaultSuffix(filter == readableFilter ? QStringLiteral("json")
                                                                           : QStringLiteral("cfg"));
                     });
    return dialog;
}

void MainWindow::onImportSettings()
{
    const QString name = m_chooseOpenFile ? m_chooseOpenFile() : QString();
    // A readable copy is for people: it is never imported, and the operator is told so rather
    // than left wondering why nothing happened.
    if (name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        QMessageBox::warning(nullptr, QCoreApplication::translate("QObject", "Waring"),
                             QCoreApplication::translate("QObject", "Import error！") +
                                 QLatin1Char('\n') +
                                 tr("A readable copy of settings (.json) cannot be imported: "
                                    "choose the settings file (.cfg)."),
                             QMessageBox::Ok);
        return;
    }
    if (name.isEmpty() || !name.endsWith(QLatin1String(".cfg"), Qt::CaseInsensitive))
        return;
    // Whether the file can be read at all is asked without opening it: opening a pipe given a
    // ".cfg" name would block the window. The settings-file reader judges the rest.
    if (!QFileInfo(name).isReadable()) {
        qCDebug(lcDefault) << "open fail~";
        return;
    }
    QJsonObject fileValues;
    QString error;
    SettingsFile::read(name, fileValues, &error);
    // The operator sees what the file would change and chooses; the values are judged by the
    // same rule as the form's, and nothing is written before the choice.
    const ImportPreview::Decision decision = ImportPreview::ask(this, fileValues, *m_engine);
    QString detail;
    switch (decision.choice) {
    case ImportPreview::Choice::Apply:
        break;
    case ImportPreview::Choice::Cancelled:
        qCDebug(lcDefault) << "import cancelled";
        return;
    case ImportPreview::Choice::AllEqual:
        showTip(TipKind::Success, tr("The printer already holds every value of the file."));
        return;
    case ImportPreview::Choice::Refused:
        detail = tr("Nothing was written. These values cannot be written to this printer:") +
                 QLatin1Char('\n') + shortList(decision.refusedLines);
        break;
    case ImportPreview::Choice::NothingApplies:
        qCWarning(lcDefault) << "import failed:" << error;
        detail = error.isEmpty() ? tr("Nothing in the file applies to this printer.") : error;
        break;
    }
    if (!detail.isEmpty()) {
        QMessageBox::warning(this, QCoreApplication::translate("QObject", "Waring"),
                             QCoreApplication::translate("QObject", "Import error！") +
                                 QLatin1Char('\n') + detail,
                             QMessageBox::Ok);
        return;
    }
    const QJsonObject &values = decision.values;

    QJsonObject current;
    m_engine->getCurrentOptions(current, true);
    const QString language = QStringLiteral("language");
    if (values.contains(language) && current.contains(language)) {
        const QString from = current.value(language).toString();
        const QString to = values.value(language).toString();
        qCDebug(lcDefault) << "importValue from " << from << " to " << to;
        if (from != to) {
            // The language goes first, on its own: the printer switches its menu language
            // before it takes the other values.
            m_dispatcher->SetParameters(QJsonObject{{language, to}});
            if (!runOperation(DataDispatcher::WRITE_NO_TIPS))
                return;
        }
    }
    m_dispatcher->SetParameters(values);
    if (!runOperation(DataDispatcher::WRITE_NO_TIPS))
        return;
    emit freshAdmin();
    showTip(TipKind::Success, tr("Imported %n setting(s).", nullptr, int(values.size())));
}

// ---------------------------------------------------------------------------------------------
// Tests and firmware

// The printer does not report back when it has printed or positioned: the message says what
// the tool knows, that the printer took the command.
void MainWindow::labelPositioning()
{
    qCDebug(lcDefault) << "MainWindow::labelPositioning()";
    if (runOperation(DataDispatcher::LABEL_POSITION))
        showTip(TipKind::Success, tr("The printer took the label positioning command."));
}

void MainWindow::printTestPage()
{
    if (runOperation(DataDispatcher::TEST_PAGE))
        showTip(TipKind::Success, tr("The printer took the test page command."));
}

void MainWindow::onUpgradeFirmware()
{
    if (!connectedGuard(false))
        return;
    runOperation(DataDispatcher::ENTER_CONFIG_MODE);
    if (m_dispatcher->m_configModeEntered)
        showWorkPage(firmwarePage());
    else
        qCDebug(lcDefault) << "open fail~";
}

void MainWindow::onUpdateFirmware(int kind)
{
    if (kind == UpdateFirmware::RfidFirmware) {
        // There is no transfer for an RFID module: say so, and run nothing.
        showTip(TipKind::Warning, tr("This printer model offers no RFID module upgrade."));
        return;
    }
    if (isOperationRunning())
        return;
    placeTip(sharedTip());
    const auto progress = connect(m_dispatcher, &DataDispatcher::transferDataCount, m_firmwarePage,
                                  &UpdateFirmware::setProgress);
    const auto finished = connect(m_runner, &OperationRunner::finished, m_firmwarePage,
                                  &UpdateFirmware::finishProgress);
    const auto phases = connect(m_dispatcher, &DataDispatcher::firmwarePhase, m_firmwarePage,
                                &UpdateFirmware::showPhase);

    // The image is judged and read before the transfer starts: a refused file never puts the
    // printer into its download mode.
    QByteArray image;
    QString error;
    if (!FirmwareImage::read(m_firmwarePage->firmwarePath(), image, &error)) {
        showTip(TipKind::Error, tr("Firmware cannot be read!") + QLatin1Char('\n') + error);
    } else {
        const qint64 size = image.size();
        m_firmwarePage->showFileSize(size);
        static const DataDispatcher::DISPATCH_MODE modes[] = {DataDispatcher::UPDATE_FIRMWARE,
                                                              DataDispatcher::UPDATE_WIFI,
                                                              DataDispatcher::UPDATE_ETHERNET};
        holdRunner(ConnectionState::UpdatingFirmware);
        // The busy dialog is not used here: the progress dialog stands in for it.
        disconnect(m_runner, &OperationRunner::finished, m_busy, &WaittingDlg::finish);
        m_runner->start(modes[qBound(0, kind, 2)], image);
        m_firmwarePage->startProgress(size);
        connect(m_runner, &OperationRunner::finished, m_busy, &WaittingDlg::finish);
        m_runner->release();

        if (m_dispatcher->m_transferResult) {
            placeTip(sharedTip());
            sharedTip()->setMessage(tr("Complete!\nPrinter will be restarted"), TipKind::Success);
            if (sharedTip()->exec() != 0)
                m_firmwarePage->hideFileSize();
        } else {
            showTip(TipKind::Warning, tr("Firmware Update Error!"));
        }
    }
    disconnect(progress);
    disconnect(finished);
    disconnect(phases);
    returnHome(false);
    doDisconnect(true);
}

// ---------------------------------------------------------------------------------------------
// Dragging the frameless window
