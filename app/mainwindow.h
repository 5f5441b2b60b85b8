#pragma once

#include "datadispatcher.h"
#include "flowhost.h"
#include "siblingpipe.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class AboutPanleWidget;
class FirmwareFlow;
class SettingsFlow;
class AdminSettingsWidget;
class ConfigFile;
class ConnectConfig;
struct SerialLine;
class ConnectPanel;
class ConnectionStrip;
class ListWidget;
class OperationRunner;
class LogoBar;
class OptionBar;
class PrinterInfo;
class PrintersPage;
class QFileDialog;
class QHBoxLayout;
class QPropertyAnimation;
class QScrollArea;
class QStackedWidget;
class QThread;
class QVBoxLayout;
class TipWidget;
class UpdateFirmware;
class WaittingDlg;
class WidgetEngine;
class WindowHandler;

// The one window of the tool and the conductor of every printer operation. Each action becomes
// the same short sequence: choose a dispatch mode, start the dispatcher's worker thread and wait
// in the modal busy dialog until the thread has finished; then look at the error flag and the
// dispatcher's results and update the pages.
//
// Two rules keep the threads apart. No operation starts while another runs: a reaction to a
// dispatcher signal that would start one (a restart after a save, a disconnect after a reset)
// waits until the running operation has finished. And the dispatcher is touched only while its
// worker is idle, by direct calls: its thread runs no event loop between operations, so a queued
// call would never arrive.
class MainWindow : public QMainWindow, private FlowHost
{
    Q_OBJECT
public:
    static constexpr int WindowWidth = 1024;
    static constexpr int WindowHeight = 720;
    // The smallest window: it fits a 1366 x 768 laptop screen and a 1600 x 1000 screen at 150 %
    // (1066 x 666 logical pixels), each less a task bar.
    static constexpr int MinimumWidth = 960;
    static constexpr int MinimumHeight = 620;
    // The size the window opens with: the default where the screen holds it, else the screen's
    // free area (never below the minimum).
    QSize defaultSize() const;
    static QSize fittedSize(const QSize &wanted, const QSize &minimum, const QSize &available);
    static constexpr int TitleBarHeight = 30;
    static constexpr int DragBandHeight = 70;
    static constexpr int PrinterPanelWidth = 300;
    static constexpr int ConnectionPanelX = 720;
    static constexpr int ConnectionPanelWidth = 304;
    static constexpr int PanelHeight = 690;
    static constexpr int AutoConnectDelayMs = 500;
    static constexpr int ConnectGuardMs = 1000;
    // The busy dialog stays up this long after a connect while the printer leaves its
    // configuration mode.
    static constexpr int AfterConnectBusyMs = 2000;
    // The form engine's framing thread has emitted finished() and is at its very end; this
    // bounds the wait for it to be restartable.
    static constexpr int ThreadEndWaitMs = 2000;

    // What the window knows of the printer link, for the status strip: it follows the
    // operations the window runs and the page it shows.
    enum class ConnectionState {
        NotConnected,
        Connecting,
        Connected,
        ConfigurationMode,
        Busy,
        UpdatingFirmware
    };
    Q_ENUM(ConnectionState)

    MainWindow(bool autoConnect = false, const QString &printerIndex = QStringLiteral("0"),
               QWidget *parent = nullptr);
    ~MainWindow() override;

    void connectSerial(const SerialLine &line);
    void connectNetwork(const QString &address);

    // The window's parts, for tests and for the screenshots script.
    DataDispatcher *dispatcher() const { return m_dispatcher; }
    OperationRunner *runner() const { return m_runner; }
    WidgetEngine *engine() const { return m_engine; }
    // The pages below are made on first use: the window shows its home page first, and
    // building every hidden page and dialog before that made start-up three times slower than
    // a bare window.
    AdminSettingsWidget *settingsPages();
    ConnectPanel *connectPanel() const { return m_connectPanel; }
    // The connection panel, built when first opened.
    ConnectConfig *connectionPanel();
    PrinterInfo *printerPanel() const { return m_printerInfo; }
    OptionBar *functionBar() const { return m_optionBar; }
    UpdateFirmware *firmwarePage();
    AboutPanleWidget *aboutPage();
    PrintersPage *printersPage();
    QStackedWidget *pageStack() const { return m_pageStack; }
    QWidget *homePage() const { return m_homePage; }
    TipWidget *sharedTip();
    WindowHandler *titleBar() const { return m_titleBar; }
    ConnectionStrip *statusStrip() const { return m_statusStrip; }
    ConnectionState connectionState() const { return m_connectionState; }
    // The operator's words for a state.
    static QString stateText(ConnectionState state);
    ConfigFile *config() const { return m_config; }
    bool errorFlag() const override { return m_errorFlag; }
    bool isOperationRunning() const;

    // The settings flow (read, save, reset, export, import, the way home) and the firmware
    // flow beside the window.
    SettingsFlow *settingsFlow() const { return m_settingsFlow; }
    FirmwareFlow *firmwareFlow() const { return m_firmwareFlow; }

    // Seams for tests: the sibling tool's pipe name and the extra busy time after a connect.
    void setPipeName(const QString &name) { m_pipe = SiblingPipe(name); }
    void setAfterConnectBusyMs(int ms) { m_afterConnectBusyMs = ms; }

    void showTip(int kind, const QString &text) override;
    void showWaitDlg(int delay);
    void onCommunicateError(int code);
    void doDisconnect(bool skipDispatch);
    void buildShortcuts();
    void exitConfigMode();
    void loadPrinterInfo();
    void applyExtraButtons(const QString &json);
    void showAbout();
    void onShowTestings();
    void onCloseWindow();

signals:
    void resetMainWidget();
    void showConnectConfig();
    void showPrinterInfo();
    void hideWaitDlg();
    void showDialogs();
    void closeConfig();
    void freshAdmin();
    void moveNormal();
    void savePrinterCompleted();
    void connectionStateChanged(MainWindow::ConnectionState state);

public slots:
    void labelPositioning();
    void onConnect();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createDispatcher();
    void createEngine();
    void buildUi();
    void buildHomePage();
    void buildSidePanels();
    void buildAnimations();
    void connectSignals();
    void wireConnectionPanel();
    // Hands the stored port choice to the dispatcher, as the connection panel announces it.
    void applyStoredPort();
    void usePortType(int transport);
    void useSerialLine(const SerialLine &line);
    void useTcpAddress(const QString &host, int port);
    void useLptName(const QString &name);
    void applyKeySettings();

    // Runs one dispatcher operation behind the busy dialog; false when it raised an error or
    // could not start because another operation runs.
    bool runOperation(DataDispatcher::DISPATCH_MODE mode,
                      const QByteArray &data = QByteArray()) override;
    bool runWithProgress(DataDispatcher::DISPATCH_MODE mode, const QByteArray &data,
                         const std::function<void()> &wait) override;
    // Holds the runner for one step of the window (an operation and what is done with its
    // result, or the form engine's work); `during` is what the status strip says meanwhile.
    // False, and nothing held, while another step runs.
    bool holdRunner(ConnectionState during);
    bool runEngine(int mode) override;
    void markFailed() override { m_errorFlag = true; }
    int askTip(int kind, const QString &text) override;
    QWidget *dialogParent() override { return this; }
    void addPage(QWidget *page) override;
    QWidget *currentPage() const override;
    void disconnectAfterRestart() override;
    void forgetConnection() override { doDisconnect(true); }
    // Runs the reaction now when no operation runs, otherwise once the running one has ended.
    void whenIdle(std::function<void()> reaction);

    bool isConnected() const;
    // The connected guard: false (after telling the operator) when no printer is connected.
    bool connectedGuard(bool freshTip) override;
    void placeTip(QWidget *tip) const;
    void placeBusy(QWidget *busy) const;
    void showHomePage() override;
    void showWorkPage(QWidget *page) override;
    QString portName() const override;
    void openConnectionSheet();
    void closeSidePanels();
    void placeConnectionSheet();
    // The printer panel's sheet over the banner, made when first shown.
    QScrollArea *printerSheet();
    QRect connectionSheetGeometry(bool open) const;
    void setHomeTabOrder();
    // Works out the state from the running operation, the page shown and the printer panel, and
    // writes it to the status strip.
    void updateConnectionState();
    QString portAddress() const;

    ConnectPanel *m_connectPanel = nullptr;
    WidgetEngine *m_engine = nullptr;
    QThread *m_engineThread = nullptr;
    DataDispatcher *m_dispatcher = nullptr;
    // Runs the dispatcher's operations on its worker thread, one at a time, and holds the
    // reactions that must wait for the running one's end.
    OperationRunner *m_runner = nullptr;
    bool m_errorFlag = false;
    QRect m_screenArea;
    QStackedWidget *m_pageStack = nullptr;
    QPropertyAnimation *m_slideAnimation = nullptr;
    // The side panels lie over the home page instead of pushing it aside, so that no button of
    // the page moves when one of them opens or closes.
    QScrollArea *m_printerSheet = nullptr;
    QScrollArea *m_connectionSheet = nullptr;
    ConnectionStrip *m_statusStrip = nullptr;
    ConnectionState m_connectionState = ConnectionState::NotConnected;
    // What runs now, when an operation runs.
    ConnectionState m_runningState = ConnectionState::Busy;
    QWidget *m_homePage = nullptr;
    QVBoxLayout *m_homeLayout = nullptr;
    QHBoxLayout *m_homeCentering = nullptr;
    AboutPanleWidget *m_aboutPage = nullptr;
    PrintersPage *m_printersPage = nullptr;
    TipWidget *m_tip = nullptr;
    WaittingDlg *m_busy = nullptr;
    WindowHandler *m_titleBar = nullptr;
    LogoBar *m_logoBar = nullptr;
    OptionBar *m_optionBar = nullptr;
    PrinterInfo *m_printerInfo = nullptr;
    ConnectConfig *m_connectConfig = nullptr;
    ListWidget *m_deviceList = nullptr;
    ListWidget *m_dispatcherDeviceList = nullptr;
    ConfigFile *m_config = nullptr;
    QElapsedTimer m_sinceLastConnect; // since the last accepted connect
    // The reason the dispatcher gave for the error code about to arrive (code 0: none).
    int m_reasonCode = 0;
    QString m_pendingReason;

    // A connect succeeded and no disconnect followed. Set by the connect and disconnect steps
    // only: the state, the strip and the actions follow from it.
    bool m_connected = false;
    SiblingPipe m_pipe;
    int m_afterConnectBusyMs = AfterConnectBusyMs;
    SettingsFlow *m_settingsFlow = nullptr;
    FirmwareFlow *m_firmwareFlow = nullptr;
};
