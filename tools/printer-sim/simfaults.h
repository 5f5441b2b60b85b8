#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The misbehaviours a simulated printer can be switched to, as a base of SimulatedPrinter so
// that callers keep writing SimulatedPrinter::Slow.
struct SimFaultKinds
{
    // The parameter's meaning is given per mode.
    enum Fault {
        NoFault,
        Silent,          // takes in nothing and never answers
        Slow,            // every reply comes parameter ms later than usual (default 2000)
        WrongEcho,       // the EnterConfigMode echo has its last byte changed
        BadCheckSum,     // data frames carry a wrong check sum
        TruncatedFrame,  // data frames lose their last parameter bytes (default: half the frame)
        OversizedLength, // data frames announce a length field far beyond the bytes sent
        BadKeyLength,    // the key reply carries parameter key bytes instead of 16 (default 8)
        DropLine,        // the line drops after the printer has received parameter bytes on
                         // one channel (default 64): nothing more is read or answered
        NoWriteAck,      // WriteSettings is answered with a last byte 00 and nothing is stored
        ResetMidFrame,   // a data frame stops after parameter bytes (default: half the frame) and
                         // the printer drops the line: nothing more is read or answered
    };
};

// One fault mode with its parameter, and what it does to the printer's output. A plain value:
// the printer holds it under its own lock. Every function leaves output alone unless its mode
// is switched on.
class SimFaults : public SimFaultKinds
{
public:
    static constexpr int DefaultSlowExtraMs = 2000;
    static constexpr int DefaultBadKeyLength = 8;
    static constexpr int DefaultDropAfterBytes = 64;
    static constexpr int GoodKeyLength = 16;

    void set(Fault fault, int parameter) { m_fault = fault, m_parameter = parameter; }
    Fault fault() const { return m_fault; }

    static bool fromName(const QString &name, Fault *fault);
    static QStringList names();

    bool silent() const { return m_fault == Silent; }
    bool refusesWrites() const { return m_fault == NoWriteAck; }
    // Added to every reply delay.
    int extraDelayMs() const;
    // Bytes one channel takes in before the line drops; -1 when it never drops.
    qint64 dropAfterBytes() const;
    // Key bytes the key reply carries.
    int keyLength() const;
    // The EnterConfigMode echo as sent.
    QByteArray echo(QByteArray echo) const;

    // A data frame as sent. True when the line drops once it is out (the frame is then cut).
    bool spoilFrame(QByteArray &frame) const;

private:
    Fault m_fault = NoFault;
    int m_parameter = -1;
};
