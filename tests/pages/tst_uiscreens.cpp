/*
 * Renders each home-page part and each page offscreen at the size the main window gives it, then
 * checks what a picture of it would show. QtTest calls initTestCase first, so the picture folder
 * is chosen before any test draws. Each page test then builds its widget, waits until it is
 * exposed, runs checkCaptionsFit over every visible button and plain one-line label under it, and
 * hands it to save, which writes ui-<name>.png. The home-page and printer-panel tests share
 * deviceInfo, which supplies the printer's JSON.
 */
#include "aboutpanlewidget.h"
#include "configfile.h"
#include "connectconfig.h"
#include "connectpanel.h"
#include "listwidget.h"
#include "logobar.h"
#include "optionbar.h"
#include "printerinfo.h"
#include "printerspage.h"
#include "testpaths.h"
#include "updatefirmware.h"
#include "windowhandler.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// Offscreen pictures of the home page parts and of the pages, at the sizes the main window gives
// them. The checks catch what a picture would show: parts that do not fit and captions that are
// cut off. With RRV_SCREENS_DIR set, the pictures are kept there for a look.
class TestUiScreens : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase once before every other slot, so m_screens is set before any test
    // calls save.
    void initTestCase();
    void homePage();
    void connectionPanel();
    void printerPanel();
    void firmwarePage();
    void printersPage();
    void aboutPage();
    void deviceSelect();

private:
    // Grabs the widget as it is drawn now; a null picture or a failed write fails the test that
    // called it.
    void save(QWidget *widget, const QString &name);
    static void checkCaptionsFit(QWidget *root);
    QString deviceInfo() const;

    // Fallback picture folder, and the home of the ini files the connection and about tests write;
    // it lives for the whole run and is removed with the test object.
    QTemporaryDir m_dir;
    // Folder save writes into: RRV_SCREENS_DIR when it is set and not empty, otherwise the
    // temporary folder.
    QString m_screens;
};

void TestUiScreens::initTestCase()
{
    // Without a usable temporary folder there is nowhere to write pictures or ini files, so the
    // run stops here.
    QVERIFY(m_dir.isValid());
    m_screens = qEnvironmentVariable("RRV_SCREENS_DIR");
    // An empty variable counts as unset, so the pictures then go to the temporary folder and
    // vanish after the run.
    if (m_screens.isEmpty())
        m_screens = m_dir.path();
}

void TestUiScreens::save(QWidget *widget, const QString &name)
{
    const QPixmap picture = widget->grab();
    QVERIFY(!picture.isNull());
    // A failed QVERIFY here returns only from save; the failure is still recorded, but the calling
    // test carries on.
    QVERIFY(picture.save(m_screens + "/ui-" + name + ".png"));
}

void TestUiScreens::checkCaptionsFit(QWidget *root)
{
    // findChildren searches all descendants, so captions inside nested layouts and sub-pages are
    // measured too.
    const auto buttons = root->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // Hidden buttons and buttons with no caption are skipped, since only a drawn caption can
        // be cut.
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        // Six pixels are left for the button's frame and padding: a caption 80 px wide passes in
        // an 86 px button and fails in an 85 px one.
        QVERIFY2(needed + 6 <= button->width(),
                 qPrintable(QStringLiteral("caption cut: \"%1\" needs %2 of %3 px")
                                .arg(button->text())
                                .arg(needed)
                                .arg(button->width())));
    }
    const auto labels = root->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // Wrapping labels grow downward rather than sideways, and rich text's advance would count
        // its markup, so only plain one-line labels are measured.
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() ||
            label->textFormat() == Qt::RichText)
            continue;
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        // Measured against contentsRect, which leaves out the frame and margins, so the text must
        // fit where it is actually drawn.
        QVERIFY2(needed <= label->contentsRect().width(),
                 qPrintable(QStringLiteral("label cut: \"%1\" needs %2 of %3 px")
                                .arg(label->text())
                                .arg(needed)
                                .arg(label->contentsRect().width())));
    }
}

QString TestUiScreens::deviceInfo() const
{
    // The printer simulator's sample reply is preferred, so the pictures show what the simulator
    // sends.
    QFile sample(testSourceDir() + "/tools/printer-sim/data/deviceinfo.json");
    if (sample.open(QIODevice::ReadOnly))
        return QString::fromUtf8(sample.readAll());
    // Used when the sample file is missing or unreadable; it carries every field these tests read,
    // including two extraBtns names.
    return QStringLiteral(R"({"printerName":"LP-4T Label Printer","menuId":"LP4T-MENU-3",)"
                          R"("bootId":"LP4T-BOOT-1.08","FWVersion":"V2.31.7",)"
                          R"("extraBtns":["testPageBtn","labelTestBtn"]})");
}

void TestUiScreens::homePage()
{
    // The window as the main window lays it out: the title bar, then the home page with the
    // logo strip, the connect row and the function bar.
    QWidget window;
    // The 1024 x 720 window less the 30 px title bar leaves the 1024 x 690 that the page tests
    // below give each page.
    window.setFixedSize(1024, 720);
    window.setStyleSheet(QStringLiteral("background-color: #ffffff;"));
    auto *title = new WindowHandler(&window);
    auto *home = new QWidget(&window);
    auto *column = new QVBoxLayout;
    // Keeps the parts at the top of the page so any free height collects below the function bar.
    column->setAlignment(Qt::AlignTop);
    column->setContentsMargins(2, 0, 1, 2);
    auto *logo = new LogoBar;
    auto *connect = new ConnectPanel;
    // Pictured as before a connect, with disconnecting turned off.
    connect->setDisconnectEnabled(false);
    auto *bar = new OptionBar;
    column->addWidget(logo);
    column->addWidget(connect);
    column->addWidget(bar);
    auto *row = new QHBoxLayout(home);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(column);
    auto *outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    // With no margins and no spacing the title bar and home page split the 720 px exactly: 30 +
    // 690.
    outer->setSpacing(0);
    outer->addWidget(title);
    outer->addWidget(home);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A title bar taller than 30 px would show up here as a home page below 690.
    QCOMPARE(title->height(), 30);
    QCOMPARE(home->height(), 690);
    // Everything fits on the page, nothing is squeezed.
    QVERIFY(bar->geometry().bottom() < home->height());
    // The fixed heights show the bar and the logo strip were not squeezed to fit.
    QCOMPARE(bar->height(), OptionBar::BarHeight);
    QCOMPARE(logo->height(), LogoBar::BarHeight);
    checkCaptionsFit(&window);
    save(&window, "home");

    // After a connect the printer's extra buttons join the row.
    const QJsonArray extra =
        QJsonDocument::fromJson(deviceInfo().toUtf8()).object().value("extraBtns").toArray();
    for (const QJsonValue &name : extra)
        bar->showExtraButton(name.toString());
    // Every extra button the bar knows is shown as well, so the row is checked at its widest
    // whatever the sample lists.
    for (const QString &name : OptionBar::extraButtonNames())
        bar->showExtraButton(name);
    // Lets the layout place the new buttons before their widths and positions are measured.
    QApplication::processEvents();
    checkCaptionsFit(&window);
    for (QToolButton *button : bar->buttons()) {
        // Geometry is in the bar's coordinates, so a right edge below the bar's width means no
        // visible button runs past it.
        if (button->isVisible())
            QVERIFY(button->geometry().right() < bar->width());
    }
    save(&window, "home-extra");
}

void TestUiScreens::connectionPanel()
{
    {
        // Scoped so the QSettings object is destroyed and its values written to the file before
        // ConfigFile reads it.
        QSettings ini(m_dir.filePath("config.ini"), QSettings::IniFormat);
        ini.setValue("PortSelect/porttype", "8");
        ini.setValue("Port/type", "Network");
        ini.setValue("Network/serverip", "-1");
    }
    ConfigFile config(m_dir.filePath("config.ini"), QString());
    // Serial port names come from the lambda, so the serial page lists the same two ports on any
    // machine.
    ConnectConfig panel(&config, nullptr, [] { return QStringList{"ttyS0", "ttyUSB0"}; });
    panel.setFixedSize(ConnectConfig::PanelWidth, ConnectConfig::PanelHeight);
    // Must run before the check below, which expects the network sub-page to be opened from the
    // ini's port settings.
    panel.loadConfig();
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(panel.isPageOpen(ConnectConfig::NetworkPage));
    // The sub-page slides open with the default animation length.
    QTRY_COMPARE(panel.networkIpEdit()->parentWidget()->size(),
                 QSize(ConnectConfig::PageWidth, ConnectConfig::PageHeight));
    // Captions are measured only after the slide has reached full size, when the widths are final.
    checkCaptionsFit(&panel);
    save(&panel, "connection-network");

    // Choosing the serial port switches sub-pages; QTRY waits until the slide reaches the serial
    // page's height.
    panel.portCombo()->setCurrentText("Serial Port");
    QTRY_COMPARE(panel.baudRateCombo()->parentWidget()->height(), ConnectConfig::SerialPageHeight);
    checkCaptionsFit(&panel);
    // Every control of the serial page lies inside it.
    QWidget *serialPage = panel.baudRateCombo()->parentWidget();
    // A visible control whose geometry leaves the page's rectangle fails the test with its class
    // name.
    for (QWidget *child : serialPage->findChildren<QWidget *>()) {
        if (child->isVisible())
            QVERIFY2(serialPage->rect().contains(child->geometry()),
                     qPrintable(child->metaObject()->className()));
    }
    save(&panel, "connection-serial");
}

void TestUiScreens::printerPanel()
{
    PrinterInfo panel;
    panel.setFixedSize(PrinterInfo::PanelWidth, PrinterInfo::PanelHeight);
    // The checks below need both a printer name and at least one row taken from this reply.
    panel.showDeviceInfo(deviceInfo());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(!panel.printerName().isEmpty());
    QVERIFY(!panel.rowKeys().isEmpty());
    checkCaptionsFit(&panel);
    save(&panel, "printer-info");
}

void TestUiScreens::firmwarePage()
{
    // The page's folder is the temporary one, so any log it writes stays there.
    UpdateFirmware page(nullptr, m_dir.path());
    page.setFixedSize(1024, 690);
    // The chooser stands in for the file dialog: clicking Browse takes this path as though the
    // operator picked it.
    page.setFileChooser([] { return QStringLiteral("/home/operator/firmware/LP4T_V2.32.0.bin"); });
    page.browseButton()->click();
    // Sets the shown size directly, so the chosen path need not exist on disk.
    page.showFileSize(1536 * 1024);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    checkCaptionsFit(&page);
    save(&page, "firmware");
}

void TestUiScreens::printersPage()
{
    PrintersPage page;
    page.setFixedSize(1024, 690);
    // Three rows cover a printer with a name, one without, and a host name on another port; each
    // add must be accepted.
    QVERIFY(page.addPrinter(QStringLiteral("192.168.1.20"), 9100, QStringLiteral("LP-4T Shop")));
    QVERIFY(page.addPrinter(QStringLiteral("192.168.1.21"), 9100));
    QVERIFY(page.addPrinter(QStringLiteral("printer-7.local"), 9101));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    checkCaptionsFit(&page);
    save(&page, "printers");
}

void TestUiScreens::aboutPage()
{
    {
        // Scoped like the connection test so the values reach the file before ConfigFile opens it.
        QSettings ini(m_dir.filePath("about.ini"), QSettings::IniFormat);
        ini.setValue("AboutUs/title", "Rureruvud");
        ini.setValue("AboutUs/name", "Configuration tool for label and receipt printers");
        ini.setValue("AboutUs/copyright", "Copyright (C) 2026 The Rureruvud authors");
        ini.setValue("AboutUs/blog", "https://rureruvud.example.org");
    }
    ConfigFile config(m_dir.filePath("about.ini"), QString());
    AboutPanleWidget page(&config);
    page.setFixedSize(1024, 690);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    checkCaptionsFit(&page);
    save(&page, "about");
    // The FAQ is taken to be the last tab; faqTable must then be non-null.
    page.tabs()->setCurrentIndex(page.tabs()->count() - 1);
    QApplication::processEvents();
    // Every answer fits its fixed row height.
    QTableWidget *table = page.faqTable();
    QVERIFY(table);
    // Uses the table's own font, the one its cells are drawn in.
    const QFontMetrics metrics(table->font());
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, table->columnWidth(column) - 10, 10000),
                                     Qt::TextWordWrap, table->item(row, column)->text());
            QVERIFY2(needed.height() + 8 <= table->rowHeight(row),
                     qPrintable(QStringLiteral("row %1 needs %2 of %3 px")
                                    .arg(row)
                                    .arg(needed.height() + 8)
                                    .arg(table->rowHeight(row))));
        }
    }
    save(&page, "about-faq");
    // Tab 1 is pictured as the help page.
    page.tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    save(&page, "about-help");
}

void TestUiScreens::deviceSelect()
{
    ListWidget dialog;
    dialog.setDeviceNames(
        {"LP-4T Label Printer (USB001)", "LP-4T Label Printer (USB002)", "RP-80 Receipt Printer"});
    // The second row is selected so the picture shows a highlighted entry.
    dialog.list()->setCurrentRow(1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    checkCaptionsFit(&dialog);
    save(&dialog, "device-select");
    dialog.close();
}

QTEST_MAIN(TestUiScreens)
#include "tst_uiscreens.moc"
