#include "journalcontent.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace JournalContent {

namespace {

// Values repeat their keys and captions: the fastest zlib level already takes most of that, and
// a write of thousands of values must not wait on the compressor.
constexpr int CompressionLevel = 1;

// qCompress() puts the uncompressed size in front, as a 32-bit big-endian number.
constexpr int SizePrefix = 4;

bool parsed(const QString &text, QJsonDocument *doc)
{
    if (text.size() > MaxSize)
        return false;
    QJsonParseError error{};
    *doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

} // namespace

bool canonicalValues(const QString &reply, QByteArray *out)
{
    QJsonDocument doc;
    if (!parsed(reply, &doc) || !doc.isArray())
        return false;
    const QJsonArray entries = doc.array();
    std::vector<QJsonValue> sorted(entries.begin(), entries.end());
    // Stable: a printer that repeats a key keeps its entries in the order it sent them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonValue &a, const QJsonValue &b) {
        return a.toObject().value(QLatin1String("key")).toString() <
               b.toObject().value(QLatin1String("key")).toString();
    });
    QJsonArray canonical;
    for (const QJsonValue &entry : sorted)
        canonical.append(entry);
    *out = QJsonDocument(canonical).toJson(QJsonDocument::Compact);
    return out->size() <= MaxSize;
}

bool canonicalTemplate(const QString &text, QByteArray *out)
{
    QJsonDocument doc;
    if (!parsed(text, &doc) || !doc.isObject())
        return false;
    *out = doc.toJson(QJsonDocument::Compact);
    return out->size() <= MaxSize;
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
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
