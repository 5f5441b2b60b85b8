#include "portsettings.h"

#include "configfile.h"
#include "hostname.h"

#include <iterator>

namespace {

// The port kinds as "Port/type" stores them, in the order the panel offers them.
const char *const KindNames[] = {"USB", "Serial Port", "LPT", "Wifi", "Bluetooth", "Network"};
const int KindCodes[] = {PortSettings::Usb,  PortSettings::Serial,    PortSettings::Lpt,
                         PortSettings::Wifi, PortSettings::Bluetooth, PortSettings::Network};
static_assert(sizeof(KindCodes) / sizeof(KindCodes[0]) == PortSettings::KindCount,
              "one code for each kind");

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

QList<int> PortSettings::kinds()
{
    return QList<int>(std::begin(KindCodes), std::end(KindCodes));
}

QString PortSettings::kindName(int kind)
{
    for (int i = 0; i < KindCount; ++i) {
        if (KindCodes[i] == kind)
            return QString::fromLatin1(KindNames[i]);
    }
    return QString();
}

int PortSettings::kindOfName(const QString &name)
{
    for (int i = 0; i < KindCount; ++i) {
        if (name == QLatin1String(KindNames[i]))
            return KindCodes[i];
    }
    return -1;
}

QList<int> PortSettings::baudRates()
{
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
    switch (kind) {
    case Serial:
    case Bluetooth:
        return SerialTransport;
    case Lpt:
        return LptTransport;
    case Network:
    case Wifi:
        return TcpTransport;
    default:
        return UsbTransport;
    }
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
    return ok && index >= 0 && index < count ? index : defaultIndex;
}

QString PortSettings::loadAddress(const QString &key) const
{
    const QString stored = m_config->getValue(key).trimmed();
    return HostName::isValid(stored) ? stored : defaultServerIp();
}

SerialLine PortSettings::loadSerial(const QStringList &serialPorts) const
{
    const QString g = QStringLiteral("SerialPort/");
    SerialLine line;
    // The name is kept beside the index and wins, since indexes move as devices come and go
    // and a typed device (a pseudo-terminal) has no index at all.
    line.portName = m_config->getValue(g + QStringLiteral("portname")).trimmed();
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
    const int kind = kindOfName(m_config->getValue(QStringLiteral("Port/type")).trimmed());
    choice.kind = kind >= 0 ? kind : Usb;
    choice.serial = loadSerial(serialPorts);
    const QStringList lpt = lptPorts();
    choice.lptName = lpt.at(loadIndex(QStringLiteral("LPT/LPT"), lpt.size(), DefaultLptIndex));
    choice.wifiAddress = loadAddress(QStringLiteral("Wifi/serverip"));
    bool portOk = false;
    const int port = m_config->getValue(QStringLiteral("Wifi/port")).trimmed().toInt(&portOk);
    choice.wifiPort = portOk && port >= MinTcpPort && port <= MaxTcpPort ? port : DefaultWifiPort;
    choice.networkAddress = loadAddress(QStringLiteral("Network/serverip"));
    choice.bluetoothDevice = m_config->getValue(QStringLiteral("Bluetooth/device")).trimmed();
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
    store("port", int(serialPorts.indexOf(line.portName)));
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
    m_config->setValue(group("LPT"), QStringLiteral("LPT"),
                       QString::number(int(lptPorts().indexOf(name))));
}

void PortSettings::chooseWifi(const QString &address, int port)
{
    storeKind(Wifi);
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
    m_config->setValue(group("Link"), QStringLiteral("fast"),
                       on ? QStringLiteral("1") : QStringLiteral("0"));
}
