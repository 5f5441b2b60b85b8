#pragma once

#include "portpage.h"

#include <functional>

class QListWidget;
class QPushButton;

// The Bluetooth page: the paired printers, which the system shows as serial ports (RFCOMM
// nodes); the chosen one is reached through the serial transport.
class BluetoothPortPage : public PortPage
{
    Q_OBJECT

public:
    using PortLister = std::function<QStringList()>;

    BluetoothPortPage(PortSettings *store, QWidget *panel, PortLister ports);

    void load(const PortSettings::Choice &choice) override;
    // Without a chosen device the port name is empty, so a connect fails to open rather than
    // reach the serial page's port.
    void announce() override;
    void confirm() override;
    // Lists the devices present now, keeping the chosen one; then refreshed().
    void refresh();

    QListWidget *list() const { return m_list; }

signals:
    void serialConfigChanged(const SerialLine &line);
    // The chosen row, -1 for none.
    void bluetoothSelected(int index);
    void refreshed();

private:
    QString chosenDevice() const;
    void choose(const QString &device);

    PortLister m_ports;
    QListWidget *m_list = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_refresh = nullptr;
};
