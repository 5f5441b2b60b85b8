// The reply reader against a printer that sends anything, in any pieces, at any time: frame
// assembly, echo collection, the key reply, the write acknowledgement, the end of the stream.
// Every read must end (on the virtual clock), never hold more than was sent, and hand the
// checks only what the reply may hold.

#include "datachannel.h"
#include "linkpacer.h"
#include "portprofile.h"
#include "printerapi.h"
#include "replyreader.h"
#include "transport.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The fuzzer's printer: pieces that become readable at given moments; a read returns what is
// readable, or moves the clock on to the next piece or its time-out, as a device's read waits.
class FuzzTransport : public Transport
{
public:
    struct Piece
    {
        QByteArray bytes;
        qint64 at = 0;
    };

    FuzzTransport(VirtualClock *clock, bool transfers) : m_clock(clock), m_transfers(transfers) {}

    void add(const Piece &piece) { m_pieces.append(piece); }
    void endAfterPieces() { m_ends = true; }
    int sent() const { return m_sent; }

    bool open(const ChannelConfig &) override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    bool write(const QByteArray &) override { return true; }
    bool atEnd() const override { return m_ends && m_pieces.isEmpty(); }
    QByteArray read(int maxBytes, int, int timeoutMs) override
    {
        if (maxBytes <= 0)
            return {};
        if (m_pieces.isEmpty()) {
            if (!m_ends)
                m_clock->advance(timeoutMs);
            return {};
        }
        const qint64 wait = m_pieces.first().at - m_clock->now();
        if (wait > 0) {
            m_clock->advance(int(qMin<qint64>(wait, timeoutMs)));
            if (wait > timeoutMs)
                return {};
        }
        QByteArray out;
        while (!m_pieces.isEmpty() && m_pieces.first().at <= m_clock->now() &&
               out.size() < maxBytes) {
            Piece &piece = m_pieces.first();
            const int take = qMin(maxBytes - int(out.size()), int(piece.bytes.size()));
            out += piece.bytes.left(take);
            piece.bytes.remove(0, take);
            if (piece.bytes.isEmpty())
                m_pieces.removeFirst();
            if (m_transfers)
                break;
        }
        m_sent += out.size();
        return out;
    }

private:
    VirtualClock *m_clock;
    bool m_transfers;
    QList<Piece> m_pieces;
    bool m_ends = false;
    int m_sent = 0;
};

const QByteArray SessionKey = QByteArray::fromHex("00112233445566778899aabbccddeeff");

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // Byte 0: port kind, reply, fast link, end of stream. Then pieces: a length byte, a delay
    // byte (in 40 ms steps) and that many bytes.
    const int selector = data[0];
    const DataChannel::Type ports[] = {DataChannel::USB, DataChannel::SERIAL, DataChannel::WIFI};
    const DataChannel::Type type = ports[(selector & 0x03) % 3];
    const int reply = (selector >> 2) & 0x07;
    const bool fast = (selector & 0x20) != 0;
    const bool ends = (selector & 0x40) != 0;

    VirtualClock clock;
    DataChannel channel;
    auto transport = std::make_shared<FuzzTransport>(&clock, type == DataChannel::USB);
    qint64 at = 0;
    int total = 0;
    for (size_t i = 1; i + 2 <= size;) {
        const int length = data[i];
        at += qint64(data[i + 1]) * 40;
        i += 2;
        const int take = int(qMin<size_t>(size_t(length), size - i));
        transport->add({QByteArray(reinterpret_cast<const char *>(data + i), take), at});
        total += take;
        i += size_t(take);
    }
    if (ends)
        transport->endAfterPieces();
    channel.setTransport(type, transport);
    channel.setPortType(type);
    channel.setSerialProperty(QStringLiteral("fuzz"), QSerialPort::Baud9600, QSerialPort::NoParity,
                              QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::NoFlowControl);
    if (!channel.openChannel(QStringLiteral("fuzz"), type))
        std::abort();

    ReplyReader reader(&channel, &clock);
    reader.setFast(fast);
    const PortProfile &port = PortProfile::of(type);
    const struct
    {
        const ReadStep *step;
        ReplyShape shape;
    } steps[] = {{&port.connectEcho, ReplyShape::Echo},  {&port.key, ReplyShape::Key},
                 {&port.deviceInfo, ReplyShape::Frame},  {&port.templateFrame, ReplyShape::Frame},
                 {&port.valuesFrame, ReplyShape::Frame}, {&port.writeAck, ReplyShape::WriteAck},
                 {&port.resetReply, ReplyShape::Reset},  {&port.testPageReply, ReplyShape::Any}};
    const auto &chosen = steps[reply];
    const ReplyResult result = reader.read(port, *chosen.step, chosen.shape, "fuzz");

    // Never more than was sent, nor more than a complete reply of its kind.
    if (result.bytes.size() > total || transport->sent() > total)
        std::abort();
    const qint64 expected = ReplyReader::expectedSize(chosen.shape, result.bytes);
    if (result.complete() && (expected < 0 || result.bytes.size() < expected))
        std::abort();
    if (result.nothing() && result.complete())
        std::abort();

    // What the operations make of it.
    QByteArray key;
    QJsonObject object;
    QJsonArray array;
    switch (chosen.shape) {
    case ReplyShape::Echo:
        PrinterAPI::checkEcho(EnterConfigMode, result.bytes);
        break;
    case ReplyShape::Key:
        if (PrinterAPI::checkKeyReply(result.bytes, key) == LinkError::None &&
            key.size() != PrinterAPI::KeyLength)
            std::abort();
        break;
    case ReplyShape::Frame:
        PrinterAPI::readJsonObject(ReadDeviceInfo, result.bytes, SessionKey, object);
        PrinterAPI::readJsonArray(ReadCurrentSettings, result.bytes, SessionKey, array);
        break;
    case ReplyShape::WriteAck:
        PrinterAPI::writeAck(result.bytes);
        break;
    case ReplyShape::Reset:
        PrinterAPI::checkEcho(ResetSettings, result.bytes);
        break;
    case ReplyShape::Any:
        break;
    }
    (void)result.explain(LinkError::None);
    return 0;
}
