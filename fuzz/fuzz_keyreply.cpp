// The key reply sets the session key: a malformed one must be refused and never copy past the
// 16-byte key store.

#include "keystore.h"
#include "printerapi.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KeyStore::resetSession();
    const QByteArray reply(reinterpret_cast<const char *>(data), int(size));
    const bool accepted = PrinterAPI::parseKeyReply(reply);
    if (KeyStore::key2().size() != KeyStore::KeySize ||
        KeyStore::sessionKey().size() != KeyStore::KeySize)
        std::abort();
    // A refused reply leaves the keys as they were.
    if (!accepted && KeyStore::key2() != KeyStore::defaultKey2())
        std::abort();
    return 0;
}
