#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>

// Line settings of a serial port, as the connection dialog chooses them.
struct SerialLineSettings
{
    QString portName;
    int baudRate = QSerialPort::Baud38400;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
};

// Everything a transport may need to open; each transport reads its own part.
struct ChannelConfig
{
    QString path; // USB: the device path of the chosen printer
    SerialLineSettings serial;
    QString host;      // TCP
    int port = 9100;   // TCP
    QString lptDevice; // parallel port device
};

// One byte transport behind the data channel: open, close, write, read with a time-out.
// Objects that need a thread (sockets, serial ports) are created in open() and destroyed in
// close(), on the worker thread that runs the operation.
class Transport
{
public:
    virtual ~Transport() = default;

    virtual bool open(const ChannelConfig &config) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool write(const QByteArray &data) = 0;
    // Waits up to timeoutMs until at least minBytes bytes have arrived (minBytes >= 1), then
    // returns everything that has arrived, at most maxBytes; bytes beyond maxBytes stay for the
    // next read. Empty when nothing arrived in time. Never blocks longer than the time-out.
    virtual QByteArray read(int maxBytes, int minBytes, int timeoutMs) = 0;
    // True once no further byte can arrive: the far end closed the connection, reset it, or the
    // device went away, and every byte that did arrive has been read. A reader stops at once
    // then instead of waiting out its time-out. A port that cannot tell says false.
    virtual bool atEnd() const { return false; }
    // Serial only: switch the line speed of an open port.
    virtual bool setBaudRate(int baudRate)
    {
        Q_UNUSED(baudRate);
        return true;
    }
    // Why the last open or I/O failed, for the log.
    virtual QString lastError() const { return {}; }
};
