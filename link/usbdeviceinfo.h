/*
 * Holds one USB printer's device path, display name and serial number; the values are set at
 * construction and only read afterwards.
 */
#pragma once

#include <QString>

// One attached USB printer.
class USBDeviceInfo
{
public:
    USBDeviceInfo() = default;
    USBDeviceInfo(const QString &devicePath, const QString &printerName, const QString &serialNum)
        : m_devicePath(devicePath), m_printerName(printerName), m_serialNum(serialNum)
    {
    }
    QString devicePath() const { return m_devicePath; }
    QString printerName() const { return m_printerName; }
    QString serialNum() const { return m_serialNum; }

private:
    QString m_devicePath;
    QString m_printerName;
    QString m_serialNum;
};
