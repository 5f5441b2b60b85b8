#pragma once

#include <QByteArray>
#include <QString>

// The SM4 keys of the link. key1 (the key-encryption key of the key exchange) and the file key
// ship with built-in values; the application may replace both from its settings. key2 holds the
// printer's key bytes of the last key exchange and the session key is derived from it. All
// accessors are thread-safe: the worker thread renews the session key while the GUI thread may
// use the file key.
class KeyStore
{
public:
    static constexpr int KeySize = 16;

    static QByteArray defaultKey1();
    static QByteArray defaultKey2();
    static QByteArray defaultFileKey();

    static QByteArray key1();
    static QByteArray key2();
    static QByteArray sessionKey();
    static QByteArray fileKey();

    // Both return false and keep the current key unless given exactly 16 bytes.
    static bool setKey1(const QByteArray &key);
    static bool setFileKey(const QByteArray &key);

    // Copies the printer's key bytes over the start of the key2 store (at most 16 bytes).
    static void storeKey2(const QByteArray &printerKey);
    static void setSessionKey(const QByteArray &key);

    // Back to the state at process start: key2 initial, session key all zero. Keys set with
    // setKey1/setFileKey are kept.
    static void resetSession();

    // Parses a key written as 32 hexadecimal digits (spaces allowed); empty on any error.
    static QByteArray keyFromHex(const QString &text);
};
