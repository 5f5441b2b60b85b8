#include "tipwidget.h"

#include <QLabel>
#include <QPushButton>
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
};

QTEST_MAIN(TestTipWidget)
#include "tst_tipwidget.moc"
