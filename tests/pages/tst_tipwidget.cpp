#include "tipwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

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
        QTest::newRow("error") << int(TipKind::Error) << true << false << true;
        QTest::newRow("success") << int(TipKind::Success) << true << false << true;
        QTest::newRow("question") << int(TipKind::Question) << true << true << true;
        QTest::newRow("question without confirm")
            << int(TipKind::QuestionNoConfirm) << false << true << true;
        QTest::newRow("notice") << int(TipKind::Notice) << true << false << false;
        QTest::newRow("restart choice") << int(TipKind::RestartChoice) << true << true << false;
        // A destructive choice always offers Cancel.
        QTest::newRow("restore choice") << int(TipKind::RestoreChoice) << true << true << true;
    }

    void buttonsFollowTheKindOnly()
    {
        QFETCH(int, kind);
        QFETCH(bool, confirm);
        QFETCH(bool, cancel);
        QFETCH(bool, close);
        // Each message follows every other kind once, so whatever the one before showed or hid
        // is tried.
        for (int before = TipKind::Error; before <= TipKind::RestoreChoice; ++before) {
            TipWidget tip;
            tip.setMessage(QStringLiteral("before"), before);
            tip.setMessage(QStringLiteral("now"), kind);
            const QString after = QStringLiteral(" after kind %1").arg(before);
            QVERIFY2(tip.confirmButton()->isHidden() != confirm, qPrintable("confirm" + after));
            QVERIFY2(tip.cancelButton()->isHidden() != cancel, qPrintable("cancel" + after));
            QVERIFY2(tip.closeButton()->isHidden() != close, qPrintable("close" + after));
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
};

QTEST_MAIN(TestTipWidget)
#include "tst_tipwidget.moc"
