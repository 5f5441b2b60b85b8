// Reply frames from the printer are outside input: every id's frame check, the JSON decoding
// and the printer-side request reader must refuse anything malformed without reading out of
// bounds.

#include "keystore.h"
#include "printerapi.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the command id and whether flags are present, the rest is the reply.
    const int selector = data[0];
    const QByteArray reply(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const int ids[] = {ReadDeviceInfo, ReadMenuTemplate, ReadCurrentSettings, WriteSettings};
    const int id = ids[selector % 4];
    const bool hasFlags = (selector & 0x10) == 0;

    QByteArray payload;
    PrinterAPI::parseReply(id, reply, payload, hasFlags);
    QJsonObject object;
    PrinterAPI::parseJsonObject(id, reply, object, hasFlags);
    QJsonArray array;
    PrinterAPI::parseJsonArray(id, reply, array, hasFlags);
    PrinterAPI::frameSize(reply);
    PrinterAPI::writeAck(reply);
    PrinterAPI::matchesReply(EnterConfigMode, reply);
    PrinterAPI::parseWriteRequest(reply, KeyStore::sessionKey(), object);
    return 0;
}
