#pragma once

#include <QObject>

class FlowHost;
class OperationRunner;
class SettingsFlow;
class UpdateFirmware;

// The firmware flow of the window: the firmware page is reached through the printer's
// configuration mode; an image is judged and read before anything is sent, then transferred
// with its progress shown, and the window goes home and forgets the connection, since the
// printer restarts.
class FirmwareFlow : public QObject
{
    Q_OBJECT
public:
    FirmwareFlow(FlowHost *host, OperationRunner *runner, SettingsFlow *settings,
                 QObject *parent = nullptr);

    // The firmware page, made on first use.
    UpdateFirmware *page();
    bool isShown() const;

    // Puts the printer into its configuration mode and shows the firmware page.
    void onUpgradeFirmware();
    // Loads the chosen image of the given kind (an UpdateFirmware target).
    void onUpdateFirmware(int kind);

private:
    FlowHost *m_host = nullptr;
    OperationRunner *m_runner = nullptr;
    SettingsFlow *m_settings = nullptr;
    UpdateFirmware *m_page = nullptr;
};
