/*
 * Turns the port choice kept in the settings file into checked values, and writes it back. A table
 * of per-kind profiles holds each kind's stored name, transport, status text and the way its
 * stored settings become a PortChoice. Every lookup by kind goes through profileOf, which falls
 * back to the USB row. load reads each group and replaces any unreadable value with its default.
 * The choose methods write the kind's name and that kind's settings, storing list-backed values as
 * indexes into the same code lists load reads them through, so those lists must keep their order.
 */
#include "portsettings.h"

#include "configfile.h"
#include "hostname.h"

#include <QCoreApplication>

#include <iterator>

namespace {

QString hostAndPort(const PortChoice &choice)
{
    const QString host = choice.host.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + choice.host + QLatin1Char(']')
                             : choice.host;
    return QStringLiteral("%1:%2").arg(host).arg(choice.tcpPort);
}

// One row per port kind: everything that differs between the kinds, so that no other code asks
// which kind it has. In the order the panel offers them.
struct KindProfile
{
    PortSettings::Kind code;
    // As "Port/type" stores it; also the panel's shown name, translated in its context.
    const char *name;
    PortSettings::Transport transport;
    // Where the choice leads, for the status strip.
    QString (*where)(const PortChoice &choice);
    // The stored settings of the kind as the choice the session takes (`listed`: the Bluetooth
    // devices present now).
    void (*live)(const PortSettings::Choice &stored, const QStringList &listed, PortChoice &out);
};

// The rows are not in code order (Wifi, code 5, is fourth), so every lookup searches by code and
// never indexes by it; kinds() returns this row order.
const KindProfile Profiles[] = {
    {PortSettings::Usb, QT_TRANSLATE_NOOP("ConnectConfig", "USB"), PortSettings::UsbTransport,
     [](const PortChoice &) { return QString(); }, // the printer is chosen when connecting
     [](const PortSettings::Choice &, const QStringList &, PortChoice &) {}},
    {PortSettings::Serial, QT_TRANSLATE_NOOP("ConnectConfig", "Serial Port"),
     PortSettings::SerialTransport, [](const PortChoice &c) { return c.line.portName; },
     [](const PortSettings::Choice &stored, const QStringList &, PortChoice &out) {
         // The whole stored line is copied, port name included, as load already resolved it
         // against the listed ports.
         out.line = stored.serial;
     }},
    {PortSettings::Lpt, QT_TRANSLATE_NOOP("ConnectConfig", "LPT"), PortSettings::LptTransport,
     [](const PortChoice &c) { return c.lptDevice(); },
     [](const PortSettings::Choice &stored, const QStringList &, PortChoice &out) {
         out.lptName = stored.lptName;
     }},
    {PortSettings::Wifi, QT_TRANSLATE_NOOP("ConnectConfig", "Wifi"), PortSettings::TcpTransport,
     hostAndPort,
     [](const PortSettings::Choice &stored, const QStringList &, PortChoice &out) {
         out.host = stored.wifiAddress;
         out.tcpPort = stored.wifiPort;
     }},
    {PortSettings::Bluetooth, QT_TRANSLATE_NOOP("ConnectConfig", "Bluetooth"),
     PortSettings::SerialTransport, [](const PortChoice &c) { return c.line.portName; },
     [](const PortSettings::Choice &stored, const QStringList &listed, PortChoice &out) {
         // The fixed Bluetooth line settings replace whatever the serial page stored; only the
         // device name comes from the settings, and only when it is listed now.
         out.line = PortSettings::bluetoothLine(
             listed.contains(stored.bluetoothDevice) ? stored.bluetoothDevice : QString());
     }},
    {PortSettings::Network, QT_TRANSLATE_NOOP("ConnectConfig", "Network"),
     PortSettings::TcpTransport, hostAndPort,
     [](const PortSettings::Choice &stored, const QStringList &, PortChoice &out) {
         out.host = stored.networkAddress;
         // The network kind ignores any stored port and always uses the raw port, unlike Wi-Fi,
         // which keeps its own.
         out.tcpPort = PortSettings::NetworkPort;
     }},
};
// Adding a Kind means raising KindCount and adding a row here, or the build stops.
static_assert(sizeof(Profiles) / sizeof(Profiles[0]) == PortSettings::KindCount,
              "one profile for each kind");

// The profile of a kind; USB's for an unknown one.
const KindProfile &profileOf(int kind)
{
    for (const KindProfile &profile : Profiles) {
        if (profile.code == kind)
            return profile;
    }
    // A code outside the table, such as a hand-edited or out-of-range kind, gets USB's name,
    // transport and empty status text.
    return Profiles[0];
}

// The text written for a value that is not among a list's items (indexOf's -1), which loadIndex
// maps back to the default index.
const QString StoredDefault = QStringLiteral("-1");

QString group(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

bool operator==(const SerialLine &a, const SerialLine &b)
{
    return a.portName == b.portName && a.baudRate == b.baudRate && a.parity == b.parity &&
           a.dataBits == b.dataBits && a.stopBits == b.stopBits && a.flowControl == b.flowControl;
}

// Every kind's fields are compared, not only the chosen kind's, so two choices of the same kind
// can differ through fields the kind ignores.
bool operator==(const PortChoice &a, const PortChoice &b)
{
    return a.kind == b.kind && a.line == b.line && a.lptName == b.lptName && a.host == b.host &&
           a.tcpPort == b.tcpPort && a.usbIndex == b.usbIndex;
}

int PortChoice::transport() const
{
    return profileOf(kind).transport;
}

QString PortChoice::transportName() const
{
    // In the order of PortSettings::Transport.
    static const char *const names[] = {"usb", "serial", "lpt", "tcp"};
    const int t = transport();
    // Indexed by Transport value; anything outside 0 to 3 falls back to "tcp".
    return QString::fromLatin1(t >= 0 && t < int(std::size(names)) ? names[t] : "tcp");
}

QString PortChoice::kindText() const
{
    return PortSettings::kindText(kind);
}

QString PortChoice::where() const
{
    return profileOf(kind).where(*this);
}

QString PortChoice::lptDevice() const
{
    // The panel's names stand for Linux device nodes ("LPT1" is /dev/lp0).
    bool ok = false;
    // Worked: "LPT2" gives n 2 and "/dev/lp1"; "LPT0" fails n >= 1 and, like a device node such as
    // "/dev/lp0", is returned unchanged.
    const int n = lptName.mid(3).toInt(&ok);
    if (lptName.startsWith(QLatin1String("LPT")) && ok && n >= 1)
        return QStringLiteral("/dev/lp%1").arg(n - 1);
    return lptName;
}

// Starts from a default PortChoice, so the fields of other kinds keep their defaults. The kind
// comes from the profile, so an unknown stored kind becomes USB with no settings.
PortChoice PortSettings::Choice::live(const QStringList &bluetoothListed) const
{
    PortChoice out;
    const KindProfile &profile = profileOf(kind);
    out.kind = profile.code;
    profile.live(*this, bluetoothListed, out);
    return out;
}

QList<int> PortSettings::kinds()
{
    QList<int> codes;
    for (const KindProfile &profile : Profiles)
        codes.append(profile.code);
    return codes;
}

// Unlike profileOf, an unknown code gives an empty name. storeKind would then write an empty type,
// which load reads back as USB.
QString PortSettings::kindName(int kind)
{
    for (const KindProfile &profile : Profiles) {
        if (profile.code == kind)
            return QString::fromLatin1(profile.name);
    }
    return QString();
}

// Translated in the "ConnectConfig" context the names were marked in; an unknown kind shows USB's
// name.
QString PortSettings::kindText(int kind)
{
    return QCoreApplication::translate("ConnectConfig", profileOf(kind).name);
}

// Matching is exact and against the untranslated names, so "usb" or a translated name gives -1.
int PortSettings::kindOfName(const QString &name)
{
    for (const KindProfile &profile : Profiles) {
        if (name == QLatin1String(profile.name))
            return profile.code;
    }
    return -1;
}

QList<int> PortSettings::baudRates()
{
    // Stored indexes point into these lists, and the Default*Index constants count from their
    // starts (index 5 is 38400), so reordering or inserting changes what existing files mean.
    return {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
}

QList<int> PortSettings::parities()
{
    return {SerialLine::NoParity, SerialLine::EvenParity, SerialLine::OddParity};
}

QList<int> PortSettings::dataBits()
{
    return {5, 6, 7, 8};
}

QList<int> PortSettings::stopBits()
{
    return {SerialLine::OneStop, SerialLine::OneAndHalfStop, SerialLine::TwoStop};
}

QList<int> PortSettings::flowControls()
{
    return {SerialLine::NoFlowControl, SerialLine::HardwareControl, SerialLine::SoftwareControl};
}

QStringList PortSettings::lptPorts()
{
    return {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3")};
}

int PortSettings::transportFor(int kind)
{
    return profileOf(kind).transport;
}

SerialLine PortSettings::bluetoothLine(const QString &device)
{
    SerialLine line;
    line.portName = device;
    line.baudRate = BluetoothBaudRate;
    line.parity = SerialLine::NoParity;
    line.dataBits = 8;
    line.stopBits = SerialLine::OneStop;
    line.flowControl = SerialLine::NoFlowControl;
    return line;
}

PortSettings::PortSettings(ConfigFile *config) : m_config(config) {}

// Worked with count 8 and default 5: a missing key gives 0, "-1" gives 5, "3" gives 3, and "8" or
// "x" gives 5.
int PortSettings::loadIndex(const QString &key, int count, int defaultIndex) const
{
    // ConfigFile reads a missing key as a single space.
    const QString stored = m_config->getValue(key).trimmed();
    if (stored.isEmpty())
        return 0;
    if (stored == StoredDefault)
        return defaultIndex;
    bool ok = false;
    const int index = stored.toInt(&ok);
    // The range check keeps the at() calls in loadSerial and load inside their lists.
    return ok && index >= 0 && index < count ? index : defaultIndex;
}

QString PortSettings::loadAddress(const QString &key) const
{
    const QString stored = m_config->getValue(key).trimmed();
    // A missing key trims to empty, which isValid rejects, so it also gives the default address.
    return HostName::isValid(stored) ? stored : defaultServerIp();
}

SerialLine PortSettings::loadSerial(const QStringList &serialPorts) const
{
    const QString g = QStringLiteral("SerialPort/");
    SerialLine line;
    // The name is kept beside the index and wins, since indexes move as devices come and go
    // and a typed device (a pseudo-terminal) has no index at all.
    line.portName = m_config->getValue(g + QStringLiteral("portname")).trimmed();
    // With no serial ports listed the count is 0, and value() turns the resulting index into an
    // empty port name instead of failing.
    if (line.portName.isEmpty())
        line.portName = serialPorts.value(
            loadIndex(g + QStringLiteral("port"), serialPorts.size(), DefaultSerialPortIndex));
    const QList<int> rates = baudRates();
    line.baudRate =
        rates.at(loadIndex(g + QStringLiteral("baudrate"), rates.size(), DefaultBaudIndex));
    const QList<int> parityCodes = parities();
    line.parity = parityCodes.at(
        loadIndex(g + QStringLiteral("parity"), parityCodes.size(), DefaultParityIndex));
    const QList<int> bits = dataBits();
    line.dataBits =
        bits.at(loadIndex(g + QStringLiteral("databit"), bits.size(), DefaultDataBitsIndex));
    const QList<int> stops = stopBits();
    line.stopBits =
        stops.at(loadIndex(g + QStringLiteral("stopbit"), stops.size(), DefaultStopBitsIndex));
    const QList<int> flows = flowControls();
    line.flowControl = flows.at(
        loadIndex(g + QStringLiteral("flowcontrol"), flows.size(), DefaultFlowControlIndex));
    return line;
}

PortSettings::Choice PortSettings::load(const QStringList &serialPorts) const
{
    Choice choice;
    // A missing, unknown or differently cased type falls back to USB.
    const int kind = kindOfName(m_config->getValue(QStringLiteral("Port/type")).trimmed());
    choice.kind = kind >= 0 ? kind : Usb;
    choice.serial = loadSerial(serialPorts);
    const QStringList lpt = lptPorts();
    choice.lptName = lpt.at(loadIndex(QStringLiteral("LPT/LPT"), lpt.size(), DefaultLptIndex));
    choice.wifiAddress = loadAddress(QStringLiteral("Wifi/serverip"));
    bool portOk = false;
    const int port = m_config->getValue(QStringLiteral("Wifi/port")).trimmed().toInt(&portOk);
    // Worked: "0", "70000" or "abc" all give 9100, while "515" stays 515.
    choice.wifiPort = portOk && port >= MinTcpPort && port <= MaxTcpPort ? port : DefaultWifiPort;
    choice.networkAddress = loadAddress(QStringLiteral("Network/serverip"));
    // The device is not checked here; live() drops it when it is not among the devices present.
    choice.bluetoothDevice = m_config->getValue(QStringLiteral("Bluetooth/device")).trimmed();
    // Only a stored 1 turns the fast link on; any other value reads as off.
    choice.fastLink = m_config->getIntValue(QStringLiteral("Link/fast")) == 1;
    return choice;
}

QList<int> PortSettings::offeredKinds() const
{
    // A missing or unreadable value reads as 0, the shipped program's narrowest choice; a value
    // beyond the known ones offers every kind.
    switch (m_config->getIntValue(QStringLiteral("PortSelect/porttype"))) {
    case 0:
        return {Usb, Serial, Lpt};
    case 1:
        return {Usb, Serial, Lpt, Bluetooth};
    case 2:
        return {Usb, Serial, Lpt, Wifi};
    case 3:
        return {Usb, Serial, Lpt, Network};
    case 4:
        return {Usb};
    case 5:
        return {Usb, Lpt};
    case 6:
        return {Usb, Serial};
    case 7:
        return {Usb, Serial, Network};
    default:
        return kinds();
    }
}

void PortSettings::storeKind(int kind)
{
    // The untranslated name is written, which is what kindOfName reads back on load.
    m_config->setValue(group("Port"), QStringLiteral("type"), kindName(kind));
}

void PortSettings::chooseUsb()
{
    storeKind(Usb);
}

void PortSettings::chooseSerial(const SerialLine &line, const QStringList &serialPorts)
{
    storeKind(Serial);
    // A value that is none of the items is stored as -1, the default.
    const auto store = [this](const char *key, int index) {
        m_config->setValue(group("SerialPort"), QString::fromLatin1(key), QString::number(index));
    };
    // A typed device missing from the list is stored as -1 beside its name, and the name wins on
    // load.
    store("port", int(serialPorts.indexOf(line.portName)));
    // Written even when empty; an empty name makes load fall back to the stored index.
    m_config->setValue(group("SerialPort"), QStringLiteral("portname"), line.portName);
    store("baudrate", int(baudRates().indexOf(line.baudRate)));
    store("parity", int(parities().indexOf(line.parity)));
    store("databit", int(dataBits().indexOf(line.dataBits)));
    store("stopbit", int(stopBits().indexOf(line.stopBits)));
    store("flowcontrol", int(flowControls().indexOf(line.flowControl)));
}

void PortSettings::chooseLpt(const QString &name)
{
    storeKind(Lpt);
    // A name other than LPT1 to LPT3, such as a typed device node, is stored as -1 and loads as
    // LPT1.
    m_config->setValue(group("LPT"), QStringLiteral("LPT"),
                       QString::number(int(lptPorts().indexOf(name))));
}

void PortSettings::chooseWifi(const QString &address, int port)
{
    storeKind(Wifi);
    // The address and port are written as given; load checks them, and a bad address or port
    // becomes the default there.
    m_config->setValue(group("Wifi"), QStringLiteral("serverip"), address);
    m_config->setValue(group("Wifi"), QStringLiteral("port"), QString::number(port));
}

void PortSettings::chooseNetwork(const QString &address)
{
    storeKind(Network);
    m_config->setValue(group("Network"), QStringLiteral("serverip"), address);
}

void PortSettings::chooseBluetooth(const QString &device)
{
    storeKind(Bluetooth);
    if (!device.isEmpty())
        m_config->setValue(group("Bluetooth"), QStringLiteral("device"), device);
}

void PortSettings::storeFastLink(bool on)
{
    // Written as "1" or "0" to match load's test for exactly 1.
    m_config->setValue(group("Link"), QStringLiteral("fast"),
                       on ? QStringLiteral("1") : QStringLiteral("0"));
}
