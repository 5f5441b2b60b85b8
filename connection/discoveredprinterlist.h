#pragma once

#include <QWidget>

class PrinterDiscovery;
class QLabel;
class QListWidget;
class QListWidgetItem;

// The printers found on the network, on the network page under the address: one row per printer
// with its name, address and port, and a line that says whether discovery is searching, found
// printers, found none, or is unavailable. Unavailable is said on that line, never in a message
// box: a desktop without an mDNS daemon is an ordinary desktop, and the address can always be
// typed. A click or Enter on a row chooses that printer.
//
// Discovery runs between start() and stop(): the panel runs it while the network page is open.
class DiscoveredPrinterList : public QWidget
{
    Q_OBJECT

public:
    // What each row holds besides its text.
    enum Role {
        NameRole = Qt::UserRole,
        HostRole,
        AddressRole,
        PortRole,
    };

    explicit DiscoveredPrinterList(QWidget *parent = nullptr);

    PrinterDiscovery *discovery() const { return m_discovery; }
    QListWidget *list() const { return m_list; }
    QLabel *statusLabel() const { return m_status; }

    // Shows a line in place of the status until discovery next changes it.
    void showNote(const QString &text);

public slots:
    void start();
    void stop();

signals:
    void printerChosen(const QString &name, const QString &address, int port);

private:
    void addPrinter(const QString &name, const QString &host, const QString &address, int port);
    void removePrinter(const QString &name);
    void choose(QListWidgetItem *item);
    void updateStatus();

    PrinterDiscovery *m_discovery = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_status = nullptr;
    bool m_settled = false;
};
