#include "settingsfile.h"

#include "logcategory.h"
#include "payloadcodec.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace SettingsFile {

namespace {

// The byte-array encoding has not changed since Qt 4; pin the version so files stay the same
// whichever Qt builds the program.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_5_0;

// A settings file holds a few kilobytes; anything beyond this is not one of ours.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QByteArray encode(const QJsonObject &values)
{
    const QByteArray json = QJsonDocument(values).toJson(QJsonDocument::Compact);
    const QByteArray data = PrinterAPI::encryptFile(PrinterAPI::compress(json));
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << data;
    return file;
}

bool decode(const QByteArray &fileBytes, QJsonObject &values, QString *error)
{
    values = QJsonObject();
    if (fileBytes.isEmpty()) {
        setError(error, QStringLiteral("the file is empty"));
        return false;
    }
    QDataStream in(fileBytes);
    in.setVersion(StreamVersion);
    QByteArray last;
    int arrays = 0;
    // Each byte array takes at least its 4-byte length, so the loop ends within size / 4 rounds.
    while (!in.atEnd()) {
        QByteArray chunk;
        in >> chunk;
        if (in.status() != QDataStream::Ok) {
            setError(error, QStringLiteral("the file is truncated or not a settings file"));
            return false;
        }
        last = chunk;
        ++arrays;
    }
    if (arrays == 0 || last.isEmpty()) {
        setError(error, QStringLiteral("the file holds no settings data"));
        return false;
    }
    bool ok = false;
    const QByteArray compressed = PrinterAPI::decryptFile(last, &ok);
    if (!ok) {
        setError(error, QStringLiteral("the settings data cannot be deciphered"));
        return false;
    }
    const QByteArray json = PrinterAPI::decompress(compressed, &ok);
    if (!ok) {
        setError(error, QStringLiteral("the settings data cannot be decompressed"));
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        setError(error, QStringLiteral("the settings data is not a JSON object"));
        return false;
    }
    if (doc.object().isEmpty()) {
        setError(error, QStringLiteral("the file holds no settings"));
        return false;
    }
    values = doc.object();
    return true;
}

bool write(const QString &path, const QJsonObject &values, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    const QByteArray bytes = encode(values);
    if (file.write(bytes) != bytes.size()) {
        setError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool read(const QString &path, QJsonObject &values, QString *error)
{
    values = QJsonObject();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return false;
    }
    if (file.size() > MaxFileSize) {
        setError(error, QStringLiteral("the file is too large to be a settings file"));
        return false;
    }
    return decode(file.readAll(), values, error);
}

} // namespace SettingsFile
