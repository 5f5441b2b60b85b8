#pragma once

#include "linkerror.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

// Command ids of the printer protocol. There is no id 12.
enum PrinterCommand {
    EnterConfigMode = 0,
    ExitConfigMode = 1,
    GetEncryptKey = 2,
    ReadDeviceInfo = 3,
    ReadMenuTemplate = 4,
    ReadCurrentSettings = 5,
    WriteSettings = 6,
    Disconnect = 7,
    ResetSettings = 8,
    EnterFirmwareUpdate = 9,
    EnterWifiUpdate = 10,
    EnterEthernetUpdate = 11,
    PrintTestPage = 13,
    LabelPosition = 14,
};

// The protocol layer: the command table, the data frame and the key reply. No I/O here; the
// dispatcher writes the requests and hands the replies back for checking. Every function
// reports failure by its result and a warning in the log.
namespace PrinterAPI {

// Data frame: header (3 bytes), two flag bytes, 32-bit big-endian L = payload length + 2,
// payload, 16-bit big-endian byte-sum check sum.
constexpr int FrameHeaderSize = 3;
constexpr int FrameFixedSize = 9; // header, flags, length: enough to know the frame's size
constexpr int CheckSumSize = 2;
constexpr int KeyReplyFixedSize = 5; // header and the 16-bit key length
constexpr int KeyLength = 16;

QByteArray request(int id);
QByteArray expectedReply(int id);
bool matchesReply(int id, const QByteArray &reply);

// The complete WriteSettings request (compressed flag first, then encrypted flag).
QByteArray writeSettings(const QJsonObject &json, bool compress, bool encrypt);

bool parseReply(int id, const QByteArray &reply, QByteArray &payload, bool hasFlags = true);
bool parseJsonObject(int id, const QByteArray &reply, QJsonObject &out, bool hasFlags = true);
bool parseJsonArray(int id, const QByteArray &reply, QJsonArray &out, bool hasFlags = true);
// Checks the key reply, stores the printer's key in key2 and derives the session key.
bool parseKeyReply(const QByteArray &reply);

// The same checks, each naming why a reply was refused, with the session key passed as a value
// instead of taken from the key store: the dispatcher keeps the key of its last key exchange
// and hands it to every frame it reads or writes. A null key is the all-zero key of a link that
// has exchanged no key yet.
LinkError checkFrame(int id, const QByteArray &reply, const QByteArray &sessionKey,
                     QByteArray &payload);
LinkError readJsonObject(int id, const QByteArray &reply, const QByteArray &sessionKey,
                         QJsonObject &out);
LinkError readJsonArray(int id, const QByteArray &reply, const QByteArray &sessionKey,
                        QJsonArray &out);
// Checks the key reply and gives the session key it leads to (from key1 and the printer's key
// bytes); stores nothing.
LinkError checkKeyReply(const QByteArray &reply, QByteArray &sessionKey);
// The whole reply must be the command's expected reply (the mode commands' echo).
LinkError checkEcho(int id, const QByteArray &reply);
// The complete WriteSettings request, compressed and enciphered under the given session key.
QByteArray buildWriteRequest(const QJsonObject &json, const QByteArray &sessionKey);

// The printer's answer to WriteSettings: its header 1D 06 01 and one status byte, 01 when it
// took the values. A reply cut after the header, or one with bytes after the status, proves
// nothing about the write, whatever its last byte is.
enum class WriteAck {
    Accepted,  // exactly the header and the status 01
    Refused,   // exactly the header and any other status
    Malformed, // anything else: empty, cut, longer, another header
};
constexpr int WriteAckSize = FrameHeaderSize + 1; // header and status
constexpr char WriteAcceptedStatus = 0x01;
WriteAck writeAck(const QByteArray &reply);
// True only for an accepted write.
bool isWriteAcknowledged(const QByteArray &reply);

// Small pure helpers, shared with the simulated printer and the tests.
quint16 checkSum(const QByteArray &bytes);
quint16 checkSum(const char *bytes, int length);
// Total size of the frame whose first 9 bytes are given (9 + L), or -1 when fewer than 9
// bytes are given. A length field below 2 gives -1 too.
qint64 frameSize(const QByteArray &head);
// A reply frame as a printer sends it: header of the id, encrypted flag, compressed flag.
// An empty key sends the payload unencrypted.
QByteArray buildReplyFrame(int id, const QByteArray &plainPayload, const QByteArray &key,
                           bool compressed);
// The key reply: header, 16-bit big-endian length, the key bytes.
QByteArray buildKeyReply(const QByteArray &printerKey);
// Reads a WriteSettings request as the printer does (request flag order: compressed first).
bool parseWriteRequest(const QByteArray &frame, const QByteArray &key, QJsonObject &out);

} // namespace PrinterAPI
