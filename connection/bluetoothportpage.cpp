/*
 * Shows the devices the given lister returns in a single-selection list, with Confirm and Refresh
 * buttons, inside a group box on the panel. The selected item's text is the device name that is
 * stored, announced as a serial line and reported by row on Confirm.
 */
#include "bluetoothportpage.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

BluetoothPortPage::BluetoothPortPage(PortSettings *store, QWidget *panel, PortLister ports)
    : PortPage(store, panel), m_ports(std::move(ports))
{
    auto *page = new QGroupBox(
        QCoreApplication::translate("ConnectConfig", "Bluetooth Device Select"), panel);
    m_list = new QListWidget(page);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_confirm = makeButton(QCoreApplication::translate("ConnectConfig", "Confirm"), page);
    m_refresh = makeButton(QCoreApplication::translate("ConnectConfig", "Refresh"), page);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_refresh);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, &BluetoothPortPage::confirm);
    connect(m_refresh, &QPushButton::clicked, this, &BluetoothPortPage::refresh);
    refresh();
    setPage(page, pageRect(PageHeight));
}

QString BluetoothPortPage::chosenDevice() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // A current item need not be selected. Only a selected one counts; otherwise the text is
    // empty.
    return item && item->isSelected() ? item->text() : QString();
}

void BluetoothPortPage::choose(const QString &device)
{
    if (device.isEmpty())
        return;
    // This is an exact text match, and with duplicates the first item is taken. A name that is not
    // listed leaves the selection as it was.
    const auto found = m_list->findItems(device, Qt::MatchExactly);
    if (!found.isEmpty())
        m_list->setCurrentItem(found.first());
}

void BluetoothPortPage::refresh()
{
    // The choice is read before clear(), which drops the selection. A device still listed
    // afterwards is selected again, and one that is gone leaves nothing chosen.
    const QString chosen = chosenDevice();
    m_list->clear();
    m_list->addItems(m_ports());
    choose(chosen);
    emit refreshed();
}

void BluetoothPortPage::load(const PortSettings::Choice &choice)
{
    choose(choice.bluetoothDevice);
}

void BluetoothPortPage::announce()
{
    emit serialConfigChanged(PortSettings::bluetoothLine(chosenDevice()));
}

void BluetoothPortPage::confirm()
{
    const QString device = chosenDevice();
    store()->chooseBluetooth(device);
    announce();
    // With no device chosen the index is -1, even when a current row exists.
    emit bluetoothSelected(device.isEmpty() ? -1 : m_list->currentRow());
    emit confirmed();
}
