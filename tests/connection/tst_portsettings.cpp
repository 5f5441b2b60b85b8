/*
 * Checks PortSettings against a config.ini in a new temporary directory for each test. makeFile
 * writes raw keys with QSettings and closes it before a ConfigFile opens the path. reread opens a
 * second ConfigFile on the same path, so each check reads the file on disk. roundTrip stores each
 * kind and loads it back. damaged loads one bad key and reads a single field through field().
 * everythingDamaged loads all the bad keys at once.
 */
#include "configfile.h"
#include "portsettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Values = QMap<QString, QString>;
// The alias is needed because the macro cannot take a type whose name contains a comma. The
// declaration lets QMap be a test data column.
Q_DECLARE_METATYPE(Values)

namespace {

// Index 0 is ttyS0 and index 1 is ttyUSB0. The damaged rows that store a device index rely on this
// order.
const QStringList ListedPorts = {"ttyS0", "ttyUSB0"};

SerialLine makeLine(const QString &port, int baud, int parity, int bits, int stop, int flow)
{
    SerialLine line;
    line.portName = port;
    line.baudRate = baud;
    line.parity = parity;
    line.dataBits = bits;
    line.stopBits = stop;
    line.flowControl = flow;
    return line;
}

// One field of a loaded choice, by name, so that a table row can name what it checks.
QVariant field(const PortSettings::Choice &choice, const QString &name)
{
    // An unknown name gives an invalid QVariant, so a misspelt column name fails the comparison
    // instead of matching.
    const QHash<QString, QVariant> fields = {
        {"kind", choice.kind},
        {"portName", choice.serial.portName},
        {"baudRate", choice.serial.baudRate},
        {"parity", choice.serial.parity},
        {"dataBits", choice.serial.dataBits},
        {"stopBits", choice.serial.stopBits},
        {"flowControl", choice.serial.flowControl},
        {"lptName", choice.lptName},
        {"wifiAddress", choice.wifiAddress},
        {"wifiPort", choice.wifiPort},
        {"networkAddress", choice.networkAddress},
        {"bluetoothDevice", choice.bluetoothDevice},
        {"fastLink", choice.fastLink},
    };
    return fields.value(name);
}

} // namespace

// The port choice in config.ini, read and written without any widget: what is chosen comes back
// from the file, and a damaged file gives the panel's defaults.
class TestPortSettings : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test function and every data row, so each starts with an empty
    // directory.
    void init();
    void roundTrip_data();
    void roundTrip();
    void bluetoothWithoutDeviceKeepsStored();
    void damaged_data();
    void damaged();
    void everythingDamaged();

private:
    // A store on a fresh file holding the given keys.
    std::unique_ptr<ConfigFile> makeFile(const Values &values) const;
    // The choice as a new store on the same file reads it.
    PortSettings::Choice reread(const ConfigFile &file, const QStringList &ports) const;

    // Held by pointer so init can replace it. Resetting deletes the previous directory.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPortSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

std::unique_ptr<ConfigFile> TestPortSettings::makeFile(const Values &values) const
{
    const QString path = m_dir->filePath("config.ini");
    {
        // The inner scope destroys QSettings, which writes the keys to disk before ConfigFile
        // reads the file.
        QSettings ini(path, QSettings::IniFormat);
        // Clearing makes the file hold exactly the given keys.
        ini.clear();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ini.setValue(it.key(), it.value());
    }
    return std::make_unique<ConfigFile>(path, QString());
}

PortSettings::Choice TestPortSettings::reread(const ConfigFile &file,
                                              const QStringList &ports) const
{
    // A new ConfigFile on the same path reads what was stored, not what the first object keeps in
    // memory.
    ConfigFile again(file.programFilePath(), QString());
    return PortSettings(&again).load(ports);
}

void TestPortSettings::roundTrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<SerialLine>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("transport");

    // A default line, used by rows whose kind has no serial settings.
    const SerialLine none;
    QTest::newRow("USB") << int(PortSettings::Usb) << none << QString() << 0
                         << int(PortSettings::UsbTransport);
    // ttyUSB0 is in ListedPorts, so this row uses a listed device.
    QTest::newRow("serial, listed device")
        << int(PortSettings::Serial)
        << makeLine("ttyUSB0", 115200, SerialLine::OddParity, 7, SerialLine::TwoStop,
                    SerialLine::SoftwareControl)
        << QString() << 0 << int(PortSettings::SerialTransport);
    // A typed device has no index; its name alone brings it back.
    QTest::newRow("serial, typed device")
        << int(PortSettings::Serial)
        << makeLine("/dev/pts/7", 1200, SerialLine::EvenParity, 5, SerialLine::OneAndHalfStop,
                    SerialLine::NoFlowControl)
        << QString() << 0 << int(PortSettings::SerialTransport);
    QTest::newRow("LPT") << int(PortSettings::Lpt) << none << "LPT3" << 0
                         << int(PortSettings::LptTransport);
    // 65535 is the highest port that is kept.
    QTest::newRow("Wi-Fi") << int(PortSettings::Wifi) << none << "172.16.1.20" << 65535
                           << int(PortSettings::TcpTransport);
    // The network kind takes no port from the row. The expected port is the NetworkPort constant.
    QTest::newRow("network") << int(PortSettings::Network) << none << "label-printer.example"
                             << int(PortSettings::NetworkPort) << int(PortSettings::TcpTransport);
    // A Bluetooth choice travels over the serial transport.
    QTest::newRow("Bluetooth") << int(PortSettings::Bluetooth) << none << "/dev/rfcomm0" << 0
                               << int(PortSettings::SerialTransport);
}

void TestPortSettings::roundTrip()
{
    QFETCH(int, kind);
    QFETCH(SerialLine, line);
    QFETCH(QString, name);
    QFETCH(int, port);
    QFETCH(int, transport);
    auto file = makeFile({});
    PortSettings store(file.get());
    switch (kind) {
    case PortSettings::Usb:
        store.chooseUsb();
        break;
    case PortSettings::Serial:
        store.chooseSerial(line, ListedPorts);
        break;
    case PortSettings::Lpt:
        store.chooseLpt(name);
        break;
    case PortSettings::Wifi:
        store.chooseWifi(name, port);
        break;
    case PortSettings::Network:
        store.chooseNetwork(name);
        break;
    case PortSettings::Bluetooth:
        store.chooseBluetooth(name);
        break;
    }
    // The fast link is stored after the choice, and every row expects it to come back set.
    store.storeFastLink(true);

    const PortSettings::Choice choice = reread(*file, ListedPorts);
    QCOMPARE(choice.kind, kind);
    QCOMPARE(choice.transport(), transport);
    QVERIFY(choice.fastLink);
    switch (kind) {
    case PortSettings::Serial:
        QVERIFY(choice.serial == line);
        break;
    case PortSettings::Lpt:
        QCOMPARE(choice.lptName, name);
        break;
    case PortSettings::Wifi:
        QCOMPARE(choice.wifiAddress, name);
        QCOMPARE(choice.wifiPort, port);
        break;
    case PortSettings::Network:
        QCOMPARE(choice.networkAddress, name);
        break;
    case PortSettings::Bluetooth:
        QCOMPARE(choice.bluetoothDevice, name);
        // bluetoothLine builds the serial line from the device name alone: BluetoothBaudRate, no
        // parity, 8 data bits, one stop bit and no flow control.
        QVERIFY(PortSettings::bluetoothLine(choice.bluetoothDevice) ==
                makeLine(name, PortSettings::BluetoothBaudRate, SerialLine::NoParity, 8,
                         SerialLine::OneStop, SerialLine::NoFlowControl));
        break;
    default:
        break;
    }
    // Choosing one kind leaves the others' settings as they were (the defaults here).
    if (kind != PortSettings::Serial)
        QVERIFY(choice.serial == makeLine("ttyS0", 1200, SerialLine::NoParity, 5,
                                          SerialLine::OneStop, SerialLine::NoFlowControl));
}

void TestPortSettings::bluetoothWithoutDeviceKeepsStored()
{
    // Choosing Bluetooth with an empty name switches the kind but keeps the device already stored.
    auto file = makeFile({{"Bluetooth/device", "/dev/rfcomm1"}});
    PortSettings(file.get()).chooseBluetooth(QString());
    const PortSettings::Choice choice = reread(*file, {});
    QCOMPARE(choice.kind, int(PortSettings::Bluetooth));
    QCOMPARE(choice.bluetoothDevice, QStringLiteral("/dev/rfcomm1"));
}

// One damaged key at a time; the panel's own index rules (-1, absent, in range) are covered
// with the panel.
void TestPortSettings::damaged_data()
{
    QTest::addColumn<Values>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // The baud rate key is checked as text, as a negative number and as 8, which the row name
    // calls past the table. All three fall back to 38400.
    QTest::newRow("baud rate text")
        << Values{{"SerialPort/baudrate", "fast"}} << "baudRate" << QVariant(38400);
    QTest::newRow("baud rate negative")
        << Values{{"SerialPort/baudrate", "-3"}} << "baudRate" << QVariant(38400);
    QTest::newRow("baud rate past the table")
        << Values{{"SerialPort/baudrate", "8"}} << "baudRate" << QVariant(38400);
    // "1.5" is not a whole number, so parity falls back to NoParity.
    QTest::newRow("parity half a number")
        << Values{{"SerialPort/parity", "1.5"}} << "parity" << QVariant(int(SerialLine::NoParity));
    // 99999999999 does not fit an int, so data bits fall back to 8.
    QTest::newRow("data bits huge")
        << Values{{"SerialPort/databit", "99999999999"}} << "dataBits" << QVariant(8);
    QTest::newRow("stop bits past the table")
        << Values{{"SerialPort/stopbit", "3"}} << "stopBits" << QVariant(int(SerialLine::OneStop));
    QTest::newRow("flow control text") << Values{{"SerialPort/flowcontrol", "xon"}} << "flowControl"
                                       << QVariant(int(SerialLine::HardwareControl));
    // Index 5 is past the two listed ports and gives ttyS0, while index 1 picks ttyUSB0.
    QTest::newRow("device index past the list")
        << Values{{"SerialPort/port", "5"}} << "portName" << QVariant("ttyS0");
    QTest::newRow("device index picks")
        << Values{{"SerialPort/port", "1"}} << "portName" << QVariant("ttyUSB0");
    // A device name of only spaces counts as none, so the index decides.
    QTest::newRow("blank device name uses the index")
        << Values{{"SerialPort/port", "1"}, {"SerialPort/portname", "   "}} << "portName"
        << QVariant("ttyUSB0");
    QTest::newRow("LPT past the table")
        << Values{{"LPT/LPT", "3"}} << "lptName" << QVariant("LPT1");
    // The LPT key is read as an index, so the name "LPT2" is rejected like index 3 and gives LPT1.
    QTest::newRow("LPT text") << Values{{"LPT/LPT", "LPT2"}} << "lptName" << QVariant("LPT1");
    QTest::newRow("Wi-Fi address missing") << Values{} << "wifiAddress" << QVariant("192.168.0.1");
    QTest::newRow("Wi-Fi address cut short")
        << Values{{"Wifi/serverip", "192.168.1."}} << "wifiAddress" << QVariant("192.168.0.1");
    QTest::newRow("Wi-Fi address with a space")
        << Values{{"Wifi/serverip", "label printer"}} << "wifiAddress" << QVariant("192.168.0.1");
    // Surrounding spaces are trimmed, and the address inside is kept.
    QTest::newRow("Wi-Fi address kept")
        << Values{{"Wifi/serverip", " 10.0.0.9 "}} << "wifiAddress" << QVariant("10.0.0.9");
    QTest::newRow("Wi-Fi port missing") << Values{} << "wifiPort" << QVariant(9100);
    // Ports 0 and 65536 fall outside 1 to 65535 and give 9100. The highest port, 65535, is kept.
    QTest::newRow("Wi-Fi port 0") << Values{{"Wifi/port", "0"}} << "wifiPort" << QVariant(9100);
    QTest::newRow("Wi-Fi port too high")
        << Values{{"Wifi/port", "65536"}} << "wifiPort" << QVariant(9100);
    QTest::newRow("Wi-Fi port text")
        << Values{{"Wifi/port", "ninety"}} << "wifiPort" << QVariant(9100);
    QTest::newRow("Wi-Fi port highest")
        << Values{{"Wifi/port", "65535"}} << "wifiPort" << QVariant(65535);
    QTest::newRow("network address octet over 255") << Values{{"Network/serverip", "10.0.0.256"}}
                                                    << "networkAddress" << QVariant("192.168.0.1");
    QTest::newRow("network address -1")
        << Values{{"Network/serverip", "-1"}} << "networkAddress" << QVariant("192.168.0.1");
    // The kind text is matched with its case, so "serial port" is not recognised and gives Usb.
    QTest::newRow("kind in other case")
        << Values{{"Port/type", "serial port"}} << "kind" << QVariant(int(PortSettings::Usb));
    // Only a recognised value turns the fast link on. "2" leaves it off.
    QTest::newRow("fast link 2") << Values{{"Link/fast", "2"}} << "fastLink" << QVariant(false);
}

void TestPortSettings::damaged()
{
    QFETCH(Values, stored);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    auto file = makeFile(stored);
    const PortSettings::Choice choice = PortSettings(file.get()).load(ListedPorts);
    // The local QString named field hides the helper, so the scope operator reaches the namespace
    // function.
    QCOMPARE(::field(choice, field), expected);
}

// A file whose every port key is damaged loads as a file without any: the defaults throughout,
// and no index reaches past its table.
void TestPortSettings::everythingDamaged()
{
    const Values damaged = {
        {"Port/type", "Carrier Pigeon"},
        {"SerialPort/port", "-7"},
        {"SerialPort/portname", ""},
        {"SerialPort/baudrate", "2147483647"},
        {"SerialPort/parity", "odd"},
        {"SerialPort/databit", "-2147483648"},
        {"SerialPort/stopbit", "0x1"},
        {"SerialPort/flowcontrol", "1 2"},
        {"LPT/LPT", "-100"},
        {"Wifi/serverip", "..."},
        {"Wifi/port", "-9100"},
        {"Network/serverip", QString(300, QLatin1Char('a'))},
        {"Bluetooth/device", "   "},
        {"Link/fast", "on"},
    };
    auto file = makeFile(damaged);
    // With no listed ports, no device can be picked by index, so the port name stays empty.
    const PortSettings::Choice choice = PortSettings(file.get()).load({});
    const PortSettings::Choice defaults;
    QCOMPARE(choice.kind, int(PortSettings::Usb));
    // The line is spelled out in full and then compared with a default-constructed Choice, which
    // ties these numbers to the struct's own defaults.
    QVERIFY(choice.serial == makeLine(QString(), 38400, SerialLine::NoParity, 8,
                                      SerialLine::OneStop, SerialLine::HardwareControl));
    QVERIFY(choice.serial == defaults.serial);
    QCOMPARE(choice.lptName, QStringLiteral("LPT1"));
    QCOMPARE(choice.wifiAddress, QStringLiteral("192.168.0.1"));
    QCOMPARE(choice.wifiPort, 9100);
    QCOMPARE(choice.networkAddress, QStringLiteral("192.168.0.1"));
    // A device of only spaces loads as an empty name.
    QCOMPARE(choice.bluetoothDevice, QString());
    QVERIFY(!choice.fastLink);
}

// No widget is created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_portsettings.moc"
