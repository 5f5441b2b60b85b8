#include "connectconfig.h"

#include "configfile.h"
#include "discoveredprinterlist.h"
#include "hostsfile.h"
#include "slidingpage.h"
#include "stylesheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <utility>

namespace {

// The port kinds as stored in "Port/type", in the order of the "Connect Port" combo.
const char *const EnglishPortNames[] = {"USB",  "Serial Port", "LPT",
                                        "Wifi", "Bluetooth",   "Network"};
// The sub-page code of each port kind, in the same order.
const int PortPageCodes[] = {ConnectConfig::UsbPage,       ConnectConfig::SerialPage,
                             ConnectConfig::LptPage,       ConnectConfig::WifiPage,
                             ConnectConfig::BluetoothPage, ConnectConfig::NetworkPage};
constexpr int PortKindCount = 6;

const QStringList BaudRates = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
const QStringList DataBits = {"5", "6", "7", "8"};
const QStringList LptPorts = {"LPT1", "LPT2", "LPT3"};

// The serial defaults: what a stored -1 selects and what "Reset" restores. Flow control is
// hardware (Ready/Busy), the printer's own default: software flow control (XON/XOFF) would
// swallow the bytes 0x11 and 0x13 of enciphered frames and firmware images.
constexpr int DefaultSerialPortIndex = 0;
constexpr int DefaultBaudIndex = 5; // "38400"
constexpr int DefaultParityIndex = 0;
constexpr int DefaultDataBitsIndex = 3; // "8"
constexpr int DefaultStopBitsIndex = 0;
constexpr int DefaultFlowControlIndex = 1; // "HardWare Control"
constexpr int DefaultLptIndex = 0;
const QString DefaultServerIp = QStringLiteral("192.168.0.1");
const QString DefaultWifiPort = QStringLiteral("9100");
const QString StoredDefault = QStringLiteral("-1");

constexpr int HeaderY = 12;
// The fast-link choice sits at the foot of the panel, below every sub-page.
constexpr int FastLinkFromBottom = 50;
constexpr int HeaderGap = 12;
constexpr int RowHeight = 26;
constexpr int SmallButtonWidth = 80;
// The serial page's three buttons share its width; "Port Refresh" needs the most.
constexpr int NarrowButtonWidth = 72;
constexpr int WideButtonWidth = 104;
constexpr int ButtonHeight = 26;

const QString PanelColour = QStringLiteral("#f4f6f7");
const QString TextColour = QStringLiteral("#34495E");

QStringList systemSerialPorts()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        names.append(info.portName());
    return names;
}

// A paired Bluetooth printer appears as a serial port; on Linux an RFCOMM node that the system's
// port list may leave out.
QStringList systemBluetoothPorts()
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

QPushButton *makeButton(const QString &text, QWidget *parent, int width = SmallButtonWidth)
{
    auto *button = new QPushButton(text, parent);
    button->setFixedSize(width, ButtonHeight);
    button->setStyleSheet(StyleSheet::pushButton(
        QStringLiteral("#5c97bf"), QStringLiteral("#67809F"), QStringLiteral("#34495E")));
    return button;
}

QComboBox *makeCombo(const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setFixedHeight(RowHeight - 2);
    return combo;
}

// A choice whose shown name is translated: the item data holds the value it stands for, so
// that what is sent never depends on the language shown.
QComboBox *makeCodedCombo(const QStringList &names, const int *codes, QWidget *parent)
{
    QComboBox *combo = makeCombo({}, parent);
    for (int i = 0; i < names.size(); ++i)
        combo->addItem(names.at(i), codes[i]);
    return combo;
}

const int ParityCodes[] = {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity};
const int StopBitCodes[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                            QSerialPort::TwoStop};
const int FlowControlCodes[] = {QSerialPort::NoFlowControl, QSerialPort::HardwareControl,
                                QSerialPort::SoftwareControl};

// The sub-page code of a port kind named as "Port/type" stores it (the port combo's item data),
// or -1.
int pageCodeOfEnglish(const QString &englishName)
{
    for (int i = 0; i < PortKindCount; ++i) {
        if (englishName == QLatin1String(EnglishPortNames[i]))
            return PortPageCodes[i];
    }
    return -1;
}

} // namespace

ConnectConfig::ConnectConfig(ConfigFile *config, QWidget *parent, PortLister serialPorts)
    : QWidget(parent), m_config(config)
{
    m_serialPorts = serialPorts ? serialPorts : PortLister(systemSerialPorts);
    m_bluetoothPorts = serialPorts ? serialPorts : PortLister(systemBluetoothPorts);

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

    m_portNames = QStringList{tr("USB"),  tr("Serial Port"), tr("LPT"),
                              tr("Wifi"), tr("Bluetooth"),   tr("Network")};
    m_parityNames = QStringList{tr("No Parity"), tr("Even Parity"), tr("Odd Parity")};
    m_stopBitNames = QStringList{tr("One Stop"), tr("One and Half Stop"), tr("Two Stop")};
    m_flowControlNames =
        QStringList{tr("No Flow Control"), tr("HardWare Control"), tr("Software Control")};

    for (int i = 0; i < PortKindCount; ++i)
        m_codeTable.insert(m_portNames.at(i), PortPageCodes[i]);
    for (int i = 0; i < 3; ++i) {
        m_codeTable.insert(m_parityNames.at(i), ParityCodes[i]);
        m_codeTable.insert(m_stopBitNames.at(i), StopBitCodes[i]);
        m_codeTable.insert(m_flowControlNames.at(i), FlowControlCodes[i]);
    }

    buildPortChoice();
    buildSerialPage();
    buildLptPage();
    buildUsbPage();
    buildWifiPage();
    buildNetworkPage();
    buildBluetoothPage();
    buildFastLinkChoice();

    // Every switch closes all sub-pages before it opens one, so at most one is open.
    for (SlidingPage *page : std::as_const(m_pages))
        connect(this, &ConnectConfig::resetConfig, page, &SlidingPage::close);
    connect(this, &ConnectConfig::showUSBConfig, m_pages.value(UsbPage), &SlidingPage::open);
    connect(this, &ConnectConfig::showSerialConfig, m_pages.value(SerialPage), &SlidingPage::open);
    connect(this, &ConnectConfig::showLPTCofig, m_pages.value(LptPage), &SlidingPage::open);
    connect(this, &ConnectConfig::showNetworkConfig, m_pages.value(NetworkPage),
            &SlidingPage::open);
    connect(this, &ConnectConfig::showBluetoothConfig, m_pages.value(BluetoothPage),
            &SlidingPage::open);
    connect(this, &ConnectConfig::showWifiConfig, m_pages.value(WifiPage), &SlidingPage::open);
    // Printers are looked for while the network page is open, also while the window hides the
    // panel (the daemon's answers cost nothing, and the list is ready when it comes back). Not
    // stopped by resetConfig(), which every switch emits, so that showing the same page again
    // keeps the list.
    connect(this, &ConnectConfig::showNetworkConfig, m_discoveredPrinters,
            &DiscoveredPrinterList::start);
    for (auto otherPage : {&ConnectConfig::showUSBConfig, &ConnectConfig::showSerialConfig,
                           &ConnectConfig::showLPTCofig, &ConnectConfig::showWifiConfig,
                           &ConnectConfig::showBluetoothConfig})
        connect(this, otherPage, m_discoveredPrinters, &DiscoveredPrinterList::stop);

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
    m_portCombo = new QComboBox(header);
    for (int i = 0; i < PortKindCount; ++i)
        m_portCombo->addItem(m_portNames.at(i), QString::fromLatin1(EnglishPortNames[i]));
    m_portCombo->setFixedHeight(RowHeight);
    auto *row = new QHBoxLayout;
    row->addWidget(m_portLabel);
    row->addWidget(m_portCombo, 1);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_titleLabel);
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
        m_config->setValue(QStringLiteral("Link"), QStringLiteral("fast"),
                           on ? QStringLiteral("1") : QStringLiteral("0"));
        emit fastLinkChanged(on);
    });
}

QGroupBox *ConnectConfig::makePage(const QString &title)
{
    auto *page = new QGroupBox(title, this);
    return page;
}

void ConnectConfig::buildSerialPage()
{
    QGroupBox *page = makePage(tr("Serial Port Config"));
    m_serialPortCombo = makeCombo({}, page);
    // Editable: a device the system does not list (a pseudo-terminal, a Bluetooth serial node)
    // can be typed in. Typing never adds an item.
    m_serialPortCombo->setEditable(true);
    m_serialPortCombo->setInsertPolicy(QComboBox::NoInsert);
    m_baudCombo = makeCombo(BaudRates, page);
    m_parityCombo = makeCodedCombo(m_parityNames, ParityCodes, page);
    m_dataBitsCombo = makeCombo(DataBits, page);
    m_stopBitsCombo = makeCodedCombo(m_stopBitNames, StopBitCodes, page);
    m_flowCombo = makeCodedCombo(m_flowControlNames, FlowControlCodes, page);
    // The note's line break suits a wider box: here the label wraps it itself.
    const QString noteText = tr("Note: When using the serial port,it is recommended to set 115200\n"
                                "baud rate for fast, safe and accurate data transmission");
    auto *note = new QLabel(QString(noteText).replace(QLatin1Char('\n'), QLatin1Char(' ')), page);
    note->setWordWrap(true);
    note->setStyleSheet(StyleSheet::label(10, QStringLiteral("normal"), QStringLiteral("#7f8c8d")));

    m_serialConfirm = makeButton(tr("Confirm"), page, NarrowButtonWidth);
    m_serialReset = makeButton(tr("Reset"), page, NarrowButtonWidth);
    m_portRefresh = makeButton(tr("Port Refresh"), page, WideButtonWidth);

    auto *form = new QFormLayout;
    form->setVerticalSpacing(3);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(tr("Port"), m_serialPortCombo);
    form->addRow(tr("Baud Rate"), m_baudCombo);
    form->addRow(note);
    form->addRow(tr("Parity"), m_parityCombo);
    form->addRow(tr("Data Bits"), m_dataBitsCombo);
    form->addRow(tr("Stop Bits"), m_stopBitsCombo);
    form->addRow(tr("Flow Control"), m_flowCombo);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_serialConfirm);
    buttons->addWidget(m_serialReset);
    buttons->addWidget(m_portRefresh);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 6);
    layout->setSpacing(4);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_serialConfirm, &QPushButton::clicked, this, &ConnectConfig::serialConfirmClicked);
    connect(m_serialReset, &QPushButton::clicked, this, &ConnectConfig::serialReset);
    connect(m_portRefresh, &QPushButton::clicked, this, &ConnectConfig::serialPortRefresh);
    serialPortRefresh();
    serialReset();

    m_pages.insert(SerialPage,
                   new SlidingPage(page, QRect(PageX, PageY, PageWidth, SerialPageHeight), this));
}

void ConnectConfig::buildLptPage()
{
    QGroupBox *page = makePage(tr("LPT Config"));
    m_lptCombo = makeCombo(LptPorts, page);
    m_lptConfirm = makeButton(tr("Confirm"), page);
    auto *form = new QFormLayout;
    form->addRow(tr("LPT Ports"), m_lptCombo);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(m_lptConfirm, 0, Qt::AlignRight);
    connect(m_lptConfirm, &QPushButton::clicked, this, &ConnectConfig::lptConfirmClicked);
    m_pages.insert(LptPage,
                   new SlidingPage(page, QRect(PageX, PageY, PageWidth, PageHeight), this));
}

void ConnectConfig::buildUsbPage()
{
    // The USB page is one short row: there is nothing to choose but the kind itself.
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("UsbPage"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QStringLiteral("QWidget#UsbPage{background-color: #ffffff; "
                                       "border: 1px solid #bdc3c7; border-radius: 4px;}"));
    auto *title = new QLabel(tr("USB Port"), page);
    title->setStyleSheet(StyleSheet::label(14, QStringLiteral("bold"), TextColour));
    m_usbConfirm = makeButton(tr("Confirm"), page);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(10, 4, 8, 4);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(m_usbConfirm);
    m_usbConfirm->setFixedHeight(UsbPageHeight - 10);
    connect(m_usbConfirm, &QPushButton::clicked, this, &ConnectConfig::USBConfirmClicked);
    m_pages.insert(UsbPage,
                   new SlidingPage(page, QRect(PageX, PageY, PageWidth, UsbPageHeight), this));
}

void ConnectConfig::buildWifiPage()
{
    QGroupBox *page = makePage(tr("Wifi Config"));
    m_wifiIpEdit = new QLineEdit(page);
    m_wifiPortEdit = new QLineEdit(page);
    m_wifiPortEdit->setValidator(new QIntValidator(MinTcpPort, MaxTcpPort, m_wifiPortEdit));
    m_wifiConfirm = makeButton(tr("Confirm"), page);
    auto *form = new QFormLayout;
    form->addRow(tr("Server IP:"), m_wifiIpEdit);
    form->addRow(tr("Port:"), m_wifiPortEdit);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(m_wifiConfirm, 0, Qt::AlignRight);
    connect(m_wifiConfirm, &QPushButton::clicked, this, &ConnectConfig::WifiConfirmClicked);
    m_pages.insert(WifiPage,
                   new SlidingPage(page, QRect(PageX, PageY, PageWidth, PageHeight), this));
}

void ConnectConfig::buildNetworkPage()
{
    QGroupBox *page = makePage(tr("Network Config"));
    m_networkIpEdit = new QLineEdit(page);
    m_networkConfirm = makeButton(tr("Confirm"), page);
    auto *form = new QFormLayout;
    form->addRow(tr("Printer IP:"), m_networkIpEdit);
    auto *hint = new QLabel(tr("The printer is reached on TCP port %1.").arg(NetworkPort), page);
    hint->setWordWrap(true);
    hint->setStyleSheet(StyleSheet::label(11, QStringLiteral("normal"), QStringLiteral("#7f8c8d")));
    m_discoveredPrinters = new DiscoveredPrinterList(page);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(m_discoveredPrinters, 1);
    layout->addWidget(m_networkConfirm, 0, Qt::AlignRight);
    connect(m_networkConfirm, &QPushButton::clicked, this, &ConnectConfig::NetworkConfirmClicked);
    connect(m_discoveredPrinters, &DiscoveredPrinterList::printerChosen, this,
            &ConnectConfig::useDiscoveredPrinter);
    m_pages.insert(NetworkPage,
                   new SlidingPage(page, QRect(PageX, PageY, PageWidth, PageHeight), this));
}

void ConnectConfig::buildBluetoothPage()
{
    QGroupBox *page = makePage(tr("Bluetooth Device Select"));
    m_bluetoothList = new QListWidget(page);
    m_bluetoothList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_bluetoothConfirm = makeButton(tr("Confirm"), page);
    m_bluetoothRefresh = makeButton(tr("Refresh"), page);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_bluetoothConfirm);
    buttons->addWidget(m_bluetoothRefresh);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_bluetoothList);
    layout->addLayout(buttons);
    connect(m_bluetoothConfirm, &QPushButton::clicked, this,
            &ConnectConfig::BluetoothConfirmClicked);
    connect(m_bluetoothRefresh, &QPushButton::clicked, this,
            &ConnectConfig::BluetoothRefreshClicked);
    fillBluetoothList();
    m_pages.insert(BluetoothPage,
                   new SlidingPage(page, QRect(PageX, PageY, PageWidth, PageHeight), this));
}

int ConnectConfig::transportFor(int pageCode)
{
    switch (pageCode) {
    case SerialPage:
    case BluetoothPage:
        return SerialTransport;
    case LptPage:
        return LptTransport;
    case NetworkPage:
    case WifiPage:
        return TcpTransport;
    default:
        return UsbTransport;
    }
}

// The rule is shared with the printers page's "Add" field.
bool ConnectConfig::isValidServerIp(const QString &text)
{
    return HostsFile::isValidHostName(text);
}

bool ConnectConfig::isPageOpen(int pageCode) const
{
    const SlidingPage *page = m_pages.value(pageCode);
    return page && page->isOpen();
}

QString ConnectConfig::englishPortName(int pageCode) const
{
    for (int i = 0; i < PortKindCount; ++i) {
        if (PortPageCodes[i] == pageCode)
            return QString::fromLatin1(EnglishPortNames[i]);
    }
    return QString();
}

void ConnectConfig::connectPortSwitch(QString currentPort)
{
    // The combo's item names the kind whatever language shows it; a name that is no item goes
    // through the name-to-code table.
    const int item = m_portCombo->findText(currentPort, Qt::MatchExactly);
    const int known = item >= 0 ? pageCodeOfEnglish(m_portCombo->itemData(item).toString()) : -1;
    const int code = known >= 0 ? known : codeOf(currentPort);
    emit connectPortChanged(transportFor(code));
    emit resetConfig();
    switch (code) {
    case UsbPage:
        emit showUSBConfig();
        break;
    case SerialPage:
        emit showSerialConfig();
        announceSerial();
        break;
    case LptPage:
        emit showLPTCofig();
        emit lptPortChanged(m_lptCombo->currentText());
        break;
    case NetworkPage:
        emit showNetworkConfig();
        // The address shown is the one the transport uses, so that a kind never connects to
        // the address of another kind.
        if (isValidServerIp(m_networkIpEdit->text()))
            emit wifiConfigChanged(m_networkIpEdit->text(), NetworkPort);
        break;
    case BluetoothPage:
        emit showBluetoothConfig();
        announceBluetooth();
        break;
    case WifiPage: {
        emit showWifiConfig();
        bool portOk = false;
        const int port = wifiPortNumber(&portOk);
        if (isValidServerIp(m_wifiIpEdit->text()) && portOk)
            emit wifiConfigChanged(m_wifiIpEdit->text(), port);
        break;
    }
    default:
        break;
    }
}

void ConnectConfig::reannouncePort()
{
    connectPortSwitch(m_portCombo->currentText());
}

void ConnectConfig::announceSerial()
{
    // Baud rates, data bits and port names are never translated; the other three send the
    // QSerialPort value their item holds.
    emit serialConfigChanged(
        m_serialPortCombo->currentText(), m_baudCombo->currentText().toInt(),
        m_parityCombo->currentData().toInt(), m_dataBitsCombo->currentText().toInt(),
        m_stopBitsCombo->currentData().toInt(), m_flowCombo->currentData().toInt());
}

void ConnectConfig::announceBluetooth()
{
    // Without a chosen device the port name is empty, so a connect fails to open rather than
    // reach the serial page's port.
    const QListWidgetItem *item = m_bluetoothList->currentItem();
    const QString device = item && item->isSelected() ? item->text() : QString();
    emit serialConfigChanged(device, BluetoothBaudRate, QSerialPort::NoParity, QSerialPort::Data8,
                             QSerialPort::OneStop, QSerialPort::NoFlowControl);
}

int ConnectConfig::wifiPortNumber(bool *ok) const
{
    const int port = m_wifiPortEdit->text().trimmed().toInt(ok);
    *ok = *ok && port >= MinTcpPort && port <= MaxTcpPort;
    return port;
}

void ConnectConfig::useDiscoveredPrinter(const QString &name, const QString &address, int port)
{
    // Fills the fields only: Confirm stores and announces, as for a typed address.
    m_networkIpEdit->setText(address);
    if (port == NetworkPort)
        return;
    // The network kind always connects to 9100; the Wi-Fi kind takes a port, so a printer that
    // takes its data on another one is made ready there too.
    m_wifiIpEdit->setText(address);
    m_wifiPortEdit->setText(QString::number(port));
    m_discoveredPrinters->showNote(
        tr("%1 takes its data on port %2, not %3: its address and port are also filled in "
           "on the Wifi page.")
            .arg(name)
            .arg(port)
            .arg(NetworkPort));
}

void ConnectConfig::serialConfirmClicked()
{
    announceSerial();
    const QString port = m_serialPortCombo->currentText();
    m_config->setValue(QStringLiteral("Port"), QStringLiteral("type"),
                       QStringLiteral("Serial Port"));
    // The index of a typed device is -1 (the default); its name is kept beside the indices
    // and wins when the panel loads, since indices move as devices come and go.
    const QString group = QStringLiteral("SerialPort");
    m_config->setValue(group, QStringLiteral("port"),
                       QString::number(m_serialPortCombo->findText(port, Qt::MatchExactly)));
    m_config->setValue(group, QStringLiteral("portname"), port);
    m_config->setValue(group, QStringLiteral("baudrate"),
                       QString::number(m_baudCombo->currentIndex()));
    m_config->setValue(group, QStringLiteral("parity"),
                       QString::number(m_parityCombo->currentIndex()));
    m_config->setValue(group, QStringLiteral("databit"),
                       QString::number(m_dataBitsCombo->currentIndex()));
    m_config->setValue(group, QStringLiteral("stopbit"),
                       QString::number(m_stopBitsCombo->currentIndex()));
    m_config->setValue(group, QStringLiteral("flowcontrol"),
                       QString::number(m_flowCombo->currentIndex()));
    emit Portsettingok();
}

void ConnectConfig::lptConfirmClicked()
{
    emit lptPortChanged(m_lptCombo->currentText());
    m_config->setValue(QStringLiteral("Port"), QStringLiteral("type"), QStringLiteral("LPT"));
    m_config->setValue(QStringLiteral("LPT"), QStringLiteral("LPT"),
                       QString::number(m_lptCombo->currentIndex()));
    emit Portsettingok();
}

void ConnectConfig::USBConfirmClicked()
{
    m_config->setValue(QStringLiteral("Port"), QStringLiteral("type"), QStringLiteral("USB"));
    emit Portsettingok();
}

void ConnectConfig::BluetoothConfirmClicked()
{
    m_config->setValue(QStringLiteral("Port"), QStringLiteral("type"), QStringLiteral("Bluetooth"));
    const QListWidgetItem *item = m_bluetoothList->currentItem();
    const bool chosen = item && item->isSelected();
    if (chosen)
        m_config->setValue(QStringLiteral("Bluetooth"), QStringLiteral("device"), item->text());
    announceBluetooth();
    emit bluetoothSelected(chosen ? m_bluetoothList->currentRow() : -1);
    emit Portsettingok();
}

void ConnectConfig::BluetoothRefreshClicked()
{
    fillBluetoothList();
    emit BluetoothRefresh();
}

void ConnectConfig::WifiConfirmClicked()
{
    const QString ip = m_wifiIpEdit->text().trimmed();
    if (!isValidServerIp(ip)) {
        emit sendMessagebox(0, tr("Please input the correct server IP."));
        return;
    }
    // Port 0 or a text that is not a number would only fail later, at connect time.
    bool portOk = false;
    const int port = wifiPortNumber(&portOk);
    if (!portOk) {
        emit sendMessagebox(0, tr("Please input the correct server port."));
        return;
    }
    emit wifiConfigChanged(ip, port);
    m_config->setValue(QStringLiteral("Port"), QStringLiteral("type"), QStringLiteral("Wifi"));
    m_config->setValue(QStringLiteral("Wifi"), QStringLiteral("serverip"), ip);
    m_config->setValue(QStringLiteral("Wifi"), QStringLiteral("port"), m_wifiPortEdit->text());
    emit Portsettingok();
}

void ConnectConfig::NetworkConfirmClicked()
{
    const QString ip = m_networkIpEdit->text().trimmed();
    if (!isValidServerIp(ip)) {
        emit sendMessagebox(0, tr("Please input the correct server IP."));
        return;
    }
    emit wifiConfigChanged(ip, NetworkPort);
    m_config->setValue(QStringLiteral("Port"), QStringLiteral("type"), QStringLiteral("Network"));
    m_config->setValue(QStringLiteral("Network"), QStringLiteral("serverip"), ip);
    emit Portsettingok();
}

void ConnectConfig::serialReset()
{
    m_baudCombo->setCurrentIndex(DefaultBaudIndex);
    m_parityCombo->setCurrentIndex(DefaultParityIndex);
    m_dataBitsCombo->setCurrentIndex(DefaultDataBitsIndex);
    m_stopBitsCombo->setCurrentIndex(DefaultStopBitsIndex);
    m_flowCombo->setCurrentIndex(DefaultFlowControlIndex);
}

void ConnectConfig::serialPortRefresh()
{
    const QString chosen = m_serialPortCombo->currentText();
    m_serialPortCombo->clear();
    m_serialPortCombo->addItems(m_serialPorts());
    // A refresh keeps the chosen device when it is still there, or as typed text when not.
    if (!chosen.isEmpty()) {
        const int index = m_serialPortCombo->findText(chosen, Qt::MatchExactly);
        if (index >= 0)
            m_serialPortCombo->setCurrentIndex(index);
        else
            m_serialPortCombo->setEditText(chosen);
    }
}

void ConnectConfig::fillBluetoothList()
{
    const QListWidgetItem *current = m_bluetoothList->currentItem();
    const QString chosen = current && current->isSelected() ? current->text() : QString();
    m_bluetoothList->clear();
    m_bluetoothList->addItems(m_bluetoothPorts());
    if (!chosen.isEmpty()) {
        const auto found = m_bluetoothList->findItems(chosen, Qt::MatchExactly);
        if (!found.isEmpty())
            m_bluetoothList->setCurrentItem(found.first());
    }
}

void ConnectConfig::applyOfferedPorts(int portSelect)
{
    QList<int> offered;
    switch (portSelect) {
    case 0:
        offered = {UsbPage, SerialPage, LptPage};
        break;
    case 1:
        offered = {UsbPage, SerialPage, LptPage, BluetoothPage};
        break;
    case 2:
        offered = {UsbPage, SerialPage, LptPage, WifiPage};
        break;
    case 3:
        offered = {UsbPage, SerialPage, LptPage, NetworkPage};
        break;
    case 4:
        offered = {UsbPage};
        break;
    case 5:
        offered = {UsbPage, LptPage};
        break;
    case 6:
        offered = {UsbPage, SerialPage};
        break;
    case 7:
        offered = {UsbPage, SerialPage, NetworkPage};
        break;
    default:
        return; // every kind
    }
    for (int i = m_portCombo->count() - 1; i >= 0; --i) {
        if (!offered.contains(pageCodeOfEnglish(m_portCombo->itemData(i).toString())))
            m_portCombo->removeItem(i);
    }
}

void ConnectConfig::loadIndex(const QString &key, QComboBox *combo, int defaultIndex)
{
    const QString stored = m_config->getValue(key).trimmed();
    // An absent key reads as 0; only an explicit -1 selects the default. A stored index that no
    // longer names an item also falls back to the default rather than leave the combo empty.
    int index = stored == StoredDefault ? defaultIndex : stored.toInt();
    if (index < 0 || index >= combo->count())
        index = defaultIndex;
    combo->setCurrentIndex(index);
}

QString ConnectConfig::loadAddress(const QString &key, const QString &defaultText) const
{
    const QString stored = m_config->getValue(key);
    // A missing key reads as a single space; an address box holding a blank is of no use, so
    // it shows the default like a stored -1.
    if (stored == StoredDefault || stored.trimmed().isEmpty())
        return defaultText;
    return stored;
}

void ConnectConfig::loadConfig()
{
    applyOfferedPorts(m_config->getIntValue(QStringLiteral("PortSelect/porttype")));

    const QString group = QStringLiteral("SerialPort/");
    loadIndex(group + QStringLiteral("port"), m_serialPortCombo, DefaultSerialPortIndex);
    const QString portName = m_config->getValue(group + QStringLiteral("portname")).trimmed();
    if (!portName.isEmpty()) {
        const int index = m_serialPortCombo->findText(portName, Qt::MatchExactly);
        if (index >= 0)
            m_serialPortCombo->setCurrentIndex(index);
        else
            m_serialPortCombo->setEditText(portName);
    }
    loadIndex(group + QStringLiteral("baudrate"), m_baudCombo, DefaultBaudIndex);
    loadIndex(group + QStringLiteral("parity"), m_parityCombo, DefaultParityIndex);
    loadIndex(group + QStringLiteral("databit"), m_dataBitsCombo, DefaultDataBitsIndex);
    loadIndex(group + QStringLiteral("stopbit"), m_stopBitsCombo, DefaultStopBitsIndex);
    loadIndex(group + QStringLiteral("flowcontrol"), m_flowCombo, DefaultFlowControlIndex);

    loadIndex(QStringLiteral("LPT/LPT"), m_lptCombo, DefaultLptIndex);

    m_wifiIpEdit->setText(loadAddress(QStringLiteral("Wifi/serverip"), DefaultServerIp));
    m_wifiPortEdit->setText(loadAddress(QStringLiteral("Wifi/port"), DefaultWifiPort));
    m_networkIpEdit->setText(loadAddress(QStringLiteral("Network/serverip"), DefaultServerIp));
    {
        // Loading shows the stored choice without storing it again; it is announced below.
        const QSignalBlocker quiet(m_fastLink);
        m_fastLink->setChecked(m_config->getIntValue(QStringLiteral("Link/fast")) == 1);
    }
    emit fastLinkChanged(m_fastLink->isChecked());

    const QString device = m_config->getValue(QStringLiteral("Bluetooth/device")).trimmed();
    if (!device.isEmpty()) {
        const auto found = m_bluetoothList->findItems(device, Qt::MatchExactly);
        if (!found.isEmpty())
            m_bluetoothList->setCurrentItem(found.first());
    }

    int code = pageCodeOfEnglish(m_config->getValue(QStringLiteral("Port/type")));
    if (code < 0)
        code = UsbPage;
    const int item = m_portCombo->findData(englishPortName(code));
    if (item >= 0)
        m_portCombo->setCurrentIndex(item);

    // The port kind reaches the dispatcher from here only, with the settings of its page.
    emit connectPortChanged(transportFor(code));
    switch (code) {
    case WifiPage: {
        bool portOk = false;
        const int port = wifiPortNumber(&portOk);
        emit wifiConfigChanged(m_wifiIpEdit->text(), portOk ? port : 0);
        break;
    }
    case SerialPage:
        announceSerial();
        break;
    case LptPage:
        emit lptPortChanged(m_lptCombo->currentText());
        break;
    case NetworkPage:
        emit wifiConfigChanged(m_networkIpEdit->text(), NetworkPort);
        break;
    case BluetoothPage:
        announceBluetooth();
        break;
    default:
        break;
    }
}
