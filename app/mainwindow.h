#pragma once

#include "flowhost.h"
#include "printersession.h"

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QString>

class AboutPanleWidget;
class CloseFlow;
class AdminSettingsWidget;
class ConfigFile;
class ConnectConfig;
class ConnectPanel;
class ConnectionStrip;
class FirmwareFlow;
class HistoryFlow;
class HistoryPage;
class HomePage;
class JournalRecorder;
class ListWidget;
class OptionBar;
class PrinterInfo;
class PrintersPage;
class QStackedWidget;
class SettingsFlow;
class SideSheets;
class TipWidget;
class UpdateFirmware;
class WaittingDlg;
class WidgetEngine;
class WindowHandler;

// The one window of the tool. It keeps no connection state of its own: the printer session
// (PrinterSession) does, and the window observes it (the status strip, the function bar, the
// connect buttons and the busy dialog follow its state) and asks it to act. The settings flow
// and the firmware flow beside the window do the same for their pages.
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
    static constexpr int AutoConnectDelayMs = 500;
    static constexpr int ConnectGuardMs = PrinterSession::ConnectGuardMs;
    // The longest the window waits for another program's write to the history journal.
    static constexpr int JournalWaitMs = 500;

    MainWindow(bool autoConnect = false, const QString &printerIndex = QStringLiteral("0"),
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // Starts reading the system's fonts on a worker (the program calls it as soon as the
    // application object exists; the window's constructor does too).
    static void readFontsAhead();

    void connectSerial(const SerialLine &line);
    void connectNetwork(const QString &address);

    // The window's parts, for tests and for the screenshots script.
    PrinterSession *session() const { return m_session; }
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
    // The History page, made on first use.
    HistoryPage *historyPage();
    QStackedWidget *pageStack() const { return m_pageStack; }
    QWidget *homePage() const;
    TipWidget *sharedTip();
    WaittingDlg *busyDialog() const { return m_busy; }
    ListWidget *deviceList() const { return m_deviceList; }
    WindowHandler *titleBar() const { return m_titleBar; }
    ConnectionStrip *statusStrip() const { return m_statusStrip; }
    ConfigFile *config() const { return m_config; }
    bool isOperationRunning() const { return m_session->isBusy(); }

    // The settings flow (read, save, reset, export, import, the way home) and the firmware
    // flow beside the window.
    SettingsFlow *settingsFlow() const { return m_settingsFlow; }
    FirmwareFlow *firmwareFlow() const { return m_firmwareFlow; }
    // The History page's restore and read-only form.
    HistoryFlow *historyFlow() const { return m_historyFlow; }

    void showTip(int kind, const QString &text) override;
    void doDisconnect();
    void buildShortcuts();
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

public slots:
    void labelPositioning();
    void onConnect();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createSession();
    void buildUi();
    void buildHomePage();
    void buildSidePanels();
    void buildAnimations();
    void connectSignals();
    void wireConnectionPanel();
    void applyKeySettings();

    // What the window shows of the session.
    void onStateChanged(PrinterSession::State state);
    void onDeviceInfo(const QString &deviceInfo);
    void onSessionError(int code);
    void closeBusy();
    void closeHeldBusy();
    void showPort();
    // A connect that found several USB printers: the operator picks one, and it connects again.
    void askForPrinter(const QStringList &names);

    // FlowHost.
    int askTip(int kind, const QString &text) override;
    QWidget *dialogParent() override { return this; }
    void addPage(QWidget *page) override;
    QWidget *currentPage() const override;
    void disconnectAfterRestart() override;
    bool connectedGuard(bool freshTip) override;
    void showHomePage() override;
    void showWorkPage(QWidget *page) override;
    QString portName() const override;
    void holdBusy(bool hold) override;
    void showBusyPhase(const QString &phase) override;

    void placeTip(QWidget *tip) const;
    void closeSidePanels();

    PrinterSession *m_session = nullptr;
    JournalRecorder *m_recorder = nullptr;
    ConnectPanel *m_connectPanel = nullptr;
    WidgetEngine *m_engine = nullptr;
    QRect m_screenArea;
    QStackedWidget *m_pageStack = nullptr;
    SideSheets *m_sheets = nullptr;
    ConnectionStrip *m_statusStrip = nullptr;
    HomePage *m_homePage = nullptr;
    AboutPanleWidget *m_aboutPage = nullptr;
    PrintersPage *m_printersPage = nullptr;
    TipWidget *m_tip = nullptr;
    WaittingDlg *m_busy = nullptr;
    bool m_busyHeld = false;
    WindowHandler *m_titleBar = nullptr;
    OptionBar *m_optionBar = nullptr;
    PrinterInfo *m_printerInfo = nullptr;
    ConnectConfig *m_connectConfig = nullptr;
    ListWidget *m_deviceList = nullptr;
    ConfigFile *m_config = nullptr;
    SettingsFlow *m_settingsFlow = nullptr;
    FirmwareFlow *m_firmwareFlow = nullptr;
    HistoryFlow *m_historyFlow = nullptr;
    // Closing leaves the printer first (CloseFlow); then the window may close.
    CloseFlow *m_closer = nullptr;
    bool m_closeApproved = false;
};
