#pragma once

#include "portpage.h"

class QLineEdit;
class QPushButton;

// The Wi-Fi page: the printer's address and TCP port.
class WifiPortPage : public PortPage
{
    Q_OBJECT

public:
    WifiPortPage(PortSettings *store, QWidget *panel);

    void load(const PortSettings::Choice &choice) override;
    // Announces only an address and port that are valid.
    void announce() override;
    void confirm() override;
    // Fills the fields only (a printer found on the network); Confirm stores them.
    void showAddress(const QString &address, int port);

    QLineEdit *addressEdit() const { return m_addressEdit; }
    QLineEdit *portEdit() const { return m_portEdit; }

signals:
    void wifiConfigChanged(const QString &address, int port);

private:
    int portNumber(bool *ok) const;

    QLineEdit *m_addressEdit = nullptr;
    QLineEdit *m_portEdit = nullptr;
    QPushButton *m_confirm = nullptr;
};
