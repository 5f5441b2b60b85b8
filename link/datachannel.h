#pragma once

#include "porttypes.h"
#include "transport.h"
#include "usbdeviceinfo.h"

#include <QByteArray>
#include <QList>
#include <QSerialPort>
#include <QString>

#include <array>
#include <functional>
#include <memory>

// The byte transport of every printer operation. Only the dispatcher calls it, on its worker
// thread, one operation at a time from open to close. It forwards to one transport per port
// kind; tests install their own transports.
class DataChannel : public PortTypes
{
public:
    // How many bytes SerialReadData() waits for before it returns (it returns everything that
    // has arrived, so a larger frame is never cut). The dispatcher's reply reader uses read()
    // instead, which waits for what a reply still lacks.
    int serialReadSize = 1024;

    // Each read's own time-out in the calls below, and the port profile's time-out for a reply
    // the protocol only glances at (portprofile.cpp). A read that gets nothing in time returns
    // "nothing". The protocol already waits its fixed pause before every read, so a reply is
    // normally there at once and these only bound how long a late or silent printer can hold a
    // read; the reply reader waits longer for a reply that must come (its first-byte time-out).
    // USB: a printer that is still busy gets half a second more; a silent one costs 0.5 s per
    // read of the bounded read loops.
    static constexpr int UsbReadTimeoutMs = 500;
    // Serial: the read waits for serialReadSize bytes, which is often more than the reply holds
    // (1024 for a 10-byte echo), so every such read runs to its time-out: keep it short. 200 ms
    // still carries a 9-byte frame head at 9600 baud (about 10 ms on the line) with room for the
    // printer's turnaround; longer frames are collected by the protocol's own read loops.
    static constexpr int SerialReadTimeoutMs = 200;
    // TCP: the first byte of a reply; covers one lost segment on a LAN (Linux resends after
    // 200 ms).
    static constexpr int WifiFirstByteTimeoutMs = 300;
    // Parallel port: mostly nothing comes back, so a read costs little.
    static constexpr int LptReadTimeoutMs = 200;

    DataChannel();
    ~DataChannel();
    DataChannel(const DataChannel &) = delete;
    DataChannel &operator=(const DataChannel &) = delete;

    // The one process-wide channel of the application.
    static DataChannel *instance();

    void setPortType(Type type);
    Type portType() const;

    QList<USBDeviceInfo> queryUSBDevices();
    bool openChannel(const QString &path, Type type);
    void closeChannel();
    bool writeData(uchar *data, uint length, QByteArray bytes);
    bool readData(uchar *buffer, uint length, uint *received);
    QByteArray SerialReadData();
    QByteArray WifiReadData(int maxBytes);
    // Any port kind: waits up to timeoutMs until minBytes have arrived and returns what has
    // arrived, at most maxBytes (the reply reader's one read).
    QByteArray read(int maxBytes, int minBytes, int timeoutMs);
    // True when the open port can bring no further byte (connection closed or reset, device
    // gone); false while it can, and for a port that cannot tell.
    bool atEnd();
    // Why the last open failed, in the transport's words (address or device and the system's
    // reason); empty after a successful open.
    QString lastOpenError() const { return m_lastOpenError; }

    void setSerialProperty(QString portName, QSerialPort::BaudRate baudRate,
                           QSerialPort::Parity parity, QSerialPort::DataBits dataBits,
                           QSerialPort::StopBits stopBits, QSerialPort::FlowControl flowControl);
    void setSerialBaudRate(int baudRate);
    void setOrgSerialBaudRate();
    void setWifiConfig(QString host, int port);
    void setLptDevice(const QString &device);

    SerialLineSettings serialSettings() const { return m_config.serial; }
    QString wifiHost() const { return m_config.host; }
    int wifiPort() const { return m_config.port; }
    QString lptDevice() const { return m_config.lptDevice; }
    bool isOpen() const;

    // Seams for tests and tools: the transport used for a port kind, and the USB printer list.
    void setTransport(Type type, std::shared_ptr<Transport> transport);
    std::shared_ptr<Transport> transport(Type type);
    void setUsbLister(std::function<QList<USBDeviceInfo>()> lister);

private:
    Transport *current();

    Type m_type = USB;
    ChannelConfig m_config;
    std::array<std::shared_ptr<Transport>, 4> m_transports;
    std::function<QList<USBDeviceInfo>()> m_usbLister;
    Transport *m_open = nullptr;
    QString m_lastOpenError;
};
