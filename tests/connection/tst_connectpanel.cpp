/*
 * Checks ConnectPanel through QSignalSpy counts on its signals. buttons() checks the buttons' size
 * and text, and that each click emits only its own signal. countdown() drives the disconnect
 * countdown by calling countdownTick() directly, with no timer, so every step of the count is
 * checked in order.
 */
#include "connectpanel.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestConnectPanel : public QObject
{
    Q_OBJECT

private slots:
    void buttons();
    void countdown();
};

void TestConnectPanel::buttons()
{
    ConnectPanel panel;
    QSignalSpy connectSpy(&panel, &ConnectPanel::connectPrinter);
    QSignalSpy configSpy(&panel, &ConnectPanel::showConnectConfig);
    QSignalSpy printersSpy(&panel, &ConnectPanel::showPrinters);
    // The connect button has a fixed 155 by 30 size.
    QCOMPARE(panel.connectButton()->size(), QSize(155, 30));
    QCOMPARE(panel.configButton()->text(), QStringLiteral("Connection Config"));
    panel.connectButton()->click();
    panel.configButton()->click();
    QCOMPARE(connectSpy.count(), 1);
    QCOMPARE(configSpy.count(), 1);
    // Clicking Connect and Config must not emit showPrinters.
    QCOMPARE(printersSpy.count(), 0);
    // The printers page needs no connected printer: its button is always there.
    QVERIFY(panel.printersButton()->isEnabled());
    panel.printersButton()->click();
    QCOMPARE(printersSpy.count(), 1);
    QCOMPARE(connectSpy.count(), 1);
    // Turning Disconnect off is shown by the button's enabled state alone.
    panel.setDisconnectEnabled(false);
    QVERIFY(!panel.disconnectButton()->isEnabled());
}

void TestConnectPanel::countdown()
{
    ConnectPanel panel;
    QSignalSpy disconnectSpy(&panel, &ConnectPanel::disconnectPrinter);
    QPushButton *connect = panel.connectButton();

    // The first Disconnect emits once, starts the countdown and locks Connect, which shows the
    // starting count of 6.
    panel.disconnectButton()->click();
    QCOMPARE(disconnectSpy.count(), 1);
    QVERIFY(panel.isCountingDown());
    QVERIFY(!connect->isEnabled());
    QCOMPARE(connect->text(), QStringLiteral("Connect [6]"));

    // A second "Disconnect" within the countdown does nothing at all.
    panel.disconnectButton()->click();
    QCOMPARE(disconnectSpy.count(), 1);

    // Each tick lowers the shown count by one: the first tick gives "Connect [5]" and the sixth
    // gives "Connect [0]". Throughout, Connect stays disabled and a Disconnect click still emits
    // nothing.
    for (int shown = 5; shown >= 0; --shown) {
        panel.countdownTick();
        QCOMPARE(connect->text(), QStringLiteral("Connect [%1]").arg(shown));
        QVERIFY(!connect->isEnabled());
        panel.disconnectButton()->click();
        QCOMPARE(disconnectSpy.count(), 1);
    }
    // The seventh tick gives "Connect" back.
    panel.countdownTick();
    QCOMPARE(connect->text(), QStringLiteral("Connect"));
    QVERIFY(connect->isEnabled());
    QVERIFY(!panel.isCountingDown());
    // Once the countdown ends, countdown() reports CountdownIdle rather than a number.
    QCOMPARE(panel.countdown(), ConnectPanel::CountdownIdle);

    // After the countdown, Disconnect works again: a second emit, and the count restarts at 6.
    panel.disconnectButton()->click();
    QCOMPARE(disconnectSpy.count(), 2);
    QCOMPARE(connect->text(), QStringLiteral("Connect [6]"));
}

QTEST_MAIN(TestConnectPanel)
#include "tst_connectpanel.moc"
