/*
 * Shows the printers a PrinterDiscovery finds as sorted list rows, with a status line under them
 * that follows discovery's state. Discovery's printerFound and printerRemoved add and drop rows,
 * settled marks that the search has finished a round, and each change ends in updateStatus(),
 * which also disables the list while discovery is unavailable. start() and stop() both empty the
 * list and clear the settled flag, so rows from an earlier run never remain.
 */
#include "discoveredprinterlist.h"

#include "printerdiscovery.h"
#include "stylesheet.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

const QString StatusColour = QStringLiteral("#7f8c8d");
const QString AlternateRowColour = QStringLiteral("#e8eef3");
constexpr int StatusFontPx = 11;

} // namespace

DiscoveredPrinterList::DiscoveredPrinterList(QWidget *parent)
    : QWidget(parent), m_discovery(new PrinterDiscovery(this)), m_list(new QListWidget(this)),
      m_status(new QLabel(this))
{
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // By name, whatever order the answers come in.
    m_list->setSortingEnabled(true);
    // Each row is two lines (name, then address and port): shading keeps the rows apart.
    m_list->setAlternatingRowColors(true);
    m_list->setStyleSheet(
        QStringLiteral("QListWidget{alternate-background-color: %1;}").arg(AlternateRowColour));
    m_status->setWordWrap(true);
    m_status->setStyleSheet(
        StyleSheet::label(StatusFontPx, QStringLiteral("normal"), StatusColour));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);

    connect(m_discovery, &PrinterDiscovery::printerFound, this, &DiscoveredPrinterList::addPrinter);
    connect(m_discovery, &PrinterDiscovery::printerRemoved, this,
            [this](const QString &name) { removePrinter(name); });
    connect(m_discovery, &PrinterDiscovery::settled, this, [this]() {
        m_settled = true;
        updateStatus();
    });
    connect(m_discovery, &PrinterDiscovery::stateChanged, this,
            &DiscoveredPrinterList::updateStatus);
    // A click, or Enter on the current row; a row that becomes current because the list
    // changed chooses nothing.
    connect(m_list, &QListWidget::itemClicked, this, &DiscoveredPrinterList::choose);
    connect(m_list, &QListWidget::itemActivated, this, &DiscoveredPrinterList::choose);
    updateStatus();
}

void DiscoveredPrinterList::start()
{
    // Starting while discovery runs would empty a list it is still filling, so a second start()
    // does nothing.
    if (m_discovery->isActive())
        return;
    m_list->clear();
    m_settled = false;
    m_discovery->start();
    updateStatus();
}

void DiscoveredPrinterList::stop()
{
    m_discovery->stop();
    m_list->clear();
    m_settled = false;
    updateStatus();
}

void DiscoveredPrinterList::showNote(const QString &text)
{
    m_status->setText(text);
}

void DiscoveredPrinterList::addPrinter(const QString &name, const QString &host,
                                       const QString &address, int port)
{
    auto *item = new QListWidgetItem(QStringLiteral("%1\n%2:%3").arg(name, address).arg(port));
    item->setData(NameRole, name);
    item->setData(HostRole, host);
    item->setData(AddressRole, address);
    item->setData(PortRole, port);
    item->setToolTip(host);
    m_list->addItem(item);
    updateStatus();
}

void DiscoveredPrinterList::removePrinter(const QString &name)
{
    // Walks from the last row so that takeItem() shifting later rows up never skips one; every row
    // with that name goes, not just the first.
    for (int row = m_list->count() - 1; row >= 0; --row) {
        if (m_list->item(row)->data(NameRole).toString() == name)
            delete m_list->takeItem(row);
    }
    updateStatus();
}

void DiscoveredPrinterList::choose(QListWidgetItem *item)
{
    // A null item chooses nothing.
    if (!item)
        return;
    emit printerChosen(item->data(NameRole).toString(), item->data(AddressRole).toString(),
                       item->data(PortRole).toInt());
}

void DiscoveredPrinterList::updateStatus()
{
    const PrinterDiscovery::State state = m_discovery->state();
    QString text;
    // Unavailable wins over every other case, found rows come before the stopped check, and
    // m_settled tells an ongoing search from a finished one that found nothing; a note from
    // showNote() stays only until this runs again.
    if (state == PrinterDiscovery::Unavailable)
        text = tr("Printer discovery is unavailable (%1). Enter the printer's address above.")
                   .arg(m_discovery->unavailableReason());
    else if (m_list->count() > 0)
        text = tr("%n printer(s) found on the network: click one to use its address.", "",
                  m_list->count());
    else if (state == PrinterDiscovery::Stopped)
        text.clear();
    else if (m_settled)
        text = tr("No printer announces itself on the network.");
    else
        text = tr("Searching the network for printers...");
    m_status->setText(text);
    // While discovery is unavailable the list takes no clicks; the address is typed instead.
    m_list->setEnabled(state != PrinterDiscovery::Unavailable);
}
