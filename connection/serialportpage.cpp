/*
 * Builds the serial page and converts between its six combos and a SerialLine. Baud rate and data
 * bits are read back from the shown text, while parity, stop bits and flow control come from item
 * data, so the values sent do not depend on the language shown. The port list comes from the
 * PortLister given at construction and is rebuilt on each refresh. confirm() announces the line
 * and then hands it to the store, together with the names the combo lists at that moment. The
 * static_asserts keep the store's codes equal to QSerialPort's enums, which the dispatcher casts
 * them to.
 */
#include "serialportpage.h"

#include "stylesheet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QVBoxLayout>

// The store keeps the line in QSerialPort's numbers without the library; they must agree.
static_assert(int(SerialLine::NoParity) == QSerialPort::NoParity &&
                  int(SerialLine::EvenParity) == QSerialPort::EvenParity &&
                  int(SerialLine::OddParity) == QSerialPort::OddParity,
              "parity codes");
static_assert(int(SerialLine::OneStop) == QSerialPort::OneStop &&
                  int(SerialLine::OneAndHalfStop) == QSerialPort::OneAndHalfStop &&
                  int(SerialLine::TwoStop) == QSerialPort::TwoStop,
              "stop-bit codes");
static_assert(int(SerialLine::NoFlowControl) == QSerialPort::NoFlowControl &&
                  int(SerialLine::HardwareControl) == QSerialPort::HardwareControl &&
                  int(SerialLine::SoftwareControl) == QSerialPort::SoftwareControl,
              "flow-control codes");

namespace {

// The serial page's three buttons share its width; "Port Refresh" needs the most.
constexpr int NarrowButtonWidth = 72;
// Two narrow and one wide button take 72 + 72 + 104 = 248 pixels before spacing and margins,
// inside the page width of 280.
constexpr int WideButtonWidth = 104;

// Turns numeric values into their decimal texts for a plain combo; for example {9600, 115200}
// gives "9600" and "115200".
QStringList numbers(const QList<int> &values)
{
    QStringList texts;
    for (const int value : values)
        texts.append(QString::number(value));
    return texts;
}

} // namespace

// makeCodedCombo pairs these names with the store's codes by position, so reordering one list
// without the other would attach a name to the wrong code.
QStringList SerialPortPage::parityNames()
{
    return {QCoreApplication::translate("ConnectConfig", "No Parity"),
            QCoreApplication::translate("ConnectConfig", "Even Parity"),
            QCoreApplication::translate("ConnectConfig", "Odd Parity")};
}

QStringList SerialPortPage::stopBitNames()
{
    return {QCoreApplication::translate("ConnectConfig", "One Stop"),
            QCoreApplication::translate("ConnectConfig", "One and Half Stop"),
            QCoreApplication::translate("ConnectConfig", "Two Stop")};
}

QStringList SerialPortPage::flowControlNames()
{
    return {QCoreApplication::translate("ConnectConfig", "No Flow Control"),
            QCoreApplication::translate("ConnectConfig", "HardWare Control"),
            QCoreApplication::translate("ConnectConfig", "Software Control")};
}

SerialPortPage::SerialPortPage(PortSettings *store, QWidget *panel, PortLister ports)
    : PortPage(store, panel), m_ports(std::move(ports))
{
    auto *page =
        new QGroupBox(QCoreApplication::translate("ConnectConfig", "Serial Port Config"), panel);
    // Starts empty; refreshPorts() near the end of the constructor fills it.
    m_portCombo = makeCombo({}, page);
    // Editable: a device the system does not list (a pseudo-terminal, a Bluetooth serial node)
    // can be typed in. Typing never adds an item.
    m_portCombo->setEditable(true);
    m_portCombo->setInsertPolicy(QComboBox::NoInsert);
    // Baud rates and data bits are never translated: the shown text is the value.
    m_baudCombo = makeCombo(numbers(PortSettings::baudRates()), page);
    m_parityCombo = makeCodedCombo(parityNames(), PortSettings::parities(), page);
    m_dataBitsCombo = makeCombo(numbers(PortSettings::dataBits()), page);
    m_stopBitsCombo = makeCodedCombo(stopBitNames(), PortSettings::stopBits(), page);
    m_flowCombo = makeCodedCombo(flowControlNames(), PortSettings::flowControls(), page);
    // The note's line break suits a wider box: here the label wraps it itself.
    const QString noteText = QCoreApplication::translate(
        "ConnectConfig", "Note: When using the serial port,it is recommended to set 115200\n"
                         "baud rate for fast, safe and accurate data transmission");
    // Only the copy is changed, so the translation is still looked up by the original text, line
    // break included.
    auto *note = new QLabel(QString(noteText).replace(QLatin1Char('\n'), QLatin1Char(' ')), page);
    note->setWordWrap(true);
    note->setStyleSheet(StyleSheet::label(10, QStringLiteral("normal"), QStringLiteral("#7f8c8d")));

    m_confirm = makeButton(QCoreApplication::translate("ConnectConfig", "Confirm"), page,
                           NarrowButtonWidth);
    m_reset =
        makeButton(QCoreApplication::translate("ConnectConfig", "Reset"), page, NarrowButtonWidth);
    m_refresh = makeButton(QCoreApplication::translate("ConnectConfig", "Port Refresh"), page,
                           WideButtonWidth);

    auto *form = new QFormLayout;
    form->setVerticalSpacing(3);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QCoreApplication::translate("ConnectConfig", "Port"), m_portCombo);
    form->addRow(QCoreApplication::translate("ConnectConfig", "Baud Rate"), m_baudCombo);
    // A row spanning both columns puts the baud note directly under the baud combo.
    form->addRow(note);
    form->addRow(QCoreApplication::translate("ConnectConfig", "Parity"), m_parityCombo);
    form->addRow(QCoreApplication::translate("ConnectConfig", "Data Bits"), m_dataBitsCombo);
    form->addRow(QCoreApplication::translate("ConnectConfig", "Stop Bits"), m_stopBitsCombo);
    form->addRow(QCoreApplication::translate("ConnectConfig", "Flow Control"), m_flowCombo);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_reset);
    buttons->addWidget(m_refresh);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 6);
    layout->setSpacing(4);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_confirm, &QPushButton::clicked, this, &SerialPortPage::confirm);
    connect(m_reset, &QPushButton::clicked, this, &SerialPortPage::reset);
    connect(m_refresh, &QPushButton::clicked, this, &SerialPortPage::refreshPorts);
    // refreshPorts() runs first on an empty combo, whose current text is empty, so showPortName
    // does nothing; reset() then selects the defaults. Neither call stores or emits anything.
    refreshPorts();
    reset();

    setPage(page, pageRect(SerialPageHeight));
}

QStringList SerialPortPage::listedPorts() const
{
    QStringList names;
    for (int i = 0; i < m_portCombo->count(); ++i)
        names.append(m_portCombo->itemText(i));
    return names;
}

SerialLine SerialPortPage::line() const
{
    SerialLine line;
    line.portName = m_portCombo->currentText();
    // The baud and data-bit combos list plain numbers, so the shown "115200" converts to 115200.
    line.baudRate = m_baudCombo->currentText().toInt();
    // Coded combos give back the code kept as item data, whatever language the name is shown in.
    line.parity = m_parityCombo->currentData().toInt();
    line.dataBits = m_dataBitsCombo->currentText().toInt();
    line.stopBits = m_stopBitsCombo->currentData().toInt();
    line.flowControl = m_flowCombo->currentData().toInt();
    return line;
}

void SerialPortPage::showPortName(const QString &name)
{
    // An empty name leaves whatever the combo already shows.
    if (name.isEmpty())
        return;
    // A listed name is selected; an unlisted one is kept as typed text, so a device missing after
    // a refresh still shows.
    const int index = m_portCombo->findText(name, Qt::MatchExactly);
    if (index >= 0)
        m_portCombo->setCurrentIndex(index);
    else
        m_portCombo->setEditText(name);
}

void SerialPortPage::load(const PortSettings::Choice &choice)
{
    // The store hands out only values of its tables, so every one names an item.
    const SerialLine &line = choice.serial;
    showPortName(line.portName);
    // Values become indices by their position in the same table the combo was filled from.
    m_baudCombo->setCurrentIndex(int(PortSettings::baudRates().indexOf(line.baudRate)));
    // Coded values are found by their item data rather than by position.
    m_parityCombo->setCurrentIndex(m_parityCombo->findData(line.parity));
    m_dataBitsCombo->setCurrentIndex(int(PortSettings::dataBits().indexOf(line.dataBits)));
    m_stopBitsCombo->setCurrentIndex(m_stopBitsCombo->findData(line.stopBits));
    m_flowCombo->setCurrentIndex(m_flowCombo->findData(line.flowControl));
}

void SerialPortPage::announce()
{
    emit serialConfigChanged(line());
}

void SerialPortPage::confirm()
{
    // The line is read once, so the signal and the store get the same values.
    const SerialLine shown = line();
    emit serialConfigChanged(shown);
    // The store receives the ports listed at this moment, not a fresh scan.
    store()->chooseSerial(shown, listedPorts());
    emit confirmed();
}

void SerialPortPage::reset()
{
    // These are indices into the same tables the combos were filled from; the port combo is left
    // unchanged.
    m_baudCombo->setCurrentIndex(PortSettings::DefaultBaudIndex);
    m_parityCombo->setCurrentIndex(PortSettings::DefaultParityIndex);
    m_dataBitsCombo->setCurrentIndex(PortSettings::DefaultDataBitsIndex);
    m_stopBitsCombo->setCurrentIndex(PortSettings::DefaultStopBitsIndex);
    m_flowCombo->setCurrentIndex(PortSettings::DefaultFlowControlIndex);
}

void SerialPortPage::refreshPorts()
{
    // Read before clear(), which empties the current text.
    const QString chosen = m_portCombo->currentText();
    m_portCombo->clear();
    // m_ports is called on every refresh, so the list reflects the ports present now.
    m_portCombo->addItems(m_ports());
    // A refresh keeps the chosen device when it is still there, or as typed text when not.
    showPortName(chosen);
}
