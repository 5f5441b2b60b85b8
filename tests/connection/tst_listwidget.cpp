/*
 * Checks the ListWidget dialog. rows() covers replacing names, fixed sizes and the frameless flag.
 * result() is driven by a table and closes the dialog in each way, then checks the finished code.
 * chosenIndex() maps result codes back to rows, with NoChoice for anything outside the list.
 */
#include "listwidget.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestListWidget : public QObject
{
    Q_OBJECT

private slots:
    void rows();
    void result_data();
    void result();
    void chosenIndex();
};

void TestListWidget::rows()
{
    ListWidget dialog;
    dialog.setDeviceNames({"A", "B"});
    // A second call replaces the rows rather than appending, so only the three later names remain.
    dialog.setDeviceNames({"LP-4T", "LP-2", "LP-8"});
    QCOMPARE(dialog.deviceNames(), (QStringList{"LP-4T", "LP-2", "LP-8"}));
    QCOMPARE(dialog.list()->size(), QSize(240, 150));
    QCOMPARE(dialog.confirmButton()->size(), QSize(115, 23));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
}

void TestListWidget::result_data()
{
    QTest::addColumn<int>("selectRow");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");
    QTest::newRow("confirm second") << 1 << "confirm" << 1;
    QTest::newRow("confirm first") << 0 << "confirm" << 0;
    // Confirming with no row selected gives -1, the same as cancelling.
    QTest::newRow("confirm none") << -1 << "confirm" << -1;
    // Cancel, Escape and closing all give -1 whatever row is selected.
    QTest::newRow("cancel") << 1 << "cancel" << -1;
    QTest::newRow("escape") << 0 << "escape" << -1;
    QTest::newRow("close") << 0 << "close" << -1;
}

void TestListWidget::result()
{
    QFETCH(int, selectRow);
    QFETCH(QString, action);
    QFETCH(int, expected);

    ListWidget dialog;
    dialog.setDeviceNames({"LP-4T", "LP-2", "LP-8"});
    QSignalSpy finished(&dialog, &QDialog::finished);
    // open() returns at once, unlike exec(), so the test can keep driving the dialog while it is
    // shown.
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (selectRow >= 0)
        dialog.list()->setCurrentRow(selectRow);
    else
        dialog.list()->clearSelection();

    if (action == "confirm")
        dialog.confirmButton()->click();
    else if (action == "cancel")
        dialog.cancelButton()->click();
    else if (action == "escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();

    QCOMPARE(finished.count(), 1);
    // The finished code is the confirmed row, or -1.
    QCOMPARE(finished.at(0).at(0).toInt(), expected);
    QVERIFY(!dialog.isVisible());
    // Passing the finished code back through chosenIndex gives the same value.
    QCOMPARE(dialog.chosenIndex(finished.at(0).at(0).toInt()), expected);
}

void TestListWidget::chosenIndex()
{
    ListWidget dialog;
    dialog.setDeviceNames({"LP-4T", "LP-2"});
    QCOMPARE(dialog.chosenIndex(1), 1);
    // With two names, index 2 is past the end and -1 is below it, so both give NoChoice.
    QCOMPARE(dialog.chosenIndex(2), ListWidget::NoChoice);
    QCOMPARE(dialog.chosenIndex(-1), ListWidget::NoChoice);
}

QTEST_MAIN(TestListWidget)
#include "tst_listwidget.moc"
