#pragma once

#include "portpage.h"

class DiscoveredPrinterList;
class QLineEdit;
class QPushButton;

// The network page: the printer's address (always TCP port 9100) and the printers found on the
// network, which are looked for while the page is open.
class NetworkPortPage : public PortPage
{
    Q_OBJECT

public:
    NetworkPortPage(PortSettings *store, QWidget *panel);

    void load(const PortSettings::Choice &choice) override;
    // Announces only a valid address.
    void announce() override;
    void confirm() override;

    QLineEdit *addressEdit() const { return m_addressEdit; }
    DiscoveredPrinterList *discoveredPrinters() const { return m_discoveredPrinters; }

signals:
    void wifiConfigChanged(const QString &address, int port);

private:
    QLineEdit *m_addressEdit = nullptr;
    QPushButton *m_confirm = nullptr;
    DiscoveredPrinterList *m_discoveredPrinters = nullptr;
};
