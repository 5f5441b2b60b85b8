// The window as the operator sees it against the simulated printer: the connection status on
// every page, side panels that move no button, a settings form that fits the default window,
// messages centred on the window with one title bar, and the keyboard's way through the home
// page.

#include "adminsettingswidget.h"
#include "connectconfig.h"
#include "connectionstrip.h"
#include "connectpanel.h"
#include "importpreview.h"
#include "listwidget.h"
#include "logobar.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "optionbar.h"
#include "printerinfo.h"
#include "printersession.h"
#include "testfolders.h"
#include "tipwidget.h"
#include "waittingdlg.h"
#include "widgetengine.h"
#include "windowrig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace WindowRig;

namespace {

using State = PrinterSession::State;

// The buttons of the home page the operator can press now, with their place in the window.
QList<QAbstractButton *> homeButtons(MainWindow &window)
{
    QList<QAbstractButton *> buttons;
    ConnectPanel *panel = window.connectPanel();
    for (QAbstractButton *button :
         {panel->connectButton(), panel->configButton(), panel->disconnectButton(),
          panel->printersButton(), panel->historyButton()})
        buttons.append(button);
    for (QToolButton *button : window.functionBar()->buttons())
        buttons.append(button);
    QList<QAbstractButton *> shown;
    for (QAbstractButton *button : buttons) {
        if (button->isVisible() && button->isEnabled())
            shown.append(button);
    }
    return shown;
}

QList<QRect> placesOf(MainWindow &window, const QList<QAbstractButton *> &buttons)
{
    QList<QRect> places;
    for (QAbstractButton *button : buttons)
        places.append(QRect(button->mapTo(&window, QPoint(0, 0)), button->size()));
    return places;
}

void settle()
{
    // Layouts and the panel's slide (a fifth of a second) have run.
    QTest::qWait(300);
}

QPoint centreOf(const QWidget *widget)
{
    return widget->frameGeometry().center();
}

} // namespace

class tst_WindowLayout : public QObject
{
    Q_OBJECT

private:
    // The journal, the log and the file dialog's memory go to folders of the test's own.
    TemporaryUserFolders m_userFolders;

    std::unique_ptr<MainWindow> makeWindow(SimPrinterHost &sim)
    {
        auto window = WindowRig::makeWindow(sim, m_pacer);
        window->move(0, 0);
        return window;
    }
    void connectTo(MainWindow &window)
    {
        window.onConnect();
        settle(window);
        QVERIFY2(!window.printerPanel()->printerName().isEmpty(), "connect failed");
        settle();
    }

    std::unique_ptr<ScaledPacer> m_pacer;
    static constexpr int MaxDialogs = 8;

private slots:
    void initTestCase() { qRegisterMetaType<PrinterSession::State>(); }

    // The connection panel is built when the operator first opens it; the stored port choice
    // reached the dispatcher at start-up already, so building the panel changes nothing there.
    void connectionPanelBuiltOnFirstOpen()
    {
        MainWindow window;
        window.show();
        QVERIFY(window.findChild<ConnectConfig *>() == nullptr);
        const DataChannel *channel = window.session()->dispatcher()->channel();
        const int type = channel->portType();
        const QString serial = channel->serialSettings().portName;
        const QString host = channel->wifiHost();
        const int port = channel->wifiPort();
        const QString lpt = channel->lptDevice();
        const QString strip = window.statusStrip()->portText();

        emit window.connectPanel()->showConnectConfig();
        QVERIFY(window.findChild<ConnectConfig *>() != nullptr);
        QVERIFY(window.connectionPanel()->isVisible());
        QCOMPARE(int(channel->portType()), type);
        QCOMPARE(channel->serialSettings().portName, serial);
        QCOMPARE(channel->wifiHost(), host);
        QCOMPARE(channel->wifiPort(), port);
        QCOMPARE(channel->lptDevice(), lpt);
        QCOMPARE(window.statusStrip()->portText(), strip);
    }

    // After a connect the busy dialog stays up a while longer, as the printer leaves its
    // configuration mode. That wait is a step like any other: nothing else may start, and the
    // window does not close under it.
    void waitAfterConnectHoldsTheWindow()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        window->session()->setAfterConnectWait(400);
        int samples = 0;
        int idleSamples = 0;
        bool closeTried = false;
        bool closed = false;
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, this, [&] {
            const auto *busy = qobject_cast<WaittingDlg *>(QApplication::activeModalWidget());
            // Only once the printer has answered the connect: the wait comes after that.
            if (busy == nullptr || window->printerPanel()->printerName().isEmpty())
                return;
            ++samples;
            if (!window->isOperationRunning())
                ++idleSamples;
            if (!closeTried) {
                closeTried = true;
                closed = window->close();
            }
        });
        probe.start();
        window->onConnect();
        settle(*window);
        probe.stop();
        QVERIFY(samples > 0);
        QCOMPARE(idleSamples, 0);
        QVERIFY(!closed);
        QVERIFY(window->isVisible());
        QCOMPARE(window->session()->state(), State::Connected);
    }

    // A long read says its phase: the printer's values, its menu, then the form being built,
    // which the busy dialog stays up for although the printer's part has ended.
    void longReadSaysItsPhase()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        QStringList seen;
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, this, [&] {
            const WaittingDlg *busy = window->busyDialog();
            if (busy->isVisible() && !busy->text().isEmpty() &&
                (seen.isEmpty() || seen.last() != busy->text()))
                seen.append(busy->text());
        });
        bool shownWhileBuilt = false;
        QString textWhileBuilt;
        connect(window->engine(), &WidgetEngine::workCompleted, this, [&] {
            shownWhileBuilt = window->busyDialog()->isVisible();
            textWhileBuilt = window->busyDialog()->text();
        });
        probe.start();
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        probe.stop();
        QCOMPARE(window->pageStack()->currentWidget(), window->settingsPages());
        QCOMPARE(seen, (QStringList{QStringLiteral("Reading the printer's settings..."),
                                    QStringLiteral("Reading the printer's menu...")}));
        QVERIFY(shownWhileBuilt);
        QCOMPARE(textWhileBuilt, QStringLiteral("Building the form..."));
        // Done: the dialog is gone and says nothing the next time it opens.
        QVERIFY(!window->busyDialog()->isVisible());
        QVERIFY(window->busyDialog()->text().isEmpty());
    }

    // The status strip follows the connection on every page: the port and the address from the
    // start, then the printer and what the link does.
    void statusStripOnEveryPage()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        ConnectionStrip *strip = window->statusStrip();
        QVERIFY(strip->isVisible());
        QCOMPARE(window->session()->state(), State::NotConnected);
        QCOMPARE(strip->stateText(), QStringLiteral("Not connected"));
        QCOMPARE(strip->tone(), ConnectionStrip::Idle);
        QVERIFY(strip->printerText().isEmpty());

        QSignalSpy states(window->session(), &PrinterSession::stateChanged);
        connectTo(*window);
        QCOMPARE(states.first().first().value<State>(), State::Connecting);
        QCOMPARE(window->session()->state(), State::Connected);
        QCOMPARE(strip->stateText(), QStringLiteral("Connected"));
        QCOMPARE(strip->tone(), ConnectionStrip::Good);
        QCOMPARE(strip->printerText(), QStringLiteral("LP-4T Label Printer"));
        QCOMPARE(strip->portText(), QStringLiteral("Network  127.0.0.1:%1").arg(sim.port));

        window->settingsFlow()->openSettingsPage();
        settle(*window);
        QCOMPARE(window->pageStack()->currentWidget(), window->settingsPages());
        QVERIFY(strip->isVisible());
        QCOMPARE(strip->stateText(), QStringLiteral("In configuration mode"));
        QCOMPARE(strip->tone(), ConnectionStrip::Attention);

        window->settingsFlow()->returnHome(false);
        settle(*window);
        QCOMPARE(window->session()->state(), State::Connected);
        window->showAbout();
        QVERIFY(strip->isVisible());
        QCOMPARE(strip->stateText(), QStringLiteral("Connected"));
        window->settingsFlow()->returnHome(false);
        settle(*window);

        window->firmwareFlow()->onUpgradeFirmware();
        settle(*window);
        QCOMPARE(window->pageStack()->currentWidget(), window->firmwarePage());
        QVERIFY(strip->isVisible());
        QCOMPARE(window->session()->state(), State::ConfigurationMode);
        window->settingsFlow()->returnHome(false);
        settle(*window);

        // Every operation in between was shown as work.
        bool busySeen = false;
        for (const QList<QVariant> &change : std::as_const(states))
            busySeen = busySeen || change.first().value<State>() == State::Busy;
        QVERIFY(busySeen);
        window->doDisconnect();
        settle(*window);
        QCOMPARE(window->session()->state(), State::NotConnected);
        QCOMPARE(strip->stateText(), QStringLiteral("Not connected"));
        QVERIFY(strip->printerText().isEmpty());

        // A port confirmed in the connection panel shows at once, there being no printer
        // connected.
        ConnectConfig *ports = window->connectionPanel();
        PortChoice serial;
        serial.kind = PortSettings::Serial;
        serial.line.portName = QStringLiteral("/dev/ttyUSB3");
        serial.line.baudRate = 115200;
        serial.line.flowControl = SerialLine::NoFlowControl;
        emit ports->portConfirmed(serial);
        QCOMPARE(strip->portText(), QStringLiteral("Serial Port  /dev/ttyUSB3"));
        emit ports->portConfirmed(loopbackPort(9100));
        QCOMPARE(strip->portText(), QStringLiteral("Network  127.0.0.1:9100"));
    }

    // Opening or closing a side panel moves no button of the home page: the panels lie over the
    // page instead of pushing it aside.
    void sidePanelsMoveNoButton_data()
    {
        QTest::addColumn<int>("panel");
        // The printer panel stays up while the operator works: it must hide no button. The
        // connection panel is a drawer the operator closes before going on.
        QTest::addColumn<bool>("coversNoButton");
        QTest::newRow("printer information") << 0 << true;
        QTest::newRow("connection settings") << 1 << false;
    }
    void sidePanelsMoveNoButton()
    {
        QFETCH(int, panel);
        QFETCH(bool, coversNoButton);
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        // The printer's extra buttons are in the row; the printer panel came up with them.
        QVERIFY(window->functionBar()->button("PrintTestPage")->isVisible());
        QVERIFY(window->printerPanel()->isVisible());
        emit window->resetMainWidget();
        settle();
        QVERIFY(!window->printerPanel()->isVisible());
        const QList<QAbstractButton *> buttons = homeButtons(*window);
        QVERIFY(buttons.size() >= 6);
        const QList<QRect> hidden = placesOf(*window, buttons);

        QWidget *shownPanel = nullptr;
        if (panel == 0) {
            emit window->showPrinterInfo();
            shownPanel = window->printerPanel();
        } else {
            emit window->connectPanel()->showConnectConfig();
            shownPanel = window->connectionPanel();
        }
        settle();
        QVERIFY(shownPanel->isVisible());
        QCOMPARE(placesOf(*window, buttons), hidden);
        // No button lies under the open panel.
        const QRect covered(shownPanel->parentWidget()->mapTo(window.get(), QPoint(0, 0)),
                            shownPanel->parentWidget()->size());
        for (const QRect &place : hidden)
            QVERIFY2(!coversNoButton || !covered.intersects(place),
                     qPrintable(QStringLiteral("%1,%2 is covered").arg(place.x()).arg(place.y())));

        emit window->resetMainWidget();
        settle();
        QVERIFY(!shownPanel->isVisible());
        QCOMPARE(placesOf(*window, buttons), hidden);
    }

    // The size the window opens with, on the screen's free area (task bar already taken off).
    void openingSizeFitsTheScreen_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("1366 x 768 at 100 %") << QSize(1366, 728) << QSize(1024, 720);
        // 1600 x 1000 at 150 % is 1066 x 666 logical pixels, less a 40-pixel task bar.
        QTest::newRow("1600 x 1000 at 150 %") << QSize(1066, 640) << QSize(1024, 640);
        QTest::newRow("smaller than the minimum")
            << QSize(800, 560) << QSize(MainWindow::MinimumWidth, MainWindow::MinimumHeight);
        QTest::newRow("no screen known") << QSize() << QSize(1024, 720);
    }
    void openingSizeFitsTheScreen()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, expected);
        QCOMPARE(MainWindow::fittedSize(QSize(MainWindow::WindowWidth, MainWindow::WindowHeight),
                                        QSize(MainWindow::MinimumWidth, MainWindow::MinimumHeight),
                                        available),
                 expected);
    }

    // The window fits a 1366 x 768 laptop and a 1600 x 1000 screen at 150 %; at its least size
    // the home page still shows every button, and the banner keeps its proportions.
    void smallestWindowFitsSmallScreens()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        const QSize least = window->minimumSize();
        QVERIFY(least.width() > 0 && least.height() > 0);
        // Frameless: the frame adds nothing.
        QCOMPARE(window->frameGeometry().size(), window->size());
        QVERIFY2(least.width() <= 1066 && least.height() <= 680,
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
        connectTo(*window);
        window->resize(least);
        settle();
        QCOMPARE(window->size(), least);
        const QRect page(window->pageStack()->mapTo(window.get(), QPoint(0, 0)),
                         window->pageStack()->size());
        for (QAbstractButton *button : homeButtons(*window)) {
            const QRect place(button->mapTo(window.get(), QPoint(0, 0)), button->size());
            QVERIFY2(page.contains(place), qPrintable(button->text()));
        }
        auto *logo = window->homePage()->findChild<LogoBar *>();
        QVERIFY(logo);
        QVERIFY(logo->height() < LogoBar::BarHeight);
        const QSize banner = QPixmap(logo->image()).size();
        const QRect drawn = LogoBar::imageRect(logo->size(), banner);
        QVERIFY(qAbs(drawn.width() * banner.height() - drawn.height() * banner.width()) <=
                banner.width());
        QVERIFY(logo->rect().contains(drawn));
    }

    // At 1024 x 720 each page of the sample printer's form shows its Defaults column without
    // sideways scrolling; a larger window widens the columns.
    void settingsFormFitsTheDefaultWindow()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        AdminSettingsWidget *pages = window->settingsPages();
        QCOMPARE(window->pageStack()->currentWidget(), pages);
        window->showNormal();
        window->resize(MainWindow::WindowWidth, MainWindow::WindowHeight);
        settle();
        QCOMPARE(window->size(), QSize(MainWindow::WindowWidth, MainWindow::WindowHeight));
        QScrollArea *area = pages->pageArea();
        int checked = 0;
        int captionWidth = 0;
        for (int row = 0; row < pages->sectionList()->count(); ++row) {
            pages->sectionList()->setCurrentRow(row);
            QApplication::processEvents();
            QWidget *page = area->widget();
            QVERIFY(page);
            auto *grid = page->findChild<QGridLayout *>(QStringLiteral("Layout0"));
            QVERIFY(grid);
            QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
            for (int r = 0; r < grid->rowCount(); ++r) {
                QLayoutItem *cell = grid->itemAtPosition(r, 3);
                QWidget *dflt = cell != nullptr ? cell->widget() : nullptr;
                if (dflt == nullptr || !dflt->isVisible())
                    continue;
                const QRect place(dflt->mapTo(area->viewport(), QPoint(0, 0)), dflt->size());
                QVERIFY2(place.left() >= 0 && place.right() < area->viewport()->width(),
                         qPrintable(QStringLiteral("page %1 row %2: %3..%4 of %5")
                                        .arg(row)
                                        .arg(r)
                                        .arg(place.left())
                                        .arg(place.right())
                                        .arg(area->viewport()->width())));
                ++checked;
            }
            if (row == 0)
                captionWidth = grid->itemAtPosition(0, 0)->widget()->width();
        }
        QVERIFY(checked > 10);

        // The form grows with the window.
        pages->sectionList()->setCurrentRow(0);
        window->resize(1600, 1000);
        settle();
        auto *grid = area->widget()->findChild<QGridLayout *>(QStringLiteral("Layout0"));
        QVERIFY(grid->itemAtPosition(0, 0)->widget()->width() > captionWidth);
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        window->settingsFlow()->returnHome(false);
        settle(*window);
    }

    // The messages and the busy dialog come up in the middle of the window, wherever the
    // window is.
    void dialogsCentredOnTheWindow_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QPoint>("windowAt");
        QTest::newRow("message") << 0 << QPoint(0, 0);
        QTest::newRow("message, window moved") << 0 << QPoint(-120, -40);
        QTest::newRow("error of an operation") << 1 << QPoint(0, 0);
        QTest::newRow("busy dialog") << 2 << QPoint(0, 0);
        QTest::newRow("busy dialog, window moved") << 2 << QPoint(-200, -60);
    }
    void dialogsCentredOnTheWindow()
    {
        QFETCH(int, dialog);
        QFETCH(QPoint, windowAt);
        SimPrinterHost sim;
        auto window = makeWindow(sim);
        window->move(windowAt);
        QApplication::processEvents();
        // The busy dialog closes by itself; a message is closed once looked at.
        const char *const wanted = dialog == 2 ? "WaittingDlg" : "TipWidget";
        QList<QPoint> seen;
        ModalAnswerer answerer(
            [&](QWidget *shown) {
                if (qstrcmp(shown->metaObject()->className(), wanted) == 0)
                    seen.append(centreOf(shown));
                if (qobject_cast<TipWidget *>(shown) != nullptr)
                    shown->close();
            },
            MaxDialogs);
        switch (dialog) {
        case 0:
            window->showTip(TipKind::Notice, QStringLiteral("A message"));
            break;
        case 1:
            sim.stopListening();
            window->onConnect();
            settle(*window);
            break;
        case 2:
            window->onConnect();
            settle(*window);
            break;
        }
        QTRY_VERIFY(!seen.isEmpty());
        const QPoint centre = centreOf(window.get());
        for (const QPoint &at : seen) {
            QVERIFY2((at - centre).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("%1 at %2,%3, window centre %4,%5")
                                    .arg(QLatin1String(wanted))
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(centre.x())
                                    .arg(centre.y())));
        }
    }

    // Under a window manager each dialog has one title bar: the frameless ones draw their own,
    // the others are left the system's; and every one belongs to the window.
    void dialogsHaveOneTitleBar_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<bool>("frameless");
        QTest::newRow("message") << 0 << true;
        QTest::newRow("busy dialog") << 1 << true;
        QTest::newRow("device choice") << 2 << true;
        QTest::newRow("save dialog") << 3 << false;
    }
    void dialogsHaveOneTitleBar()
    {
        QFETCH(int, dialog);
        QFETCH(bool, frameless);
        SimPrinterHost sim;
        auto window = makeWindow(sim);
        std::unique_ptr<QWidget> owned;
        QWidget *shown = nullptr;
        switch (dialog) {
        case 0:
            shown = window->sharedTip();
            QCOMPARE(shown->parentWidget(), window.get());
            break;
        case 1:
            owned = std::make_unique<WaittingDlg>();
            shown = owned.get();
            break;
        case 2:
            shown = window->findChild<ListWidget *>();
            QVERIFY(shown);
            QCOMPARE(shown->parentWidget(), window.get());
            break;
        case 3:
            owned.reset(SettingsFlow::createSaveDialog(window.get(), QString()));
            shown = owned.get();
            QCOMPARE(shown->parentWidget(), window.get());
            break;
        }
        QVERIFY(shown->isWindow());
        QCOMPARE(bool(shown->windowFlags() & Qt::FramelessWindowHint), frameless);
    }

    // Tab goes through the home page's buttons in the order they are shown, row by row, and
    // the button with the focus is drawn differently.
    void tabWalksTheHomeButtonsInOrder()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        emit window->resetMainWidget();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QList<QAbstractButton *> expected = homeButtons(*window);
        std::sort(expected.begin(), expected.end(), [&](QAbstractButton *a, QAbstractButton *b) {
            const QPoint pa = a->mapTo(window.get(), QPoint(0, 0));
            const QPoint pb = b->mapTo(window.get(), QPoint(0, 0));
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QVERIFY(expected.size() >= 6);
        QCOMPARE(expected.first(), window->connectPanel()->connectButton());
        QCOMPARE(expected.last(), window->functionBar()->button("About"));

        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QList<QImage> unfocused;
        for (QAbstractButton *button : expected)
            unfocused.append(button->grab().toImage());
        expected.first()->setFocus(Qt::TabFocusReason);
        QList<QAbstractButton *> visited;
        for (int step = 0; step < expected.size(); ++step) {
            auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            QVERIFY2(focused, "the focus left the buttons");
            visited.append(focused);
            const int index = expected.indexOf(focused);
            QVERIFY(index >= 0);
            QVERIFY2(focused->grab().toImage() != unfocused.at(index),
                     qPrintable(focused->text() + QStringLiteral(" shows no focus")));
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
    }

    // On the settings page Tab goes down the left column, then to the filter and into the
    // form's rows, top to bottom.
    void tabWalksTheSettingsPage()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        connectTo(*window);
        window->settingsFlow()->openSettingsPage();
        settle(*window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        AdminSettingsWidget *pages = window->settingsPages();
        auto *grid = pages->pageArea()->widget()->findChild<QGridLayout *>("Layout0");
        QVERIFY(grid);
        QList<QWidget *> expected{pages->searchField(),  pages->sectionList(),
                                  pages->saveButton(),   pages->resetButton(),
                                  pages->readButton(),   pages->importButton(),
                                  pages->exportButton(), pages->onlyChangedBox()};
        for (int r = 1; r <= 3; ++r)
            expected.append(grid->itemAtPosition(r, 1)->widget());
        pages->searchField()->setFocus(Qt::TabFocusReason);
        QList<QWidget *> visited;
        for (int step = 0; step < expected.size(); ++step) {
            QWidget *focused = QApplication::focusWidget();
            // A spin box's line edit stands for the spin box.
            while (focused != nullptr && !expected.contains(focused))
                focused = focused->parentWidget();
            visited.append(focused);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
        window->settingsFlow()->returnHome(false);
        settle(*window);
    }

    // The connection panel takes the keyboard when it opens and leads it from the port kind
    // down the open page to the fast-link choice; Esc gives it back to the home page.
    void tabWalksTheConnectionPanel()
    {
        SimPrinterHost sim;
        ModalAnswerer pilot;
        auto window = makeWindow(sim);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        ConnectConfig *panel = window->connectionPanel();
        emit window->connectPanel()->showConnectConfig();
        QComboBox *kinds = panel->portCombo();
        kinds->setCurrentIndex(kinds->findData(QStringLiteral("Serial Port")));
        settle();
        QCOMPARE(QApplication::focusWidget(), kinds);
        const QList<QWidget *> expected{kinds,
                                        panel->serialPortCombo(),
                                        panel->baudRateCombo(),
                                        panel->parityCombo(),
                                        panel->dataBitsCombo(),
                                        panel->stopBitsCombo(),
                                        panel->flowControlCombo()};
        QList<QWidget *> visited;
        for (int step = 0; step < expected.size(); ++step) {
            QWidget *focused = QApplication::focusWidget();
            // An editable combo box's line edit stands for it.
            while (focused != nullptr && !expected.contains(focused) &&
                   qobject_cast<QComboBox *>(focused) == nullptr)
                focused = focused->parentWidget();
            visited.append(focused);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
        // The page's buttons, then the fast link, before the keyboard leaves the panel.
        QList<QWidget *> rest;
        for (int step = 0; step < 4; ++step) {
            if (step > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            rest.append(QApplication::focusWidget());
        }
        QCOMPARE(rest.at(1), panel->serialResetButton());
        QCOMPARE(rest.at(2), panel->portRefreshButton());
        QCOMPARE(rest.at(3), panel->fastLinkBox());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        QCOMPARE(QApplication::focusWidget(), window->connectPanel()->configButton());
    }
};

QTEST_MAIN(tst_WindowLayout)
#include "tst_windowlayout.moc"
