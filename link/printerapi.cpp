/*
 * Builds and checks the printer protocol's byte frames without touching any port. A table maps
 * each command id to its request bytes and to the bytes its reply must start with; the functions
 * split a reply frame, check its length and check sum, decipher and decompress its payload and
 * parse it as JSON. Two families share these internal checks: the bool functions pass a null key,
 * so deciphering uses the key store's session key, while the LinkError functions pass the caller's
 * session key, made non-null by keyOrZero. The key reply is checked once by keyBytesOf;
 * parseKeyReply then stores the key and derives the session key, while checkKeyReply only computes
 * it.
 */
#include "printerapi.h"

#include "keystore.h"
#include "logcategory.h"
#include "payloadcodec.h"
#include "protocoltrace.h"

#include <QHash>
#include <QJsonDocument>
#include <QPair>
#include <QtEndian>

namespace PrinterAPI {

namespace {

using CommandTable = QHash<int, QPair<QByteArray, QByteArray>>;

// An id missing from the table gives an empty pair through value(), so request() and
// expectedReply() return empty bytes for it, and callers treat an empty expected reply as no
// match.
const CommandTable &commandTable()
{
    // Built once, on first use, from the printer's documented byte strings; never changed.
    static const CommandTable table = [] {
        const struct
        {
            int id;
            const char *request;
            const char *reply;
        } rows[] = {
            {EnterConfigMode, "1D 1A 1B 1C 1D 4D 4F 44 45 00", "1D 1A 1B 1C 1D 4D 4F 44 45 00"},
            {ExitConfigMode, "1D 1A 1B 1C 1D 4D 4F 44 45 02", "1D 1A 1B 1C 1D 4D 4F 44 45 02"},
            {GetEncryptKey, "1D 05 04", "1D 05 04"},
            {ReadDeviceInfo, "1D 05 01", "1D 05 01"},
            {ReadMenuTemplate, "1D 05 02", "1D 05 02"},
            {ReadCurrentSettings, "1D 05 03", "1D 05 03"},
            {WriteSettings, "1D 06 01", "1D 06 01"},
            {Disconnect, "1D 01 30", ""},
            {ResetSettings, "1D 02 40", "00"},
            {EnterFirmwareUpdate, "1D 02 50", "00"},
            {EnterWifiUpdate, "1D 1A 1B 1C 1D 4D 4F 44 45 01 1D 02 25", ""},
            {EnterEthernetUpdate, "1D 1A 1B 1C 1D 4D 4F 44 45 01 1D 02 51", ""},
            {PrintTestPage, "1A 0D 00 00 03 00 00 00 03 00", ""},
            {LabelPosition, "1A 0d 01 00 18 00 00 00 17 00 01", ""},
        };
        // fromHex skips the spaces between the hex pairs and accepts either letter case.
        CommandTable t;
        for (const auto &row : rows) {
            t.insert(row.id, qMakePair(QByteArray::fromHex(QByteArray(row.request)),
                                       QByteArray::fromHex(QByteArray(row.reply))));
        }
        return t;
    }();
    return table;
}

// Most significant byte first: 0x00000105 is appended as 00 00 01 05.
void appendBigEndian32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian<quint32>(value, bytes);
    out.append(bytes, 4);
}

// The sum covers every byte already in the frame, header and flags included, and goes in high byte
// first: a sum of 0x1234 appends 12 then 34.
void appendCheckSum(QByteArray &frame)
{
    const quint16 sum = checkSum(frame);
    frame.append(char(sum >> 8));
    frame.append(char(sum & 0xFF));
}

// Splits a frame whose header length is given into flags and payload, checking the length
// field and the check sum. The two flags are returned in frame order.
LinkError splitFrame(const QByteArray &frame, int headerSize, bool hasFlags, bool &flag1,
                     bool &flag2, QByteArray &payload)
{
    // p walks the frame: past the header, then past the two flags if present, to the length field.
    int p = headerSize;
    flag1 = flag2 = false;
    if (hasFlags) {
        if (frame.size() < p + 2) {
            qCWarning(lcDefault) << "check sum error."
                                 << "frame too short for its flags";
            return LinkError::TooShort;
        }
        flag1 = frame.at(p) != 0;
        flag2 = frame.at(p + 1) != 0;
        p += 2;
    }
    if (frame.size() < p + 4) {
        qCWarning(lcDefault) << "check sum error."
                             << "frame too short for its length field";
        return LinkError::TooShort;
    }
    const quint32 length =
        qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(frame.constData() + p));
    // L counts the check sum too, so a value below 2 cannot describe any frame.
    if (length < quint32(CheckSumSize)) {
        qCWarning(lcDefault) << "check sum error."
                             << "length field below 2:" << length;
        return LinkError::Length;
    }
    // The frame must end exactly with its check sum: a shorter one is truncated, a longer one
    // carries bytes that do not belong to it.
    const qint64 expected = qint64(p) + 4 + qint64(length);
    // With a 3-byte header, flags and L = 12, the frame must hold 3 + 2 + 4 + 12 = 21 bytes: 20
    // bytes give TooShort, 22 give Length.
    if (frame.size() != expected) {
        qCWarning(lcDefault) << "check sum error."
                             << "frame holds" << frame.size() << "bytes, its length field says"
                             << expected;
        return frame.size() < expected ? LinkError::TooShort : LinkError::Length;
    }
    const quint16 received = qFromBigEndian<quint16>(
        reinterpret_cast<const uchar *>(frame.constData() + frame.size() - CheckSumSize));
    // The computed sum covers everything before the last two bytes, so the header, flags and
    // length field count as well as the payload.
    const quint16 computed = checkSum(frame.constData(), frame.size() - CheckSumSize);
    if (received != computed) {
        qCWarning(lcDefault) << "check sum error." << Qt::hex << received << computed;
        return LinkError::CheckSum;
    }
    // The payload is the L - 2 bytes after the length field; it is written only once every check
    // has passed.
    payload = frame.mid(p + 4, int(length) - CheckSumSize);
    return LinkError::None;
}

// A null key deciphers with the key store's session key (the bool interface of the protocol
// layer); any other key is used as given.
LinkError unpackPayload(QByteArray &payload, bool encrypted, bool compressed, const QByteArray &key)
{
    // Deciphering comes before decompression, undoing a sender that compresses first and enciphers
    // after.
    if (encrypted) {
        bool ok = false;
        const QByteArray plain =
            key.isNull() ? decryptPayload(payload, &ok) : decryptWithKey(payload, key, &ok);
        qCDebug(lcDefault) << "DecryptionFunc result: " << plain.size() << "bytes"
                           << " inPayload: " << payload.size() << "bytes";
        if (!ok)
            return LinkError::Cipher;
        // The payload is replaced only when deciphering succeeded.
        payload = plain;
    }
    if (compressed) {
        bool ok = false;
        bool tooLarge = false;
        payload = decompress(payload, &ok, &tooLarge);
        // A tooLarge report from decompress becomes TooLarge; any other failure becomes
        // Compression.
        if (!ok)
            return tooLarge ? LinkError::TooLarge : LinkError::Compression;
    }
    return LinkError::None;
}

// A command with an empty expected reply is always refused as WrongHeader. The payload is cleared
// at entry and filled only on full success.
LinkError checkReplyFrame(int id, const QByteArray &reply, const QByteArray &key,
                          QByteArray &payload, bool hasFlags)
{
    payload.clear();
    const QByteArray header = expectedReply(id);
    if (header.isEmpty() || !reply.startsWith(header)) {
        qCWarning(lcDefault) << "header error.";
        // A reply that stops inside the header is cut, not another reply.
        return !header.isEmpty() && reply.size() < header.size() && header.startsWith(reply)
                   ? LinkError::TooShort
                   : LinkError::WrongHeader;
    }
    bool encrypted = false;
    bool compressed = false;
    QByteArray body;
    // A reply carries the encrypted flag first, the reverse of a request.
    LinkError error = splitFrame(reply, header.size(), hasFlags, encrypted, compressed, body);
    if (error != LinkError::None)
        return error;
    error = unpackPayload(body, encrypted, compressed, key);
    if (error != LinkError::None)
        return error;
    payload = body;
    return LinkError::None;
}

// Only the parse result decides here; the callers check whether the document is an object or an
// array.
LinkError jsonDocument(const QByteArray &payload, QJsonDocument &doc)
{
    QJsonParseError error{};
    doc = QJsonDocument::fromJson(payload, &error);
    return error.error == QJsonParseError::NoError ? LinkError::None : LinkError::Json;
}

// Invalid JSON, a non-object and an empty object all count as Json errors; out is reset first, so
// a failure leaves it empty. Only the payload's size is logged, not its text.
LinkError objectFrom(int id, const QByteArray &reply, const QByteArray &key, QJsonObject &out,
                     bool hasFlags)
{
    out = QJsonObject();
    QByteArray payload;
    const LinkError error = checkReplyFrame(id, reply, key, payload, hasFlags);
    if (error != LinkError::None)
        return error;
    QJsonDocument doc;
    if (jsonDocument(payload, doc) != LinkError::None || !doc.isObject() ||
        doc.object().isEmpty()) {
        qCWarning(lcDefault) << "parse JSON error";
        qCWarning(lcDefault) << "error json str: " << payload.size() << "bytes";
        return LinkError::Json;
    }
    out = doc.object();
    return LinkError::None;
}

// Same as objectFrom for arrays: an empty array is refused as Json.
LinkError arrayFrom(int id, const QByteArray &reply, const QByteArray &key, QJsonArray &out,
                    bool hasFlags)
{
    out = QJsonArray();
    QByteArray payload;
    const LinkError error = checkReplyFrame(id, reply, key, payload, hasFlags);
    if (error != LinkError::None)
        return error;
    QJsonDocument doc;
    if (jsonDocument(payload, doc) != LinkError::None || !doc.isArray() || doc.array().isEmpty()) {
        qCWarning(lcDefault) << "parse JSON Array error";
        return LinkError::Json;
    }
    out = doc.array();
    return LinkError::None;
}

// Request flag order: the compressed byte first, then the encrypted byte, each 1 or 0. Compression
// runs before encryption, so the length field and check sum cover the bytes actually sent.
QByteArray buildWriteFrame(const QJsonObject &json, bool compressPayload, bool encrypt,
                           const QByteArray &key)
{
    static const char Dashes[] = "PrinterAPI::writeSettings ----------------------";
    qCDebug(lcDefault) << Dashes;
    // The values are logged as masked text only when tracing is on, otherwise just their count.
    if (ProtocolTrace::enabled())
        qCDebug(lcDefault).noquote() << ProtocolTrace::maskedText(json);
    else
        qCDebug(lcDefault) << json.size() << "values";
    qCDebug(lcDefault) << Dashes;

    QByteArray frame = request(WriteSettings);
    QByteArray payload = QJsonDocument(json).toJson(QJsonDocument::Compact);
    frame.append(char(compressPayload ? 1 : 0));
    if (compressPayload)
        payload = compress(payload);
    frame.append(char(encrypt ? 1 : 0));
    if (encrypt)
        payload = key.isNull() ? encryptPayload(payload) : encryptWithKey(payload, key);
    // L is the final payload size plus the 2 check-sum bytes.
    appendBigEndian32(frame, quint32(payload.size() + CheckSumSize));
    frame.append(payload);
    appendCheckSum(frame);
    return frame;
}

// The session key as the dispatcher holds it: before any key exchange it is all zero, as the
// key store's is at start. Never null, since a null key means "the key store's" above.
QByteArray keyOrZero(const QByteArray &key)
{
    // Turning null into KeyLength zero bytes keeps checkReplyFrame and buildWriteFrame from
    // falling back to the key store for these callers.
    return key.isNull() ? QByteArray(KeyLength, '\0') : key;
}

// The printer's key bytes of a key reply, checked. Nothing is stored.
LinkError keyBytesOf(const QByteArray &reply, QByteArray &printerKey)
{
    // Shares the header classification of checkReplyFrame: a cut header is TooShort, any other
    // mismatch WrongHeader.
    printerKey.clear();
    const QByteArray header = expectedReply(GetEncryptKey);
    if (!reply.startsWith(header)) {
        qCWarning(lcDefault) << "header error.";
        return reply.size() < header.size() && header.startsWith(reply) ? LinkError::TooShort
                                                                        : LinkError::WrongHeader;
    }
    if (reply.size() < KeyReplyFixedSize) {
        qCWarning(lcDefault) << "key reply too short:" << reply.size();
        return LinkError::TooShort;
    }
    // The key length sits at bytes 3 and 4, right after the 3-byte header, high byte first.
    const quint16 n =
        qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(reply.constData() + 3));
    qCDebug(lcDefault) << "key length:" << n;
    // The key store holds exactly 16 bytes. Any other length, or a reply that holds fewer key
    // bytes than it announces, is refused and the previous keys stay as they were.
    if (n != KeyLength) {
        qCWarning(lcDefault) << "key reply length field is not 16:" << n;
        return LinkError::Length;
    }
    // With length 16, a 21-byte reply (5 fixed + 16) passes, 20 bytes are TooShort, and 23 bytes
    // pass with 2 extra bytes logged and dropped.
    if (reply.size() < KeyReplyFixedSize + n) {
        qCWarning(lcDefault) << "key reply shorter than its length field:" << reply.size();
        return LinkError::TooShort;
    }
    if (reply.size() > KeyReplyFixedSize + n)
        qCWarning(lcDefault) << "key reply carries" << reply.size() - KeyReplyFixedSize - n
                             << "extra bytes; ignored";
    printerKey = reply.mid(KeyReplyFixedSize, n);
    return LinkError::None;
}

} // namespace

// Empty for an id not in the table, such as 12.
QByteArray request(int id)
{
    return commandTable().value(id).first;
}

QByteArray expectedReply(int id)
{
    return commandTable().value(id).second;
}

// Whole-reply equality; a command with no expected reply never matches, not even an empty reply.
bool matchesReply(int id, const QByteArray &reply)
{
    const QByteArray expected = expectedReply(id);
    return !expected.isEmpty() && reply == expected;
}

quint16 checkSum(const QByteArray &bytes)
{
    return checkSum(bytes.constData(), bytes.size());
}

// Unsigned bytes are summed in 32 bits and the low 16 kept, so the total wraps modulo 65536: 300
// bytes of 0xFF sum to 76500, kept as 10964.
quint16 checkSum(const char *bytes, int length)
{
    quint32 sum = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    for (int i = 0; i < length; ++i)
        sum += p[i];
    return quint16(sum & 0xFFFF);
}

// L is read at offset 5, after the 3-byte header and the two flag bytes. L = 12 gives 9 + 12 = 21,
// the same size splitFrame demands.
qint64 frameSize(const QByteArray &head)
{
    if (head.size() < FrameFixedSize)
        return -1;
    const quint32 length = qFromBigEndian<quint32>(
        reinterpret_cast<const uchar *>(head.constData() + FrameHeaderSize + 2));
    if (length < quint32(CheckSumSize))
        return -1;
    return qint64(FrameFixedSize) + qint64(length);
}

// The null key makes encryption use the key store's session key.
QByteArray writeSettings(const QJsonObject &json, bool compressPayload, bool encrypt)
{
    return buildWriteFrame(json, compressPayload, encrypt, QByteArray());
}

// Always compresses and enciphers, under the given key or, when it is null, under KeyLength zero
// bytes.
QByteArray buildWriteRequest(const QJsonObject &json, const QByteArray &sessionKey)
{
    return buildWriteFrame(json, true, true, keyOrZero(sessionKey));
}

// The bool family: flags by default, and the key store's session key for deciphering.
bool parseReply(int id, const QByteArray &reply, QByteArray &payload, bool hasFlags)
{
    return checkReplyFrame(id, reply, QByteArray(), payload, hasFlags) == LinkError::None;
}

bool parseJsonObject(int id, const QByteArray &reply, QJsonObject &out, bool hasFlags)
{
    return objectFrom(id, reply, QByteArray(), out, hasFlags) == LinkError::None;
}

bool parseJsonArray(int id, const QByteArray &reply, QJsonArray &out, bool hasFlags)
{
    return arrayFrom(id, reply, QByteArray(), out, hasFlags) == LinkError::None;
}

// The LinkError family always expects the two flag bytes.
LinkError checkFrame(int id, const QByteArray &reply, const QByteArray &sessionKey,
                     QByteArray &payload)
{
    return checkReplyFrame(id, reply, keyOrZero(sessionKey), payload, true);
}

LinkError readJsonObject(int id, const QByteArray &reply, const QByteArray &sessionKey,
                         QJsonObject &out)
{
    return objectFrom(id, reply, keyOrZero(sessionKey), out, true);
}

LinkError readJsonArray(int id, const QByteArray &reply, const QByteArray &sessionKey,
                        QJsonArray &out)
{
    return arrayFrom(id, reply, keyOrZero(sessionKey), out, true);
}

// The key store is touched only after keyBytesOf accepts the reply, so a refused reply leaves key2
// and the session key as they were. Only key fingerprints are logged.
bool parseKeyReply(const QByteArray &reply)
{
    QByteArray printerKey;
    if (keyBytesOf(reply, printerKey) != LinkError::None)
        return false;
    qCDebug(lcDefault).noquote() << "key2 before"
                                 << ProtocolTrace::keyFingerprint(KeyStore::key2());
    KeyStore::storeKey2(printerKey);
    qCDebug(lcDefault).noquote() << "key2 after" << ProtocolTrace::keyFingerprint(KeyStore::key2());
    deriveSessionKey();
    return true;
}

LinkError checkKeyReply(const QByteArray &reply, QByteArray &sessionKey)
{
    sessionKey.clear();
    QByteArray printerKey;
    const LinkError error = keyBytesOf(reply, printerKey);
    if (error != LinkError::None)
        return error;
    // The whole 16-byte store is the printer's key once the length is checked, so the session
    // key follows from key1 and these bytes alone.
    sessionKey = sessionKeyFor(KeyStore::key1(), printerKey);
    // A derived key of any other length counts as a failed derivation and leaves sessionKey empty.
    if (sessionKey.size() != KeyLength) {
        qCWarning(lcDefault) << "session key derivation failed";
        sessionKey.clear();
        return LinkError::Cipher;
    }
    qCDebug(lcDefault).noquote() << "key3" << ProtocolTrace::keyFingerprint(sessionKey);
    return LinkError::None;
}

// The checks go from an exact match to classifying the mismatch: an empty reply is TimeOut, a
// proper prefix of the expected bytes is TooShort, the expected bytes followed by more is Length,
// and anything else is WrongHeader. For a command with no expected reply, any non-empty reply ends
// as Length.
LinkError checkEcho(int id, const QByteArray &reply)
{
    const QByteArray expected = expectedReply(id);
    if (!expected.isEmpty() && reply == expected)
        return LinkError::None;
    if (reply.isEmpty())
        return LinkError::TimeOut;
    if (reply.size() < expected.size() && expected.startsWith(reply))
        return LinkError::TooShort;
    if (reply.size() > expected.size() && reply.startsWith(expected))
        return LinkError::Length;
    return LinkError::WrongHeader;
}

// WriteAckSize is 4: the 3 header bytes and the status at index 3. The size check comes first, so
// a cut or overlong reply is Malformed whatever its status byte.
WriteAck writeAck(const QByteArray &reply)
{
    const QByteArray header = expectedReply(WriteSettings);
    if (reply.size() != WriteAckSize || !reply.startsWith(header)) {
        qCDebug(lcDefault) << "write acknowledgement malformed:" << reply.size() << "bytes";
        return WriteAck::Malformed;
    }
    const char status = reply.at(header.size());
    qCDebug(lcDefault) << "write status:" << static_cast<unsigned char>(status);
    return status == WriteAcceptedStatus ? WriteAck::Accepted : WriteAck::Refused;
}

bool isWriteAcknowledged(const QByteArray &reply)
{
    return writeAck(reply) == WriteAck::Accepted;
}

// Reply flag order: encrypted first, then compressed. Compression runs before encryption, which
// checkReplyFrame undoes in reverse.
QByteArray buildReplyFrame(int id, const QByteArray &plainPayload, const QByteArray &key,
                           bool compressed)
{
    QByteArray payload = plainPayload;
    if (compressed)
        payload = compress(payload);
    // An empty key, null or not, leaves the payload unencrypted and its flag 0.
    const bool encrypted = !key.isEmpty();
    if (encrypted)
        payload = encryptWithKey(payload, key);
    QByteArray frame = expectedReply(id);
    frame.append(char(encrypted ? 1 : 0));
    frame.append(char(compressed ? 1 : 0));
    appendBigEndian32(frame, quint32(payload.size() + CheckSumSize));
    frame.append(payload);
    appendCheckSum(frame);
    return frame;
}

// The length field is written high byte then low byte: a 16-byte key gives 00 10 and a 21-byte
// reply.
QByteArray buildKeyReply(const QByteArray &printerKey)
{
    QByteArray reply = expectedReply(GetEncryptKey);
    reply.append(char((printerKey.size() >> 8) & 0xFF));
    reply.append(char(printerKey.size() & 0xFF));
    reply.append(printerKey);
    return reply;
}

bool parseWriteRequest(const QByteArray &frame, const QByteArray &key, QJsonObject &out)
{
    out = QJsonObject();
    const QByteArray header = request(WriteSettings);
    if (!frame.startsWith(header)) {
        qCWarning(lcDefault) << "header error.";
        return false;
    }
    bool compressed = false;
    bool encrypted = false;
    QByteArray body;
    // A request carries the compressed flag first.
    if (splitFrame(frame, header.size(), true, compressed, encrypted, body) != LinkError::None)
        return false;
    // An empty key is passed on as null, so deciphering falls to the key store's session key.
    if (unpackPayload(body, encrypted, compressed, key.isEmpty() ? QByteArray() : key) !=
        LinkError::None)
        return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // Unlike objectFrom, an empty object is accepted here.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(lcDefault) << "parse JSON error";
        return false;
    }
    out = doc.object();
    return true;
}

} // namespace PrinterAPI
