/*
 * Tests the about page built over a ConfigFile: whether the FAQ tab is there for each stored mode,
 * the FAQ table's fixed layout and texts, the about labels taken from the store, the shipped texts
 * following the installed translator, and the language combo that writes the chosen word back.
 * Each test first writes an INI file in a temporary folder with QSettings, then builds a
 * ConfigFile on that file and the page on the config. The values therefore have to be on disk
 * before the page is made. Tests that install a translator remove it after the page is gone.
 */
#include "aboutpanlewidget.h"
#include "configfile.h"
#include "rureruvudversion.h"
#include "testpaths.h"
#include "uilanguage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

class TestAboutPage : public QObject
{
    Q_OBJECT

private slots:
    void faqTab_data();
    void faqTab();
    void faqTable();
    void aboutTexts();
    void shippedTexts_data();
    void shippedTexts();
    void languageChoice_data();
    void languageChoice();

private:
    // Lives as long as the test object; shippedTexts puts its user INI files here, one name per
    // data row, so no row sees a file an earlier row wrote.
    QTemporaryDir m_unused;
};

// A null mode means no Mode/mode key is written at all; of these rows, only "3" hides the FAQ tab.
void TestAboutPage::faqTab_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("hasFaq");
    QTest::newRow("absent") << QString() << true;
    QTest::newRow("0") << "0" << true;
    QTest::newRow("3") << "3" << false;
    QTest::newRow("4") << "4" << true;
}

void TestAboutPage::faqTab()
{
    QFETCH(QString, mode);
    QFETCH(bool, hasFaq);
    QTemporaryDir dir;
    // The temporary QSettings is destroyed at the end of this statement, which writes the file
    // before ConfigFile opens it; with a null mode no file may exist at all.
    if (!mode.isNull())
        QSettings(dir.filePath("config.ini"), QSettings::IniFormat).setValue("Mode/mode", mode);
    // An empty second path gives the config no user-level file on top, unlike shippedTexts, which
    // passes one.
    ConfigFile config(dir.filePath("config.ini"), QString());
    AboutPanleWidget page(&config);
    QCOMPARE(page.faqTable() != nullptr, hasFaq);
    QStringList tabs;
    for (int i = 0; i < page.tabs()->count(); ++i)
        tabs << page.tabs()->tabText(i);
    // The tab title is compared exactly, trailing space included.
    QCOMPARE(tabs.contains("Frequently Asked Questions "), hasFaq);
}

// No Mode key is written, so the FAQ is present, as in the "absent" row of faqTab.
void TestAboutPage::faqTable()
{
    QTemporaryDir dir;
    ConfigFile config(dir.filePath("config.ini"), QString());
    AboutPanleWidget page(&config);
    QTableWidget *table = page.faqTable();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Questions"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Solution"));
    QCOMPARE(table->columnWidth(0), 312);
    QCOMPARE(table->columnWidth(1), 642);
    // Expected height of each of the five rows, in order.
    const int heights[] = {130, 100, 80, 100, 100};
    for (int row = 0; row < 5; ++row)
        QCOMPARE(table->rowHeight(row), heights[row]);
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(table->horizontalHeader()->height(), 35);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->focusPolicy(), Qt::NoFocus);
    // The texts are compared character for character, so the spacing in "Error:Read" and the
    // full-width parenthesis below must stay as they are.
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("communicate Error: Open Port Error"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("communicate Error:Read Port Error(LPT)"));
    QCOMPARE(table->item(2, 1)->text(),
             QStringLiteral("1. USB Device Legacy Support of BIOS must be set to Disable.\n2. "
                            "Interface setting in Menu must be set to USB or auto."));
    QVERIFY(table->item(3, 1)->text().startsWith(
        QStringLiteral("The serial port configuration of the printer is not same as "
                       "configuration tool.（For serial")));
    QVERIFY(table->item(3, 1)->text().endsWith(QStringLiteral("match the option page ones. ")));
    QVERIFY(table->item(4, 1)->text().endsWith(
        QStringLiteral("5. When you turn on the printer, wait until the printer enters standby")));
}

void TestAboutPage::aboutTexts()
{
    QTemporaryDir dir;
    {
        // Scoped so that the QSettings destructor writes the file before ConfigFile reads it.
        QSettings ini(dir.filePath("config.ini"), QSettings::IniFormat);
        ini.setValue("AboutUs/title", "Rureruvud");
        ini.setValue("AboutUs/name", "Printer configuration tool");
        ini.setValue("AboutUs/blog", "<b>not a link</b>");
    }
    ConfigFile config(dir.filePath("config.ini"), QString());
    AboutPanleWidget page(&config);
    QStringList texts;
    QStringList visible;
    // A widget that was never shown reports isVisible() as false, so the page is shown first;
    // labels the page hides stay out of visible.
    page.show();
    for (QLabel *label : page.findChildren<QLabel *>()) {
        texts << label->text();
        if (label->isVisible())
            visible << label->text();
    }
    QVERIFY(texts.contains("Rureruvud"));
    QVERIFY(texts.contains("Printer configuration tool"));
    // The build's own version, from the project, even though the store names none.
    QVERIFY(visible.contains(QStringLiteral("Version %1").arg(Rureruvud::Version)));
    // Text from the store is shown, never interpreted as markup.
    QVERIFY(texts.contains("&lt;b&gt;not a link&lt;/b&gt;"));
    // The missing copyright leaves no blank line: the one visible label without text is the logo.
    QCOMPARE(visible.count(QString()), 1);
}

// The shipped config.ini's texts follow the interface's language; an integrator's own text in
// the store stands as written in every language.
void TestAboutPage::shippedTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("ownName"); // written over the shipped tag line, if any
    QTest::addColumn<QString>("tagLine");
    QTest::newRow("English") << "en" << QString()
                             << "Configuration tool for label and receipt printers";
    QTest::newRow("Chinese") << "zh_CN" << QString()
                             << QString::fromUtf8("标签与小票打印机配置工具");
    QTest::newRow("Chinese, integrator's text") << "zh_CN"
                                                << "Acme label station setup"
                                                << "Acme label station setup";
}

// The translator is installed before the page is built, because the page takes its texts while it
// is being constructed.
void TestAboutPage::shippedTexts()
{
    QFETCH(QString, language);
    QFETCH(QString, ownName);
    QFETCH(QString, tagLine);
    QTranslator translator;
    QVERIFY(UiLanguage::loadEmbedded(translator, language));
    QCoreApplication::installTranslator(&translator);
    // The name holds the language and the own name, e.g. "user-zh_CNAcme label station setup.ini",
    // so each data row gets its own user file.
    const QString user = m_unused.filePath("user-" + language + ownName + ".ini");
    if (!ownName.isEmpty())
        QSettings(user, QSettings::IniFormat).setValue("AboutUs/name", ownName);
    QStringList texts;
    {
        // The shipped config.ini from the source tree, with the user file layered over it; the
        // block ends the page before the translator is removed.
        ConfigFile config(testSourceDir() + "/app/config.ini", user);
        AboutPanleWidget page(&config);
        QVERIFY(page.faqTable());
        for (QLabel *label : page.findChildren<QLabel *>())
            texts << label->text();
    }
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(texts.contains("Rureruvud"));
    QVERIFY2(texts.contains(tagLine), qPrintable(texts.join('|')));
}

// selected is the combo index shown on opening, chosen the index then set, and written the word
// expected in the store. For example, with nothing stored and no translator, index 0 ("System") is
// shown; choosing 2 (中文) stores "zh_CN". An unknown stored word such as "klingon" opens on index
// 0.
void TestAboutPage::languageChoice_data()
{
    QTest::addColumn<QString>("shown"); // the interface language the page is built in
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("systemText");
    const QString followSystem = QString::fromUtf8("跟随系统");
    QTest::newRow("untranslated, nothing stored") << QString() << QString() << 0 << 2 << "zh_CN"
                                                  << "System";
    QTest::newRow("English, stored zh_CN") << "en"
                                           << "zh_CN" << 2 << 1 << "en"
                                           << "System";
    QTest::newRow("Chinese, stored en") << "zh_CN"
                                        << "en" << 1 << 0 << "system" << followSystem;
    QTest::newRow("Chinese, unknown word") << "zh_CN"
                                           << "klingon" << 0 << 1 << "en" << followSystem;
}

void TestAboutPage::languageChoice()
{
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(int, selected);
    QFETCH(int, chosen);
    QFETCH(QString, written);
    QFETCH(QString, systemText);

    QTranslator translator;
    // With no shown language no translator is installed, so the page is built untranslated.
    if (!shown.isEmpty()) {
        QVERIFY(UiLanguage::loadEmbedded(translator, shown));
        QCoreApplication::installTranslator(&translator);
    }
    QTemporaryDir dir;
    const QString ini = dir.filePath("config.ini");
    if (!stored.isEmpty())
        QSettings(ini, QSettings::IniFormat).setValue(UiLanguage::ConfigKey, stored);
    {
        ConfigFile config(ini, QString());
        AboutPanleWidget page(&config);
        page.show();
        QComboBox *combo = page.languageCombo();
        QVERIFY(combo);
        // The languages' own names stand in every language; only "System" is translated.
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), systemText);
        QCOMPARE(combo->itemText(1), QString("English"));
        QCOMPARE(combo->itemText(2), QString::fromUtf8("中文"));
        QCOMPARE(combo->currentIndex(), selected);
        // Changing the index is the choice the page reacts to; the word it stores is checked after
        // the block.
        combo->setCurrentIndex(chosen);
        // The page says that the choice takes effect at the next start.
        bool restartSaid = false;
        // The restart notice is looked for in the shown language, and only among visible labels.
        for (QLabel *label : page.findChildren<QLabel *>())
            restartSaid = restartSaid ||
                          (label->isVisible() &&
                           label->text().contains(shown == "zh_CN" ? QString::fromUtf8("重新启动")
                                                                   : QString("restarted")));
        QVERIFY(restartSaid);
    }
    QCoreApplication::removeTranslator(&translator);
    // What is kept is the choice's word, whatever language showed it.
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(UiLanguage::ConfigKey).toString(), written);
}

QTEST_MAIN(TestAboutPage)
#include "tst_aboutpage.moc"
