#pragma once

#include "portpage.h"

#include <functional>

class QComboBox;
class QPushButton;

// The serial page: the port (listed or typed), baud rate, parity, data bits, stop bits and flow
// control, a note on the baud rate, and Confirm, Reset and Port Refresh.
class SerialPortPage : public PortPage
{
    Q_OBJECT

public:
    using PortLister = std::function<QStringList()>;

    SerialPortPage(PortSettings *store, QWidget *panel, PortLister ports);

    // The shown names of the coded choices, translated, in the order of the store's tables.
    static QStringList parityNames();
    static QStringList stopBitNames();
    static QStringList flowControlNames();

    void load(const PortSettings::Choice &choice) override;
    void announce() override;
    void confirm() override;
    // Restores the defaults in the combos; nothing is stored or announced.
    void reset();
    // Fills the port combo with the ports present now, keeping the chosen name.
    void refreshPorts();
    // The ports the combo lists (the stored index counts among them).
    QStringList listedPorts() const;
    // The line the combos show.
    SerialLine line() const;

    QComboBox *portCombo() const { return m_portCombo; }
    QComboBox *baudRateCombo() const { return m_baudCombo; }
    QComboBox *parityCombo() const { return m_parityCombo; }
    QComboBox *dataBitsCombo() const { return m_dataBitsCombo; }
    QComboBox *stopBitsCombo() const { return m_stopBitsCombo; }
    QComboBox *flowControlCombo() const { return m_flowCombo; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *refreshButton() const { return m_refresh; }

signals:
    void serialConfigChanged(const SerialLine &line);

private:
    void showPortName(const QString &name);

    PortLister m_ports;
    QComboBox *m_portCombo = nullptr;
    QComboBox *m_baudCombo = nullptr;
    QComboBox *m_parityCombo = nullptr;
    QComboBox *m_dataBitsCombo = nullptr;
    QComboBox *m_stopBitsCombo = nullptr;
    QComboBox *m_flowCombo = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_refresh = nullptr;
};
