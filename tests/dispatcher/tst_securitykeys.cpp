/*
 * Checks SecurityKeys::apply against a config.ini written into a temporary folder for each data
 * row, where a row sets or leaves out the key1 and filekey lines of [Security] and names the
 * settings that should be warned about. Log output during apply is captured by a temporary message
 * handler and must equal exactly those warnings, and no logged line may contain a setting's value.
 * The keys KeyStore then holds are compared with what keyFromHex makes of the text, or the
 * built-in key. cleanup restores the built-in keys after each row.
 */
#include "configfile.h"
#include "keystore.h"
#include "securitykeys.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// config.ini's [Security] keys: a valid key replaces the built-in one; anything else keeps the
// built-in key and says so, naming the setting and never its value.
class TestSecurityKeys : public QObject
{
    Q_OBJECT

private:
    // A function-local static, since collect is a plain function pointer and cannot capture state.
    static QStringList &messages()
    {
        static QStringList m;
        return m;
    }
    // Type and context are ignored, so any extra message during apply breaks the comparison with
    // the expected warnings.
    static void collect(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        messages().append(text);
    }

    static const QString ValidKey1;
    static const QString ValidFileKey;

private slots:
    // apply changes process-wide keys, so without this reset a row expecting the built-in key
    // would see the previous row's key.
    void cleanup()
    {
        KeyStore::setKey1(KeyStore::defaultKey1());
        KeyStore::setFileKey(KeyStore::defaultFileKey());
    }

    void apply_data()
    {
        QTest::addColumn<QString>("key1");    // the setting's value; a null string: no line
        QTest::addColumn<QString>("fileKey"); // likewise
        QTest::addColumn<QStringList>("warned");

        QTest::newRow("not set") << QString() << QString() << QStringList();
        // Empty and whitespace-only values count as not set: no warning.
        QTest::newRow("blank") << QString("") << QString("  ") << QStringList();
        QTest::newRow("both valid") << ValidKey1 << ValidFileKey << QStringList();
        QTest::newRow("valid with spaces")
            << "0011 2233 4455 6677 8899 AABB CCDD EEFF" << QString() << QStringList();
        QTest::newRow("key1 one digit short")
            << ValidKey1.left(31) << QString() << QStringList{"key1"};
        QTest::newRow("filekey not hexadecimal")
            << QString() << "S3cretPassphraseS3cretPassphrase" << QStringList{"filekey"};
        QTest::newRow("both too long")
            << ValidKey1 + "00" << ValidFileKey + "ff" << QStringList{"key1", "filekey"};
        QTest::newRow("key1 bad, filekey valid")
            << "g0112233445566778899aabbccddeeff" << ValidFileKey << QStringList{"key1"};
    }
    void apply()
    {
        QFETCH(QString, key1);
        QFETCH(QString, fileKey);
        QFETCH(QStringList, warned);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Security]\n");
            // A null string leaves the line out, while an empty string writes "key1=", which is
            // the "blank" row.
            if (!key1.isNull())
                file.write("key1=" + key1.toUtf8() + "\n");
            if (!fileKey.isNull())
                file.write("filekey=" + fileKey.toUtf8() + "\n");
        }
        // The inner block has closed the QFile, so the text is on disk before ConfigFile reads it.
        ConfigFile config(path, QString());

        messages().clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        SecurityKeys::apply(config);
        qInstallMessageHandler(previous);

        QStringList expected;
        for (const QString &name : warned)
            expected << QString("config.ini [Security] %1 is not 32 hexadecimal digits: the "
                                "built-in key is used")
                            .arg(name);
        QCOMPARE(messages(), expected);
        // Whatever was logged, the values never were.
        for (const QString &value : {key1.trimmed(), fileKey.trimmed()}) {
            // Skipped because every line contains the empty string.
            if (value.isEmpty())
                continue;
            for (const QString &line : messages())
                QVERIFY2(!line.contains(value), qPrintable(line));
        }

        // A text keyFromHex rejects (empty result) must leave the built-in key in place.
        const auto expectedKey = [](const QString &text, const QByteArray &builtIn) {
            const QByteArray key = KeyStore::keyFromHex(text);
            return key.isEmpty() ? builtIn : key;
        };
        QCOMPARE(KeyStore::key1(), expectedKey(key1, KeyStore::defaultKey1()));
        QCOMPARE(KeyStore::fileKey(), expectedKey(fileKey, KeyStore::defaultFileKey()));
    }
};

// One key is lower-case and one upper-case, so both letter cases must be accepted.
const QString TestSecurityKeys::ValidKey1 = QStringLiteral("00112233445566778899aabbccddeeff");
const QString TestSecurityKeys::ValidFileKey = QStringLiteral("FFEEDDCCBBAA99887766554433221100");

QTEST_GUILESS_MAIN(TestSecurityKeys)
#include "tst_securitykeys.moc"
