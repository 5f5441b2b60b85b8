#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The row of the home page with "Connect", "Connection Config" and "Disconnect", "Printers",
// which opens the page that works on several network printers at once, and "History", which
// opens the history of every printer's settings.
// "Disconnect" starts a reconnect countdown: "Connect" stays disabled, showing "Connect [6]"
// down to "Connect [0]", and comes back one tick later, so that the printer has time to leave
// the line before the next connect.
class ConnectPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 155;
    static constexpr int ButtonHeight = 30;
    static constexpr int CountdownStart = 6;
    static constexpr int TickMs = 1000;
    // What the counter holds once a countdown has ended; the next start overwrites it.
    static constexpr int CountdownIdle = 10;

    explicit ConnectPanel(QWidget *parent = nullptr);

    void setConnectEnabled(bool enabled);
    void setDisconnectEnabled(bool enabled);

    bool isCountingDown() const { return m_counting; }
    int countdown() const { return m_countdown; }

    QPushButton *connectButton() const { return m_connectButton; }
    QPushButton *configButton() const { return m_configButton; }
    QPushButton *disconnectButton() const { return m_disconnectButton; }
    QPushButton *printersButton() const { return m_printersButton; }
    QPushButton *historyButton() const { return m_historyButton; }

    // One tick of the countdown; the one-second timer calls it. Public so that a test can drive
    // the countdown without waiting.
    void countdownTick();

signals:
    void connectPrinter();
    void disconnectPrinter();
    void showConnectConfig();
    void showPrinters();
    void showHistory();
    void restarting();

public slots:
    void onConnect();
    void onDisconnect();
    void onConfig();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void showCountdown();

    QPushButton *m_connectButton = nullptr;
    QPushButton *m_configButton = nullptr;
    QPushButton *m_disconnectButton = nullptr;
    QPushButton *m_printersButton = nullptr;
    QPushButton *m_historyButton = nullptr;
    QHBoxLayout *m_layout = nullptr;
    int m_countdown = CountdownIdle;
    bool m_counting = false;
    int m_timerId = 0;
};
