#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>

class ConfigFile;
class DiscoveredPrinterList;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SlidingPage;

// The connection configuration panel: the "Connect Port" choice and one sub-page per port kind
// (USB, serial, LPT, Wi-Fi, Bluetooth, network) with its parameters. It keeps the choice in the
// settings store and announces it by signals; the main window forwards them to the dispatcher.
// It never talks to the printer.
//
// Use: construct it with the settings store, connect its signals, then call loadConfig() once;
// call reannouncePort() each time the panel is shown.
//
// Two codes are kept apart: the sub-page code of a port name (0 USB, 1 serial, 2 LPT,
// 3 network, 4 Bluetooth, 5 Wi-Fi; what the name-to-code table holds and what opens a sub-page)
// and the transport code that connectPortChanged() carries, which is always a DataChannel type
// (0 USB, 1 serial, 2 LPT, 3 TCP). Wi-Fi reaches the printer over TCP like the network page; a
// paired Bluetooth printer is a serial port of the system (an RFCOMM node), so the Bluetooth
// page lists serial ports and uses the serial transport.
class ConnectConfig : public QWidget
{
    Q_OBJECT

public:
    // Lists the names of the serial ports present now.
    using PortLister = std::function<QStringList()>;

    enum PageCode {
        UsbPage = 0,
        SerialPage = 1,
        LptPage = 2,
        NetworkPage = 3,
        BluetoothPage = 4,
        WifiPage = 5,
    };
    // The DataChannel types that connectPortChanged() carries.
    enum TransportCode {
        UsbTransport = 0,
        SerialTransport = 1,
        LptTransport = 2,
        TcpTransport = 3
    };

    static constexpr int PanelWidth = 304;
    static constexpr int PanelHeight = 690;
    static constexpr int PageX = 10;
    static constexpr int PageY = 100;
    static constexpr int PageWidth = 280;
    static constexpr int PageHeight = 250;
    static constexpr int UsbPageHeight = 40;
    // The serial page holds six choices, a note and three buttons: taller than the others.
    static constexpr int SerialPageHeight = 300;
    static constexpr int NetworkPort = 9100;
    static constexpr int MinTcpPort = 1;
    static constexpr int MaxTcpPort = 65535;
    // An RFCOMM node ignores the line settings; these only have to be valid.
    static constexpr int BluetoothBaudRate = 115200;

    // serialPorts lists the system's serial ports; without one the panel asks QSerialPortInfo
    // (and, on Linux, also lists /dev/rfcomm* nodes for the Bluetooth page).
    explicit ConnectConfig(ConfigFile *config, QWidget *parent = nullptr,
                           PortLister serialPorts = PortLister());

    // Reads the stored choice (offered port kinds, serial, LPT, Wi-Fi, network and Bluetooth
    // settings, the port kind) and announces it. Call once, after connecting the receivers.
    void loadConfig();
    // Announces the port kind shown in "Connect Port" again (and opens its sub-page).
    void reannouncePort();

    // The name-to-code table: the code of a displayed port, parity, stop-bit or flow-control
    // name; 0 for a name that is not in it.
    int codeOf(const QString &name) const { return m_codeTable.value(name, 0); }
    // The DataChannel type a sub-page code connects through.
    static int transportFor(int pageCode);
    // The address test of the Wi-Fi and network pages (HostsFile::isValidHostName).
    static bool isValidServerIp(const QString &text);

    // The panel's controls, for the main window's layout checks and for tests.
    QComboBox *portCombo() const { return m_portCombo; }
    QComboBox *serialPortCombo() const { return m_serialPortCombo; }
    QComboBox *baudRateCombo() const { return m_baudCombo; }
    QComboBox *parityCombo() const { return m_parityCombo; }
    QComboBox *dataBitsCombo() const { return m_dataBitsCombo; }
    QComboBox *stopBitsCombo() const { return m_stopBitsCombo; }
    QComboBox *flowControlCombo() const { return m_flowCombo; }
    QComboBox *lptCombo() const { return m_lptCombo; }
    QLineEdit *wifiIpEdit() const { return m_wifiIpEdit; }
    QLineEdit *wifiPortEdit() const { return m_wifiPortEdit; }
    QLineEdit *networkIpEdit() const { return m_networkIpEdit; }
    QListWidget *bluetoothList() const { return m_bluetoothList; }
    // The printers found on the network, on the network page.
    DiscoveredPrinterList *discoveredPrinters() const { return m_discoveredPrinters; }
    QPushButton *serialResetButton() const { return m_serialReset; }
    QPushButton *portRefreshButton() const { return m_portRefresh; }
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
    void serialConfigChanged(QString portName, int baudRate, int parity, int dataBits, int stopBits,
                             int flowCtrl);
    void wifiConfigChanged(QString serverIP, int port);
    void bluetoothSelected(int index);
    void Portsettingok();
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
    QGroupBox *makePage(const QString &title);
    void buildSerialPage();
    void buildLptPage();
    void buildUsbPage();
    void buildWifiPage();
    void buildNetworkPage();
    void buildBluetoothPage();
    void buildFastLinkChoice();
    void fillBluetoothList();
    void applyOfferedPorts(int portSelect);
    void loadIndex(const QString &key, QComboBox *combo, int defaultIndex);
    QString loadAddress(const QString &key, const QString &defaultText) const;
    void announceSerial();
    void announceBluetooth();
    QString englishPortName(int pageCode) const;
    int wifiPortNumber(bool *ok) const;
    void useDiscoveredPrinter(const QString &name, const QString &address, int port);

    ConfigFile *m_config = nullptr;
    PortLister m_serialPorts;
    PortLister m_bluetoothPorts;

    QLabel *m_titleLabel = nullptr;
    QLabel *m_portLabel = nullptr;
    QComboBox *m_portCombo = nullptr;

    QStringList m_portNames;
    QStringList m_parityNames;
    QStringList m_stopBitNames;
    QStringList m_flowControlNames;
    QHash<QString, int> m_codeTable;

    QComboBox *m_serialPortCombo = nullptr;
    QComboBox *m_baudCombo = nullptr;
    QComboBox *m_parityCombo = nullptr;
    QComboBox *m_dataBitsCombo = nullptr;
    QComboBox *m_stopBitsCombo = nullptr;
    QComboBox *m_flowCombo = nullptr;
    QPushButton *m_serialConfirm = nullptr;
    QPushButton *m_serialReset = nullptr;
    QPushButton *m_portRefresh = nullptr;

    QComboBox *m_lptCombo = nullptr;
    QPushButton *m_lptConfirm = nullptr;
    QPushButton *m_usbConfirm = nullptr;

    QLineEdit *m_wifiIpEdit = nullptr;
    QLineEdit *m_wifiPortEdit = nullptr;
    QPushButton *m_wifiConfirm = nullptr;

    QLineEdit *m_networkIpEdit = nullptr;
    QPushButton *m_networkConfirm = nullptr;
    DiscoveredPrinterList *m_discoveredPrinters = nullptr;

    QListWidget *m_bluetoothList = nullptr;
    QPushButton *m_bluetoothConfirm = nullptr;
    QPushButton *m_bluetoothRefresh = nullptr;

    QHash<int, SlidingPage *> m_pages;
    QCheckBox *m_fastLink = nullptr;
};
