#pragma once

#include <QByteArray>
#include <QObject>

class FlowHost;
class PrinterSession;
class SettingsFlow;
class UpdateFirmware;
struct DispatchResult;

// The firmware flow of the window: the firmware page is reached through the printer's
// configuration mode; an image is judged and read before anything is sent (a refused file
// leaves the connection and the page as they were), then transferred with its progress shown,
// and the window goes home and forgets the connection, since the printer restarts.
class FirmwareFlow : public QObject
{
    Q_OBJECT
public:
    FirmwareFlow(FlowHost *host, PrinterSession *session, SettingsFlow *settings,
                 QObject *parent = nullptr);

    // The firmware page, made on first use.
    UpdateFirmware *page();
    bool isShown() const;

    // Puts the printer into its configuration mode and shows the firmware page.
    void onUpgradeFirmware();
    // Loads the chosen image of the given kind (an UpdateFirmware target).
    void onUpdateFirmware(int kind);

signals:
    // An image is about to be sent: its file, its bytes and its target ("printer", "wifi",
    // "ethernet"), for the history journal.
    void aboutToLoad(const QString &fileName, const QByteArray &image, const QString &target);

private:
    void refuse(const QString &reason);
    void onTransferred(const DispatchResult &result);
    void onProgressClosed();

    FlowHost *m_host = nullptr;
    PrinterSession *m_session = nullptr;
    SettingsFlow *m_settings = nullptr;
    UpdateFirmware *m_page = nullptr;
    // A transfer has ended and its progress dialog is still closing; then its result is told.
    bool m_transferring = false;
    bool m_transferred = false;
};
