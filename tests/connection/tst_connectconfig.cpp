/*
 * Tests the ConnectConfig panel with Qt Test by building a ConfigFile over a freshly written INI
 * file, constructing the panel with a lambda that lists a fixed set of device names, and then
 * changing its widgets or calling its confirm slots. QSignalSpy records what the panel announces,
 * and later reads of the store show what it wrote. initTestCase runs once and sends the system bus
 * to a socket that does not exist. init gives every test a new temporary directory. Most tests
 * call loadConfig before reading any widget, and spies attached before loadConfig also record the
 * announcements that loading makes.
 */
#include "configfile.h"
#include "connectconfig.h"
#include "discoveredprinterlist.h"
#include "printerdiscovery.h"
#include "testpaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Values = QMap<QString, QString>;
// QTest::addColumn<Values> and QFETCH(Values, ...) need the map type registered with the meta-type
// system; storedAnnouncementMatchesPanel_data uses it for whole sets of stored keys.
Q_DECLARE_METATYPE(Values)

namespace {

// Every lister in the tests returns these three names, so index 1 always means ttyUSB0 and index 2
// means /dev/rfcomm0. Counts of combo and list items are compared against the size of this list.
const QStringList FakePorts = {"ttyS0", "ttyUSB0", "/dev/rfcomm0"};

// A settings store on a fresh file holding the given keys.
std::unique_ptr<ConfigFile> makeStore(const QTemporaryDir &dir, const Values &values)
{
    // The file name is fixed, so a second call on the same directory rewrites the same file.
    // clear() removes keys left from the earlier call, as happens for the second store in
    // fastLink.
    const QString path = dir.filePath("config.ini");
    {
        // The inner block destroys the QSettings object, which writes its pending values to disk,
        // before ConfigFile opens the same path.
        QSettings ini(path, QSettings::IniFormat);
        ini.clear();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ini.setValue(it.key(), it.value());
    }
    // The second path is empty here. shippedConfig passes a separate per-user file in that place
    // instead.
    return std::make_unique<ConfigFile>(path, QString());
}

// The line a serialConfigChanged() carried.
SerialLine lineOf(const QList<QVariant> &signal)
{
    // Index 0 is the signal's first argument. QVariant::value<SerialLine>() yields a
    // default-constructed SerialLine if the variant cannot be converted.
    return signal.at(0).value<SerialLine>();
}

// Reads each entry's item data rather than its visible text, in combo order. Callers compare the
// whole list, so both the order and the membership are checked.
QStringList offeredKinds(const ConnectConfig &panel)
{
    QStringList kinds;
    for (int i = 0; i < panel.portCombo()->count(); ++i)
        kinds << panel.portCombo()->itemData(i).toString();
    return kinds;
}

} // namespace

// Qt Test runs each private slot as a test, in declaration order. A slot ending in _data supplies
// the rows for the test of the same name.
class TestConnectConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void offeredPorts_data();
    void offeredPorts();
    void portSwitch_data();
    void portSwitch();
    void serialCodes_data();
    void serialCodes();
    void storedSerial_data();
    void storedSerial();
    void ipTest_data();
    void ipTest();
    void serialConfirm();
    void typedSerialDeviceIsKept();
    void serialReset();
    void portRefresh();
    void networkConfirm();
    void wifiConfirmAndLoad();
    void wifiRefusals_data();
    void wifiRefusals();
    void bluetooth();
    void hiddenKindStillAnnounced();
    void storedLpt();
    void shippedConfig();
    void fastLink();
    void storedKindAnnounced_data();
    void storedKindAnnounced();
    void storedAnnouncementMatchesPanel_data();
    void storedAnnouncementMatchesPanel();
    void onlyConfirmHandsTheChoiceOn();
    void storedFastLinkAnnounced_data();
    void storedFastLinkAnnounced();
    void discoveryWhileNetworkPageOpen();
    void choosingDiscoveredPrinter_data();
    void choosingDiscoveredPrinter();

private:
    // Replaced in init before each test; the previous QTemporaryDir is destroyed then, which
    // removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives for the whole run. Its path names a socket file that is never created.
    QTemporaryDir m_busDir;
};

void TestConnectConfig::initTestCase()
{
    // The network page looks for printers; pointed at a bus that does not exist, discovery is
    // unavailable here whatever runs on the machine.
    QVERIFY(m_busDir.isValid());
    // Must be set before any panel is built. initTestCase runs before the first test, so every
    // panel sees the missing bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS",
            QByteArrayLiteral("unix:path=") + QFile::encodeName(m_busDir.filePath("no-bus")));
}

void TestConnectConfig::init()
{
    // A new directory per test keeps one test's config.ini from leaking into the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestConnectConfig::offeredPorts_data()
{
    QTest::addColumn<QString>("portSelect");
    QTest::addColumn<QStringList>("kinds");
    // The order of the six kinds is also the combo order that offeredKinds returns when every kind
    // is offered.
    const QStringList all = {"USB", "Serial Port", "LPT", "Wifi", "Bluetooth", "Network"};
    // Values 0 to 7 each pick a fixed subset, and USB is in every one. 1 adds Bluetooth, 2 adds
    // Wifi and 3 adds Network to the base set of USB, Serial Port and LPT. 4 offers USB alone.
    QTest::newRow("0") << "0" << QStringList{"USB", "Serial Port", "LPT"};
    QTest::newRow("1") << "1" << QStringList{"USB", "Serial Port", "LPT", "Bluetooth"};
    QTest::newRow("2") << "2" << QStringList{"USB", "Serial Port", "LPT", "Wifi"};
    QTest::newRow("3") << "3" << QStringList{"USB", "Serial Port", "LPT", "Network"};
    QTest::newRow("4") << "4" << QStringList{"USB"};
    QTest::newRow("5") << "5" << QStringList{"USB", "LPT"};
    QTest::newRow("6") << "6" << QStringList{"USB", "Serial Port"};
    QTest::newRow("7") << "7" << QStringList{"USB", "Serial Port", "Network"};
    // Both 8 and -1 offer all six kinds.
    QTest::newRow("8") << "8" << all;
    QTest::newRow("-1") << "-1" << all;
    // An absent key reads as 0.
    QTest::newRow("absent") << QString() << QStringList{"USB", "Serial Port", "LPT"};
}

void TestConnectConfig::offeredPorts()
{
    QFETCH(QString, portSelect);
    QFETCH(QStringList, kinds);
    Values values;
    // The null row leaves the key out of the file instead of storing an empty value.
    if (!portSelect.isNull())
        values.insert("PortSelect/porttype", portSelect);
    auto store = makeStore(*m_dir, values);
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    panel.loadConfig();
    QCOMPARE(offeredKinds(panel), kinds);
    // USB is the current entry whatever subset is offered, because loadConfig here finds no
    // Port/type key.
    QCOMPARE(panel.portCombo()->currentText(), QStringLiteral("USB"));
}

void TestConnectConfig::portSwitch_data()
{
    QTest::addColumn<QString>("name");
    // Two numberings are checked: the page code returned by codeOf and shown by isPageOpen, and
    // the transport carried by connectPortChanged. There are six pages but only four transports.
    QTest::addColumn<int>("pageCode");
    QTest::addColumn<int>("transport");
    QTest::newRow("USB") << "USB" << 0 << 0;
    QTest::newRow("Serial Port") << "Serial Port" << 1 << 1;
    QTest::newRow("LPT") << "LPT" << 2 << 2;
    QTest::newRow("Network") << "Network" << 3 << 3;
    // Wi-Fi talks TCP; a Bluetooth printer is a serial port of the system.
    QTest::newRow("Bluetooth") << "Bluetooth" << 4 << 1;
    QTest::newRow("Wifi") << "Wifi" << 5 << 3;
}

void TestConnectConfig::portSwitch()
{
    QFETCH(QString, name);
    QFETCH(int, pageCode);
    QFETCH(int, transport);

    // porttype 8 offers every kind, so findText finds each row's name and index 2 is LPT.
    auto store = makeStore(*m_dir, {{"PortSelect/porttype", "8"}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    panel.loadConfig();
    QCOMPARE(panel.codeOf(name), pageCode);

    QSignalSpy port(&panel, &ConnectConfig::connectPortChanged);
    QSignalSpy lpt(&panel, &ConnectConfig::lptPortChanged);
    QSignalSpy serial(&panel, &ConnectConfig::serialConfigChanged);
    // Start from another kind, so that choosing this one changes the combo.
    panel.portCombo()->setCurrentIndex(name == "LPT" ? 0 : 2);
    // Dropping what the preliminary switch emitted leaves the spies holding only the effects of
    // the switch under test.
    port.clear();
    lpt.clear();
    serial.clear();
    panel.portCombo()->setCurrentIndex(panel.portCombo()->findText(name));

    // Exactly one connectPortChanged per switch. Bluetooth sends transport 1 and Wifi sends 3, per
    // the data table.
    QCOMPARE(port.count(), 1);
    QCOMPARE(port.at(0).at(0).toInt(), transport);
    // Exactly one of the page codes 0 to 5 is open after the switch.
    for (int code = 0; code <= 5; ++code)
        QCOMPARE(panel.isPageOpen(code), code == pageCode);
    // No LPT key is stored, so a switch to LPT announces LPT1.
    QCOMPARE(lpt.count(), name == "LPT" ? 1 : 0);
    if (name == "LPT")
        QCOMPARE(lpt.at(0).at(0).toString(), QStringLiteral("LPT1"));
    // Only the two kinds with serial transport announce a serial line when their page is chosen.
    QCOMPARE(serial.count(), (name == "Serial Port" || name == "Bluetooth") ? 1 : 0);
}

void TestConnectConfig::serialCodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // The codes are not list positions: Even Parity is 2 and Odd Parity is 3. The stop-bit codes
    // run One 1, Two 2, One and a Half 3.
    QTest::newRow("No Parity") << "No Parity" << 0;
    QTest::newRow("Even Parity") << "Even Parity" << 2;
    QTest::newRow("Odd Parity") << "Odd Parity" << 3;
    QTest::newRow("One Stop") << "One Stop" << 1;
    QTest::newRow("One and Half Stop") << "One and Half Stop" << 3;
    QTest::newRow("Two Stop") << "Two Stop" << 2;
    QTest::newRow("No Flow Control") << "No Flow Control" << 0;
    QTest::newRow("HardWare Control") << "HardWare Control" << 1;
    QTest::newRow("Software Control") << "Software Control" << 2;
    // Any text codeOf does not know maps to 0.
    QTest::newRow("unknown") << "Mark Parity" << 0;
}

void TestConnectConfig::serialCodes()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    auto store = makeStore(*m_dir, {});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    // codeOf works without loadConfig, since it depends only on the text passed in.
    QCOMPARE(panel.codeOf(name), code);
}

void TestConnectConfig::storedSerial_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Stored serial values are combo indices, and -1 selects the default line: 38400, No Parity, 8
    // data bits, One Stop, hardware flow control. An absent key does not show the same entry as
    // -1.
    QTest::newRow("baud -1") << "baudrate"
                             << "-1"
                             << "38400";
    QTest::newRow("baud absent") << "baudrate" << QString() << "1200";
    QTest::newRow("baud 7") << "baudrate"
                            << "7"
                            << "115200";
    // An index past the end of the list falls back to the same default as -1.
    QTest::newRow("baud out of range") << "baudrate"
                                       << "99"
                                       << "38400";
    QTest::newRow("parity -1") << "parity"
                               << "-1"
                               << "No Parity";
    // Stored parity 2 shows Odd Parity. This is a list index and differs from Odd Parity's code,
    // which is 3.
    QTest::newRow("parity 2") << "parity"
                              << "2"
                              << "Odd Parity";
    QTest::newRow("databit -1") << "databit"
                                << "-1"
                                << "8";
    QTest::newRow("databit absent") << "databit" << QString() << "5";
    QTest::newRow("stopbit -1") << "stopbit"
                                << "-1"
                                << "One Stop";
    // Hardware (Ready/Busy) flow control, never XON/XOFF on a binary line.
    QTest::newRow("flow -1") << "flowcontrol"
                             << "-1"
                             << "HardWare Control";
    QTest::newRow("flow absent") << "flowcontrol" << QString() << "No Flow Control";
    QTest::newRow("port -1") << "port"
                             << "-1"
                             << "ttyS0";
    QTest::newRow("port 1") << "port"
                            << "1"
                            << "ttyUSB0";
    // Text that is not a number selects the first port, ttyS0, the same entry as -1.
    QTest::newRow("port text") << "port"
                               << "abc"
                               << "ttyS0";
}

void TestConnectConfig::storedSerial()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Values values;
    // The null rows leave the key absent, which tests the absent case and not an empty string.
    if (!stored.isNull())
        values.insert("SerialPort/" + key, stored);
    auto store = makeStore(*m_dir, values);
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    panel.loadConfig();
    // The key column picks the combo to inspect; every key not matched earlier, here only
    // flowcontrol, falls to the flow-control combo.
    QComboBox *combo = key == "baudrate"  ? panel.baudRateCombo()
                       : key == "parity"  ? panel.parityCombo()
                       : key == "databit" ? panel.dataBitsCombo()
                       : key == "stopbit" ? panel.stopBitsCombo()
                       : key == "port"    ? panel.serialPortCombo()
                                          : panel.flowControlCombo();
    QCOMPARE(combo->currentText(), shown);
}

void TestConnectConfig::ipTest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("address") << "192.168.0.1" << true;
    // Dotted numeric text must be exactly four parts, each 0 to 255. Three or five parts, an empty
    // part or 256 are refused, not taken as a host name.
    QTest::newRow("three parts") << "192.168.0" << false;
    QTest::newRow("five parts") << "1.2.3.4.5" << false;
    QTest::newRow("empty part") << "192..0.1" << false;
    QTest::newRow("trailing dot") << "192.168.1." << false;
    QTest::newRow("part over 255") << "192.168.1.256" << false;
    // Host names are accepted when they are ASCII letters, digits and hyphens, with dots between
    // labels and no leading hyphen.
    QTest::newRow("host name") << "label-printer-3" << true;
    QTest::newRow("dotted host name") << "lp4t.warehouse.example" << true;
    QTest::newRow("letters") << "a.b.c.d" << true;
    QTest::newRow("space inside") << "label printer" << false;
    QTest::newRow("leading hyphen") << "-printer" << false;
    // Sixty-four characters is one over the 63-character limit on a DNS label.
    QTest::newRow("label too long") << QString(64, 'a') << false;
    QTest::newRow("not ASCII") << QString::fromUtf8("打印机") << false;
    QTest::newRow("empty") << "" << false;
}

void TestConnectConfig::ipTest()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // isValidServerIp is static, so no panel or store is needed.
    QCOMPARE(ConnectConfig::isValidServerIp(text), valid);
}

void TestConnectConfig::serialConfirm()
{
    auto store = makeStore(*m_dir, {});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    panel.loadConfig();
    // Index 1 picks ttyUSB0 from FakePorts.
    panel.serialPortCombo()->setCurrentIndex(1);
    panel.baudRateCombo()->setCurrentText("115200");
    panel.parityCombo()->setCurrentText("Odd Parity");
    panel.dataBitsCombo()->setCurrentText("7");
    panel.stopBitsCombo()->setCurrentText("Two Stop");
    panel.flowControlCombo()->setCurrentText("HardWare Control");

    QSignalSpy serial(&panel, &ConnectConfig::serialConfigChanged);
    QSignalSpy ok(&panel, &ConnectConfig::Portsettingok);
    // invokeMethod by name returns false if there is no such invokable member, so this also checks
    // that serialConfirmClicked can be called through the meta-object system.
    QVERIFY(QMetaObject::invokeMethod(&panel, "serialConfirmClicked"));
    QCOMPARE(serial.count(), 1);
    // The signal carries real values and codes: baud 115200, parity code 3 for Odd, stop code 2
    // for Two Stop, flow code 1 for hardware.
    const SerialLine sent = lineOf(serial.at(0));
    QCOMPARE(sent.portName, QStringLiteral("ttyUSB0"));
    QCOMPARE(sent.baudRate, 115200);
    QCOMPARE(sent.parity, 3);
    QCOMPARE(sent.dataBits, 7);
    QCOMPARE(sent.stopBits, 2);
    QCOMPARE(sent.flowControl, 1);
    // Portsettingok fires once on a successful confirm.
    QCOMPARE(ok.count(), 1);

    // A separate ConfigFile on the same path reads the file afresh, which shows the values reached
    // disk.
    ConfigFile reread(store->programFilePath(), QString());
    QCOMPARE(reread.getValue("Port/type"), QStringLiteral("Serial Port"));
    QCOMPARE(reread.getValue("SerialPort/port"), QStringLiteral("1"));
    // The store keeps combo indices rather than the signal's values: baudrate 7 is 115200, parity
    // 2 is Odd Parity and databit 2 is 7 data bits, next to flow code 1.
    QCOMPARE(reread.getValue("SerialPort/baudrate"), QStringLiteral("7"));
    QCOMPARE(reread.getValue("SerialPort/parity"), QStringLiteral("2"));
    QCOMPARE(reread.getValue("SerialPort/databit"), QStringLiteral("2"));
    QCOMPARE(reread.getValue("SerialPort/stopbit"), QStringLiteral("2"));
    QCOMPARE(reread.getValue("SerialPort/flowcontrol"), QStringLiteral("1"));
}

void TestConnectConfig::typedSerialDeviceIsKept()
{
    auto store = makeStore(*m_dir, {});
    {
        // The first panel is destroyed at the end of this block, before the store is checked and a
        // second panel is loaded from it.
        ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
        panel.loadConfig();
        // Edit text that is not among the listed ports is still sent on confirm as the port name.
        panel.serialPortCombo()->setEditText("/dev/pts/7");
        QSignalSpy serial(&panel, &ConnectConfig::serialConfigChanged);
        panel.serialConfirmClicked();
        QCOMPARE(lineOf(serial.at(0)).portName, QStringLiteral("/dev/pts/7"));
        // setEditText does not add an item, so the combo still holds only the three listed ports.
        QCOMPARE(panel.serialPortCombo()->count(), FakePorts.size()); // typing adds no item
    }
    // A typed device stores index -1 with the text in portname. The reload below uses portname,
    // not the index.
    QCOMPARE(store->getValue("SerialPort/port"), QStringLiteral("-1"));
    QCOMPARE(store->getValue("SerialPort/portname"), QStringLiteral("/dev/pts/7"));

    // porttype is absent, so Serial Port is among the offered kinds and can be shown as current
    // after loading.
    ConnectConfig again(store.get(), nullptr, [] { return FakePorts; });
    QSignalSpy serial(&again, &ConnectConfig::serialConfigChanged);
    again.loadConfig();
    QCOMPARE(again.serialPortCombo()->currentText(), QStringLiteral("/dev/pts/7"));
    QCOMPARE(again.portCombo()->currentText(), QStringLiteral("Serial Port"));
    // The spy was attached before loadConfig, so it records the line that loading announces.
    QVERIFY(!serial.isEmpty());
    QCOMPARE(lineOf(serial.last()).portName, QStringLiteral("/dev/pts/7"));
}

void TestConnectConfig::serialReset()
{
    // Stored indices that differ from every default, so the reset below visibly moves each combo.
    auto store = makeStore(*m_dir, {{"SerialPort/baudrate", "7"},
                                    {"SerialPort/parity", "1"},
                                    {"SerialPort/databit", "0"},
                                    {"SerialPort/stopbit", "2"},
                                    {"SerialPort/flowcontrol", "2"}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    panel.loadConfig();
    QCOMPARE(panel.baudRateCombo()->currentText(), QStringLiteral("115200"));
    QSignalSpy serial(&panel, &ConnectConfig::serialConfigChanged);
    QSignalSpy ok(&panel, &ConnectConfig::Portsettingok);
    // Reset restores the same defaults that a stored -1 selects, but only in the widgets.
    panel.serialResetButton()->click();
    QCOMPARE(panel.baudRateCombo()->currentText(), QStringLiteral("38400"));
    QCOMPARE(panel.parityCombo()->currentText(), QStringLiteral("No Parity"));
    QCOMPARE(panel.dataBitsCombo()->currentText(), QStringLiteral("8"));
    QCOMPARE(panel.stopBitsCombo()->currentText(), QStringLiteral("One Stop"));
    QCOMPARE(panel.flowControlCombo()->currentText(), QStringLiteral("HardWare Control"));
    // Reset neither announces nor confirms anything, and the store keeps the old baud index until
    // Confirm.
    QCOMPARE(serial.count(), 0);
    QCOMPARE(ok.count(), 0);
    QCOMPARE(store->getValue("SerialPort/baudrate"), QStringLiteral("7"));
}

void TestConnectConfig::portRefresh()
{
    QStringList ports = {"ttyS0", "ttyUSB0"};
    auto store = makeStore(*m_dir, {});
    // The lister captures ports by reference, so each later call returns the list as changed
    // below. ports is declared first and outlives the panel.
    ConnectConfig panel(store.get(), nullptr, [&ports] { return ports; });
    // The constructor fills the port combo without loadConfig.
    QCOMPARE(panel.serialPortCombo()->count(), 2);
    panel.serialPortCombo()->setCurrentIndex(1);
    ports = QStringList{"ttyACM0", "ttyS0", "ttyUSB0"};
    panel.portRefreshButton()->click();
    // Refresh keeps the chosen name rather than its index: ttyUSB0 moves from index 1 to index 2
    // and stays selected.
    QCOMPARE(panel.serialPortCombo()->count(), 3);
    QCOMPARE(panel.serialPortCombo()->currentText(), QStringLiteral("ttyUSB0"));
    ports.clear();
    // An empty listing empties the combo. serialPortRefresh is the same refresh the button
    // triggers.
    panel.serialPortRefresh();
    QCOMPARE(panel.serialPortCombo()->count(), 0);
}

void TestConnectConfig::networkConfirm()
{
    // A stored Wi-Fi port of 4000 shows the network page ignoring it. A serverip of -1 shows the
    // default address.
    auto store = makeStore(*m_dir, {{"Wifi/port", "4000"}, {"Network/serverip", "-1"}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    panel.loadConfig();
    QCOMPARE(panel.networkIpEdit()->text(), QStringLiteral("192.168.0.1"));
    panel.networkIpEdit()->setText("10.0.0.7");
    QSignalSpy address(&panel, &ConnectConfig::wifiConfigChanged);
    QSignalSpy ok(&panel, &ConnectConfig::Portsettingok);
    // The network page sends its address through wifiConfigChanged like the Wi-Fi page does,
    // always with port 9100.
    panel.NetworkConfirmClicked();
    QCOMPARE(address.count(), 1);
    QCOMPARE(address.at(0).at(0).toString(), QStringLiteral("10.0.0.7"));
    QCOMPARE(address.at(0).at(1).toInt(), 9100);
    QCOMPARE(ok.count(), 1);
    // Confirm stores both the chosen kind and the address.
    QCOMPARE(store->getValue("Port/type"), QStringLiteral("Network"));
    QCOMPARE(store->getValue("Network/serverip"), QStringLiteral("10.0.0.7"));
}

void TestConnectConfig::wifiConfirmAndLoad()
{
    auto store = makeStore(*m_dir, {{"PortSelect/porttype", "8"},
                                    {"Port/type", "Wifi"},
                                    {"Wifi/serverip", "-1"},
                                    {"Wifi/port", "-1"}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    // These spies are attached before loadConfig, so they record the load-time announcements:
    // transport 3 for Wifi and the default address.
    QSignalSpy port(&panel, &ConnectConfig::connectPortChanged);
    QSignalSpy address(&panel, &ConnectConfig::wifiConfigChanged);
    panel.loadConfig();
    QCOMPARE(panel.portCombo()->currentText(), QStringLiteral("Wifi"));
    QCOMPARE(panel.wifiIpEdit()->text(), QStringLiteral("192.168.0.1"));
    QCOMPARE(panel.wifiPortEdit()->text(), QStringLiteral("9100"));
    QVERIFY(panel.isPageOpen(ConnectConfig::WifiPage));
    QCOMPARE(port.last().at(0).toInt(), 3);
    QVERIFY(!address.isEmpty());
    QCOMPARE(address.last().at(0).toString(), QStringLiteral("192.168.0.1"));
    QCOMPARE(address.last().at(1).toInt(), 9100);

    panel.wifiIpEdit()->setText("172.16.1.20");
    panel.wifiPortEdit()->setText("9101");
    // Clearing the spy removes the load-time address, so the count below covers only Confirm.
    address.clear();
    panel.WifiConfirmClicked();
    QCOMPARE(address.count(), 1);
    QCOMPARE(address.at(0).at(1).toInt(), 9101);
    // Both the address and the port are written on Confirm.
    QCOMPARE(store->getValue("Wifi/serverip"), QStringLiteral("172.16.1.20"));
    QCOMPARE(store->getValue("Wifi/port"), QStringLiteral("9101"));
}

void TestConnectConfig::wifiRefusals_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    // A refused confirm emits one sendMessagebox with first argument 0 and the message text. It
    // emits no address and no Portsettingok.
    QTest::newRow("three parts") << "192.168.0"
                                 << "9100"
                                 << "Please input the correct server IP.";
    QTest::newRow("no port") << "192.168.0.9"
                             << ""
                             << "Please input the correct server port.";
}

void TestConnectConfig::wifiRefusals()
{
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, message);
    auto store = makeStore(*m_dir, {{"Port/type", "USB"}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    panel.loadConfig();
    panel.wifiIpEdit()->setText(ip);
    panel.wifiPortEdit()->setText(port);
    QSignalSpy box(&panel, &ConnectConfig::sendMessagebox);
    QSignalSpy address(&panel, &ConnectConfig::wifiConfigChanged);
    QSignalSpy ok(&panel, &ConnectConfig::Portsettingok);
    panel.WifiConfirmClicked();
    QCOMPARE(box.count(), 1);
    QCOMPARE(box.at(0).at(0).toInt(), 0);
    QCOMPARE(box.at(0).at(1).toString(), message);
    QCOMPARE(address.count(), 0);
    QCOMPARE(ok.count(), 0);
    // The stored kind stays USB and Wifi/serverip still reads a single space, so the refused
    // values never reached the store.
    QCOMPARE(store->getValue("Port/type"), QStringLiteral("USB"));
    QCOMPARE(store->getValue("Wifi/serverip"), QStringLiteral(" "));

    // The network page refuses the same way.
    panel.networkIpEdit()->setText("1.2.3");
    box.clear();
    panel.NetworkConfirmClicked();
    QCOMPARE(box.count(), 1);
    QCOMPARE(box.at(0).at(1).toString(), QStringLiteral("Please input the correct server IP."));
    QCOMPARE(address.count(), 0);
}

void TestConnectConfig::bluetooth()
{
    // porttype 1 offers Bluetooth, so the Bluetooth page is reachable.
    auto store = makeStore(*m_dir, {{"PortSelect/porttype", "1"}});
    {
        ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
        panel.loadConfig();
        // The Bluetooth list is filled from the same lister as the serial ports.
        QCOMPARE(panel.bluetoothList()->count(), FakePorts.size());
        QSignalSpy selected(&panel, &ConnectConfig::bluetoothSelected);
        QSignalSpy serial(&panel, &ConnectConfig::serialConfigChanged);
        panel.BluetoothConfirmClicked(); // nothing chosen yet
        // With no row chosen, Confirm still emits, sending row -1 and a serial line with an empty
        // port name.
        QCOMPARE(selected.at(0).at(0).toInt(), -1);
        QCOMPARE(lineOf(serial.at(0)).portName, QString());

        // Row 2 is /dev/rfcomm0.
        panel.bluetoothList()->setCurrentRow(2);
        QSignalSpy refresh(&panel, &ConnectConfig::BluetoothRefresh);
        // BluetoothRefresh fires once per click. The lister is unchanged, so the chosen row
        // survives.
        panel.BluetoothRefreshClicked();
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(panel.bluetoothList()->currentRow(), 2); // kept across a refresh
        panel.BluetoothConfirmClicked();
        // The second confirm is at index 1 of each spy, which were attached before the first
        // confirm.
        QCOMPARE(selected.at(1).at(0).toInt(), 2);
        QCOMPARE(lineOf(serial.at(1)).portName, QStringLiteral("/dev/rfcomm0"));
        QCOMPARE(lineOf(serial.at(1)).flowControl, 0); // no flow control on an RFCOMM link
    }
    QCOMPARE(store->getValue("Port/type"), QStringLiteral("Bluetooth"));
    // The device is stored by name, not by row.
    QCOMPARE(store->getValue("Bluetooth/device"), QStringLiteral("/dev/rfcomm0"));

    // The reload uses the same store, where porttype 1 still offers Bluetooth.
    ConnectConfig again(store.get(), nullptr, [] { return FakePorts; });
    QSignalSpy port(&again, &ConnectConfig::connectPortChanged);
    QSignalSpy serial(&again, &ConnectConfig::serialConfigChanged);
    again.loadConfig();
    QCOMPARE(again.portCombo()->currentText(), QStringLiteral("Bluetooth"));
    QVERIFY(again.isPageOpen(ConnectConfig::BluetoothPage));
    // Bluetooth announces transport 1, the serial transport, and the stored device as its line.
    QCOMPARE(port.last().at(0).toInt(), 1);
    QCOMPARE(lineOf(serial.last()).portName, QStringLiteral("/dev/rfcomm0"));
}

void TestConnectConfig::hiddenKindStillAnnounced()
{
    // porttype 4 offers USB alone, while the stored kind is Serial Port with port index 1 and the
    // default baud.
    auto store = makeStore(*m_dir, {{"PortSelect/porttype", "4"},
                                    {"Port/type", "Serial Port"},
                                    {"SerialPort/port", "1"},
                                    {"SerialPort/baudrate", "-1"}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    QSignalSpy serial(&panel, &ConnectConfig::serialConfigChanged);
    panel.loadConfig();
    // The combo can show only USB, yet the stored serial line is still announced.
    QCOMPARE(panel.portCombo()->count(), 1);
    QCOMPARE(panel.portCombo()->currentText(), QStringLiteral("USB"));
    QCOMPARE(serial.count(), 1);
    // Port index 1 gives ttyUSB0 and baud -1 gives 38400.
    QCOMPARE(lineOf(serial.at(0)).portName, QStringLiteral("ttyUSB0"));
    QCOMPARE(lineOf(serial.at(0)).baudRate, 38400);
}

void TestConnectConfig::storedLpt()
{
    // porttype is absent, so the offered kinds include LPT. LPT/LPT is an index: stored 2 is
    // announced as LPT3.
    auto store = makeStore(*m_dir, {{"Port/type", "LPT"}, {"LPT/LPT", "2"}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    QSignalSpy lpt(&panel, &ConnectConfig::lptPortChanged);
    QSignalSpy port(&panel, &ConnectConfig::connectPortChanged);
    panel.loadConfig();
    QCOMPARE(panel.portCombo()->currentText(), QStringLiteral("LPT"));
    // LPT has transport 2.
    QCOMPARE(port.last().at(0).toInt(), 2);
    QVERIFY(!lpt.isEmpty());
    QCOMPARE(lpt.last().at(0).toString(), QStringLiteral("LPT3"));

    panel.lptCombo()->setCurrentIndex(1);
    // Confirm stores index 1 and announces LPT2.
    panel.lptConfirmClicked();
    QCOMPARE(store->getValue("LPT/LPT"), QStringLiteral("1"));
    QCOMPARE(lpt.last().at(0).toString(), QStringLiteral("LPT2"));
}

void TestConnectConfig::shippedConfig()
{
    // The installed config.ini, read-only as in an installed program: the operator's choices
    // go to a per-user file.
    const QString shipped = testSourceDir() + "/app/config.ini";
    // testSourceDir comes from testpaths.h. The test stops here if the file is missing.
    QVERIFY(QFile::exists(shipped));
    const QString program = m_dir->filePath("program/config.ini");
    // QFile::copy does not create missing directories, so program/ is made first.
    QVERIFY(QDir().mkpath(m_dir->filePath("program")));
    QVERIFY(QFile::copy(shipped, program));
    // The second path is the per-user file, which is created on write.
    ConfigFile store(program, m_dir->filePath("user/config.ini"));
    ConnectConfig panel(&store, nullptr, [] { return FakePorts; });
    panel.loadConfig();
    // The shipped file offers every kind.
    QCOMPARE(offeredKinds(panel),
             (QStringList{"USB", "Serial Port", "LPT", "Wifi", "Bluetooth", "Network"}));
    QCOMPARE(panel.portCombo()->currentText(), QStringLiteral("USB"));
    QCOMPARE(panel.serialPortCombo()->currentText(), QStringLiteral("ttyS0"));
    QCOMPARE(panel.baudRateCombo()->currentText(), QStringLiteral("38400"));
    QCOMPARE(panel.parityCombo()->currentText(), QStringLiteral("No Parity"));
    QCOMPARE(panel.dataBitsCombo()->currentText(), QStringLiteral("8"));
    QCOMPARE(panel.stopBitsCombo()->currentText(), QStringLiteral("One Stop"));
    QCOMPARE(panel.flowControlCombo()->currentText(), QStringLiteral("HardWare Control"));
    QCOMPARE(panel.lptCombo()->currentText(), QStringLiteral("LPT1"));
    QCOMPARE(panel.wifiIpEdit()->text(), QStringLiteral("192.168.0.1"));
    QCOMPARE(panel.wifiPortEdit()->text(), QStringLiteral("9100"));
    QCOMPARE(panel.networkIpEdit()->text(), QStringLiteral("192.168.0.1"));

    // Choosing Network and confirming goes through the same path as networkConfirm.
    panel.portCombo()->setCurrentText("Network");
    panel.NetworkConfirmClicked();
    // A ConfigFile on the program file alone still reads USB, while the store with the user file
    // reads Network. The write went only to the user file.
    QCOMPARE(ConfigFile(program, QString()).getValue("Port/type"), QStringLiteral("USB"));
    QCOMPARE(store.getValue("Port/type"), QStringLiteral("Network"));
}

// The stored port kind reaches the dispatcher through the panel when it loads: one map from the
// kind's name to its transport. An unknown or missing kind is USB.
void TestConnectConfig::storedKindAnnounced_data()
{
    // Wifi and Network share the TCP transport, and Bluetooth shares the serial transport. Any
    // name not in the map falls back to USB.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("transport");
    QTest::newRow("missing") << QString() << int(ConnectConfig::UsbTransport);
    QTest::newRow("USB") << "USB" << int(ConnectConfig::UsbTransport);
    QTest::newRow("Serial Port") << "Serial Port" << int(ConnectConfig::SerialTransport);
    QTest::newRow("LPT") << "LPT" << int(ConnectConfig::LptTransport);
    QTest::newRow("Wifi") << "Wifi" << int(ConnectConfig::TcpTransport);
    QTest::newRow("Network") << "Network" << int(ConnectConfig::TcpTransport);
    QTest::newRow("Bluetooth") << "Bluetooth" << int(ConnectConfig::SerialTransport);
    QTest::newRow("unknown") << "Carrier Pigeon" << int(ConnectConfig::UsbTransport);
}

void TestConnectConfig::storedKindAnnounced()
{
    QFETCH(QString, stored);
    QFETCH(int, transport);
    // The null row writes no Port/type key at all.
    auto store =
        stored.isNull() ? makeStore(*m_dir, {}) : makeStore(*m_dir, {{"Port/type", stored}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    QSignalSpy port(&panel, &ConnectConfig::connectPortChanged);
    panel.loadConfig();
    // The last connectPortChanged from loading is the one compared.
    QVERIFY(!port.isEmpty());
    QCOMPARE(port.last().at(0).toInt(), transport);
}

// The window hands the stored choice to the dispatcher at start-up without building the panel;
// what it hands over must be what the panel announces when it is built later.
void TestConnectConfig::storedAnnouncementMatchesPanel_data()
{
    // Each row is a whole set of stored keys. The address column is the serial device or the TCP
    // host expected.
    QTest::addColumn<Values>("stored");
    QTest::addColumn<QString>("address"); // the serial device or the TCP host expected
    QTest::newRow("nothing stored") << Values{} << QString();
    // When portname is present, it is used by name; the baud and parity keys widen the line
    // comparison beyond the name.
    QTest::newRow("serial by name") << Values{{"Port/type", "Serial Port"},
                                              {"SerialPort/portname", "ttyUSB0"},
                                              {"SerialPort/baudrate", "7"},
                                              {"SerialPort/parity", "2"}}
                                    << "ttyUSB0";
    // An older file keeps the index alone: it counts among the ports listed now.
    QTest::newRow("serial by index")
        << Values{{"Port/type", "Serial Port"}, {"SerialPort/port", "1"}} << "ttyUSB0";
    QTest::newRow("Bluetooth listed")
        << Values{{"Port/type", "Bluetooth"}, {"Bluetooth/device", "/dev/rfcomm0"}}
        << "/dev/rfcomm0";
    // The stored device is not among the listed ports, and an empty port name is expected.
    QTest::newRow("Bluetooth gone")
        << Values{{"Port/type", "Bluetooth"}, {"Bluetooth/device", "/dev/rfcomm7"}} << QString();
    // Only one LPT row exists, so the branch below can check LPT2 and /dev/lp1 directly.
    QTest::newRow("LPT") << Values{{"Port/type", "LPT"}, {"LPT/LPT", "1"}} << QString();
    QTest::newRow("Wi-Fi") << Values{{"Port/type", "Wifi"},
                                     {"Wifi/serverip", "printer.local"},
                                     {"Wifi/port", "6101"}}
                           << "printer.local";
    // Only the host is fixed here; whatever port the panel announces, storedChoice must match it.
    QTest::newRow("Wi-Fi, damaged port")
        << Values{{"Port/type", "Wifi"}, {"Wifi/serverip", "10.0.0.5"}, {"Wifi/port", "99999"}}
        << "10.0.0.5";
    QTest::newRow("network") << Values{{"Port/type", "Network"},
                                       {"Network/serverip", "10.1.2.3"},
                                       {"Link/fast", "1"}}
                             << "10.1.2.3";
    // An address that fails validation is replaced by the default 192.168.0.1. Link/fast in the
    // row above does not change the address.
    QTest::newRow("network, damaged address")
        << Values{{"Port/type", "Network"}, {"Network/serverip", "not an address!"}}
        << "192.168.0.1";
}

void TestConnectConfig::storedAnnouncementMatchesPanel()
{
    QFETCH(Values, stored);
    QFETCH(QString, address);
    auto store = makeStore(*m_dir, stored);
    const ConnectConfig::PortLister ports = [] { return FakePorts; };
    // The same lister is passed for both of storedChoice's lister arguments. No panel exists yet.
    const PortChoice said = ConnectConfig::storedChoice(store.get(), ports, ports);

    ConnectConfig panel(store.get(), nullptr, ports);
    QSignalSpy kind(&panel, &ConnectConfig::connectPortChanged);
    QSignalSpy serial(&panel, &ConnectConfig::serialConfigChanged);
    QSignalSpy tcp(&panel, &ConnectConfig::wifiConfigChanged);
    QSignalSpy lpt(&panel, &ConnectConfig::lptPortChanged);
    panel.loadConfig();

    QVERIFY(!kind.isEmpty());
    // transport() of the stored choice must equal the panel's last kind announcement.
    QCOMPARE(said.transport(), kind.last().at(0).toInt());
    // Whatever the panel announces for its kind, the stored choice holds the same.
    if (!serial.isEmpty()) {
        // Comparing with == covers every SerialLine field, not just the port name.
        QVERIFY(said.line == lineOf(serial.last()));
        QCOMPARE(said.line.portName, address);
    } else if (!tcp.isEmpty()) {
        QCOMPARE(said.host, tcp.last().at(0).toString());
        QCOMPARE(said.tcpPort, tcp.last().at(1).toInt());
        QCOMPARE(said.host, address);
    } else if (!lpt.isEmpty()) {
        QCOMPARE(said.lptName, lpt.last().at(0).toString());
        QCOMPARE(said.lptName, QStringLiteral("LPT2"));
        QCOMPARE(said.lptDevice(), QStringLiteral("/dev/lp1"));
    } else {
        QCOMPARE(said.kind, int(ConnectConfig::UsbPage));
        // For USB, where() is empty; for Wi-Fi it is host:port, as in onlyConfirmHandsTheChoiceOn.
        QVERIFY(said.where().isEmpty());
    }
}

// Only Confirm hands a choice on: switching pages and editing fields change nothing outside
// the panel, and leaving without Confirm puts the stored choice back.
void TestConnectConfig::onlyConfirmHandsTheChoiceOn()
{
    // Every kind offered.
    auto store = makeStore(
        *m_dir,
        {{"PortSelect/porttype", "8"}, {"Port/type", "Network"}, {"Network/serverip", "10.1.2.3"}});
    // porttype 8 offers every kind. The stored kind and address are what discardEdits must
    // restore.
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    panel.loadConfig();
    // The spies are attached after loadConfig, so only later confirms are counted.
    QSignalSpy confirmed(&panel, &ConnectConfig::portConfirmed);
    QSignalSpy ok(&panel, &ConnectConfig::Portsettingok);

    panel.portCombo()->setCurrentIndex(panel.portCombo()->findData(QStringLiteral("Wifi")));
    panel.wifiIpEdit()->setText(QStringLiteral("10.9.9.9"));
    panel.wifiPortEdit()->setText(QStringLiteral("6101"));
    QCOMPARE(confirmed.count(), 0);
    // discardEdits reloads the kind and fields from the store without emitting portConfirmed.
    panel.discardEdits();
    QCOMPARE(panel.portCombo()->currentData().toString(), QStringLiteral("Network"));
    QCOMPARE(panel.networkIpEdit()->text(), QStringLiteral("10.1.2.3"));
    // The Wi-Fi field loses the discarded text. The exact value it returns to is not checked.
    QVERIFY(panel.wifiIpEdit()->text() != QLatin1String("10.9.9.9"));
    QCOMPARE(confirmed.count(), 0);
    QCOMPARE(store->getValue(QStringLiteral("Port/type")), QStringLiteral("Network"));

    panel.portCombo()->setCurrentIndex(panel.portCombo()->findData(QStringLiteral("Wifi")));
    panel.wifiIpEdit()->setText(QStringLiteral("10.9.9.9"));
    panel.wifiPortEdit()->setText(QStringLiteral("6101"));
    panel.WifiConfirmClicked();
    // Confirm emits portConfirmed and Portsettingok once each. The PortChoice carries the page
    // kind, and where() joins host and port with a colon.
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(ok.count(), 1);
    const PortChoice wifi = confirmed.last().at(0).value<PortChoice>();
    QCOMPARE(wifi.kind, int(ConnectConfig::WifiPage));
    QCOMPARE(wifi.where(), QStringLiteral("10.9.9.9:6101"));

    // The page switch alone emits nothing; the count rises only with serialConfirmClicked.
    panel.portCombo()->setCurrentIndex(panel.portCombo()->findData(QStringLiteral("Serial Port")));
    panel.serialPortCombo()->setCurrentIndex(1);
    panel.serialConfirmClicked();
    QCOMPARE(confirmed.count(), 2);
    const PortChoice serial = confirmed.last().at(0).value<PortChoice>();
    QCOMPARE(serial.kind, int(ConnectConfig::SerialPage));
    QCOMPARE(serial.transport(), int(ConnectConfig::SerialTransport));
    QCOMPARE(serial.line.portName, FakePorts.at(1));

    // The port in use is shown apart from the pages.
    panel.setLivePort(QStringLiteral("Network  10.1.2.3:9100"));
    QVERIFY(panel.livePortLabel()->text().contains(QStringLiteral("Network  10.1.2.3:9100")));
}

void TestConnectConfig::storedFastLinkAnnounced_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("fast");
    // Only a stored 1 turns the fast link on. A missing key, 0 or text that is not a number leaves
    // it off.
    QTest::newRow("missing") << QString() << false;
    QTest::newRow("fast link") << "1" << true;
    QTest::newRow("fast link off") << "0" << false;
    QTest::newRow("not a number") << "yes" << false;
}

void TestConnectConfig::storedFastLinkAnnounced()
{
    QFETCH(QString, stored);
    QFETCH(bool, fast);
    auto store =
        stored.isNull() ? makeStore(*m_dir, {}) : makeStore(*m_dir, {{"Link/fast", stored}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    QSignalSpy changed(&panel, &ConnectConfig::fastLinkChanged);
    panel.loadConfig();
    // loadConfig emits fastLinkChanged exactly once, even when the value is off.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), fast);
}

void TestConnectConfig::discoveryWhileNetworkPageOpen()
{
    auto store = makeStore(*m_dir, {{"PortSelect/porttype", "8"}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    panel.loadConfig();
    DiscoveredPrinterList *found = panel.discoveredPrinters();
    // Discovery is not running while USB is the current kind.
    QVERIFY(!found->discovery()->isActive());

    panel.portCombo()->setCurrentIndex(panel.portCombo()->findData(QStringLiteral("Network")));
    // Opening the Network page starts discovery even though no bus is reachable.
    QVERIFY(found->discovery()->isActive());
    // The test emits printerFound itself to put one entry in the list.
    emit found->discovery()->printerFound(QStringLiteral("Office Labels"),
                                          QStringLiteral("office.local"),
                                          QStringLiteral("192.0.2.10"), 9100);
    // Shown again (the window re-announces the port each time it shows the panel): the list
    // is kept.
    panel.reannouncePort();
    QVERIFY(found->discovery()->isActive());
    // reannouncePort neither restarts discovery nor clears the found entries.
    QCOMPARE(found->list()->count(), 1);

    panel.portCombo()->setCurrentIndex(panel.portCombo()->findData(QStringLiteral("USB")));
    // Leaving the Network page stops discovery and empties the list.
    QVERIFY(!found->discovery()->isActive());
    QCOMPARE(found->list()->count(), 0);
}

void TestConnectConfig::choosingDiscoveredPrinter_data()
{
    // The row's port is what the chosen printer offers. The Wi-Fi columns are what that page
    // should hold afterwards, and noted says whether the status text names the port.
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("wifiIp");
    QTest::addColumn<QString>("wifiPort");
    QTest::addColumn<bool>("noted");
    QTest::newRow("raw port 9100") << 9100 << "10.1.1.1"
                                   << "4000" << false;
    // The network kind always connects to 9100: the Wi-Fi page, which takes a port, is filled.
    QTest::newRow("another port") << 9101 << "192.0.2.10"
                                  << "9101" << true;
}

void TestConnectConfig::choosingDiscoveredPrinter()
{
    QFETCH(int, port);
    QFETCH(QString, wifiIp);
    QFETCH(QString, wifiPort);
    QFETCH(bool, noted);
    auto store = makeStore(*m_dir, {{"PortSelect/porttype", "8"},
                                    {"Port/type", "Network"},
                                    {"Network/serverip", "10.0.0.7"},
                                    {"Wifi/serverip", "10.1.1.1"},
                                    {"Wifi/port", "4000"}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    panel.loadConfig();
    QSignalSpy address(&panel, &ConnectConfig::wifiConfigChanged);
    QSignalSpy ok(&panel, &ConnectConfig::Portsettingok);

    // printerChosen is emitted directly, as a choice from the discovered list would be.
    emit panel.discoveredPrinters()->printerChosen(QStringLiteral("Office Labels"),
                                                   QStringLiteral("192.0.2.10"), port);
    // The network address field takes the printer's address in every row.
    QCOMPARE(panel.networkIpEdit()->text(), QStringLiteral("192.0.2.10"));
    QCOMPARE(panel.wifiIpEdit()->text(), wifiIp);
    QCOMPARE(panel.wifiPortEdit()->text(), wifiPort);
    QCOMPARE(panel.discoveredPrinters()->statusLabel()->text().contains(QString::number(port)),
             noted);
    // Only the fields change: Confirm stores and announces, as for a typed address.
    QCOMPARE(address.count(), 0);
    QCOMPARE(ok.count(), 0);
    // Nothing is stored or announced until Confirm, so Network/serverip still holds the loaded
    // 10.0.0.7.
    QCOMPARE(store->getValue("Network/serverip"), QStringLiteral("10.0.0.7"));
}

// QTEST_MAIN supplies main, creates the application object and runs the private slots in
// declaration order. fastLink therefore runs between shippedConfig and storedKindAnnounced,
// although it is defined below.
QTEST_MAIN(TestConnectConfig)
#include "tst_connectconfig.moc"

// The fast link is the operator's choice: shown as stored, kept and announced when changed.
void TestConnectConfig::fastLink()
{
    auto store = makeStore(*m_dir, {{"Link/fast", "1"}});
    ConnectConfig panel(store.get(), nullptr, [] { return FakePorts; });
    QSignalSpy changed(&panel, &ConnectConfig::fastLinkChanged);
    panel.loadConfig();
    // The stored 1 shows as a checked box.
    QVERIFY(panel.fastLinkBox()->isChecked());
    // Loading announces the stored choice (the dispatcher learns it from here only).
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);

    // Unlike the port pages, the box writes to the store as soon as it changes, with no Confirm.
    // Each change is also announced, which gives three signals in total with the load.
    panel.fastLinkBox()->setChecked(false);
    QCOMPARE(store->getValue("Link/fast"), QStringLiteral("0"));
    panel.fastLinkBox()->setChecked(true);
    QCOMPARE(store->getValue("Link/fast"), QStringLiteral("1"));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QCOMPARE(changed.at(2).at(0).toBool(), true);

    // Off unless chosen.
    auto fresh = makeStore(*m_dir, {});
    ConnectConfig plain(fresh.get(), nullptr, [] { return FakePorts; });
    plain.loadConfig();
    QVERIFY(!plain.fastLinkBox()->isChecked());
}
