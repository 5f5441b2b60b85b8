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
class ReplyQueue : public QObject
{
    Q_OBJECT

public:
    // Returns how many bytes the link took (may be fewer than offered, or -1 for a dead link).
    using Sender = std::function<qint64(const QByteArray &)>;
    // True when the link may take the next reply now (the USB stand-in waits until the host has
    // read the previous transfer, so each read returns one transfer).
    using Gate = std::function<bool()>;

    // How often a held-back reply is retried (a full pseudo-terminal, a closed gate).
    static constexpr int RetryMs = 2;

    explicit ReplyQueue(Sender sender, QObject *parent = nullptr);
    void setGate(Gate gate) { m_gate = std::move(gate); }

    void add(const QList<SimulatedPrinter::Reply> &replies);
    void clear();
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    struct Item
    {
        QByteArray bytes;
        qint64 dueAt = 0;
    };
    void pump();

    Sender m_sender;
    Gate m_gate;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QList<Item> m_items;
};
