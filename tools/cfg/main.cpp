// rureruvud-cfg: reads and writes Rureruvud settings files (.cfg) from the command line.
//   rureruvud-cfg decode FILE.cfg          prints the values object as indented JSON, with
//                                          passwords and passphrases masked (--show-secrets)
//   rureruvud-cfg encode FILE.json OUT.cfg writes a settings file from a JSON values object

#include "boundedfile.h"
#include "logcategory.h"
#include "protocoltrace.h"
#include "rureruvudversion.h"
#include "settingsfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdio>

namespace {

// The JSON given to encode may be indented by hand, so it may be larger than the compact JSON a
// settings file holds (SettingsFile::MaxJsonSize, checked after parsing); it is still read whole,
// so it has the same cap as a settings file.
constexpr qint64 MaxJsonFileSize = SettingsFile::MaxFileSize;

int fail(const QString &message)
{
    QTextStream(stderr) << "rureruvud-cfg: " << message << '\n';
    return 1;
}

QString commandsHelp()
{
    return QStringLiteral(
               "\nCommands:\n"
               "  decode FILE.cfg\n"
               "      Print the settings held by FILE.cfg as indented JSON. Passwords and\n"
               "      passphrases read *** unless --show-secrets is given.\n"
               "  encode FILE.json OUT.cfg\n"
               "      Write OUT.cfg from a JSON object of settings keys and text values.\n"
               "      OUT.cfg is made readable by its owner only: it may hold passwords.\n"
               "Files read are regular files of at most %1. A settings file holds text values\n"
               "only, at most %2 bytes of them as compact JSON: encode refuses anything else\n"
               "and decode refuses a file that holds it. OUT.cfg is written only in place of\n"
               "a regular file (or of the file a symbolic link names), never of a device, a\n"
               "pipe, a socket or a folder.\n"
               "Exit status: 0 on success, 1 on any error (message on stderr), 2 on bad usage.\n")
        .arg(BoundedFile::sizeText(SettingsFile::MaxFileSize))
        .arg(SettingsFile::MaxJsonSize);
}

// A settings file holds text values only, as the printer reports and expects them: encode
// writes nothing else and decode passes nothing else on, so that what one refuses the other
// refuses too. The key of the first other value, or a null text.
QString firstValueNotText(const QJsonObject &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!it.value().isString())
            return it.key();
    }
    return QString();
}

QString notTextReason(const QString &path, const QString &key)
{
    return QStringLiteral("%1: the value of \"%2\" is not a JSON string").arg(path, key);
}

void print(FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

int decode(const QString &path, bool showSecrets)
{
    QJsonObject values;
    QString error;
    if (!SettingsFile::read(path, values, &error))
        return fail(QStringLiteral("%1: %2").arg(path, error));
    const QString notText = firstValueNotText(values);
    if (!notText.isNull())
        return fail(notTextReason(path, notText));
    // A terminal's scroll-back and a script's log are no place for a Wi-Fi passphrase: the same
    // keys as the protocol trace and rureruvud-cli values are masked unless asked for.
    if (!showSecrets)
        values = ProtocolTrace::masked(values);
    QTextStream(stdout) << QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Indented));
    return 0;
}

int encode(const QString &jsonPath, const QString &outPath)
{
    QByteArray text;
    QString error;
    if (!BoundedFile::read(jsonPath, MaxJsonFileSize, QStringLiteral("a JSON file of settings"),
                           text, &error))
        return fail(QStringLiteral("%1: %2").arg(jsonPath, error));
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(
            QStringLiteral("%1: not valid JSON: %2").arg(jsonPath, parseError.errorString()));
    if (!doc.isObject() || doc.object().isEmpty())
        return fail(
            QStringLiteral("%1: expected a non-empty JSON object of settings").arg(jsonPath));
    const QJsonObject values = doc.object();
    const QString notText = firstValueNotText(values);
    if (!notText.isNull())
        return fail(notTextReason(jsonPath, notText));
    if (!SettingsFile::write(outPath, values, &error))
        return fail(QStringLiteral("%1: not written: %2").arg(outPath, error));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rureruvud-cfg"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Rureruvud::Version));
    // Traces of the codec are for the protocol log, not for this tool's output.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.warning=false"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reads and writes Rureruvud settings files (.cfg)."));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("decode or encode."),
                                 QStringLiteral("COMMAND FILE..."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption showSecrets(
        QStringLiteral("show-secrets"),
        QStringLiteral("decode: print passwords and passphrases as they are."));
    parser.addOption(showSecrets);
    if (!parser.parse(app.arguments())) {
        print(stderr, QStringLiteral("rureruvud-cfg: %1\n").arg(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help)) {
        print(stdout, parser.helpText() + commandsHelp());
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout,
              QStringLiteral("rureruvud-cfg %1\n").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    if (!args.isEmpty() && args.first() == QLatin1String("decode") && args.size() == 2)
        return decode(args.at(1), parser.isSet(showSecrets));
    if (!args.isEmpty() && args.first() == QLatin1String("encode") && args.size() == 3 &&
        !parser.isSet(showSecrets))
        return encode(args.at(1), args.at(2));
    print(stderr, parser.helpText() + commandsHelp());
    return 2;
}
