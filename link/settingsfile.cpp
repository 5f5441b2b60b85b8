#include "settingsfile.h"

#include "boundedfile.h"
#include "filekind.h"
#include "logcategory.h"
#include "payloadcodec.h"

#include <QBuffer>
#include <QDataStream>
#include <QJsonDocument>
#include <QSaveFile>

namespace SettingsFile {

namespace {

// The byte-array encoding has not changed since Qt 4; pin the version so files stay the same
// whichever Qt builds the program.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_5_0;

// Settings files hold passwords and passphrases, and so may their readable copies.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Whether a written file may take the place of what is at path: nothing yet, or a regular file.
// A device, a pipe, a socket or a folder is never replaced: QSaveFile would rename its new file
// over it, and run as root an export to /dev/null would leave a regular file in its place.
// A symbolic link to a regular file is followed, as a reader follows it: the file it names is
// replaced and the link stays (QSaveFile resolves the link itself). A link to nothing is refused,
// since the file would be made wherever the link points, a place the operator never named; a
// loop of links is refused as one.
bool mayReplace(const QString &path, QString *error)
{
    QString reason;
    const FileKind::Kind kind = FileKind::of(path, &reason);
    if (kind == FileKind::Kind::Missing || kind == FileKind::Kind::Regular)
        return true;
    setError(error, FileKind::describe(kind, reason));
    return false;
}

bool saveOwnerOnly(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!mayReplace(path, error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    // QSaveFile writes into a new file and renames it over the target at commit(); the mode set
    // here is the one the finished file has, whatever the umask or an earlier file's mode.
    if (!file.setPermissions(OwnerOnly)) {
        setError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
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

// A readable copy of settings (or any JSON text) is not a settings file: it is named as what it
// is rather than called damaged. A settings file never parses as JSON: its first byte would make
// a length far beyond its size.
QString jsonFileReason(const QByteArray &fileBytes)
{
    if (!fileBytes.trimmed().startsWith('{'))
        return QString();
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(fileBytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return QString();
    // The format name of the readable copy (readableexport.h of the template model).
    if (doc.object().value(QStringLiteral("format")).toString() ==
        QLatin1String("rureruvud-readable-settings"))
        return QStringLiteral("the file is a readable copy of settings (.json), which is never "
                              "imported: use the settings file (.cfg)");
    return QStringLiteral("the file holds plain JSON text, not a settings file (.cfg)");
}

} // namespace

QByteArray encode(const QJsonObject &values, QString *error)
{
    const QByteArray json = QJsonDocument(values).toJson(QJsonDocument::Compact);
    if (json.size() > MaxJsonSize) {
        setError(error, QStringLiteral("the settings take %1 bytes as JSON, more than the %2 "
                                       "bytes a settings file can hold")
                            .arg(json.size())
                            .arg(MaxJsonSize));
        return {};
    }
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
    const QString jsonReason = jsonFileReason(fileBytes);
    if (!jsonReason.isEmpty()) {
        setError(error, jsonReason);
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
    bool tooLarge = false;
    const QByteArray json = PrinterAPI::decompress(compressed, &ok, &tooLarge);
    if (!ok) {
        setError(error, tooLarge ? QStringLiteral("the settings data decompresses to more than "
                                                  "the %1 bytes a settings file can hold")
                                       .arg(MaxJsonSize)
                                 : QStringLiteral("the settings data cannot be decompressed"));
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
    // Refused before the file is touched: an earlier file stays as it was.
    const QByteArray bytes = encode(values, error);
    if (bytes.isEmpty())
        return false;
    return saveOwnerOnly(path, bytes, error);
}

bool writeReadable(const QString &path, const QByteArray &text, QString *error)
{
    return saveOwnerOnly(path, text, error);
}

bool read(const QString &path, QJsonObject &values, QString *error)
{
    values = QJsonObject();
    QByteArray bytes;
    if (!BoundedFile::read(path, MaxFileSize, QStringLiteral("a settings file"), bytes, error))
        return false;
    return decode(bytes, values, error);
}

} // namespace SettingsFile
