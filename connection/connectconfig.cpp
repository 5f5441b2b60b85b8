#include "connectconfig.h"

#include "bluetoothportpage.h"
#include "discoveredprinterlist.h"
#include "hostname.h"
#include "lptportpage.h"
#include "networkportpage.h"
#include "serialportpage.h"
#include "stylesheet.h"
#include "usbportpage.h"
#include "wifiportpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int HeaderY = 12;
// The fast-link choice sits at the foot of the panel, below every sub-page.
constexpr int FastLinkFromBottom = 50;
constexpr int HeaderGap = 12;
constexpr int RowHeight = 26;

const QString PanelColour = QStringLiteral("#f4f6f7");
const QString TextColour = QStringLiteral("#34495E");

} // namespace

QStringList ConnectConfig::systemSerialPorts()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        names.append(info.portName());
    return names;
}

QStringList ConnectConfig::systemBluetoothPorts()
{
    QStringList names;
#ifdef Q_OS_LINUX
    const QStringList nodes =
        QDir(QStringLiteral("/dev")).entryList({QStringLiteral("rfcomm*")}, QDir::System);
    for (const QString &node : nodes)
        names.append(QStringLiteral("/dev/") + node);
#endif
    for (const QString &name : systemSerialPorts()) {
        if (!names.contains(QStringLiteral("/dev/") + name))
            names.append(name);
    }
    return names;
}

ConnectConfig::ConnectConfig(ConfigFile *config, QWidget *parent, PortLister serialPorts)
    : QWidget(parent), m_store(config)
{
    // Announced across threads too (the window may queue it for the dispatcher).
    qRegisterMetaType<SerialLine>("SerialLine");

    setObjectName(QStringLiteral("ConnectConfig"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#ConnectConfig{background-color: %1; "
                                 "border-left: 1px solid #bdc3c7;}"
                                 "QLabel{color: %2;}"
                                 // Pixel sizes keep the fixed-size sub-pages fitting whatever
                                 // the platform's default font.
                                 "QLabel, QComboBox, QLineEdit, QListWidget, QGroupBox"
                                 "{font-size: 12px;}"
                                 "QGroupBox{background-color: #ffffff; border: 1px solid #bdc3c7; "
                                 "border-radius: 4px; margin-top: 12px; padding-top: 8px;}")
                      .arg(PanelColour, TextColour) +
                  StyleSheet::groupTitle(TextColour));
    resize(PanelWidth, PanelHeight);

    // In the order of PortSettings::kinds().
    m_portNames = QStringList{tr("USB"),  tr("Serial Port"), tr("LPT"),
                              tr("Wifi"), tr("Bluetooth"),   tr("Network")};
    const QList<int> kinds = PortSettings::kinds();
    for (int i = 0; i < kinds.size(); ++i)
        m_codeTable.insert(m_portNames.at(i), kinds.at(i));
    const auto addCodes = [this](const QStringList &names, const QList<int> &codes) {
        for (int i = 0; i < names.size(); ++i)
            m_codeTable.insert(names.at(i), codes.at(i));
    };
    addCodes(SerialPortPage::parityNames(), PortSettings::parities());
    addCodes(SerialPortPage::stopBitNames(), PortSettings::stopBits());
    addCodes(SerialPortPage::flowControlNames(), PortSettings::flowControls());

    buildPortChoice();
    m_serialPage = new SerialPortPage(&m_store, this,
                                      serialPorts ? serialPorts : PortLister(systemSerialPorts));
    m_lptPage = new LptPortPage(&m_store, this);
    m_usbPage = new UsbPortPage(&m_store, this);
    m_wifiPage = new WifiPortPage(&m_store, this);
    m_networkPage = new NetworkPortPage(&m_store, this);
    m_bluetoothPage = new BluetoothPortPage(
        &m_store, this, serialPorts ? serialPorts : PortLister(systemBluetoothPorts));
    m_pages = {
        {UsbPage, m_usbPage},         {SerialPage, m_serialPage},       {LptPage, m_lptPage},
        {NetworkPage, m_networkPage}, {BluetoothPage, m_bluetoothPage}, {WifiPage, m_wifiPage}};
    buildFastLinkChoice();

    // The pages' announcements go out under the panel's names.
    connect(m_serialPage, &SerialPortPage::serialConfigChanged, this,
            &ConnectConfig::serialConfigChanged);
    connect(m_bluetoothPage, &BluetoothPortPage::serialConfigChanged, this,
            &ConnectConfig::serialConfigChanged);
    connect(m_lptPage, &LptPortPage::lptPortChanged, this, &ConnectConfig::lptPortChanged);
    connect(m_wifiPage, &WifiPortPage::wifiConfigChanged, this, &ConnectConfig::wifiConfigChanged);
    connect(m_networkPage, &NetworkPortPage::wifiConfigChanged, this,
            &ConnectConfig::wifiConfigChanged);
    connect(m_bluetoothPage, &BluetoothPortPage::bluetoothSelected, this,
            &ConnectConfig::bluetoothSelected);
    connect(m_bluetoothPage, &BluetoothPortPage::refreshed, this, &ConnectConfig::BluetoothRefresh);
    for (PortPage *page : std::as_const(m_pages)) {
        connect(page, &PortPage::confirmed, this, &ConnectConfig::onPageConfirmed);
        connect(page, &PortPage::refused, this, &ConnectConfig::sendMessagebox);
        // Every switch closes all sub-pages before it opens one, so at most one is open.
        connect(this, &ConnectConfig::resetConfig, page, &PortPage::close);
    }
    m_showSignals = {{UsbPage, &ConnectConfig::showUSBConfig},
                     {SerialPage, &ConnectConfig::showSerialConfig},
                     {LptPage, &ConnectConfig::showLPTCofig},
                     {NetworkPage, &ConnectConfig::showNetworkConfig},
                     {BluetoothPage, &ConnectConfig::showBluetoothConfig},
                     {WifiPage, &ConnectConfig::showWifiConfig}};
    connect(this, &ConnectConfig::showUSBConfig, m_usbPage, &PortPage::open);
    connect(this, &ConnectConfig::showSerialConfig, m_serialPage, &PortPage::open);
    connect(this, &ConnectConfig::showLPTCofig, m_lptPage, &PortPage::open);
    connect(this, &ConnectConfig::showNetworkConfig, m_networkPage, &PortPage::open);
    connect(this, &ConnectConfig::showBluetoothConfig, m_bluetoothPage, &PortPage::open);
    connect(this, &ConnectConfig::showWifiConfig, m_wifiPage, &PortPage::open);
    // Printers are looked for while the network page is open, also while the window hides the
    // panel (the daemon's answers cost nothing, and the list is ready when it comes back). Not
    // stopped by resetConfig(), which every switch emits, so that showing the same page again
    // keeps the list.
    DiscoveredPrinterList *found = m_networkPage->discoveredPrinters();
    connect(this, &ConnectConfig::showNetworkConfig, found, &DiscoveredPrinterList::start);
    for (auto otherPage : {&ConnectConfig::showUSBConfig, &ConnectConfig::showSerialConfig,
                           &ConnectConfig::showLPTCofig, &ConnectConfig::showWifiConfig,
                           &ConnectConfig::showBluetoothConfig})
        connect(this, otherPage, found, &DiscoveredPrinterList::stop);
    connect(found, &DiscoveredPrinterList::printerChosen, this,
            &ConnectConfig::useDiscoveredPrinter);

    connect(m_portCombo, &QComboBox::currentTextChanged, this, &ConnectConfig::connectPortSwitch);
}

void ConnectConfig::buildPortChoice()
{
    // The title and the port choice share the band above the sub-pages; a layout sizes the
    // label to its text whatever the platform's font.
    auto *header = new QWidget(this);
    header->setGeometry(PageX, HeaderY, PageWidth, PageY - HeaderY - HeaderGap);
    m_titleLabel = new QLabel(tr("Connection Config"), header);
    m_titleLabel->setStyleSheet(StyleSheet::label(18, QStringLiteral("bold"), TextColour));
    m_portLabel = new QLabel(tr("Connect Port"), header);
    // The port in use is the session's; the pages below are what is being edited.
    m_liveLabel = new QLabel(header);
    m_liveLabel->setStyleSheet(
        StyleSheet::label(11, QStringLiteral("normal"), QStringLiteral("#7f8c8d")));
    m_portCombo = new QComboBox(header);
    // The item data is the name "Port/type" stores, whatever language shows the kind.
    const QList<int> kinds = PortSettings::kinds();
    for (int i = 0; i < kinds.size(); ++i)
        m_portCombo->addItem(m_portNames.at(i), PortSettings::kindName(kinds.at(i)));
    m_portCombo->setFixedHeight(RowHeight);
    // A screen reader gives a combo box its current choice as its name; the label beside it
    // says what is chosen.
    m_portLabel->setBuddy(m_portCombo);
    auto *row = new QHBoxLayout;
    row->addWidget(m_portLabel);
    row->addWidget(m_portCombo, 1);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_titleLabel);
    column->addWidget(m_liveLabel);
    column->addLayout(row);
}

void ConnectConfig::buildFastLinkChoice()
{
    // The link's pacing is the printer's, whatever the port; the fast link is for printers that
    // answer at once, so it is the operator's choice and off unless chosen.
    // The caption stays short so that it fits the page in every style and language; the tip
    // says when to choose it.
    m_fastLink = new QCheckBox(tr("Fast link"), this);
    m_fastLink->setToolTip(tr("For printers that answer at once: the fixed waits of the protocol "
                              "shrink to a short gap. A firmware transfer keeps its pacing."));
    m_fastLink->setGeometry(PageX, PanelHeight - FastLinkFromBottom, PageWidth, RowHeight);
    m_fastLink->setStyleSheet(QStringLiteral("color: %1;").arg(TextColour));
    connect(m_fastLink, &QCheckBox::toggled, this, [this](bool on) {
        m_store.storeFastLink(on);
        emit fastLinkChanged(on);
    });
}

QComboBox *ConnectConfig::serialPortCombo() const
{
    return m_serialPage->portCombo();
}

QComboBox *ConnectConfig::baudRateCombo() const
{
    return m_serialPage->baudRateCombo();
}

QComboBox *ConnectConfig::parityCombo() const
{
    return m_serialPage->parityCombo();
}

QComboBox *ConnectConfig::dataBitsCombo() const
{
    return m_serialPage->dataBitsCombo();
}

QComboBox *ConnectConfig::stopBitsCombo() const
{
    return m_serialPage->stopBitsCombo();
}

QComboBox *ConnectConfig::flowControlCombo() const
{
    return m_serialPage->flowControlCombo();
}

QComboBox *ConnectConfig::lptCombo() const
{
    return m_lptPage->combo();
}

QLineEdit *ConnectConfig::wifiIpEdit() const
{
    return m_wifiPage->addressEdit();
}

QLineEdit *ConnectConfig::wifiPortEdit() const
{
    return m_wifiPage->portEdit();
}

QLineEdit *ConnectConfig::networkIpEdit() const
{
    return m_networkPage->addressEdit();
}

QListWidget *ConnectConfig::bluetoothList() const
{
    return m_bluetoothPage->list();
}

DiscoveredPrinterList *ConnectConfig::discoveredPrinters() const
{
    return m_networkPage->discoveredPrinters();
}

QPushButton *ConnectConfig::serialResetButton() const
{
    return m_serialPage->resetButton();
}

QPushButton *ConnectConfig::portRefreshButton() const
{
    return m_serialPage->refreshButton();
}

int ConnectConfig::transportFor(int pageCode)
{
    return PortSettings::transportFor(pageCode);
}

// The rule is shared with the printers page's "Add" field.
bool ConnectConfig::isValidServerIp(const QString &text)
{
    return HostName::isValid(text);
}

bool ConnectConfig::isPageOpen(int pageCode) const
{
    const PortPage *shown = page(pageCode);
    return shown && shown->isOpen();
}

void ConnectConfig::connectPortSwitch(QString currentPort)
{
    // The combo's item names the kind whatever language shows it; a name that is no item goes
    // through the name-to-code table.
    const int item = m_portCombo->findText(currentPort, Qt::MatchExactly);
    const int known =
        item >= 0 ? PortSettings::kindOfName(m_portCombo->itemData(item).toString()) : -1;
    const int code = known >= 0 ? known : codeOf(currentPort);
    emit connectPortChanged(transportFor(code));
    emit resetConfig();
    // Each kind's page opens on its own signal (the panel's interface names them).
    const auto show = m_showSignals.value(code, nullptr);
    if (show != nullptr)
        emit(this->*show)();
    if (PortPage *shown = page(code))
        shown->announce();
}

void ConnectConfig::reannouncePort()
{
    connectPortSwitch(m_portCombo->currentText());
}

void ConnectConfig::useDiscoveredPrinter(const QString &name, const QString &address, int port)
{
    // Fills the fields only: Confirm stores and announces, as for a typed address.
    networkIpEdit()->setText(address);
    if (port == NetworkPort)
        return;
    // The network kind always connects to 9100; the Wi-Fi kind takes a port, so a printer that
    // takes its data on another one is made ready there too.
    m_wifiPage->showAddress(address, port);
    discoveredPrinters()->showNote(
        tr("%1 takes its data on port %2, not %3: its address and port are also filled in "
           "on the Wifi page.")
            .arg(name)
            .arg(port)
            .arg(NetworkPort));
}

void ConnectConfig::serialConfirmClicked()
{
    m_serialPage->confirm();
}

void ConnectConfig::lptConfirmClicked()
{
    m_lptPage->confirm();
}

void ConnectConfig::USBConfirmClicked()
{
    m_usbPage->confirm();
}

void ConnectConfig::BluetoothConfirmClicked()
{
    m_bluetoothPage->confirm();
}

void ConnectConfig::BluetoothRefreshClicked()
{
    m_bluetoothPage->refresh();
}

void ConnectConfig::WifiConfirmClicked()
{
    m_wifiPage->confirm();
}

void ConnectConfig::NetworkConfirmClicked()
{
    m_networkPage->confirm();
}

void ConnectConfig::serialReset()
{
    m_serialPage->reset();
}

void ConnectConfig::serialPortRefresh()
{
    m_serialPage->refreshPorts();
}

void ConnectConfig::applyOfferedPorts(const QList<int> &offered)
{
    for (int i = m_portCombo->count() - 1; i >= 0; --i) {
        if (!offered.contains(PortSettings::kindOfName(m_portCombo->itemData(i).toString())))
            m_portCombo->removeItem(i);
    }
}

PortChoice ConnectConfig::storedChoice(ConfigFile *config, PortLister serialPorts,
                                       PortLister bluetoothPorts)
{
    const PortSettings store(config);
    PortSettings::Choice choice = store.load();
    if (choice.kind == PortSettings::Serial && choice.serial.portName.isEmpty())
        choice = store.load(serialPorts ? serialPorts() : systemSerialPorts());
    // As the page does: a Bluetooth device the system does not list now is not chosen.
    const QStringList listed = choice.kind == PortSettings::Bluetooth
                                   ? (bluetoothPorts ? bluetoothPorts() : systemBluetoothPorts())
                                   : QStringList();
    return choice.live(listed);
}

void ConnectConfig::onPageConfirmed()
{
    // The page has stored its settings: the choice goes out as the store now holds it. The
    // Bluetooth device was just chosen from the listed ones.
    const PortSettings::Choice stored = m_store.load(m_serialPage->listedPorts());
    emit portConfirmed(stored.live({stored.bluetoothDevice}));
    emit Portsettingok();
}

void ConnectConfig::setLivePort(const QString &text)
{
    m_liveLabel->setText(tr("In use: %1").arg(text));
}

void ConnectConfig::showStored()
{
    const PortSettings::Choice choice = m_store.load(m_serialPage->listedPorts());
    for (PortPage *shown : std::as_const(m_pages))
        shown->load(choice);
    const int item = m_portCombo->findData(PortSettings::kindName(choice.kind));
    if (item >= 0) {
        const QSignalBlocker quiet(m_portCombo);
        m_portCombo->setCurrentIndex(item);
    }
}

void ConnectConfig::discardEdits()
{
    showStored();
    emit resetConfig();
}

void ConnectConfig::loadConfig()
{
    applyOfferedPorts(m_store.offeredKinds());

    // The stored index of the serial device counts among the ports the serial page lists.
    const PortSettings::Choice choice = m_store.load(m_serialPage->listedPorts());
    for (PortPage *shown : std::as_const(m_pages))
        shown->load(choice);
    {
        // Loading shows the stored choice without storing it again; it is announced below.
        const QSignalBlocker quiet(m_fastLink);
        m_fastLink->setChecked(choice.fastLink);
    }
    emit fastLinkChanged(m_fastLink->isChecked());

    const int item = m_portCombo->findData(PortSettings::kindName(choice.kind));
    if (item >= 0)
        m_portCombo->setCurrentIndex(item);

    // What the panel shows is announced (also a kind the program no longer offers); the session
    // takes the stored choice at start-up and later only what a Confirm hands on.
    emit connectPortChanged(choice.transport());
    page(choice.kind)->announce();
}
