/*
 * Reads one printer reply through the data channel and judges whether it is complete. read() waits
 * out the step's fixed pause through the pacer and makes a first read. It then either judges that
 * read alone, or passes it to readPacedRest or readStreamedRest to collect the rest. Each round of
 * those loops asks expectedSize again, so the target grows from the fixed part to the announced
 * size once the length field is in. m_fast and m_firstByteTimeoutMs shape every pause and first
 * wait.
 */
#include "replyreader.h"

#include "datachannel.h"
#include "linkpacer.h"
#include "logcategory.h"
#include "printerapi.h"
#include "protocoltrace.h"

#include <QtEndian>

namespace {

constexpr int EchoSize = 10;
constexpr int ResetReplySize = 1;
constexpr int AnyReplySize = 1;

// Replies can carry settings values and key material: their bytes are printed only while
// tracing is on, and never for the key reply.
QString describe(const QByteArray &bytes, ReplyShape shape)
{
    constexpr int MaxShown = 64;
    if (!ProtocolTrace::enabled() || shape == ReplyShape::Key)
        return QStringLiteral("%1 bytes").arg(bytes.size());
    // A 100-byte reply shows its first 64 bytes as hex pairs, then " ... (100 bytes)".
    QString text = QString::fromLatin1(bytes.left(MaxShown).toHex(' '));
    if (bytes.size() > MaxShown)
        text += QStringLiteral(" ... (%1 bytes)").arg(bytes.size());
    return text;
}

} // namespace

ReplyReader::ReplyReader(DataChannel *channel, LinkPacer *pacer)
    : m_channel(channel), m_pacer(pacer)
{
}

void ReplyReader::setFirstByteTimeout(int ms)
{
    // A request of 50 ms becomes 100, and one of 90000 becomes 60000.
    m_firstByteTimeoutMs = qBound(MinFirstByteTimeoutMs, ms, MaxFirstByteTimeoutMs);
}

qint64 ReplyReader::expectedSize(ReplyShape shape, const QByteArray &got)
{
    switch (shape) {
    case ReplyShape::Echo:
        return EchoSize;
    case ReplyShape::Key: {
        if (got.size() < PrinterAPI::KeyReplyFixedSize)
            return PrinterAPI::KeyReplyFixedSize;
        // The big-endian 16-bit count at offset 3 adds to the fixed part: 0x00 0x20 there gives
        // KeyReplyFixedSize + 32.
        const quint16 n =
            qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(got.constData() + 3));
        return qint64(PrinterAPI::KeyReplyFixedSize) + n;
    }
    case ReplyShape::Frame: {
        if (got.size() < PrinterAPI::FrameFixedSize)
            return PrinterAPI::FrameFixedSize;
        const qint64 size = PrinterAPI::frameSize(got);
        // A negative or oversized announced size yields -1, which both callers turn into
        // LinkError::Length instead of waiting for bytes that will not come.
        if (size < 0 || size > MaxFrameSize)
            return -1;
        return size;
    }
    case ReplyShape::WriteAck:
        return PrinterAPI::WriteAckSize;
    case ReplyShape::Reset:
        return ResetReplySize;
    case ReplyShape::Any:
        return AnyReplySize;
    }
    // Reached only for a value outside the listed enumerators.
    return AnyReplySize;
}

qint64 ReplyReader::minBytesPerSecond(const PortProfile &port) const
{
    if (port.minBytesPerSecond > 0)
        return port.minBytesPerSecond;
    // At 9600 baud this gives 9600 / 10 / 2 = 480 bytes per second. The outer qMax keeps the
    // result at least 1, since readStreamedRest divides by it.
    const qint64 baud = qMax(1, m_channel->serialSettings().baudRate);
    return qMax<qint64>(1, baud / SerialBitsPerByte / SerialRateShare);
}

void ReplyReader::pace(int ms)
{
    // On the fast link a 500 ms pause becomes 10 ms, while a 5 ms pause stays 5.
    const int gap = m_fast ? qMin(ms, FastGapMs) : ms;
    if (gap > 0)
        m_pacer->wait(gap);
}

QByteArray ReplyReader::readOnce(const PortProfile &port, int maxBytes, qint64 missing,
                                 int timeoutMs)
{
    // Over USB a read returns one transfer, and waits for its first byte only; on a stream it
    // waits for the bytes still missing, so a reply in pieces costs no extra rounds.
    const int wanted = port.transfers ? 1 : int(qBound<qint64>(1, missing, qint64(maxBytes)));
    return m_channel->read(maxBytes, wanted, timeoutMs);
}

ReplyResult ReplyReader::read(const PortProfile &port, const ReadStep &step, ReplyShape shape,
                              const char *what)
{
    ReplyResult result;
    if (!step.reads) {
        qCDebug(lcDefault) << what << "nothing can be read over" << port.name;
        result.error = LinkError::TimeOut;
        return result;
    }
    pace(step.waitMs);
    // A head size lets the first read stop at the head, so the later reads learn the full size
    // from it.
    const int firstMax = step.headSize > 0 ? step.headSize : step.readSize;
    // A reply the protocol only glances at keeps the port's short time-out, since its fixed wait
    // gave the printer its time; on the fast link that wait is gone, and the read waits instead.
    const int firstTimeoutMs = step.glance && !m_fast ? port.readTimeoutMs : m_firstByteTimeoutMs;
    // With nothing read yet, expectedSize gives the fixed part, so a stream read waits for all 10
    // bytes of an echo at once.
    QByteArray bytes = readOnce(port, firstMax, expectedSize(shape, QByteArray()), firstTimeoutMs);
    if (bytes.isEmpty()) {
        // An empty first read never reaches the rest loops.
        result.error = m_channel->atEnd() ? LinkError::EndOfStream : LinkError::TimeOut;
    } else {
        switch (step.rest) {
        case ReplyRest::None: {
            const qint64 target = expectedSize(shape, bytes);
            result.bytes = bytes;
            // With no rest to collect, a first read shorter than its target is reported as
            // TimeOut, which ReplyResult::why() turns into TooShort.
            result.error = target < 0               ? LinkError::Length
                           : bytes.size() >= target ? LinkError::None
                                                    : LinkError::TimeOut;
            break;
        }
        case ReplyRest::Paced:
            result = readPacedRest(port, step, shape, bytes);
            break;
        case ReplyRest::Streamed:
            result = readStreamedRest(port, step, shape, bytes);
            break;
        }
    }
    qCDebug(lcDefault).noquote() << what << port.name << describe(result.bytes, shape)
                                 << linkErrorName(result.error);
    return result;
}

ReplyResult ReplyReader::readPacedRest(const PortProfile &port, const ReadStep &step,
                                       ReplyShape shape, QByteArray bytes)
{
    ReplyResult result;
    result.error = LinkError::TimeOut;
    // i also grows on an empty read through continue, so empty reads count against
    // maxFurtherReads.
    for (int i = 0;; ++i) {
        const qint64 target = expectedSize(shape, bytes);
        if (target < 0) {
            result.error = LinkError::Length;
            break;
        }
        if (bytes.size() >= target) {
            result.error = LinkError::None;
            break;
        }
        if (i >= step.maxFurtherReads)
            break;
        // The first further read is preceded by firstGapMs and each later one by gapMs.
        pace(i == 0 ? step.firstGapMs : step.gapMs);
        // A transfer never asks for more than the reply still lacks: what follows is not this
        // reply's. A stream read takes all that has arrived, so a byte too many shows.
        const qint64 missing = target - bytes.size();
        const int maxBytes =
            port.transfers ? int(qMin<qint64>(step.readSize, missing)) : step.readSize;
        const QByteArray more = readOnce(port, maxBytes, missing, port.readTimeoutMs);
        if (more.isEmpty()) {
            if (m_channel->atEnd()) {
                result.error = LinkError::EndOfStream;
                break;
            }
            // Without stopOnEmpty, the loop keeps going until maxFurtherReads is used up; the
            // result stays TimeOut either way.
            if (step.stopOnEmpty)
                break;
            continue;
        }
        bytes.append(more);
    }
    result.bytes = bytes;
    return result;
}

ReplyResult ReplyReader::readStreamedRest(const PortProfile &port, const ReadStep &step,
                                          ReplyShape shape, QByteArray bytes)
{
    ReplyResult result;
    result.error = LinkError::TimeOut;
    const qint64 start = m_pacer->now();
    qint64 lastByteAt = start;
    int emptyInARow = 0;
    for (;;) {
        const qint64 target = expectedSize(shape, bytes);
        if (target < 0) {
            result.error = LinkError::Length;
            break;
        }
        if (bytes.size() >= target) {
            result.error = LinkError::None;
            break;
        }
        // The deadline follows the reply's size as its length field becomes known.
        const qint64 deadline = start + StallSlackMs + target * 1000 / minBytesPerSecond(port);
        const qint64 now = m_pacer->now();
        // The read also stops on a stall: if the last byte came 1500 ms ago, at most 500 ms remain
        // whatever the overall deadline allows.
        const qint64 left = qMin(deadline - now, StallSlackMs - (now - lastByteAt));
        if (left <= 0) {
            qCWarning(lcDefault) << "reply incomplete at its deadline:" << bytes.size() << "of"
                                 << target << "bytes";
            break;
        }
        const qint64 missing = target - bytes.size();
        const QByteArray more = readOnce(port, int(qMin<qint64>(step.readSize, missing)), missing,
                                         int(qMin<qint64>(left, port.readTimeoutMs)));
        if (more.isEmpty()) {
            if (m_channel->atEnd()) {
                qCWarning(lcDefault) << "the printer closed the connection after" << bytes.size()
                                     << "of" << target << "bytes";
                result.error = LinkError::EndOfStream;
                break;
            }
            // If empty reads return at once, the clock may not move, so this count bounds the loop
            // where the deadline cannot.
            if (++emptyInARow >= MaxEmptyReadsInARow)
                break;
            continue;
        }
        emptyInARow = 0;
        // Each arrival restarts the stall window.
        lastByteAt = m_pacer->now();
        bytes.append(more);
    }
    result.bytes = bytes;
    return result;
}
