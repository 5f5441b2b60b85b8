#include "tipwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

// The shared message dialog is reused for every message: what it shows must depend only on the
// message now being shown, never on the one before it.
class TestTipWidget : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFollowTheKindOnly_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("discard");
        QTest::newRow("error") << int(TipKind::Error) << true << false << true << false;
        QTest::newRow("success") << int(TipKind::Success) << true << false << true << false;
        QTest::newRow("question") << int(TipKind::Question) << true << true << true << false;
        QTest::newRow("question without confirm")
            << int(TipKind::QuestionNoConfirm) << false << true << true << false;
        QTest::newRow("notice") << int(TipKind::Notice) << true << false << false << false;
        QTest::newRow("restart choice")
            << int(TipKind::RestartChoice) << true << true << false << false;
        // A destructive choice always offers Cancel.
        QTest::newRow("restore choice")
            << int(TipKind::RestoreChoice) << true << true << true << false;
        // Unsaved edits: Save, Discard or Cancel.
        QTest::newRow("save choice") << int(TipKind::SaveChoice) << true << true << true << true;
    }

    void buttonsFollowTheKindOnly()
    {
        QFETCH(int, kind);
        QFETCH(bool, confirm);
        QFETCH(bool, cancel);
        QFETCH(bool, close);
        QFETCH(bool, discard);
        // Each message follows every other kind once, so whatever the one before showed or hid
        // is tried.
        for (int before = TipKind::Error; before <= TipKind::SaveChoice; ++before) {
            TipWidget tip;
            tip.setMessage(QStringLiteral("before"), before);
            tip.setMessage(QStringLiteral("now"), kind);
            const QString after = QStringLiteral(" after kind %1").arg(before);
            QVERIFY2(tip.confirmButton()->isHidden() != confirm, qPrintable("confirm" + after));
            QVERIFY2(tip.cancelButton()->isHidden() != cancel, qPrintable("cancel" + after));
            QVERIFY2(tip.closeButton()->isHidden() != close, qPrintable("close" + after));
            QVERIFY2(tip.discardButton()->isHidden() != discard, qPrintable("discard" + after));
            QCOMPARE(tip.messageLabel()->text(), QStringLiteral("now"));
        }
    }

    void choicesNameTheirActions()
    {
        TipWidget tip;
        tip.setMessage(QStringLiteral("restore?"), TipKind::RestoreChoice);
        QCOMPARE(tip.cancelButton()->text(), QStringLiteral("Cancel"));
        // A plain message after a choice gets its own captions back.
        tip.setMessage(QStringLiteral("sure?"), TipKind::Question);
        QCOMPARE(tip.confirmButton()->text(), QStringLiteral("Confirm(0)"));
        QCOMPARE(tip.cancelButton()->text(), QStringLiteral("Cancel(C)"));
        QVERIFY(!tip.confirmButton()->iconSize().isEmpty());
    }

    // The question about unsaved edits has three answers, each its own result; the three
    // buttons fit the dialog.
    void saveChoiceHasThreeAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("Save") << "Save" << 1;
        QTest::newRow("Discard") << "Discard" << int(TipWidget::DiscardResult);
        QTest::newRow("Cancel") << "Cancel" << 0;
        QTest::newRow("closed") << "close" << 0;
    }
    void saveChoiceHasThreeAnswers()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        TipWidget tip;
        tip.setMessage(QStringLiteral("Some paramter not be saved\nDo you want to save ?"),
                       TipKind::SaveChoice);
        QCOMPARE(tip.confirmButton()->text(), QStringLiteral("Save"));
        QCOMPARE(tip.discardButton()->text(), QStringLiteral("Discard"));
        QCOMPARE(tip.cancelButton()->text(), QStringLiteral("Cancel"));
        const int row = tip.confirmButton()->width() + tip.discardButton()->width() +
                        tip.cancelButton()->width() + 4 * TipWidget::RowMargin;
        QVERIFY2(row <= TipWidget::DialogWidth, qPrintable(QString::number(row)));
        QPushButton *pressed = button == "Save"      ? tip.confirmButton()
                               : button == "Discard" ? tip.discardButton()
                               : button == "Cancel"  ? tip.cancelButton()
                                                     : tip.closeButton();
        QTimer::singleShot(0, pressed, &QPushButton::click);
        QCOMPARE(tip.exec(), result);
    }

    // The dialog is sized to its message within the screen: nothing the operator must read is
    // cut off, and a list no screen holds scrolls.
    void sizedToItsMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("grows");   // larger than the smallest dialog
        QTest::addColumn<bool>("scrolls"); // the screen cannot hold it
        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve << QStringLiteral("Setting number %1: the value is outside its range").arg(i);
        QStringList many;
        for (int i = 1; i <= 300; ++i)
            many << QStringLiteral("Setting number %1: refused").arg(i);
        QTest::newRow("short") << "Export Successfully" << false << false;
        QTest::newRow("a reason on a long line")
            << "Connection failed\n127.0.0.5:9100: Connection refused by the printer at this "
               "address, which did not take the connection\nCheck the printer's address and "
               "that it is switched on."
            << true << false;
        QTest::newRow("twelve refused settings")
            << "The settings were not saved:\n" + twelve.join(QLatin1Char('\n')) +
                   "\nCorrect them and save again."
            << true << false;
        QTest::newRow("a list no screen holds")
            << "Refused settings:\n" + many.join(QLatin1Char('\n')) << true << true;
    }
    void sizedToItsMessage()
    {
        QFETCH(QString, text);
        QFETCH(bool, grows);
        QFETCH(bool, scrolls);
        TipWidget tip;
        tip.setMessage(text, TipKind::Error);
        tip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tip));
        const QSize smallest(TipWidget::DialogWidth, TipWidget::DialogHeight);
        QCOMPARE(tip.size() != smallest, grows);
        QVERIFY(tip.width() >= TipWidget::DialogWidth && tip.height() >= TipWidget::DialogHeight);
        const QRect screen = tip.screen()->availableGeometry();
        QVERIFY(tip.width() <= screen.width() && tip.height() <= screen.height());

        const QWidget *viewport = tip.messageArea()->viewport();
        const int needed = tip.messageLabel()->heightForWidth(viewport->width());
        QCOMPARE(tip.messageArea()->verticalScrollBar()->maximum() > 0, scrolls);
        if (!scrolls) {
            // Every line in view, none cut.
            QVERIFY2(needed <= viewport->height(),
                     qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(viewport->height())));
        }
        // Its first and last lines are where the operator reads them: the first at the top.
        QCOMPARE(tip.messageArea()->verticalScrollBar()->value(), 0);
    }
};

QTEST_MAIN(TestTipWidget)
#include "tst_tipwidget.moc"
