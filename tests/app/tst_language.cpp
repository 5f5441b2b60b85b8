// Which translation the program installs at start: a "Rureruvud.qm" beside the program wins over
// the language chosen in config.ini, which wins over the system's locale.

#include "configfile.h"
#include "language.h"
#include "uilanguage.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
    void embeddedTranslations_data();
    void embeddedTranslations();
    void load_data();
    void load();
};

void TestLanguage::resolve_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("system, Chinese locale") << "system"
                                            << "zh_CN"
                                            << "zh_CN";
    // A Taiwanese locale also maps to zh_CN, while a German locale falls back to en.
    QTest::newRow("system, Taiwanese locale") << "system"
                                              << "zh_TW"
                                              << "zh_CN";
    QTest::newRow("system, English locale") << "system"
                                            << "en_US"
                                            << "en";
    QTest::newRow("system, German locale") << "system"
                                           << "de_DE"
                                           << "en";
    // A single space is what ConfigFile returns for a missing key, as its own tests show, and it
    // behaves here like 'system'.
    QTest::newRow("missing key") << " "
                                 << "zh_CN"
                                 << "zh_CN";
    // A word that names no shipped language falls back to the locale, so en_GB gives en.
    QTest::newRow("unknown word") << "fr"
                                  << "en_GB"
                                  << "en";
    QTest::newRow("English over a Chinese locale") << "en"
                                                   << "zh_CN"
                                                   << "en";
    QTest::newRow("Chinese over an English locale") << "zh_CN"
                                                    << "en_US"
                                                    << "zh_CN";
    // The word is trimmed before it is matched. Without the trim, the C locale would give en.
    QTest::newRow("blanks around the word") << " zh_CN "
                                            << "C"
                                            << "zh_CN";
}

void TestLanguage::resolve()
{
    QFETCH(QString, stored);
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QCOMPARE(UiLanguage::resolve(stored, QLocale(locale)), language);
}

void TestLanguage::embeddedTranslations_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("firmware");
    QTest::newRow("en") << "en"
                        << "Custom"
                        << "Firmware version";
    QTest::newRow("zh_CN") << "zh_CN" << QString::fromUtf8("自定义")
                           << QString::fromUtf8("固件版本");
}

void TestLanguage::embeddedTranslations()
{
    QFETCH(QString, language);
    QFETCH(QString, custom);
    QFETCH(QString, firmware);
    QTranslator translator;
    // loadEmbedded reads from resources built into the program, so no file on disk is needed.
    QVERIFY(UiLanguage::loadEmbedded(translator, language));
    // The English translation reports en_US as its language rather than the 'en' passed in; zh_CN
    // reports itself unchanged.
    QCOMPARE(translator.language(), language == "en" ? QString("en_US") : language);
    // Here the source text is the Chinese string itself. QTranslator::translate gives an empty
    // string for a source it lacks, so the zh_CN file must hold an entry for it as well, even
    // though it maps the string to itself.
    QCOMPARE(translator.translate("AdOptionCombobox", "自定义"), custom);
    // FWVersion is a key rather than display text, so both languages must carry a translation for
    // it.
    QCOMPARE(translator.translate("PrinterInfo", "FWVersion"), firmware);
}

void TestLanguage::load_data()
{
    QTest::addColumn<QString>("beside"); // the translation put beside the program, if any
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("connect"); // what "Connect" reads as

    const QString lianjie = QString::fromUtf8("连接");
    // An empty stored word writes nothing to config.ini, so the key is missing and the locale
    // decides.
    QTest::newRow("locale decides") << QString() << QString() << "zh_CN" << lianjie;
    QTest::newRow("choice over locale") << QString() << "en"
                                        << "zh_CN"
                                        << "Connect";
    QTest::newRow("Chinese chosen") << QString() << "zh_CN"
                                    << "en_US" << lianjie;
    // The beside file wins even when config.ini chose the other language.
    QTest::newRow("beside file over choice") << "zh_CN"
                                             << "en"
                                             << "en_US" << lianjie;
    QTest::newRow("beside file over locale") << "en" << QString() << "zh_CN"
                                             << "Connect";
}

void TestLanguage::load()
{
    QFETCH(QString, beside);
    QFETCH(QString, stored);
    QFETCH(QString, locale);
    QFETCH(QString, connect);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString besidePath = dir.filePath(QLatin1String(Language::BesideFileName));
    if (!beside.isEmpty()) {
        QTranslator probe; // registers the embedded resources
        QVERIFY(UiLanguage::loadEmbedded(probe, beside));
        // The copy puts the chosen language's .qm file in the folder under
        // Language::BesideFileName, the way a user would drop one next to the program.
        QVERIFY(QFile::copy(UiLanguage::resourcePath(beside), besidePath));
    }
    const QString ini = dir.filePath("config.ini");
    // The temporary QSettings is destroyed at the end of the statement, and its destructor writes
    // the key to the file before ConfigFile opens it.
    if (!stored.isEmpty())
        QSettings(ini, QSettings::IniFormat).setValue(UiLanguage::ConfigKey, stored);
    const ConfigFile config(ini, QString());

    QTranslator program;
    QTranslator qtBase;
    // Language::load gets the temporary folder as the place to look for the beside file and fills
    // both translators. It returns what it chose.
    const QString shown = Language::load(program, qtBase, dir.path(), config, QLocale(locale));
    // The returned value is the beside file's full path when one exists, and otherwise the
    // resolved language word: stored 'en' with a zh_CN locale gives 'en'.
    QCOMPARE(shown, beside.isEmpty() ? UiLanguage::resolve(stored, QLocale(locale)) : besidePath);
    // The program translator must really hold the chosen language, not just report it.
    QCOMPARE(program.translate("ConnectPanel", "Connect"), connect);
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
