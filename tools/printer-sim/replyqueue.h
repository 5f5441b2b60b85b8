#pragma once

#include "simulatedprinter.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

// Real-time delivery of the printer's replies for the front ends that serve a real device (the
// TCP server, the pseudo-terminals): each reply leaves when its delay has passed, in order, a
// later reply never overtaking an earlier one. Runs on the owner's event loop.
//
// The queue is bounded. A host that sends requests and never reads the replies would otherwise
// make the printer keep every reply. Like a printer whose output buffer is full, the front end
// then stops taking input (feed() takes none) and leaves it waiting in the link, where the
// host's further writes stall; it goes on once the host has read. Pausing rather than dropping
// the connection: a host that reads late still gets every reply, in order.
class ReplyQueue : public QObject
{
    Q_OBJECT

public:
    // Returns how many bytes the link took (may be fewer than offered, or -1 for a dead link).
    using Sender = std::function<qint64(const QByteArray &)>;
    // True when the link may take the next reply now (the USB stand-in waits until the host has
    // read the previous transfer, so each read returns one transfer).
    using Gate = std::function<bool()>;
    // Bytes the link has taken but not yet passed on to the host (a socket's write buffer).
    using Backlog = std::function<qint64()>;

    // How often a held-back reply is retried (a full pseudo-terminal, a closed gate).
    static constexpr int RetryMs = 2;
    // At most this many reply bytes wait for one connection, counting the link's backlog.
    static constexpr qint64 MaxQueuedBytes = 1024 * 1024;
    // The largest reply of one command: a frame of the largest payload a host takes (131072
    // bytes of JSON, which LZO may grow by a sixteenth and 67 bytes, then enciphered) with its
    // 9-byte head and 2-byte check sum is 139361 bytes; rounded up. Input is taken only while
    // this much room is left, so the queue stays within MaxQueuedBytes. (A printer given data
    // that no host could read may exceed it by the excess of one reply.)
    static constexpr qint64 ReplyHeadroom = 160 * 1024;

    explicit ReplyQueue(Sender sender, QObject *parent = nullptr);
    void setGate(Gate gate) { m_gate = std::move(gate); }
    void setBacklog(Backlog backlog) { m_backlog = std::move(backlog); }

    void add(const QList<SimulatedPrinter::Reply> &replies);
    void clear();
    bool isEmpty() const { return m_items.isEmpty(); }

    // Replies waiting here plus the link's backlog, and the most that ever waited.
    qint64 queuedBytes() const;
    qint64 peakQueuedBytes() const { return m_peak; }
    // Whether the printer may be given more input now.
    bool hasRoom() const { return queuedBytes() <= MaxQueuedBytes - ReplyHeadroom; }

    // Hands input to the printer while there is room and queues its replies; returns how many
    // bytes of input were taken. Commands go in a byte at a time, so that room is checked after
    // every command's replies; an image in download mode causes none and goes in whole. Once the
    // printer's line has dropped, all input is taken (and lost, as on a dead line).
    int feed(SimulatedPrinter &printer, const QByteArray &input, SimulatedPrinter::LinkKind link);

signals:
    // Bytes went out to the link: there may be room again.
    void sent();

private:
    struct Item
    {
        QByteArray bytes;
        qint64 dueAt = 0;
    };
    void pump();

    Sender m_sender;
    Gate m_gate;
    Backlog m_backlog;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QList<Item> m_items;
    qint64 m_itemBytes = 0;
    qint64 m_peak = 0;
};
