/*
 * Holds the link's keys in one process-wide struct that is built on first use and guarded by one
 * mutex. Each getter returns a copy under the lock and each setter changes a field under it. key1
 * and the file key accept only 16-byte replacements, key2 is overwritten from its start by printer
 * bytes, and resetSession restores key2 and zeroes the session key.
 */
#include "keystore.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct Keys
{
    QByteArray key1 = KeyStore::defaultKey1();
    QByteArray key2 = KeyStore::defaultKey2();
    QByteArray session = QByteArray(KeyStore::KeySize, '\0');
    QByteArray file = KeyStore::defaultFileKey();
};

// A function-local static exists before its first use, whatever order static initialisation takes.
QMutex &keyMutex()
{
    static QMutex mutex;
    return mutex;
}

// Callers must hold keyMutex() while reading or writing these fields.
Keys &keys()
{
    static Keys k;
    return k;
}

} // namespace

QByteArray KeyStore::defaultKey1()
{
    return QByteArray::fromHex("3C71A904E25B8D16F027C46E931A58BD");
}

QByteArray KeyStore::defaultKey2()
{
    return QByteArrayLiteral("QTR8bwLnHpVeUx3F");
}

QByteArray KeyStore::defaultFileKey()
{
    return QByteArrayLiteral("HpVeUx3F") + QByteArray::fromHex("5AC319E7420D96B8");
}

QByteArray KeyStore::key1()
{
    QMutexLocker lock(&keyMutex());
    return keys().key1;
}

QByteArray KeyStore::key2()
{
    QMutexLocker lock(&keyMutex());
    return keys().key2;
}

QByteArray KeyStore::sessionKey()
{
    QMutexLocker lock(&keyMutex());
    return keys().session;
}

QByteArray KeyStore::fileKey()
{
    QMutexLocker lock(&keyMutex());
    return keys().file;
}

bool KeyStore::setKey1(const QByteArray &key)
{
    // The size is checked before locking, so a refused key leaves the store untouched.
    if (key.size() != KeySize)
        return false;
    QMutexLocker lock(&keyMutex());
    keys().key1 = key;
    return true;
}

bool KeyStore::setFileKey(const QByteArray &key)
{
    if (key.size() != KeySize)
        return false;
    QMutexLocker lock(&keyMutex());
    keys().file = key;
    return true;
}

void KeyStore::storeKey2(const QByteArray &printerKey)
{
    QMutexLocker lock(&keyMutex());
    // A short printer key replaces only its own length: 10 bytes overwrite bytes 0 to 9 and keep
    // bytes 10 to 15, so key2 stays 16 bytes.
    const int n = qMin<int>(printerKey.size(), KeySize);
    keys().key2.replace(0, n, printerKey.left(n));
}

void KeyStore::setSessionKey(const QByteArray &key)
{
    QMutexLocker lock(&keyMutex());
    // Always exactly 16 bytes: a 20-byte key keeps its first 16, a 5-byte key gets 11 zero bytes.
    keys().session = key.left(KeySize).leftJustified(KeySize, '\0');
}

void KeyStore::resetSession()
{
    QMutexLocker lock(&keyMutex());
    keys().key2 = defaultKey2();
    keys().session = QByteArray(KeySize, '\0');
}

QByteArray KeyStore::keyFromHex(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    if (digits.size() != 2 * KeySize)
        return {};
    // Needed because QByteArray::fromHex skips invalid characters instead of failing.
    for (const QChar c : digits) {
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(c))
            return {};
    }
    return QByteArray::fromHex(digits.toLatin1());
}
