#pragma once

#include "portpage.h"
#include "portsettings.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>

class BluetoothPortPage;
class ConfigFile;
class DiscoveredPrinterList;
class LptPortPage;
class NetworkPortPage;
class PortPage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SerialPortPage;
class UsbPortPage;
class WifiPortPage;

// The connection configuration panel: the "Connect Port" choice, one sub-page per port kind
// (USB, serial, LPT, Wi-Fi, Bluetooth, network; each a PortPage of its own) and the fast link.
// The choice is kept in the settings store (PortSettings). It never talks to the printer, and
// only a confirmed choice leaves it: each page's Confirm stores the page's settings and the panel
// hands the whole choice on with portConfirmed(). Switching pages and editing fields change
// nothing but the panel (the pages still announce what they show, for the panel's own parts);
// discardEdits() puts the stored choice back. Apart from the pages the panel shows the port in
// use (setLivePort()), which is the session's, not what is being edited.
//
// Use: construct it with the settings store, connect its signals, then call loadConfig() once;
// call reannouncePort() each time the panel is shown.
//
// Two codes are kept apart: the sub-page code of a port name (0 USB, 1 serial, 2 LPT,
// 3 network, 4 Bluetooth, 5 Wi-Fi; PortSettings::Kind, what the name-to-code table holds and
// what opens a sub-page) and the transport code that connectPortChanged() carries, which is
// always a DataChannel type (0 USB, 1 serial, 2 LPT, 3 TCP; PortSettings::transportFor).
class ConnectConfig : public QWidget
{
    Q_OBJECT

public:
    // Lists the names of the serial ports present now.
    using PortLister = std::function<QStringList()>;

    enum PageCode {
        UsbPage = PortSettings::Usb,
        SerialPage = PortSettings::Serial,
        LptPage = PortSettings::Lpt,
        NetworkPage = PortSettings::Network,
        BluetoothPage = PortSettings::Bluetooth,
        WifiPage = PortSettings::Wifi,
    };
    // The DataChannel types that connectPortChanged() carries.
    enum TransportCode {
        UsbTransport = PortSettings::UsbTransport,
        SerialTransport = PortSettings::SerialTransport,
        LptTransport = PortSettings::LptTransport,
        TcpTransport = PortSettings::TcpTransport
    };

    static constexpr int PanelWidth = 304;
    static constexpr int PanelHeight = 690;
    static constexpr int PageX = PortPage::PageX;
    static constexpr int PageY = PortPage::PageY;
    static constexpr int PageWidth = PortPage::PageWidth;
    static constexpr int PageHeight = PortPage::PageHeight;
    static constexpr int UsbPageHeight = PortPage::UsbPageHeight;
    static constexpr int SerialPageHeight = PortPage::SerialPageHeight;
    static constexpr int NetworkPort = PortSettings::NetworkPort;
    static constexpr int MinTcpPort = PortSettings::MinTcpPort;
    static constexpr int MaxTcpPort = PortSettings::MaxTcpPort;
    static constexpr int BluetoothBaudRate = PortSettings::BluetoothBaudRate;

    // serialPorts lists the system's serial ports; without one the panel asks QSerialPortInfo
    // (and, on Linux, also lists /dev/rfcomm* nodes for the Bluetooth page).
    explicit ConnectConfig(ConfigFile *config, QWidget *parent = nullptr,
                           PortLister serialPorts = PortLister());

    // Reads the stored choice (offered port kinds, serial, LPT, Wi-Fi, network and Bluetooth
    // settings, the port kind) and announces it. Call once, after connecting the receivers.
    void loadConfig();
    // The stored choice as the session takes it, worked out from the store alone: the window
    // hands it to the session at start-up and builds the panel only when the operator opens it.
    // The system's ports are listed only when the stored kind needs them (a serial device
    // stored by its index alone, a Bluetooth device): asking the system takes a while.
    static PortChoice storedChoice(ConfigFile *config, PortLister serialPorts = PortLister(),
                                   PortLister bluetoothPorts = PortLister());
    // Announces the port kind shown in "Connect Port" again (and opens its sub-page).
    void reannouncePort();
    // Puts the stored choice back into the port choice and the pages (the operator left the
    // panel without Confirm); nothing is announced.
    void discardEdits();
    // The port in use, in the operator's words ("Network  10.0.0.5:9100").
    void setLivePort(const QString &text);
    QLabel *livePortLabel() const { return m_liveLabel; }

    // The name-to-code table: the code of a displayed port, parity, stop-bit or flow-control
    // name; 0 for a name that is not in it.
    int codeOf(const QString &name) const { return m_codeTable.value(name, 0); }
    // The names of the system's serial ports present now (asking the system takes a while).
    static QStringList systemSerialPorts();
    // The ports a paired Bluetooth printer may be on: the serial ports and, on Linux, the
    // RFCOMM nodes the system's port list may leave out.
    static QStringList systemBluetoothPorts();
    // The DataChannel type a sub-page code connects through.
    static int transportFor(int pageCode);
    // The address test of the Wi-Fi and network pages (HostName::isValid).
    static bool isValidServerIp(const QString &text);

    // The panel's controls, for the main window's layout checks and for tests.
    QComboBox *portCombo() const { return m_portCombo; }
    QComboBox *serialPortCombo() const;
    QComboBox *baudRateCombo() const;
    QComboBox *parityCombo() const;
    QComboBox *dataBitsCombo() const;
    QComboBox *stopBitsCombo() const;
    QComboBox *flowControlCombo() const;
    QComboBox *lptCombo() const;
    QLineEdit *wifiIpEdit() const;
    QLineEdit *wifiPortEdit() const;
    QLineEdit *networkIpEdit() const;
    QListWidget *bluetoothList() const;
    // The printers found on the network, on the network page.
    DiscoveredPrinterList *discoveredPrinters() const;
    QPushButton *serialResetButton() const;
    QPushButton *portRefreshButton() const;
    // "Fast link": kept as [Link] fast in the settings store, announced by fastLinkChanged().
    QCheckBox *fastLinkBox() const { return m_fastLink; }
    // Whether the sub-page with the given code is open.
    bool isPageOpen(int pageCode) const;

signals:
    void showSerialConfig();
    void showLPTCofig();
    void showUSBConfig();
    void showWifiConfig();
    void showBluetoothConfig();
    void showNetworkConfig();
    void resetConfig();
    void connectPortChanged(int portType);
    void lptPortChanged(QString LptPort);
    void serialConfigChanged(const SerialLine &line);
    void wifiConfigChanged(QString serverIP, int port);
    void bluetoothSelected(int index);
    void Portsettingok();
    // A page's Confirm stored its settings: the whole choice, as the session takes it. Emitted
    // right before Portsettingok().
    void portConfirmed(const PortChoice &choice);
    void sendMessagebox(int type, QString msg);
    void BluetoothRefresh();
    // The operator switched the fast link on or off (stored already).
    void fastLinkChanged(bool on);

public slots:
    void connectPortSwitch(QString currentPort);
    void serialConfirmClicked();
    void lptConfirmClicked();
    void USBConfirmClicked();
    void WifiConfirmClicked();
    void NetworkConfirmClicked();
    void BluetoothConfirmClicked();
    void BluetoothRefreshClicked();
    // Restores the serial defaults in the combos; nothing is stored or announced.
    void serialReset();
    // Fills the serial port combo with the ports present now, keeping the chosen name.
    void serialPortRefresh();

private:
    void buildPortChoice();
    void buildFastLinkChoice();
    void applyOfferedPorts(const QList<int> &offered);
    PortPage *page(int pageCode) const { return m_pages.value(pageCode); }
    void useDiscoveredPrinter(const QString &name, const QString &address, int port);
    void onPageConfirmed();
    // Shows the stored choice in the port choice and the pages.
    void showStored();

    PortSettings m_store;

    QLabel *m_titleLabel = nullptr;
    QLabel *m_portLabel = nullptr;
    QComboBox *m_portCombo = nullptr;
    QLabel *m_liveLabel = nullptr;

    QStringList m_portNames;
    QHash<QString, int> m_codeTable;

    UsbPortPage *m_usbPage = nullptr;
    SerialPortPage *m_serialPage = nullptr;
    LptPortPage *m_lptPage = nullptr;
    WifiPortPage *m_wifiPage = nullptr;
    NetworkPortPage *m_networkPage = nullptr;
    BluetoothPortPage *m_bluetoothPage = nullptr;
    QHash<int, PortPage *> m_pages;
    // The signal that opens each kind's page.
    QHash<int, void (ConnectConfig::*)()> m_showSignals;
    QCheckBox *m_fastLink = nullptr;
};
