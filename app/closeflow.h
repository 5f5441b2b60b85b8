#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class PrinterSession;
class SettingsFlow;

// Closing the window: unsaved edits are asked about first (Save, Discard or Cancel; Cancel keeps
// the window), then a printer in configuration mode is taken out of it (a printer left there
// does not print) and a connected printer is disconnected, and then the window closes. A printer
// that does not answer holds the window no longer than TimeoutMs; the log says so.
class CloseFlow : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 10000;

    CloseFlow(PrinterSession *session, SettingsFlow *settings, QObject *parent = nullptr);

    // Whether closing has to wait: edits to ask about, or a printer to leave.
    bool isNeeded() const;
    bool isRunning() const { return m_running; }
    // Asks, leaves the printer and calls closeNow (or, on Cancel, nothing).
    void start(std::function<void()> closeNow);

private:
    void leavePrinter();
    void finish();

    PrinterSession *m_session = nullptr;
    SettingsFlow *m_settings = nullptr;
    std::function<void()> m_closeNow;
    bool m_running = false;
    QTimer m_bound;
};
