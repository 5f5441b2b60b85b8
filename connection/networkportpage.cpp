/*
 * Builds the network page as a group box with an address field, a note on the fixed TCP port, the
 * list of discovered printers and a Confirm button, then gives the box to the base class to slide
 * in and out. load() only fills the field. announce() and confirm() both trim the address and
 * check it with HostName::isValid before emitting wifiConfigChanged with
 * PortSettings::NetworkPort. Only confirm() also stores the address or emits refused() when the
 * check fails.
 */
#include "networkportpage.h"

#include "discoveredprinterlist.h"
#include "hostname.h"
#include "stylesheet.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NetworkPortPage::NetworkPortPage(PortSettings *store, QWidget *panel) : PortPage(store, panel)
{
    auto *page =
        new QGroupBox(QCoreApplication::translate("ConnectConfig", "Network Config"), panel);
    m_addressEdit = new QLineEdit(page);
    m_confirm = makeButton(QCoreApplication::translate("ConnectConfig", "Confirm"), page);
    auto *form = new QFormLayout;
    form->addRow(QCoreApplication::translate("ConnectConfig", "Printer IP:"), m_addressEdit);
    auto *hint = new QLabel(
        QCoreApplication::translate("ConnectConfig", "The printer is reached on TCP port %1.")
            .arg(PortSettings::NetworkPort),
        page);
    hint->setWordWrap(true);
    hint->setStyleSheet(StyleSheet::label(11, QStringLiteral("normal"), QStringLiteral("#7f8c8d")));
    m_discoveredPrinters = new DiscoveredPrinterList(page);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(hint);
    // Stretch factor 1 gives the discovered-printer list all the spare height, so the form, the
    // hint and the button keep their natural size.
    layout->addWidget(m_discoveredPrinters, 1);
    layout->addWidget(m_confirm, 0, Qt::AlignRight);
    connect(m_confirm, &QPushButton::clicked, this, &NetworkPortPage::confirm);
    // setPage comes after the layout is complete, and it must run before open() or close() are
    // used, since both need the slide it creates.
    setPage(page, pageRect(PageHeight));
}

void NetworkPortPage::load(const PortSettings::Choice &choice)
{
    // Only the field changes here; nothing is emitted until announce() or confirm().
    m_addressEdit->setText(choice.networkAddress);
}

void NetworkPortPage::announce()
{
    // The address shown is the one the transport uses, so that a kind never connects to the
    // address of another kind.
    const QString address = m_addressEdit->text().trimmed();
    if (HostName::isValid(address))
        emit wifiConfigChanged(address, PortSettings::NetworkPort);
}

void NetworkPortPage::confirm()
{
    const QString address = m_addressEdit->text().trimmed();
    // An invalid address stops before any signal or store call, so the stored choice stays as it
    // was.
    if (!HostName::isValid(address)) {
        emit refused(
            0, QCoreApplication::translate("ConnectConfig", "Please input the correct server IP."));
        return;
    }
    // The transport is told first and the store second; confirmed() comes last, once both have the
    // new address.
    emit wifiConfigChanged(address, PortSettings::NetworkPort);
    store()->chooseNetwork(address);
    emit confirmed();
}
