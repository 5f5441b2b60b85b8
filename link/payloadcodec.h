#pragma once

#include <QByteArray>

// The payload transforms of the printer link and of settings files: LZO1X-1 compression and
// SM4-ECB encryption with a 4-byte big-endian length prefix and zero padding. Sending or saving
// compresses first, then encrypts; receiving or loading decrypts first, then decompresses.
// Every call uses its own buffers, so the worker thread and the GUI thread can both use them.
namespace PrinterAPI {

constexpr int Sm4BlockSize = 16;
constexpr int LengthPrefixSize = 4;
// A decompressed payload never exceeds this many bytes; a larger one is refused.
constexpr int MaxDecompressedSize = 131072;

// LZO1X-1; empty on failure.
QByteArray compress(const QByteArray &data);
// Bounded, safe LZO1X decompression. Empty on failure; *ok tells an empty result from a failure,
// and *tooLarge (when given) a stream that would decompress to more than MaxDecompressedSize from
// a damaged one.
QByteArray decompress(const QByteArray &data, bool *ok = nullptr, bool *tooLarge = nullptr);

// Session-key cipher for printer payloads.
QByteArray encryptPayload(const QByteArray &plain);
QByteArray decryptPayload(const QByteArray &cipher, bool *ok = nullptr);

// File-key cipher for settings files.
QByteArray encryptFile(const QByteArray &plain);
QByteArray decryptFile(const QByteArray &cipher, bool *ok = nullptr);

// Session key = SM4-encrypt(key1, key2) as one block; stores it in the key store.
void deriveSessionKey();

// The building blocks, with the key passed in (the simulated printer keeps its own keys).
// sm4Ecb: every 16-byte block on its own, no padding; empty when the key is not 16 bytes or the
// data is not whole blocks.
QByteArray sm4Ecb(const QByteArray &key, const QByteArray &data, bool encrypt);
QByteArray encryptWithKey(const QByteArray &plain, const QByteArray &key);
// Fails (empty, *ok false) on data that is not whole blocks or a length prefix past the data.
QByteArray decryptWithKey(const QByteArray &cipher, const QByteArray &key, bool *ok = nullptr);
QByteArray sessionKeyFor(const QByteArray &key1, const QByteArray &key2);

} // namespace PrinterAPI
