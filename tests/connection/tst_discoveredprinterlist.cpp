/*
 * Checks DiscoveredPrinterList's rows, status label and printerChosen signal. initTestCase runs
 * once before every case and sets the bus address, so any discovery started later ends
 * Unavailable. The other cases build their own list, feed it through announce and withdraw, and
 * read rows back by NameRole, so no rows carry over between cases.
 */
#include "discoveredprinterlist.h"
#include "printerdiscovery.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The list of printers found on the network. The test plays the discovery by emitting its
// signals; a discovery that really starts finds no system bus (the test points it at a socket
// that does not exist) and so is unavailable, whatever runs on the machine.
namespace {

// Reaching Unavailable happens after start() returns, so the wait polls for up to 10 seconds.
constexpr int ArriveTimeoutMs = 10000;

// The fields follow the argument order of printerFound and printerRemoved: name, host, address,
// port.
struct Printer
{
    QString name;
    QString host;
    QString address;
    int port;
};

// Two printers with different names, hosts and ports, so sorting and removal can be told apart.
// Dock sorts before Office.
const Printer Office{QStringLiteral("Office Labels"), QStringLiteral("office.local"),
                     QStringLiteral("192.0.2.10"), 9100};
const Printer Dock{QStringLiteral("Dock Labels"), QStringLiteral("dock.local"),
                   QStringLiteral("192.0.2.20"), 9101};

void announce(DiscoveredPrinterList &list, const Printer &printer)
{
    // Emits on the list's own discovery object, so the list reacts through its connections as if
    // the network had answered.
    emit list.discovery()->printerFound(printer.name, printer.host, printer.address, printer.port);
}

void withdraw(DiscoveredPrinterList &list, const Printer &printer)
{
    // Withdrawing sends the same four fields that announced the printer.
    emit list.discovery()->printerRemoved(printer.name, printer.host, printer.address,
                                          printer.port);
}

// Reads NameRole, not text(), because the row text also holds the address line.
QStringList rowNames(const QListWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->data(DiscoveredPrinterList::NameRole).toString());
    return names;
}

} // namespace

class TestDiscoveredPrinterList : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // m_dir lives as long as the test object, so the socket path stays inside a directory that
    // exists but never holds that file.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS",
                QByteArrayLiteral("unix:path=") + QFile::encodeName(m_dir.filePath("no-bus")));
    }

    void unavailableIsSaidOnTheLine()
    {
        DiscoveredPrinterList list;
        list.show();
        list.start();
        // Polls the state until it is Unavailable or the timeout passes.
        QTRY_COMPARE_WITH_TIMEOUT(list.discovery()->state(), PrinterDiscovery::Unavailable,
                                  ArriveTimeoutMs);
        const QString status = list.statusLabel()->text();
        // The status must hold both the word and the discovery's reason. On failure, qPrintable
        // prints the actual status.
        QVERIFY2(status.contains(QLatin1String("unavailable")) &&
                     status.contains(list.discovery()->unavailableReason()),
                 qPrintable(status));
        QVERIFY(!list.list()->isEnabled());
        // Unavailability is reported inline, so no modal dialog may be open.
        QCOMPARE(QApplication::activeModalWidget(), nullptr); // no message box

        // Stopping clears the status and re-enables the list.
        list.stop();
        QVERIFY(list.statusLabel()->text().isEmpty());
        QVERIFY(list.list()->isEnabled());
    }

    void rowsFollowTheDiscovery()
    {
        DiscoveredPrinterList list;
        announce(list, Office);
        announce(list, Dock);
        // By name, whatever the order of the answers.
        QCOMPARE(rowNames(list.list()), (QStringList{Dock.name, Office.name}));
        const QListWidgetItem *dock = list.list()->item(0);
        // The row text is the name, a newline, then address:port.
        QCOMPARE(dock->text(), QStringLiteral("Dock Labels\n192.0.2.20:9101"));
        QCOMPARE(dock->data(DiscoveredPrinterList::HostRole).toString(), Dock.host);
        QCOMPARE(dock->data(DiscoveredPrinterList::AddressRole).toString(), Dock.address);
        QCOMPARE(dock->data(DiscoveredPrinterList::PortRole).toInt(), Dock.port);
        // The status counts the rows: 2 here, 1 after withdrawing Dock.
        QVERIFY(list.statusLabel()->text().contains(QLatin1String("2 printer")));

        withdraw(list, Dock);
        QCOMPARE(rowNames(list.list()), QStringList{Office.name});
        QVERIFY(list.statusLabel()->text().contains(QLatin1String("1 printer")));

        // Stopping forgets what was found.
        list.stop();
        QCOMPARE(list.list()->count(), 0);
    }

    void choosing_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("click") << false;
        QTest::newRow("enter") << true;
    }

    void choosing()
    {
        QFETCH(bool, byKeyboard);
        DiscoveredPrinterList list;
        list.resize(300, 200);
        list.show();
        // The mouse case needs a shown window so that item rectangles have real positions.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy chosen(&list, &DiscoveredPrinterList::printerChosen);
        announce(list, Office);
        announce(list, Dock);
        // Rows that come and go move the current row without choosing anything.
        withdraw(list, Dock);
        announce(list, Dock);
        QCOMPARE(chosen.count(), 0);

        const QListWidgetItem *office =
            list.list()->findItems(Office.name, Qt::MatchStartsWith).value(0);
        QVERIFY(office);
        if (byKeyboard) {
            // findItems' result is held as const, and setCurrentItem needs a non-const pointer.
            list.list()->setCurrentItem(const_cast<QListWidgetItem *>(office));
            list.list()->setFocus();
            QTest::keyClick(list.list(), Qt::Key_Return);
        } else {
            // Clicks the centre of Office's rectangle in viewport coordinates, where the list
            // receives mouse events.
            QTest::mouseClick(list.list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list.list()->visualItemRect(office).center());
        }
        QCOMPARE(chosen.count(), 1);
        // printerChosen carries the name, address and port, but not the host.
        QCOMPARE(chosen.at(0), (QList<QVariant>{Office.name, Office.address, Office.port}));
    }
};

QTEST_MAIN(TestDiscoveredPrinterList)
#include "tst_discoveredprinterlist.moc"
