// Whatever language the interface shows, what is kept in config.ini and what reaches the printer
// is the same: the connection panel and the settings form run under no translation, the English
// and the Chinese translation, and their stored and sent values are compared.

#include "adoptioncombobox.h"
#include "adoptionedit.h"
#include "configfile.h"
#include "connectconfig.h"
#include "modalanswerer.h"
#include "testfolders.h"
#include "uilanguage.h"
#include "windowrig.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace WindowRig;

namespace {

// Installs the embedded translation of a language for one test; none for an empty name.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(const QString &language)
    {
        if (language.isEmpty())
            return;
        m_loaded = UiLanguage::loadEmbedded(m_translator, language);
        if (m_loaded)
            QCoreApplication::installTranslator(&m_translator);
    }
    ~ScopedLanguage()
    {
        if (m_loaded)
            QCoreApplication::removeTranslator(&m_translator);
    }
    bool ok(const QString &language) const { return language.isEmpty() || m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

QStringList fakePorts()
{
    return {QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
}

// Every key and value of an INI file, comments and layout aside.
QMap<QString, QString> iniContents(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    QMap<QString, QString> all;
    for (const QString &key : ini.allKeys())
        all.insert(key, ini.value(key).toString());
    return all;
}

void selectKind(ConnectConfig &panel, const char *englishName)
{
    panel.portCombo()->setCurrentIndex(
        panel.portCombo()->findData(QString::fromLatin1(englishName)));
}

} // namespace

class tst_LanguageIdentity : public QObject
{
    Q_OBJECT

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;

    std::unique_ptr<ScaledPacer> m_pacer;

    void addLanguages()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("untranslated") << QString();
        QTest::newRow("English") << "en";
        QTest::newRow("Chinese") << "zh_CN";
    }

private slots:
    void connectionPanelStoresAndSendsIdentities_data() { addLanguages(); }
    void connectionPanelStoresAndSendsIdentities()
    {
        QFETCH(QString, language);
        ScopedLanguage shown(language);
        QVERIFY(shown.ok(language));
        QTemporaryDir dir;
        const QString ini = dir.filePath("config.ini");
        QSettings(ini, QSettings::IniFormat).setValue("PortSelect/porttype", "8"); // every kind
        {
            ConfigFile config(ini, QString());
            ConnectConfig panel(&config, nullptr, fakePorts);
            panel.loadConfig();
            QSignalSpy kinds(&panel, &ConnectConfig::connectPortChanged);
            QSignalSpy serial(&panel, &ConnectConfig::serialConfigChanged);
            QSignalSpy tcp(&panel, &ConnectConfig::wifiConfigChanged);

            selectKind(panel, "Serial Port");
            QCOMPARE(kinds.last().at(0).toInt(), int(ConnectConfig::SerialTransport));
            QVERIFY(panel.isPageOpen(ConnectConfig::SerialPage));
            panel.serialPortCombo()->setCurrentIndex(1);
            panel.baudRateCombo()->setCurrentIndex(7);
            panel.parityCombo()->setCurrentIndex(2);   // "Odd Parity"
            panel.dataBitsCombo()->setCurrentIndex(2); // "7"
            panel.stopBitsCombo()->setCurrentIndex(2); // "Two Stop"
            panel.flowControlCombo()->setCurrentIndex(0);
            panel.serialConfirmClicked();
            const SerialLine sent = serial.last().at(0).value<SerialLine>();
            QCOMPARE(sent.portName, QString("ttyUSB0"));
            QCOMPARE(sent.baudRate, 115200);
            QCOMPARE(sent.parity, int(QSerialPort::OddParity));
            QCOMPARE(sent.dataBits, 7);
            QCOMPARE(sent.stopBits, int(QSerialPort::TwoStop));
            QCOMPARE(sent.flowControl, int(QSerialPort::NoFlowControl));

            selectKind(panel, "Network");
            QCOMPARE(kinds.last().at(0).toInt(), int(ConnectConfig::TcpTransport));
            QVERIFY(panel.isPageOpen(ConnectConfig::NetworkPage));
            panel.networkIpEdit()->setText("127.0.0.1");
            panel.NetworkConfirmClicked();
            QCOMPARE(tcp.last().at(0).toString(), QString("127.0.0.1"));
            QCOMPARE(tcp.last().at(1).toInt(), ConnectConfig::NetworkPort);

            // The translation is really shown: the names differ, the identities do not.
            if (language == "zh_CN")
                QCOMPARE(panel.parityCombo()->itemText(2), QString::fromUtf8("奇校验"));
        }
        const QMap<QString, QString> expected = {
            {"Port/type", "Network"},        {"Network/serverip", "127.0.0.1"},
            {"SerialPort/port", "1"},        {"SerialPort/portname", "ttyUSB0"},
            {"SerialPort/baudrate", "7"},    {"SerialPort/parity", "2"},
            {"SerialPort/databit", "2"},     {"SerialPort/stopbit", "2"},
            {"SerialPort/flowcontrol", "0"},
        };
        const QMap<QString, QString> stored = iniContents(ini);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(stored.value(it.key()), it.value());
    }

    // Kept under one language, read under another: the same choices come back.
    void connectionChoiceSurvivesALanguageChange()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("config.ini");
        {
            ScopedLanguage chinese("zh_CN");
            QVERIFY(chinese.ok("zh_CN"));
            ConfigFile config(ini, QString());
            ConnectConfig panel(&config, nullptr, fakePorts);
            panel.loadConfig();
            selectKind(panel, "Serial Port");
            panel.parityCombo()->setCurrentIndex(1); // "Even Parity"
            panel.flowControlCombo()->setCurrentIndex(2);
            panel.serialConfirmClicked();
        }
        ScopedLanguage english("en");
        QVERIFY(english.ok("en"));
        ConfigFile config(ini, QString());
        ConnectConfig panel(&config, nullptr, fakePorts);
        QSignalSpy serial(&panel, &ConnectConfig::serialConfigChanged);
        panel.loadConfig();
        QCOMPARE(panel.portCombo()->currentData().toString(), QString("Serial Port"));
        QCOMPARE(panel.portCombo()->currentText(), QString("Serial Port"));
        QVERIFY(!serial.isEmpty());
        const SerialLine loaded = serial.last().at(0).value<SerialLine>();
        QCOMPARE(loaded.parity, int(QSerialPort::EvenParity));
        QCOMPARE(loaded.flowControl, int(QSerialPort::SoftwareControl));
    }

    // The settings form against the simulated printer: the custom entry is shown in the language
    // of the interface and still writes the free entry, a choice writes its own text, and a
    // value that is none of the choices loads into the free entry.
    void settingsFormWritesTheSameValues_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("customText");
        QTest::newRow("untranslated") << QString() << QString::fromUtf8("自定义");
        QTest::newRow("English") << "en"
                                 << "Custom";
        QTest::newRow("Chinese") << "zh_CN" << QString::fromUtf8("自定义");
    }
    void settingsFormWritesTheSameValues()
    {
        QFETCH(QString, language);
        QFETCH(QString, customText);
        ScopedLanguage shown(language);
        QVERIFY(shown.ok(language));
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim, m_pacer);
        window->onConnect();
        settle(*window);
        QVERIFY2(!window->printerPanel()->printerName().isEmpty(), "connect failed");
        window->settingsFlow()->openSettingsPage();
        settle(*window);

        auto *speed = control<AdOptionCombobox>(*window, "printSpeed");
        auto *media = control<AdOptionCombobox>(*window, "mediaType");
        QVERIFY(speed && media);
        const int custom = speed->customEntryIndex();
        QVERIFY(custom >= 0);
        QCOMPARE(speed->itemText(custom), customText);
        AdOptionEdit *editor = window->engine()->rowWidgets("printSpeed")->freeEntry;
        QVERIFY(editor);

        speed->setCurrentIndex(custom);
        QVERIFY(!editor->isHidden());
        editor->setText("3.5");
        media->setCurrentIndex(media->findValue("Black Mark"));
        pilot.script({ModalAnswerer::Cancel}); // "Continue setting"
        QVERIFY(saveNow(*window));
        QCOMPARE(sim.printer->stats().lastWrite,
                 (QJsonObject{{"mediaType", "Black Mark"}, {"printSpeed", "3.5"}}));
        QVERIFY(window->engine()->unsavedChanges().isEmpty());
        QVERIFY(speed->isCustomEntrySelected());

        // A value outside the choices, loaded into the form, goes to the free entry.
        window->engine()->UpdateSettings(QStringLiteral(R"({"printSpeed":"4.5"})"));
        window->engine()->ImportData();
        QVERIFY(speed->isCustomEntrySelected());
        QCOMPARE(editor->text(), QString("4.5"));
        QCOMPARE(speed->valueText(), QString::fromUtf8("自定义"));
        pilot.script({ModalAnswerer::Cancel});
        QVERIFY(saveNow(*window));
        QCOMPARE(sim.printer->stats().lastWrite, (QJsonObject{{"printSpeed", "4.5"}}));
        QCOMPARE(sim.printer->value("printSpeed"), QString("4.5"));
    }
};

QTEST_MAIN(tst_LanguageIdentity)
#include "tst_languageidentity.moc"
