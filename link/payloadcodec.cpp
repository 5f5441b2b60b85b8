/*
 * Implements the link's payload transforms on top of LZO and OpenSSL. compress and decompress wrap
 * LZO1X-1 with a one-time library initialisation and a fixed output bound. sm4Ecb is the one place
 * the cipher is called, and encryptWithKey and decryptWithKey add the length prefix and zero
 * padding around it. The payload and file variants differ only in which KeyStore key they read.
 * deriveSessionKey encrypts key2 under key1 and stores the result as the session key.
 */
#include "payloadcodec.h"

#include "keystore.h"
#include "logcategory.h"
#include "protocoltrace.h"

#include <QtEndian>

#include <lzo/lzo1x.h>
#include <openssl/evp.h>

#include <memory>

namespace PrinterAPI {

namespace {

bool lzoReady()
{
    // lzo_init runs once and its result is kept. If it fails, every compress and decompress call
    // fails.
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

// Lets every early return in sm4Ecb free the cipher context.
struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

void logKey(const char *label, const QByteArray &key)
{
    qCDebug(lcDefault).noquote() << label << ProtocolTrace::keyFingerprint(key);
}

} // namespace

QByteArray compress(const QByteArray &data)
{
    if (!lzoReady()) {
        qCWarning(lcDefault, "internal error - compression failed: %d", LZO_E_ERROR);
        return {};
    }
    // The work memory is sized by the library's own macro: on 64-bit systems LZO1X-1 needs
    // 128 KiB, more than a fixed 64 KiB area would hold.
    // Uninitialised on purpose: the compressor does not need zeroed work memory.
    const std::unique_ptr<unsigned char[]> work(new unsigned char[LZO1X_1_MEM_COMPRESS]);
    const lzo_uint inLen = static_cast<lzo_uint>(data.size());
    // LZO's worst case for input that does not compress: 1600 bytes need at most 1600 + 100 + 67 =
    // 1767.
    QByteArray out(int(inLen + inLen / 16 + 67), Qt::Uninitialized);
    lzo_uint outLen = 0;
    const int rc =
        lzo1x_1_compress(reinterpret_cast<const unsigned char *>(data.constData()), inLen,
                         reinterpret_cast<unsigned char *>(out.data()), &outLen, work.get());
    if (rc != LZO_E_OK) {
        qCWarning(lcDefault, "internal error - compression failed: %d", rc);
        return {};
    }
    out.resize(int(outLen));
    qCDebug(lcDefault) << "compression succeed." << data.size() << "->" << out.size();
    return out;
}

QByteArray decompress(const QByteArray &data, bool *ok, bool *tooLarge)
{
    if (ok)
        *ok = false;
    if (tooLarge)
        *tooLarge = false;
    // An empty stream counts as a failure, so *ok stays false.
    if (!lzoReady() || data.isEmpty()) {
        qCWarning(lcDefault) << "Decompression error.";
        return {};
    }
    QByteArray out(MaxDecompressedSize, Qt::Uninitialized);
    // On input this is the buffer's capacity; on success the call sets it to the bytes written.
    lzo_uint outLen = static_cast<lzo_uint>(out.size());
    // The safe decompressor checks both the input and the output bounds, so a damaged or
    // oversized stream ends in an error code instead of a buffer overrun.
    const int rc =
        lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(data.constData()),
                              static_cast<lzo_uint>(data.size()),
                              reinterpret_cast<unsigned char *>(out.data()), &outLen, nullptr);
    if (rc != LZO_E_OK) {
        // An intact stream that needs more room than the bound stops with an output overrun.
        const bool overrun = rc == LZO_E_OUTPUT_OVERRUN;
        qCWarning(lcDefault) << "Decompression error." << rc
                             << (overrun ? "(more than the bound)" : "");
        if (tooLarge)
            *tooLarge = overrun;
        return {};
    }
    out.resize(int(outLen));
    qCDebug(lcDefault) << "Decompression succeed." << data.size() << "->" << out.size();
    if (ok)
        *ok = true;
    return out;
}

QByteArray sm4Ecb(const QByteArray &key, const QByteArray &data, bool encrypt)
{
    // Empty data passes the block test, since 0 % 16 is 0, so it is refused separately.
    if (key.size() != KeyStore::KeySize || data.size() % Sm4BlockSize != 0)
        return {};
    if (data.isEmpty())
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return {};
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_sm4_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        return {};
    // Padding is ours (length prefix and zero bytes), never the library's.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray out(data.size(), Qt::Uninitialized);
    int outLen = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &outLen,
                         reinterpret_cast<const unsigned char *>(data.constData()),
                         data.size()) != 1)
        return {};
    int finalLen = 0;
    // With padding off and whole blocks, this writes nothing more. The output therefore has the
    // input's length, which decryptWithKey checks.
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + outLen,
                           &finalLen) != 1)
        return {};
    out.resize(outLen + finalLen);
    return out;
}

QByteArray encryptWithKey(const QByteArray &plain, const QByteArray &key)
{
    const int n = plain.size();
    // Rounds the length plus its 4-byte prefix up to whole blocks: 12 bytes give 16, 13 bytes give
    // 32, and 0 bytes give 16.
    const int total = (n + LengthPrefixSize + Sm4BlockSize - 1) / Sm4BlockSize * Sm4BlockSize;
    QByteArray buffer(total, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(n), reinterpret_cast<uchar *>(buffer.data()));
    std::copy(plain.cbegin(), plain.cend(), buffer.begin() + LengthPrefixSize);
    std::fill(buffer.begin() + LengthPrefixSize + n, buffer.end(), '\0');
    return sm4Ecb(key, buffer, true);
}

QByteArray decryptWithKey(const QByteArray &cipher, const QByteArray &key, bool *ok)
{
    if (ok)
        *ok = false;
    if (cipher.isEmpty() || cipher.size() % Sm4BlockSize != 0) {
        qCWarning(lcDefault) << "cipher text is not whole 16-byte blocks:" << cipher.size();
        return {};
    }
    const QByteArray plain = sm4Ecb(key, cipher, false);
    // sm4Ecb returns empty on any failure, so a size mismatch catches it.
    if (plain.size() != cipher.size())
        return {};
    const quint32 n = qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(plain.constData()));
    // A wrong key or damaged data gives a random length; never read past the decrypted bytes.
    if (n > quint32(plain.size() - LengthPrefixSize)) {
        qCWarning(lcDefault) << "decrypted length prefix" << n << "exceeds the data"
                             << plain.size() - LengthPrefixSize;
        return {};
    }
    if (ok)
        *ok = true;
    // With 32 decrypted bytes and a prefix of 13, the result is bytes 4 to 16, and the zero
    // padding is dropped.
    return plain.mid(LengthPrefixSize, int(n));
}

QByteArray encryptPayload(const QByteArray &plain)
{
    // The key is read once, so a session key renewed between calls cannot mix two keys in one
    // payload.
    const QByteArray key = KeyStore::sessionKey();
    logKey("Encryptfunction key1: ", KeyStore::key1());
    logKey("Encryptfunction key2: ", KeyStore::key2());
    logKey("Encryptfunction key3: ", key);
    const QByteArray out = encryptWithKey(plain, key);
    qCDebug(lcDefault) << "ArrData: " << plain.size() + LengthPrefixSize << "bytes";
    qCDebug(lcDefault) << "outArrData: " << out.size() << "bytes";
    return out;
}

QByteArray decryptPayload(const QByteArray &cipher, bool *ok)
{
    const QByteArray key = KeyStore::sessionKey();
    logKey("key3 : ", key);
    return decryptWithKey(cipher, key, ok);
}

QByteArray encryptFile(const QByteArray &plain)
{
    const QByteArray key = KeyStore::fileKey();
    logKey("Encryptfunction dump_key3: ", key);
    const QByteArray out = encryptWithKey(plain, key);
    qCDebug(lcDefault) << "ArrData: " << plain.size() + LengthPrefixSize << "bytes";
    qCDebug(lcDefault) << "outArrData: " << out.size() << "bytes";
    return out;
}

QByteArray decryptFile(const QByteArray &cipher, bool *ok)
{
    const QByteArray key = KeyStore::fileKey();
    logKey("dump_key3 : ", key);
    bool decoded = false;
    // A local flag lets the sizes be logged before *ok is set.
    const QByteArray out = decryptWithKey(cipher, key, &decoded);
    qCDebug(lcDefault) << "decryptionFunc: " << cipher.size() << "bytes"
                       << "outPayload: " << out.size() << "bytes";
    if (ok)
        *ok = decoded;
    return out;
}

QByteArray sessionKeyFor(const QByteArray &key1, const QByteArray &key2)
{
    // Yields one 16-byte block while key2 holds 16 bytes, as KeyStore keeps it. Otherwise the
    // result is empty.
    return sm4Ecb(key1, key2, true);
}

void deriveSessionKey()
{
    // The session key is zeroed first, so a failed derivation leaves zeros rather than the
    // previous session key.
    KeyStore::setSessionKey(QByteArray(KeyStore::KeySize, '\0'));
    const QByteArray session = sessionKeyFor(KeyStore::key1(), KeyStore::key2());
    if (session.size() != KeyStore::KeySize) {
        qCWarning(lcDefault) << "session key derivation failed";
        return;
    }
    KeyStore::setSessionKey(session);
    logKey("key3", session);
}

} // namespace PrinterAPI
