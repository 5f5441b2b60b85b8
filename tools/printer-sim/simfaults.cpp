/*
 * Maps fault names to modes for the command line. It turns the held mode and parameter into
 * changes to the printer's output: reply delay, drop point, key length, echo and data frames. Each
 * function returns the neutral value unless its own mode is set. A parameter of -1 selects the
 * mode's default, and in spoilFrame 0 does too.
 */
#include "simfaults.h"

#include "printerapi.h"

#include <QtEndian>

namespace {

struct FaultName
{
    SimFaults::Fault fault;
    const char *name;
};

// names() lists the modes in this order, which the help and error text show; fromName takes the
// first exact match.
const FaultName FaultNames[] = {
    {SimFaults::NoFault, "none"},
    {SimFaults::Silent, "silent"},
    {SimFaults::Slow, "slow"},
    {SimFaults::WrongEcho, "wrong-echo"},
    {SimFaults::BadCheckSum, "bad-checksum"},
    {SimFaults::TruncatedFrame, "truncated-frame"},
    {SimFaults::OversizedLength, "oversized-length"},
    {SimFaults::BadKeyLength, "bad-key-length"},
    {SimFaults::DropLine, "drop-line"},
    {SimFaults::NoWriteAck, "no-write-ack"},
    {SimFaults::ResetMidFrame, "reset-mid-frame"},
};

} // namespace

bool SimFaults::fromName(const QString &name, Fault *fault)
{
    for (const FaultName &f : FaultNames) {
        if (name == QLatin1String(f.name)) {
            if (fault)
                *fault = f.fault;
            return true;
        }
    }
    return false;
}

QStringList SimFaults::names()
{
    QStringList list;
    for (const FaultName &f : FaultNames)
        list.append(QLatin1String(f.name));
    return list;
}

int SimFaults::extraDelayMs() const
{
    if (m_fault != Slow)
        return 0;
    return m_parameter >= 0 ? m_parameter : DefaultSlowExtraMs;
}

qint64 SimFaults::dropAfterBytes() const
{
    if (m_fault != DropLine)
        return -1;
    return m_parameter >= 0 ? m_parameter : DefaultDropAfterBytes;
}

int SimFaults::keyLength() const
{
    if (m_fault != BadKeyLength)
        return GoodKeyLength;
    return m_parameter >= 0 ? m_parameter : DefaultBadKeyLength;
}

QByteArray SimFaults::echo(QByteArray echo) const
{
    if (m_fault == WrongEcho && !echo.isEmpty())
        echo[echo.size() - 1] = char(0xFF);
    return echo;
}

bool SimFaults::spoilFrame(QByteArray &frame) const
{
    if (frame.size() < PrinterAPI::FrameFixedSize)
        return false;
    const int lengthOffset = PrinterAPI::FrameHeaderSize + 2;
    switch (m_fault) {
    case BadCheckSum:
        // XOR with a nonzero mask always changes the last byte.
        frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x5A);
        return false;
    case TruncatedFrame: {
        const int cut = m_parameter > 0 ? m_parameter : frame.size() / 2;
        // With no parameter, a 20-byte frame loses 10 bytes; a parameter of 50 is capped at 19,
        // leaving 1 byte.
        frame.chop(qMin(cut, frame.size() - 1));
        return false;
    }
    case OversizedLength: {
        // With a parameter, the announced length grows by it (100 with parameter 5 becomes 105);
        // without one, it is set to a fixed large value.
        const quint32 length = m_parameter > 0
                                   ? qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(
                                         frame.constData() + lengthOffset)) +
                                         quint32(m_parameter)
                                   : 0x7FFFFFFFu;
        qToBigEndian<quint32>(length, reinterpret_cast<uchar *>(frame.data() + lengthOffset));
        return false;
    }
    case ResetMidFrame: {
        const int keep = m_parameter > 0 ? m_parameter : frame.size() / 2;
        // qBound keeps between 1 and size-1 bytes: a 20-byte frame with parameter 30 keeps 19. The
        // true result tells the caller to drop the line.
        frame.truncate(qBound(1, keep, frame.size() - 1));
        return true;
    }
    default:
        return false;
    }
}
