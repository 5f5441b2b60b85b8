/*
 * Checks how the USB printer lister builds its list from a fake sysfs tree and /dev folder made
 * inside a temporary directory. addPrinter lays out one printer at a time: its interface with an
 * ieee1284_id file, an optional serial, an optional device node, and the usbmisc class link. The
 * tests then read back names, serials, order and device paths. The roots come either from the
 * constructor or from the two environment variables. A table-driven test covers the static
 * function that makes a printer name from a device ID string.
 */
#include "usbprinterlister.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// USB printer enumeration from a fake sysfs tree and /dev folder.
class TestUsbPrinterLister : public QObject
{
    Q_OBJECT

private:
    // One printer-class node: the interface under its USB device, the class entry linking to
    // it, and the device node (a plain file is enough for listing).
    static bool addPrinter(const QDir &root, const QString &node, const QByteArray &deviceId,
                           const QByteArray &serial, bool withNode = true)
    {
        const QString device = QStringLiteral("sys/devices/usb1/1-%1").arg(node);
        const QString iface = device + QStringLiteral("/1-%1:1.0").arg(node);
        // A failing mkpath or write makes the helper return false, so the calling QVERIFY fails
        // instead of the test running on a half-built tree.
        if (!root.mkpath(iface) || !root.mkpath("sys/class/usbmisc/" + node) ||
            !root.mkpath("dev/usb"))
            return false;
        auto write = [&](const QString &rel, const QByteArray &text) {
            QFile f(root.filePath(rel));
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        if (!write(iface + "/ieee1284_id", deviceId))
            return false;
        // A null serial writes no file, so the listed serial is an empty QString, as expected for
        // lp0.
        if (!serial.isNull() && !write(device + "/serial", serial))
            return false;
        // Without a node the sysfs entries still exist, but the lister leaves the printer out (lp3
        // below).
        if (withNode && !write("dev/usb/" + node, QByteArray()))
            return false;
        // The link is made last, so it only ever points at an interface whose files are already
        // written.
        return QFile::link(root.filePath(iface),
                           root.filePath("sys/class/usbmisc/" + node + "/device"));
    }

private slots:
    void namesFromDeviceId_data()
    {
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<QString>("name");
        QTest::newRow("short keys") << "MFG:Acme;MDL:LP-4T;CMD:TSPL;"
                                    << "Acme LP-4T";
        QTest::newRow("long keys") << "MANUFACTURER:Acme;MODEL:LP-4T;"
                                   << "Acme LP-4T";
        // The maker is not doubled when the model already starts with it.
        QTest::newRow("model repeats maker") << "MFG:Acme;MDL:Acme LP-4T;"
                                             << "Acme LP-4T";
        QTest::newRow("model only") << "MDL:LP-4T;"
                                    << "LP-4T";
        // Keys match regardless of case, and spaces around keys and values are trimmed.
        QTest::newRow("spaces and case") << " mfg: Acme ; mdl: LP-4T "
                                         << "Acme LP-4T";
        QTest::newRow("nothing usable") << "CMD:TSPL;garbage"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void namesFromDeviceId()
    {
        QFETCH(QString, deviceId);
        QFETCH(QString, name);
        QCOMPARE(UsbPrinterLister::printerNameFromDeviceId(deviceId), name);
    }

    void listsSortedByDevicePath()
    {
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(addPrinter(root, "lp10", "MFG:Acme;MDL:C;", "S10"));
        QVERIFY(addPrinter(root, "lp2", "MFG:Acme;MDL:B;", "S2"));
        QVERIFY(addPrinter(root, "lp0", "MFG:Acme;MDL:A;", QByteArray()));
        QVERIFY(addPrinter(root, "lp3", "MFG:Acme;MDL:D;", "S3", false));
        const QList<USBDeviceInfo> list =
            UsbPrinterLister(root.filePath("sys"), root.filePath("dev")).list();
        QCOMPARE(list.size(), 3); // lp3 has no device node
        // The order is numeric rather than lexical: lp0, lp2, lp10, where plain string order would
        // put lp10 before lp2.
        QCOMPARE(list.at(0).devicePath(), root.filePath("dev") + "/usb/lp0");
        QCOMPARE(list.at(0).printerName(), QString("Acme A"));
        QCOMPARE(list.at(0).serialNum(), QString());
        QCOMPARE(list.at(1).printerName(), QString("Acme B"));
        QCOMPARE(list.at(1).serialNum(), QString("S2"));
        QCOMPARE(list.at(2).devicePath(), root.filePath("dev") + "/usb/lp10");
        QCOMPARE(list.at(2).serialNum(), QString("S10"));
    }

    void environmentMovesTheRoots()
    {
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(addPrinter(root, "lp0", "MFG:Acme;MDL:A;", "S0"));
        qputenv(UsbPrinterLister::SysfsRootVariable, root.filePath("sys").toLocal8Bit());
        qputenv(UsbPrinterLister::DevDirVariable, root.filePath("dev").toLocal8Bit());
        const QList<USBDeviceInfo> list = UsbPrinterLister().list();
        // Unset before the comparisons, so a failing QCOMPARE cannot leave the variables set for
        // later tests.
        qunsetenv(UsbPrinterLister::SysfsRootVariable);
        qunsetenv(UsbPrinterLister::DevDirVariable);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).serialNum(), QString("S0"));
    }

    void noPrintersNoEntries()
    {
        QTemporaryDir dir;
        // Neither root exists here, and the result is an empty list.
        QVERIFY(UsbPrinterLister(dir.filePath("sys"), dir.filePath("dev")).list().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUsbPrinterLister)
#include "tst_usbprinterlister.moc"
