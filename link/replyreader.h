#pragma once

#include "linkerror.h"
#include "portprofile.h"

#include <QByteArray>

class DataChannel;
class LinkPacer;

// What the reader knows of a reply's size: when it is complete.
enum class ReplyShape {
    Echo,     // the 10-byte echo of a mode command
    Key,      // the key reply: header, 16-bit length, that many key bytes
    Frame,    // a data frame: 9-byte head, then the length its head gives
    WriteAck, // the answer to WriteSettings: header and one status byte
    Reset,    // the answer to ResetSettings: one byte
    Any,      // any bytes at all (the reply is not interpreted)
};

// One reply as it was read: its bytes, and why it is not complete when it is not.
struct ReplyResult
{
    QByteArray bytes;
    // None: complete. TimeOut: nothing, or not all, arrived in time. EndOfStream: the printer
    // closed the connection (or the line went) first. Length: the reply announces a size that
    // no reply has; reading stopped there.
    LinkError error = LinkError::None;

    bool complete() const { return error == LinkError::None; }
    bool nothing() const { return bytes.isEmpty(); }
    // Why the reply is not complete, as the operator hears it: a reply that began and then ran
    // out of time was cut short; one that never began did not come.
    LinkError why() const
    {
        return error == LinkError::TimeOut && !bytes.isEmpty() ? LinkError::TooShort : error;
    }
    // Why a reply that failed a check of its bytes failed: what ended the read (nothing came,
    // the stream ended, a length no reply has) says more than the check of what it brought.
    LinkError explain(LinkError check) const
    {
        const bool readSaysMore =
            bytes.isEmpty() || error == LinkError::EndOfStream || error == LinkError::Length;
        return readSaysMore ? why() : check;
    }
};

// Reads the printer's replies the way the port profile says: the protocol's fixed wait, the
// first read, and the rest of the reply until its own length field says it is complete,
// collected as the port kind delivers it (paced transfers, or a stream read as it arrives).
// Every read has a time-out, every loop a bound, and the end of the stream ends a read at once.
// The waits go through the pacer, so a virtual clock sees the exact pacing.
class ReplyReader
{
public:
    // A frame head announcing more than this is not believed: a payload that decompresses to
    // at most PrinterAPI::MaxDecompressedSize bytes stays well below it.
    static constexpr qint64 MaxFrameSize = 1 << 20;
    // A streamed rest may pause this long without a byte (a printer's hiccup) before the reply
    // counts as stalled; it is also the slack on top of the rest's transfer time.
    static constexpr int StallSlackMs = 2000;
    // A serial line carries baud / 10 bytes per second (start and stop bit); half of that leaves
    // room for a printer that pauses between its buffers.
    static constexpr int SerialBitsPerByte = 10;
    static constexpr int SerialRateShare = 2;
    // Reads that come back empty at once, without waiting (a transport that cannot wait), end a
    // streamed rest after this many in a row whatever its deadline says.
    static constexpr int MaxEmptyReadsInARow = 1000;

    // How long a reply the protocol waits for may take to begin after the fixed wait. The
    // printer has normally answered by then and the read returns at once; this only decides
    // when a late printer (busy, on a loaded link, on a loaded host) counts as silent, so it is
    // generous. Replies the protocol only glances at keep the port's own short read time-out.
    static constexpr int DefaultFirstByteTimeoutMs = 3000;
    static constexpr int MinFirstByteTimeoutMs = 100;
    static constexpr int MaxFirstByteTimeoutMs = 60000;
    // The fast link (opt-in, for printers that answer as soon as they can): every fixed wait
    // and pause shrinks to this short gap, which leaves the printer a breath between request
    // and read, and every read waits for its reply with the first-byte time-out instead, ending
    // as soon as the reply is complete.
    static constexpr int FastGapMs = 10;

    // Neither is owned.
    ReplyReader(DataChannel *channel, LinkPacer *pacer);
    void setPacer(LinkPacer *pacer) { m_pacer = pacer; }
    // Clamped to the bounds above.
    void setFirstByteTimeout(int ms);
    int firstByteTimeout() const { return m_firstByteTimeoutMs; }
    void setFast(bool fast) { m_fast = fast; }
    bool fast() const { return m_fast; }

    // Reads one reply. `what` names it in the log. The key reply's bytes are never logged.
    ReplyResult read(const PortProfile &port, const ReadStep &step, ReplyShape shape,
                     const char *what);

    // The size a reply of this shape has, given what has arrived of it: its fixed part until
    // that is in, then the size it announces. -1 when the announced size cannot be right.
    static qint64 expectedSize(ReplyShape shape, const QByteArray &got);

private:
    // The slowest rate a working link of the port's kind carries bytes.
    qint64 minBytesPerSecond(const PortProfile &port) const;
    ReplyResult readPacedRest(const PortProfile &port, const ReadStep &step, ReplyShape shape,
                              QByteArray bytes);
    ReplyResult readStreamedRest(const PortProfile &port, const ReadStep &step, ReplyShape shape,
                                 QByteArray bytes);
    // A fixed wait or pause of the protocol: as it is, or the short gap on the fast link.
    void pace(int ms);
    // One read: at most maxBytes, waiting up to timeoutMs for what the port waits for.
    QByteArray readOnce(const PortProfile &port, int maxBytes, qint64 missing, int timeoutMs);

    DataChannel *m_channel = nullptr;
    LinkPacer *m_pacer = nullptr;
    int m_firstByteTimeoutMs = DefaultFirstByteTimeoutMs;
    bool m_fast = false;
};
