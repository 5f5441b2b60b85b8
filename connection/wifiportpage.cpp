/*
 * Builds the Wi-Fi page with an address field, a port field limited to the store's TCP port range,
 * and Confirm. load() and showAddress() only fill the fields. announce() emits wifiConfigChanged
 * only when both values check out. confirm() checks the address and then the port, emitting
 * refused() with a warning at the first failure, and only then announces and stores the values.
 */
#include "wifiportpage.h"

#include "hostname.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WifiPortPage::WifiPortPage(PortSettings *store, QWidget *panel) : PortPage(store, panel)
{
    auto *page = new QGroupBox(QCoreApplication::translate("ConnectConfig", "Wifi Config"), panel);
    m_addressEdit = new QLineEdit(page);
    m_portEdit = new QLineEdit(page);
    // The validator only limits typing; empty or partial text can remain in the field, so
    // portNumber() checks the range again.
    m_portEdit->setValidator(
        new QIntValidator(PortSettings::MinTcpPort, PortSettings::MaxTcpPort, m_portEdit));
    m_confirm = makeButton(QCoreApplication::translate("ConnectConfig", "Confirm"), page);
    auto *form = new QFormLayout;
    form->addRow(QCoreApplication::translate("ConnectConfig", "Server IP:"), m_addressEdit);
    form->addRow(QCoreApplication::translate("ConnectConfig", "Port:"), m_portEdit);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(m_confirm, 0, Qt::AlignRight);
    connect(m_confirm, &QPushButton::clicked, this, &WifiPortPage::confirm);
    setPage(page, pageRect(PageHeight));
}

int WifiPortPage::portNumber(bool *ok) const
{
    // The trimmed text is parsed and *ok ends true only for a number within MinTcpPort to
    // MaxTcpPort; text like "abc" fails in toInt, and the parsed number is returned either way.
    const int port = m_portEdit->text().trimmed().toInt(ok);
    *ok = *ok && port >= PortSettings::MinTcpPort && port <= PortSettings::MaxTcpPort;
    return port;
}

void WifiPortPage::showAddress(const QString &address, int port)
{
    m_addressEdit->setText(address);
    // The port is written back as decimal text so the validator accepts it.
    m_portEdit->setText(QString::number(port));
}

void WifiPortPage::load(const PortSettings::Choice &choice)
{
    showAddress(choice.wifiAddress, choice.wifiPort);
}

void WifiPortPage::announce()
{
    // The address shown is the one the transport uses, so that a kind never connects to the
    // address of another kind.
    const QString address = m_addressEdit->text().trimmed();
    bool portOk = false;
    const int port = portNumber(&portOk);
    if (HostName::isValid(address) && portOk)
        emit wifiConfigChanged(address, port);
}

void WifiPortPage::confirm()
{
    const QString address = m_addressEdit->text().trimmed();
    if (!HostName::isValid(address)) {
        emit refused(
            0, QCoreApplication::translate("ConnectConfig", "Please input the correct server IP."));
        return;
    }
    // Port 0 or a text that is not a number would only fail later, at connect time.
    bool portOk = false;
    const int port = portNumber(&portOk);
    if (!portOk) {
        emit refused(0, QCoreApplication::translate("ConnectConfig",
                                                    "Please input the correct server port."));
        return;
    }
    // The transport is told before the store, as on the network page; confirmed() follows the
    // store call.
    emit wifiConfigChanged(address, port);
    store()->chooseWifi(address, port);
    emit confirmed();
}
