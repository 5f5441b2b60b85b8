#pragma once

#include "datachannel.h"
#include "linkpacer.h"
#include "simulatedprinter.h"
#include "transport.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>

#include <memory>

// The simulated printer inside the test process, behind the data channel's Transport interface.
//
// Time. With a VirtualClock, a reply with delay d to bytes written at virtual time t becomes
// readable at t + d. A read that finds fewer bytes than it waits for moves the clock on (without
// recording a protocol wait) until they are there or its time-out has passed, as a real device's
// read waits; the dispatcher's pacer waits are recorded as usual. Without a clock the transport
// runs in real time: replies become readable d ms after the write, and a read waits up to its
// time-out as a real device would.
//
// Transfer time. With setBytesPerSecond() the link carries that many bytes per second: a reply's
// bytes arrive one after the other from its ready time on, and a reply waits for the one before
// it. Without it every reply arrives whole at once.
//
// Port kinds. The port kind given at construction decides how reads deliver: over USB every
// reply is one transfer and a read returns bytes of one transfer only (so the key reply comes in
// its two parts); over SERIAL, WIFI and LPT the replies form one byte stream.
//
// Usage in a dispatcher test:
//     VirtualClock clock;                                  // also the dispatcher's pacer
//     auto printer = std::make_shared<SimulatedPrinter>();
//     auto usb = SimulatedTransport::attach(*DataChannel::instance(), DataChannel::USB,
//                                           printer, &clock);     // also installs a USB lister
//     ... run the dispatcher ...
//     usb->writes();                 // every write of the host, in order
//     printer->value("darkness");    // stored values; printer->stats().capturedImage for firmware
//     printer->setFault(SimulatedPrinter::Silent);
//     usb->setOpenFailure("no such device");   // the next opens fail
//
// The clock must outlive the transport. Call DataChannel::setTransport(type, nullptr) (or
// attach another transport) when the test ends, because the channel is process-wide.
class SimulatedTransport : public Transport
{
public:
    // Path of the single simulated USB printer that attach() lists.
    static constexpr const char *SimulatedUsbPath = "sim:/dev/usb/lp0";
    // Real-time reads sleep in slices of at most this many ms while they wait.
    static constexpr int RealTimePollMs = 2;

    SimulatedTransport(std::shared_ptr<SimulatedPrinter> printer, DataChannel::Type kind,
                       VirtualClock *clock = nullptr);

    // Creates a transport for the port kind, installs it in the channel and returns it. For USB
    // it also installs a lister that reports this printer at SimulatedUsbPath.
    static std::shared_ptr<SimulatedTransport> attach(DataChannel &channel, DataChannel::Type kind,
                                                      std::shared_ptr<SimulatedPrinter> printer,
                                                      VirtualClock *clock = nullptr);

    bool open(const ChannelConfig &config) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray &data) override;
    QByteArray read(int maxBytes, int minBytes, int timeoutMs) override;
    bool setBaudRate(int baudRate) override;
    QString lastError() const override;
    // True once the printer has dropped the line and what it sent before has been read.
    bool atEnd() const override;

    // Inspection and control for tests.
    std::shared_ptr<SimulatedPrinter> printer() const { return m_printer; }
    DataChannel::Type kind() const { return m_kind; }
    QList<QByteArray> writes() const; // every write of the host, in order, across reopens
    QList<qint64> writeTimes() const; // when each of them was made, on the transport's clock
    QByteArray writtenBytes() const;  // the same, joined
    void clearWrites();
    int openCount() const;            // successful opens
    ChannelConfig lastConfig() const; // what the last open was given
    QList<int> baudRates() const;     // every setBaudRate() call, in order
    // Replies not read yet (readable now or later).
    int pendingBytes() const;
    // Non-empty: every later open fails with this reason (a missing device, a refused port).
    void setOpenFailure(const QString &reason);
    // False: every later write fails (a printer that does not take data).
    void setWritable(bool writable);
    // The link's speed in bytes per second; 0 (the default) delivers every reply at once.
    void setBytesPerSecond(int bytesPerSecond);

private:
    struct Pending
    {
        QByteArray bytes;
        qint64 readyAt = 0;
        int taken = 0; // bytes the host has read
        bool lineDropsAfter = false;
    };
    qint64 now() const;
    // Bytes of the reply that have crossed the link by time t.
    int arrived(const Pending &p, qint64 t) const;
    QByteArray takeReadable(int maxBytes);
    int readableCount(qint64 t) const;
    // True when a reply after which the line drops has arrived whole by time t.
    bool endsBy(qint64 t) const;
    // Virtual time: the earliest moment within the time-out at which `wanted` bytes are
    // readable (or the line has dropped), or the end of the time-out.
    qint64 readableBy(int wanted, qint64 until) const;

    std::shared_ptr<SimulatedPrinter> m_printer;
    DataChannel::Type m_kind = DataChannel::USB;
    VirtualClock *m_clock = nullptr;
    QElapsedTimer m_realClock;
    mutable QMutex m_mutex;
    bool m_open = false;
    QList<Pending> m_pending;
    QList<QByteArray> m_writes;
    QList<qint64> m_writeTimes;
    int m_openCount = 0;
    ChannelConfig m_lastConfig;
    QList<int> m_baudRates;
    QString m_openFailure;
    bool m_writable = true;
    QString m_lastError;
    int m_bytesPerSecond = 0;
    qint64 m_linkFreeAt = 0; // when the link has carried every reply queued so far
    bool m_ended = false;    // the line dropped after a reply and that reply has been read
};
