// Reply frames as the printer sends them after a key exchange: the payload enciphered under the
// session key, so that the fuzzer's bytes get past the cipher and reach the decompressor and the
// JSON parser. The input is the payload as it stands before enciphering (the compressed stream,
// or plain JSON), after one byte that picks the reply and its flags.

#include "payloadcodec.h"
#include "printerapi.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray SessionKey = QByteArray::fromHex("8f1e2d3c4b5a69788796a5b4c3d2e1f0");

// A frame as the printer builds it: header, encrypted flag, compressed flag, L, payload, sum.
QByteArray frame(int id, bool encrypted, bool compressed, const QByteArray &payload)
{
    QByteArray out = PrinterAPI::expectedReply(id);
    out.append(char(encrypted ? 1 : 0));
    out.append(char(compressed ? 1 : 0));
    char length[4];
    qToBigEndian<quint32>(quint32(payload.size() + PrinterAPI::CheckSumSize), length);
    out.append(length, 4);
    out.append(payload);
    const quint16 sum = PrinterAPI::checkSum(out);
    out.append(char(sum >> 8));
    out.append(char(sum & 0xFF));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int selector = data[0];
    const int ids[] = {ReadDeviceInfo, ReadMenuTemplate, ReadCurrentSettings};
    const int id = ids[(selector & 0x03) % 3];
    const bool compressed = (selector & 0x04) == 0;
    const QByteArray plain(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const QByteArray reply =
        frame(id, true, compressed, PrinterAPI::encryptWithKey(plain, SessionKey));

    QByteArray payload;
    const LinkError error = PrinterAPI::checkFrame(id, reply, SessionKey, payload);
    // The frame and the cipher are right by construction: only the payload can be refused.
    if (error != LinkError::None && error != LinkError::Compression && error != LinkError::TooLarge)
        std::abort();
    if (error == LinkError::None && payload.size() > PrinterAPI::MaxDecompressedSize)
        std::abort();
    if (!compressed && (error != LinkError::None || payload != plain))
        std::abort();
    QJsonObject object;
    PrinterAPI::readJsonObject(id, reply, SessionKey, object);
    QJsonArray array;
    PrinterAPI::readJsonArray(id, reply, SessionKey, array);
    return 0;
}
