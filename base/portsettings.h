#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

class ConfigFile;

// The settings of a serial line as the transport takes them. The numbers are QSerialPort's own
// enum values (QSerialPort::Parity, StopBits, FlowControl; data bits and baud rate as counted),
// kept as plain ints so that the settings store and the command line need no serial port
// library; whoever opens the port converts them.
struct SerialLine
{
    enum Parity { NoParity = 0, EvenParity = 2, OddParity = 3 };
    enum StopBits { OneStop = 1, TwoStop = 2, OneAndHalfStop = 3 };
    enum FlowControl { NoFlowControl = 0, HardwareControl = 1, SoftwareControl = 2 };

    QString portName;
    int baudRate = 38400;
    int parity = NoParity;
    int dataBits = 8;
    int stopBits = OneStop;
    // Hardware (Ready/Busy), the printer's own default: software flow control (XON/XOFF) would
    // swallow the bytes 0x11 and 0x13 of enciphered frames and firmware images.
    int flowControl = HardwareControl;
};

bool operator==(const SerialLine &a, const SerialLine &b);
inline bool operator!=(const SerialLine &a, const SerialLine &b)
{
    return !(a == b);
}

Q_DECLARE_METATYPE(SerialLine)

// Where the next printer operation goes: one port kind (PortSettings::Kind) and the settings of
// that kind. It is what the connection panel hands over on Confirm, what the command line gives,
// and what the printer session keeps as its port; the dispatcher takes it as a whole. The fields
// of the other kinds are carried along and ignored.
struct PortChoice
{
    int kind = 0;    // PortSettings::Kind
    SerialLine line; // the serial and Bluetooth kinds (a paired printer is a serial port)
    QString lptName; // the parallel port: "LPT1" (/dev/lp0) and so on, or a device node
    QString host;    // the Wi-Fi and network kinds
    int tcpPort = 9100;
    // The USB printer to use, by its place in the list of attached printers; -1: the only one,
    // or the operator chooses when several are attached.
    int usbIndex = -1;

    // The DataChannel type the kind connects through.
    int transport() const;
    // Its short name: "usb", "serial", "lpt" or "tcp" (how the history journal names it).
    QString transportName() const;
    // The kind's name in the operator's words ("Network"), and where it leads ("10.0.0.5:9100",
    // "/dev/ttyUSB0"; empty for USB, whose printer is chosen when connecting).
    QString kindText() const;
    QString where() const;
    // The parallel port's device node ("LPT1" is /dev/lp0; a node given as such stays).
    QString lptDevice() const;
};

bool operator==(const PortChoice &a, const PortChoice &b);
inline bool operator!=(const PortChoice &a, const PortChoice &b)
{
    return !(a == b);
}

Q_DECLARE_METATYPE(PortChoice)

// The operator's port choice in the settings store (config.ini): the port kind ("Port/type"),
// the settings of each kind ("SerialPort/...", "LPT/LPT", "Wifi/...", "Network/serverip",
// "Bluetooth/device"), the offered kinds ("PortSelect/porttype") and the fast link
// ("Link/fast"). Core only and widget-free, so that the stored choice can be known, and
// announced, before the connection panel is ever built.
//
// The file may have been edited by hand: every loader checks what it reads. A stored -1 means
// "the default"; an index that is not a whole number or names no item, and an address that is
// no host name, also give the default. A missing index reads as 0 (the first item), as it always
// has; other missing keys give the default.
class PortSettings
{
public:
    // The port kinds. The code is also the connection panel's sub-page code.
    enum Kind { Usb = 0, Serial = 1, Lpt = 2, Network = 3, Bluetooth = 4, Wifi = 5 };
    // What a kind connects through: the DataChannel types. Wi-Fi reaches the printer over TCP
    // like the network kind; a paired Bluetooth printer is a serial port of the system (an
    // RFCOMM node), so it uses the serial transport.
    enum Transport { UsbTransport = 0, SerialTransport = 1, LptTransport = 2, TcpTransport = 3 };

    static constexpr int KindCount = 6;
    // The network kind always connects to the printers' raw port.
    static constexpr int NetworkPort = 9100;
    static constexpr int MinTcpPort = 1;
    static constexpr int MaxTcpPort = 65535;
    // An RFCOMM node ignores the line settings; these only have to be valid.
    static constexpr int BluetoothBaudRate = 115200;

    // The defaults: what a stored -1 or a damaged value gives, and what the serial page's
    // "Reset" restores.
    static constexpr int DefaultSerialPortIndex = 0;
    static constexpr int DefaultBaudIndex = 5; // 38400
    static constexpr int DefaultParityIndex = 0;
    static constexpr int DefaultDataBitsIndex = 3; // 8
    static constexpr int DefaultStopBitsIndex = 0;
    static constexpr int DefaultFlowControlIndex = 1; // hardware
    static constexpr int DefaultLptIndex = 0;
    static QString defaultServerIp() { return QStringLiteral("192.168.0.1"); }
    static constexpr int DefaultWifiPort = NetworkPort;

    // Everything stored about the port, as the transports take it.
    struct Choice
    {
        int kind = Usb;
        // The serial page's line.
        SerialLine serial;
        QString lptName;
        QString wifiAddress;
        int wifiPort = DefaultWifiPort;
        QString networkAddress;
        // The chosen Bluetooth device; empty when none was chosen.
        QString bluetoothDevice;
        bool fastLink = false;

        int transport() const { return transportFor(kind); }
        // The stored kind with its settings as the choice the session takes. bluetoothListed
        // are the Bluetooth devices present now: a stored device that is not among them is not
        // chosen, so that a connect fails to open rather than reach another port.
        PortChoice live(const QStringList &bluetoothListed) const;
    };

    // The code-of-name tables, in the order the panel offers them. The kinds' names are what
    // "Port/type" stores (the panel shows them translated); the other lists are stored as
    // indexes into them.
    static QList<int> kinds();
    static QString kindName(int kind);
    // The kind "Port/type" names, or -1.
    static int kindOfName(const QString &name);
    static QList<int> baudRates();
    static QList<int> parities();
    static QList<int> dataBits();
    static QList<int> stopBits();
    static QList<int> flowControls();
    static QStringList lptPorts();

    // The DataChannel type a kind connects through; USB for an unknown kind.
    static int transportFor(int kind);
    // The kind's name as the connection panel shows it (translated).
    static QString kindText(int kind);
    // The line of a Bluetooth device (empty: none chosen, so a connect fails to open rather
    // than reach another port).
    static SerialLine bluetoothLine(const QString &device);

    explicit PortSettings(ConfigFile *config);

    // The whole stored choice. serialPorts are the serial ports listed now: a stored device
    // name wins, else the stored index picks among them (indexes move as devices come and go).
    Choice load(const QStringList &serialPorts = QStringList()) const;
    // The kinds the program offers ("PortSelect/porttype"), in the panel's order.
    QList<int> offeredKinds() const;

    // Each stores the kind and its settings, as the panel's Confirm does. serialPorts as for
    // load(): the device's index among them is kept beside its name (-1 when it is not listed).
    void chooseUsb();
    void chooseSerial(const SerialLine &line, const QStringList &serialPorts);
    void chooseLpt(const QString &name);
    void chooseWifi(const QString &address, int port);
    void chooseNetwork(const QString &address);
    // An empty device keeps the one stored.
    void chooseBluetooth(const QString &device);
    void storeFastLink(bool on);

private:
    SerialLine loadSerial(const QStringList &serialPorts) const;
    int loadIndex(const QString &key, int count, int defaultIndex) const;
    QString loadAddress(const QString &key) const;
    void storeKind(int kind);

    ConfigFile *m_config = nullptr;
};
