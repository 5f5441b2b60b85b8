#pragma once

#include "linkpacer.h"
#include "transport.h"

#include <QList>
#include <QSet>
#include <QThread>

// A printer of the test's own script behind the Transport interface, on a virtual clock. Each
// write takes the next scripted answer (in the order of the writes): pieces of bytes that become
// readable a given time after the write. It records every open, write and read with the time on
// the clock, so a test can assert the bytes on the wire and when they went.
//
// A read returns at once what is readable; when nothing is, it moves the clock on (without a
// protocol wait) up to its time-out or to the next piece, as a real device's read would wait.
// With transfers on (USB) a read returns bytes of one piece only. An answer can end the stream
// (the printer closes or resets the connection): once its pieces are read, reads return nothing
// at once and atEnd() is true.
class ScriptedTransport : public Transport
{
public:
    struct Piece
    {
        QByteArray bytes;
        int delayMs = 0;
    };
    struct Write
    {
        qint64 at = 0;
        QByteArray bytes;
        QThread *thread = nullptr;
    };
    struct Read
    {
        qint64 at = 0;
        int maxBytes = 0;
        int got = 0;
    };

    explicit ScriptedTransport(VirtualClock *clock, bool transfers = false)
        : m_clock(clock), m_transfers(transfers)
    {
    }

    // The answer to the next write that has none yet: pieces, or nothing at all.
    void answer(const QList<Piece> &pieces) { m_script.append(pieces); }
    void answer(const QByteArray &bytes, int delayMs = 0) { answer({Piece{bytes, delayMs}}); }
    void noAnswer() { m_script.append(QList<Piece>()); }
    // The answer to the next write, after which the printer closes the connection.
    void answerThenEnd(const QList<Piece> &pieces)
    {
        m_script.append(pieces);
        m_endsAfter.insert(m_script.size() - 1 + m_answered);
    }
    void setOpenFails(bool fails) { m_openFails = fails; }
    // Every open after the first `count` ones fails (a printer that goes away).
    void failOpensAfter(int count) { m_openFailsAfter = count; }
    // The write with this index (counted from 0 over the transport's life) fails.
    void failWrite(int index) { m_failingWrites.insert(index); }

    bool open(const ChannelConfig &config) override
    {
        ++m_openCount;
        m_lastConfig = config;
        if (m_openFails || (m_openFailsAfter >= 0 && m_openCount > m_openFailsAfter))
            return false;
        m_open = true;
        return true;
    }
    void close() override
    {
        if (m_open)
            ++m_closeCount;
        m_open = false;
        m_ended = false;
        m_pending.clear();
    }
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray &data) override
    {
        const int index = m_writes.size();
        m_writes.append({m_clock->now(), data, QThread::currentThread()});
        if (m_failingWrites.contains(index))
            return false;
        if (!m_script.isEmpty()) {
            const bool ends = m_endsAfter.contains(m_answered++);
            const QList<Piece> pieces = m_script.takeFirst();
            for (const Piece &piece : pieces)
                m_pending.append({piece.bytes, m_clock->now() + piece.delayMs, false});
            if (ends) {
                if (m_pending.isEmpty())
                    m_ended = true;
                else
                    m_pending.last().endsStream = true;
            }
        }
        return true;
    }
    QByteArray read(int maxBytes, int minBytes, int timeoutMs) override
    {
        Q_UNUSED(minBytes);
        if (m_ended && m_pending.isEmpty()) {
            m_reads.append({m_clock->now(), maxBytes, 0});
            return {};
        }
        if (readable() == 0 && !m_pending.isEmpty()) {
            const qint64 next = m_pending.first().readyAt - m_clock->now();
            if (next <= timeoutMs)
                m_clock->advance(int(next));
            else
                m_clock->advance(timeoutMs);
        } else if (m_pending.isEmpty()) {
            m_clock->advance(timeoutMs);
        }
        QByteArray out;
        while (!m_pending.isEmpty() && m_pending.first().readyAt <= m_clock->now() &&
               out.size() < maxBytes) {
            Pending &p = m_pending.first();
            const int take = qMin(maxBytes - out.size(), p.bytes.size());
            out += p.bytes.left(take);
            p.bytes.remove(0, take);
            if (p.bytes.isEmpty()) {
                m_ended = m_ended || p.endsStream;
                m_pending.removeFirst();
            }
            if (m_transfers)
                break;
        }
        m_reads.append({m_clock->now(), maxBytes, int(out.size())});
        return out;
    }
    bool atEnd() const override { return m_ended && m_pending.isEmpty(); }
    bool setBaudRate(int baudRate) override
    {
        m_baudRates.append(baudRate);
        return true;
    }

    QList<Write> writes() const { return m_writes; }
    QList<QByteArray> writtenBytes() const
    {
        QList<QByteArray> out;
        for (const Write &w : m_writes)
            out.append(w.bytes);
        return out;
    }
    QList<Read> reads() const { return m_reads; }
    int openCount() const { return m_openCount; }
    int closeCount() const { return m_closeCount; }
    ChannelConfig lastConfig() const { return m_lastConfig; }
    QList<int> baudRates() const { return m_baudRates; }

private:
    struct Pending
    {
        QByteArray bytes;
        qint64 readyAt = 0;
        bool endsStream = false;
    };
    int readable() const
    {
        int n = 0;
        for (const Pending &p : m_pending) {
            if (p.readyAt <= m_clock->now())
                n += p.bytes.size();
        }
        return n;
    }

    VirtualClock *m_clock;
    bool m_transfers = false;
    QList<QList<Piece>> m_script;
    QList<Pending> m_pending;
    QList<Write> m_writes;
    QList<Read> m_reads;
    QSet<int> m_failingWrites;
    QSet<int> m_endsAfter; // answers (counted from 0) after which the stream ends
    int m_answered = 0;
    bool m_ended = false;
    QList<int> m_baudRates;
    ChannelConfig m_lastConfig;
    int m_openCount = 0;
    int m_closeCount = 0;
    bool m_openFails = false;
    int m_openFailsAfter = -1;
    bool m_open = false;
};
