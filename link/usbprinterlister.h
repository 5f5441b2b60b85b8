#pragma once

#include "usbdeviceinfo.h"

#include <QList>
#include <QString>

// Lists the attached USB printers. On Linux every printer-class device the usblp driver has
// bound appears as /sys/class/usbmisc/lpN with the node /dev/usb/lpN; its IEEE 1284 device id
// gives the name ("MFG MDL") and the USB device above the interface gives the serial number.
// The list is sorted by device path (lp2 before lp10), so indices stay stable while the set
// of printers does not change.
//
// The sysfs root and the /dev folder can be moved (environment variables RRV_USB_SYSFS_ROOT and
// RRV_USB_DEV_DIR, or the constructor), so tests can stand up fake printers.
class UsbPrinterLister
{
public:
    static constexpr const char *SysfsRootVariable = "RRV_USB_SYSFS_ROOT";
    static constexpr const char *DevDirVariable = "RRV_USB_DEV_DIR";
    static constexpr const char *DefaultSysfsRoot = "/sys";
    static constexpr const char *DefaultDevDir = "/dev";
    // How far above the interface the USB device with its serial number may sit.
    static constexpr int MaxSerialSearchDepth = 4;
    // A device id is a short line; anything longer is not read.
    static constexpr int MaxDeviceIdSize = 4096;

    // Roots from the environment, else the system's.
    UsbPrinterLister();
    UsbPrinterLister(const QString &sysfsRoot, const QString &devDir);

    QList<USBDeviceInfo> list() const;

    // "MFG MDL" from an IEEE 1284 device id ("MFG:Acme;MDL:LP-4T;CMD:..."); the long key forms
    // MANUFACTURER and MODEL count too. Empty when neither is present.
    static QString printerNameFromDeviceId(const QString &deviceId);

private:
    QString m_sysfsRoot;
    QString m_devDir;
};
