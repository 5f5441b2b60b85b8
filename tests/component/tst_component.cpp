/*
 * Checks the window's building blocks one by one: the language name lookup, the embedded images,
 * the option bar's buttons and signals, the title bar's buttons, names and double click, dragging
 * a frameless window, the logo banner's image and words, the style sheet builders, the connection
 * strip and the centring of dialogs. Most cases are table driven: a _data slot adds rows and the
 * slot of the same name runs once per row with the fetched values. Widgets are made on the stack
 * per case, shown where a test needs visibility or pixels, and read back through their own
 * accessors, signal spies or grabbed images.
 */
#include "componentresources.h"
#include "connectionstrip.h"
#include "framelessdrag.h"
#include "logobar.h"
#include "optionbar.h"
#include "placement.h"
#include "stylesheet.h"
#include "tools.h"
#include "windowhandler.h"

#include <QAccessible>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Each slot is a QtTest case; a slot ending in _data only fills the table for the case named
// without it.
class TestComponent : public QObject
{
    Q_OBJECT

private slots:
    void languageString_data();
    void languageString();
    void images_data();
    void images();
    void optionBarButtons_data();
    void optionBarButtons();
    void optionBarExtraButtons_data();
    void optionBarExtraButtons();
    void windowHandlerButtons();
    void windowHandlerDoubleClick();
    void windowHandlerButtonNames();
    void framelessDragMovesTheWindow_data();
    void framelessDragMovesTheWindow();
    void logoBarImage_data();
    void logoBarImage();
    void logoBarWordsFit_data();
    void logoBarWordsFit();
    void logoBarDrawsItsWords();
    void styleBuilders();
    void connectionStrip_data();
    void connectionStrip();
    void placementCentres_data();
    void placementCentres();
};

void TestComponent::languageString_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");
    // Only 0 and 1 have a name; any other value, the negative one included, must give an empty
    // string.
    QTest::newRow("chinese") << 0 << "ctnt_chinese";
    QTest::newRow("english") << 1 << "ctnt_english";
    QTest::newRow("other") << 2 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestComponent::languageString()
{
    QFETCH(int, language);
    QFETCH(QString, expected);
    QCOMPARE(Tools::getLanguageString(static_cast<LANGUAGE_TYPE>(language)), expected);
}

void TestComponent::images_data()
{
    QTest::addColumn<QString>("path");
    // One row per image, named after it, so a missing or undecodable image fails its own row and
    // names its path.
    for (const char *name :
         {"minimize.png", "normalSize.png", "maximize.png", "back.png", "settings.png",
          "upgrade_fw.png", "printTest.png", "lable.png", "about.png", "printer.png", "info.png",
          "swap_vertical_circle.png", "logo.png", "rureruvud.png"})
        QTest::newRow(name) << QStringLiteral(":/images/") + QLatin1String(name);
}

void TestComponent::images()
{
    QFETCH(QString, path);
    initComponentResources();
    initComponentResources(); // a second call is harmless
    // A QPixmap made from a ":/" path is null when the resource is absent or cannot be decoded;
    // the path is the failure message.
    QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
}

void TestComponent::optionBarButtons_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QByteArray>("signal");
    // Columns: the caption the button is looked up by, its tooltip, whether it shows before any
    // extra button is asked for, and the SIGNAL() text a click must emit. Only Setting, Upgrade
    // and About are visible from the start.
    QTest::newRow("Setting") << "Setting"
                             << "Printer Settings" << true << QByteArray(SIGNAL(showSettings()));
    QTest::newRow("Upgrade") << "Upgrade"
                             << "Upgrade Firmware" << true << QByteArray(SIGNAL(showUpgradeFw()));
    QTest::newRow("PrintTestPage") << "PrintTestPage"
                                   << "PrintTestPage" << false << QByteArray(SIGNAL(printTest()));
    QTest::newRow("lablePosition")
        << "lablePosition"
        << "lablePosition" << false << QByteArray(SIGNAL(labelPositionSignal()));
    QTest::newRow("RFIDPosition") << "RFIDPosition"
                                  << "RFIDPosition" << false
                                  << QByteArray(SIGNAL(RFIDPositionSignal()));
    QTest::newRow("Test") << "Test"
                          << "Printer Testing" << false << QByteArray(SIGNAL(showTestings()));
    QTest::newRow("About") << "About"
                           << "About Us" << true << QByteArray(SIGNAL(showAbout()));
    QTest::newRow("Edit") << "Edit"
                          << "Rureruvud" << false << QByteArray(SIGNAL(showEdit()));
    QTest::newRow("Setup") << "Setup"
                           << "Admin Printer Settings" << false
                           << QByteArray(SIGNAL(showAdminSettings()));
}

void TestComponent::optionBarButtons()
{
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(bool, visible);
    QFETCH(QByteArray, signal);

    OptionBar bar;
    bar.show();
    QCOMPARE(bar.height(), OptionBar::BarHeight);
    QToolButton *button = bar.button(caption);
    QVERIFY(button);
    QCOMPARE(button->toolTip(), toolTip);
    QCOMPARE(button->isVisible(), visible);
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QVERIFY(!button->icon().isNull());

    // Every other signal stays silent.
    QList<QSharedPointer<QSignalSpy>> others;
    // All nine signals of the bar; the row's own is left out by comparing the SIGNAL() texts. The
    // spies sit behind shared pointers because a QSignalSpy cannot be copied into the list.
    for (const char *other :
         {SIGNAL(showSettings()), SIGNAL(showAdminSettings()), SIGNAL(showTestings()),
          SIGNAL(showUpgradeFw()), SIGNAL(showEdit()), SIGNAL(showAbout()), SIGNAL(printTest()),
          SIGNAL(labelPositionSignal()), SIGNAL(RFIDPositionSignal())}) {
        if (signal != other)
            others.append(QSharedPointer<QSignalSpy>::create(&bar, other));
    }
    QSignalSpy spy(&bar, signal.constData());
    // One click must emit the row's signal exactly once and none of the other eight.
    button->click();
    QCOMPARE(spy.count(), 1);
    for (const auto &otherSpy : others)
        QCOMPARE(otherSpy->count(), 0);
}

void TestComponent::optionBarExtraButtons_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("test page") << QStringList{"testPageBtn"} << QStringList{"PrintTestPage"};
    QTest::newRow("printer test") << QStringList{"printerTestBtn"} << QStringList{"Test"};
    // "editBtn" and "42" are asked for too, yet only the label button may appear, so neither may
    // reveal the Edit button or any other.
    QTest::newRow("label and unknown")
        << QStringList{"labelTestBtn", "editBtn", "42"} << QStringList{"lablePosition"};
    QTest::newRow("all four") << QStringList{"rfidTestBtn", "labelTestBtn", "printerTestBtn",
                                             "testPageBtn"}
                              << QStringList{"PrintTestPage", "lablePosition", "RFIDPosition",
                                             "Test"};
}

void TestComponent::optionBarExtraButtons()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);

    OptionBar bar;
    bar.show();
    // Whatever a name is, the return value must agree with whether the bar lists it among its
    // extra button names.
    for (const QString &name : names)
        QCOMPARE(bar.showExtraButton(name), OptionBar::extraButtonNames().contains(name));
    const QStringList alwaysShown = {"Setting", "Upgrade", "About"};
    // Every button is checked, so a name that reveals one button too many fails as well as one
    // that reveals too few.
    for (QToolButton *button : bar.buttons()) {
        const bool expected =
            alwaysShown.contains(button->text()) || shown.contains(button->text());
        QVERIFY2(button->isVisible() == expected, qPrintable(button->text()));
    }
}

void TestComponent::windowHandlerButtons()
{
    QWidget window;
    // Parented to the window, which deletes it when the case ends.
    auto *bar = new WindowHandler(&window);
    window.show();
    QCOMPARE(bar->height(), WindowHandler::BarHeight);
    QVERIFY(bar->closeButton()->isVisible());
    QVERIFY(bar->minimizeButton()->isVisible());
    QVERIFY(!bar->sizeButton()->isVisible());
    QVERIFY(!bar->backButton()->isVisible());
    QCOMPARE(bar->backButton()->toolTip(), QStringLiteral("Back to Home."));
    QCOMPARE(bar->backButton()->size(), QSize(50, 25));
    QCOMPARE(bar->closeButton()->size(), QSize(25, 25));

    QSignalSpy close(bar, &WindowHandler::closeWindow);
    QSignalSpy minimize(bar, &WindowHandler::minimizeWindow);
    QSignalSpy back(bar, &WindowHandler::backToHome);
    QSignalSpy maximize(bar, &WindowHandler::maximizeWindow);
    QSignalSpy normal(bar, &WindowHandler::normalWindow);
    bar->setBackButtonVisible(true);
    bar->setSizeButtonVisible(true);
    bar->closeButton()->click();
    bar->minimizeButton()->click();
    bar->backButton()->click();
    bar->sizeButton()->click(); // the window is not maximised
    // Each click emits its own signal once; the size button, pressed while the window is not
    // maximised, emits maximizeWindow and not normalWindow.
    QCOMPARE(close.count(), 1);
    QCOMPARE(minimize.count(), 1);
    QCOMPARE(back.count(), 1);
    QCOMPARE(maximize.count(), 1);
    QCOMPARE(normal.count(), 0);
}

void TestComponent::windowHandlerDoubleClick()
{
    QWidget window;
    auto *bar = new WindowHandler(&window);
    window.show();
    QSignalSpy toMax(bar, &WindowHandler::doubleClickMax);
    QSignalSpy toNormal(bar, &WindowHandler::doubleClickNormal);

    // While the home flag is set a double click in the bar emits nothing; once cleared, the same
    // double click on a window that is not maximised emits doubleClickMax once and
    // doubleClickNormal never.
    QVERIFY(bar->homeFlag());
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    QCOMPARE(toMax.count(), 0);

    bar->setHomeFlag(false);
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    QCOMPARE(toMax.count(), 1);
    QCOMPARE(toNormal.count(), 0);
}

// The buttons show only icons; a screen reader names them, the size button for what a press
// does in the window's state of the moment, however that state came.
void TestComponent::windowHandlerButtonNames()
{
    QWidget window;
    auto *bar = new WindowHandler(&window);
    window.show();
    bar->setBackButtonVisible(true);
    bar->setSizeButtonVisible(true);
    const auto name = [](QWidget *button) {
        // The accessible name a screen reader would speak for the widget.
        return QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    };
    QCOMPARE(name(bar->closeButton()), QStringLiteral("Close"));
    QCOMPARE(name(bar->minimizeButton()), QStringLiteral("Minimize"));
    QCOMPARE(name(bar->backButton()), QStringLiteral("Back to Home."));
    QCOMPARE(name(bar->sizeButton()), QStringLiteral("Maximize"));
    // The window changes state without the size button being pressed, and the name must follow it
    // both ways.
    window.showMaximized();
    QCOMPARE(name(bar->sizeButton()), QStringLiteral("Restore"));
    window.showNormal();
    QCOMPARE(name(bar->sizeButton()), QStringLiteral("Maximize"));
}

namespace {

// Builds a mouse event with both local and global positions and delivers it at once with
// sendEvent, so the handler has run when this returns; Qt 6 takes the positions as QPointF.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPoint global = target->mapToGlobal(local);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
#else
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
#endif
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

void TestComponent::framelessDragMovesTheWindow_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    // A press at y 10 must start a drag and one at y 60 must not; x stays at 50 in both.
    QTest::newRow("press in the title band") << 10 << true;
    QTest::newRow("press below it") << 60 << false;
}

void TestComponent::framelessDragMovesTheWindow()
{
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(300, 200);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The drag helper is attached to the shown window and acts on the mouse events sent to it.
    FramelessDrag drag(&window, 40, 70);
    const QPoint start = window.pos();
    sendMouse(&window, QEvent::MouseButtonPress, QPoint(50, pressY), Qt::LeftButton,
              Qt::LeftButton);
    QCOMPARE(drag.isDragging(), moves);
    sendMouse(&window, QEvent::MouseMove, QPoint(80, pressY + 5), Qt::NoButton, Qt::LeftButton);
    // Worked numbers: the press is at (50, pressY) and the move at (80, pressY + 5), so a dragged
    // window moves by (30, 5) and an undragged one stays at its start.
    QCOMPARE(window.pos(), moves ? start + QPoint(30, 5) : start);
    sendMouse(&window, QEvent::MouseButtonRelease, QPoint(80, pressY + 5), Qt::LeftButton,
              Qt::NoButton);
    QVERIFY(!drag.isDragging());
    // After the release, moving the pointer moves nothing.
    const QPoint after = window.pos();
    sendMouse(&window, QEvent::MouseMove, QPoint(120, pressY), Qt::NoButton, Qt::NoButton);
    QCOMPARE(window.pos(), after);
}

void TestComponent::logoBarImage_data()
{
    QTest::addColumn<QSize>("strip");
    QTest::addColumn<QRect>("drawn");
    // The logo is 1020 x 400: it keeps its proportions, centred, whatever the strip's width.
    QTest::newRow("its own size") << QSize(1020, 400) << QRect(0, 0, 1020, 400);
    // Worked numbers: a strip 1366 wide keeps the image at 1020 x 400 and centres it at (1366 -
    // 1020) / 2 = 173; a strip 510 wide halves it to 510 x 200, centred at (400 - 200) / 2 = 100
    // down.
    QTest::newRow("wider") << QSize(1366, 400) << QRect(173, 0, 1020, 400);
    QTest::newRow("narrower") << QSize(510, 400) << QRect(0, 100, 510, 200);
}

void TestComponent::logoBarImage()
{
    QFETCH(QSize, strip);
    QFETCH(QRect, drawn);
    LogoBar bar;
    QCOMPARE(bar.image(), QStringLiteral(":/images/logo.png"));
    QVERIFY(bar.styleSheet().isEmpty()); // drawn by the strip itself
    // Readiness is polled, not assumed at construction, before the geometry and pixels are
    // checked.
    QTRY_VERIFY(bar.isImageReady());
    QCOMPARE(LogoBar::imageRect(strip, QPixmap(bar.image()).size()), drawn);
    bar.resize(strip);
    const QImage shot = bar.grab().toImage();
    // Outside the image the strip is white; inside it the logo is drawn.
    if (drawn.left() > 0)
        QCOMPARE(shot.pixelColor(drawn.left() / 2, strip.height() / 2), QColor(Qt::white));
    // The centre of the drawn area must differ from white, unless the logo's own centre pixel is
    // white.
    QVERIFY(shot.pixelColor(drawn.center()) != QColor(Qt::white) ||
            QImage(bar.image()).pixelColor(QImage(bar.image()).rect().center()) ==
                QColor(Qt::white));
    // Another image replaces it; a decode of the first finishing late changes nothing.
    QSignalSpy ready(&bar, &LogoBar::imageReady);
    bar.setImage(QStringLiteral(":/images/printer.png"));
    // Replacing the image clears readiness until imageReady fires, and it must fire only once.
    QVERIFY(!bar.isImageReady());
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(bar.image(), QStringLiteral(":/images/printer.png"));
}

// A line keeps its design size at the banner's scale when it fits, and shrinks (never below a
// legible size) when a translation is longer than the room left of the printer drawing.
void TestComponent::logoBarWordsFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("designSize");
    // The room scales with the banner: 608 at full size and 304 at half, against a design size of
    // 26 px, giving 26 and 13 px. Sixty W's at full size do not fit in 608 and must shrink.
    QTest::newRow("short, full size") << "Rureruvud" << 1.0 << 608 << true;
    QTest::newRow("short, half size") << "Rureruvud" << 0.5 << 304 << true;
    QTest::newRow("long, shrinks") << QString(60, QLatin1Char('W')) << 1.0 << 608 << false;
    QTest::newRow("Chinese, full size")
        << QString::fromUtf8("标签与小票打印机配置工具") << 1.0 << 608 << true;
}

void TestComponent::logoBarWordsFit()
{
    QFETCH(QString, text);
    QFETCH(qreal, scale);
    QFETCH(int, room);
    QFETCH(bool, designSize);
    const qreal design = 26;
    QFont font;
    const int size = LogoBar::fittedPixelSize(font, text, design, scale, room);
    // The size equals the rounded design size (for example 26 x 0.5 = 13) exactly when the row
    // expects no shrinking, and never exceeds it.
    QCOMPARE(size == qRound(design * scale), designSize);
    QVERIFY(size <= qRound(design * scale));
    QVERIFY(size >= 9);
    font.setPixelSize(size);
    // At the floor of 9 px the text may still be too wide, so the width is checked only above it.
    if (size > 9)
        QVERIFY(QFontMetrics(font).horizontalAdvance(text) <= room);
}

// The banner's words are drawn by the strip (the image has none): with words the left part
// shows them, without words it is the bare image.
void TestComponent::logoBarDrawsItsWords()
{
    LogoBar bare;
    LogoBar worded;
    worded.setWords({QStringLiteral("Rureruvud"), QStringLiteral("A tag line"), QString()});
    QCOMPARE(worded.words().tagLine, QStringLiteral("A tag line"));
    QTRY_VERIFY(bare.isImageReady() && worded.isImageReady());
    bare.resize(1020, 400);
    worded.resize(1020, 400);
    const QImage plain = bare.grab().toImage();
    const QImage words = worded.grab().toImage();
    // Every second pixel of the box x 72 to 679, y 120 to 249 is compared, 304 x 65 = 19760
    // samples, of which more than 200 must differ where the words are drawn.
    int differing = 0;
    for (int y = 120; y < 250; y += 2) {
        for (int x = 72; x < 680; x += 2)
            differing += plain.pixel(x, y) != words.pixel(x, y) ? 1 : 0;
    }
    QVERIFY2(differing > 200, qPrintable(QString::number(differing)));
    // The printer drawing on the right is left as it is.
    for (int y = 100; y < 350; y += 10)
        QCOMPARE(words.pixel(960, y), plain.pixel(960, y));
}

void TestComponent::styleBuilders()
{
    // The application font rule names an empty family.
    QCOMPARE(StyleSheet::applicationFont(), QStringLiteral("*{font-family: \"\";}"));
    // The colours land in their own rules: normal, hover, pressed.
    const QString push = StyleSheet::pushButton("#111111", "#222222", "#333333");
    // The order of the positions shows which rule each colour landed in: the normal colour before
    // ":hover", the hover colour after it, the pressed colour after ":pressed".
    QVERIFY(push.indexOf("#111111") < push.indexOf(":hover"));
    QVERIFY(push.indexOf("#222222") > push.indexOf(":hover"));
    QVERIFY(push.indexOf("#333333") > push.indexOf(":pressed"));
    QVERIFY(push.contains("QPushButton:disabled{background-color: #cdcbcb;}"));
    const QString tool = StyleSheet::toolButton("bold", "#5c97bf", "#67809F", "#34495E");
    QVERIFY(tool.contains("font-weight: bold;"));
    QVERIFY(tool.contains("QToolButton:disabled{background-color: #c2c1c1;}"));
    QCOMPARE(StyleSheet::label(14, "bold", "#ffffff"),
             QStringLiteral("QLabel{border: none; color: #ffffff; font-size: 14px; "
                            "font-weight: bold;}"));
    QVERIFY(StyleSheet::groupTitle().contains("color: #000000;"));
}

void TestComponent::connectionStrip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("tone");
    // The port text is the kind and the place joined by two spaces, or the kind alone when the
    // place is empty; each row sets a different tone.
    QTest::newRow("network") << "Network"
                             << "10.0.0.7:9100"
                             << "Network  10.0.0.7:9100" << int(ConnectionStrip::Good);
    QTest::newRow("usb without a device") << "USB"
                                          << ""
                                          << "USB" << int(ConnectionStrip::Idle);
    QTest::newRow("serial") << "Serial Port"
                            << "/dev/ttyUSB0"
                            << "Serial Port  /dev/ttyUSB0" << int(ConnectionStrip::Working);
}

void TestComponent::connectionStrip()
{
    QFETCH(QString, kind);
    QFETCH(QString, where);
    QFETCH(QString, port);
    QFETCH(int, tone);
    ConnectionStrip strip;
    strip.resize(800, ConnectionStrip::StripHeight);
    strip.setPort(kind, where);
    strip.setPrinter(QStringLiteral("LP-4T Label Printer"));
    strip.setState(QStringLiteral("Connected"), ConnectionStrip::Tone(tone));
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QCOMPARE(strip.height(), ConnectionStrip::StripHeight);
    QCOMPARE(strip.portText(), port);
    QCOMPARE(strip.printerText(), QStringLiteral("LP-4T Label Printer"));
    QCOMPARE(strip.stateText(), QStringLiteral("Connected"));
    QCOMPARE(int(strip.tone()), tone);
    // The dot before the state is drawn in the tone's colour.
    auto *state = strip.findChild<QLabel *>(QStringLiteral("ConnectionState"));
    QVERIFY(state);
    const QImage shot = strip.grab().toImage();
    // The sampled point lies 6 px plus half a dot side left of the state label, at mid-height,
    // where the dot's centre is expected.
    const QPoint dot(state->x() - 6 - ConnectionStrip::DotSide / 2, strip.height() / 2);
    QCOMPARE(shot.pixelColor(dot), ConnectionStrip::toneColour(ConnectionStrip::Tone(tone)));
    // No printer: its part is empty, the rest stays.
    strip.setPrinter(QString());
    QVERIFY(strip.printerText().isEmpty());
    QCOMPARE(strip.portText(), port);
}

void TestComponent::placementCentres_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    // Rows are built from the primary screen's available area, so they hold wherever that screen
    // starts.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint origin = screen.topLeft();
    // Worked numbers: the window's centre is (100 + 200, 100 + 150) = (300, 250) from the origin,
    // less half the dialog (100, 50), giving (200, 200).
    QTest::newRow("in the middle of the window")
        << QRect(origin + QPoint(100, 100), QSize(400, 300)) << QSize(200, 100)
        << origin + QPoint(200, 200);
    // Worked numbers: a 300 x 200 window centred on a 100 x 50 dialog gives (150 - 50, 100 - 25) =
    // (100, 75).
    QTest::newRow("a window larger than the dialog's screen share")
        << QRect(origin, QSize(300, 200)) << QSize(100, 50) << origin + QPoint(100, 75);
    // A window hanging off the screen's right and bottom edges: the dialog stays on screen.
    QTest::newRow("window off the bottom right")
        << QRect(screen.bottomRight() - QPoint(99, 99), QSize(400, 300)) << QSize(200, 100)
        << screen.bottomRight() - QPoint(199, 99);
    // A window hanging off the top left pulls the dialog back to the screen's origin.
    QTest::newRow("window off the top left")
        << QRect(origin - QPoint(300, 250), QSize(400, 300)) << QSize(200, 100) << origin;
}

void TestComponent::placementCentres()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(anchor);
    // centredOn only computes the point; centreOn must move the dialog to that same point.
    QCOMPARE(Placement::centredOn(size, &window), expected);
    QWidget dialog(&window, Qt::Dialog | Qt::FramelessWindowHint);
    dialog.resize(size);
    Placement::centreOn(&dialog, &window);
    QCOMPARE(dialog.pos(), expected);
    // Without a window to go by, nothing moves.
    Placement::centreOn(&dialog, nullptr);
    QCOMPARE(dialog.pos(), expected);
}

// Creates the application object the widgets need and runs every case of the class.
QTEST_MAIN(TestComponent)
#include "tst_component.moc"
