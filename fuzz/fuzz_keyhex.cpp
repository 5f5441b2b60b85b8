// The [Security] keys of config.ini are outside input: key1 and the file key written as 32
// hexadecimal digits. Anything else must be refused; what is accepted is exactly 16 bytes and
// reads back the same.

#include "keystore.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), int(size));
    for (const QString &text : {QString::fromUtf8(raw), QString::fromLatin1(raw)}) {
        const QByteArray key = KeyStore::keyFromHex(text);
        if (key.isEmpty())
            continue;
        if (key.size() != KeyStore::KeySize)
            std::abort();
        if (KeyStore::keyFromHex(QString::fromLatin1(key.toHex())) != key)
            std::abort();
    }
    return 0;
}
