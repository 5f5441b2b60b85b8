/*
 * Finds USB printers by walking a sysfs-style tree: each lp* entry under class/usbmisc that has a
 * matching node in the device folder becomes one USBDeviceInfo. The name comes from the entry's
 * IEEE 1284 id through printerNameFromDeviceId(), falling back to the node name. The serial comes
 * from the nearest ancestor folder that holds a serial file. Both roots come from the environment
 * or the constructor, and outside Linux list() returns an empty list.
 */
#include "usbprinterlister.h"

#include "logcategory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that cannot be opened gives an empty string, which the callers take as no name or no
    // serial.
    return QString::fromUtf8(file.read(UsbPrinterLister::MaxDeviceIdSize)).trimmed();
}

// The number at the end of a node name (lp10 -> 10), -1 when there is none.
int nodeNumber(const QString &name)
{
    // Compiled once per process; the $ anchor means only digits that end the name count.
    static const QRegularExpression trailing(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch m = trailing.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

UsbPrinterLister::UsbPrinterLister()
    : m_sysfsRoot(qEnvironmentVariableIsEmpty(SysfsRootVariable)
                      ? QString::fromLatin1(DefaultSysfsRoot)
                      : qEnvironmentVariable(SysfsRootVariable)),
      m_devDir(qEnvironmentVariableIsEmpty(DevDirVariable) ? QString::fromLatin1(DefaultDevDir)
                                                           : qEnvironmentVariable(DevDirVariable))
{
}

UsbPrinterLister::UsbPrinterLister(const QString &sysfsRoot, const QString &devDir)
    : m_sysfsRoot(sysfsRoot), m_devDir(devDir)
{
}

QString UsbPrinterLister::printerNameFromDeviceId(const QString &deviceId)
{
    QString manufacturer, model;
    const QStringList fields = deviceId.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &field : fields) {
        const int colon = field.indexOf(QLatin1Char(':'));
        // Skips fields without a colon and fields whose key is empty (colon at index 0).
        if (colon <= 0)
            continue;
        const QString key = field.left(colon).trimmed().toUpper();
        const QString value = field.mid(colon + 1).trimmed();
        // Only the first manufacturer and the first model field count, so a later duplicate key
        // does not replace them.
        if ((key == QLatin1String("MFG") || key == QLatin1String("MANUFACTURER")) &&
            manufacturer.isEmpty())
            manufacturer = value;
        else if ((key == QLatin1String("MDL") || key == QLatin1String("MODEL")) && model.isEmpty())
            model = value;
    }
    if (manufacturer.isEmpty())
        return model;
    if (model.isEmpty())
        return manufacturer;
    // Many printers repeat the maker in the model ("Acme" + "Acme LP-4T").
    if (model.startsWith(manufacturer, Qt::CaseInsensitive))
        return model;
    return manufacturer + QLatin1Char(' ') + model;
}

QList<USBDeviceInfo> UsbPrinterLister::list() const
{
    QList<USBDeviceInfo> printers;
#ifdef Q_OS_LINUX
    const QDir classDir(m_sysfsRoot + QStringLiteral("/class/usbmisc"));
    QStringList nodes = classDir.entryList({QStringLiteral("lp*")},
                                           QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    // Compares node numbers first, so lp2 sorts before lp10, which plain string order would
    // reverse; nodes with equal numbers fall back to string order.
    std::sort(nodes.begin(), nodes.end(), [](const QString &a, const QString &b) {
        const int na = nodeNumber(a), nb = nodeNumber(b);
        return na != nb ? na < nb : a < b;
    });
    // Resolved once so the serial search can stop at folders outside the sysfs root; it is empty
    // when the root does not resolve, and that turns the check off.
    const QString rootCanonical = QFileInfo(m_sysfsRoot).canonicalFilePath();
    for (const QString &node : qAsConst(nodes)) {
        const QString devicePath = m_devDir + QStringLiteral("/usb/") + node;
        if (!QFileInfo::exists(devicePath))
            continue; // the driver knows it but there is no node to open
        const QString interfaceDir =
            QFileInfo(classDir.filePath(node) + QStringLiteral("/device")).canonicalFilePath();
        const QString name =
            printerNameFromDeviceId(readSmallFile(interfaceDir + QStringLiteral("/ieee1284_id")));
        // The serial number belongs to the USB device, a level or two above the interface.
        QString serial;
        QDir up(interfaceDir);
        // Climbs at most MaxSerialSearchDepth levels; a printer whose serial is not found is still
        // listed, with an empty serial.
        for (int depth = 0; depth < MaxSerialSearchDepth && !interfaceDir.isEmpty(); ++depth) {
            if (!up.cdUp())
                break;
            if (!rootCanonical.isEmpty() && !up.absolutePath().startsWith(rootCanonical))
                break;
            if (QFileInfo::exists(up.filePath(QStringLiteral("serial")))) {
                serial = readSmallFile(up.filePath(QStringLiteral("serial")));
                break;
            }
        }
        printers.append(USBDeviceInfo(devicePath, name.isEmpty() ? node : name, serial));
    }
#endif
    return printers;
}
