#include "journalcontent.h"

#include <QJsonDocument>
#include <QtEndian>

#include <openssl/evp.h>

namespace JournalContent {

namespace {

// Values repeat their keys: the fastest zlib level already takes most of that, and a write of
// thousands of values must not wait on the compressor.
constexpr int CompressionLevel = 1;

// qCompress() puts the uncompressed size in front, as a 32-bit big-endian number.
constexpr int SizePrefix = 4;

// The first and last characters that are not JSON white space.
bool enclosedIn(const QByteArray &utf8, char open, char close)
{
    if (utf8.size() > MaxSize)
        return false;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    qsizetype first = 0;
    qsizetype last = utf8.size() - 1;
    while (first <= last && space(utf8.at(first)))
        ++first;
    while (last >= first && space(utf8.at(last)))
        --last;
    return first < last && utf8.at(first) == open && utf8.at(last) == close;
}

} // namespace

bool looksLikeValues(const QByteArray &utf8)
{
    return enclosedIn(utf8, '[', ']');
}

bool looksLikeTemplate(const QByteArray &utf8)
{
    return enclosedIn(utf8, '{', '}');
}

bool compactTemplate(const QByteArray &utf8, QByteArray *out)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    *out = doc.toJson(QJsonDocument::Compact);
    return true;
}

QString sha256(const QByteArray &bytes)
{
    // OpenSSL's digest: a template of several hundred kilobytes is hashed on every write, and
    // Qt's own implementation takes milliseconds for it.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &length, EVP_sha256(),
                   nullptr) != 1)
        return QString();
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

QByteArray pack(const QByteArray &bytes)
{
    return qCompress(bytes, CompressionLevel);
}

bool unpack(const QByteArray &blob, QByteArray *out)
{
    out->clear();
    if (blob.size() < SizePrefix)
        return false;
    // qUncompress() sets aside what the prefix claims before it looks at the data: a damaged
    // prefix must not ask for gigabytes.
    const quint32 claimed = qFromBigEndian<quint32>(blob.constData());
    if (claimed > quint32(MaxSize))
        return false;
    if (claimed == 0)
        return blob.size() == SizePrefix;
    *out = qUncompress(blob);
    // A blob whose data does not inflate to the size it claims is damaged all the same.
    if (out->size() != int(claimed)) {
        out->clear();
        return false;
    }
    return true;
}

} // namespace JournalContent
