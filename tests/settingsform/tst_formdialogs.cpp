/*
 * Tests the message dialog (TipWidget) and the busy dialog (WaittingDlg) without looking at the
 * screen. For each message kind, the tests check the title, icon resource, visible buttons, button
 * texts and icon size. They also check what exec() returns for each button and which answer Enter
 * gives by default. For the busy dialog, they check its spinner, that it closes when a worker
 * thread ends, and its minimum display time. Modal runs are driven by a ModalAnswerer, whose
 * callback acts on the dialog inside exec()'s loop; each test checks the callback ran once. Every
 * slot builds its own dialogs on the stack, so no state is shared between slots.
 */
#include "modalanswerer.h"
#include "testpaths.h"
#include "tipwidget.h"
#include "waittingdlg.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QtTest>

class TstFormDialogs : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void kindOutsideTableKeepsLook();
    void execResults_data();
    void execResults();
    void enterGivesTheHarmlessAnswer_data();
    void enterGivesTheHarmlessAnswer();
    void busyAnimationIsValid();
    void busyClosesOnFinish();
    void busyWaitsForDelay();
    void pictures();
};

// The kind column is the int given to setMessage. Warning reuses the msg_error picture, and Error
// and Warning differ only in title. Kinds 6 and 7 name their buttons in words and expect an icon
// size of 0 x 0, so their buttons carry no icon.
void TstFormDialogs::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("confirmShown");
    QTest::addColumn<bool>("cancelShown");
    QTest::addColumn<bool>("closeShown");
    QTest::addColumn<QString>("confirmText");
    QTest::addColumn<QString>("cancelText");
    QTest::addColumn<int>("iconSide");
    // A fresh dialog: every button shown, icons 20 x 20.
    QTest::newRow("error") << 0 << "Error"
                           << "msg_error" << true << false << true << "Confirm(0)"
                           << "Cancel(C)" << 20;
    QTest::newRow("success") << 1 << "Done"
                             << "msg_success" << true << false << true << "Confirm(0)"
                             << "Cancel(C)" << 20;
    QTest::newRow("warning") << 2 << "Warning"
                             << "msg_error" << true << false << true << "Confirm(0)"
                             << "Cancel(C)" << 20;
    QTest::newRow("question") << 3 << "Question"
                              << "msg_question" << true << true << true << "Confirm(0)"
                              << "Cancel(C)" << 20;
    QTest::newRow("question no confirm") << 4 << "Question"
                                         << "msg_question" << false << true << true << "Confirm(0)"
                                         << "Cancel(C)" << 20;
    QTest::newRow("notice") << 5 << "Notice"
                            << "msg_success" << true << false << false << "Confirm(0)"
                            << "Cancel(C)" << 20;
    QTest::newRow("restart") << 6 << "Done"
                             << "msg_success" << true << true << false << "Restart the printer"
                             << "Continue setting" << 0;
    QTest::newRow("restore") << 7 << "Question"
                             << "msg_question" << true << true << true << "Restore and restart"
                             << "Cancel" << 0;
}

void TstFormDialogs::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QFETCH(bool, confirmShown);
    QFETCH(bool, cancelShown);
    QFETCH(bool, closeShown);
    QFETCH(QString, confirmText);
    QFETCH(QString, cancelText);
    QFETCH(int, iconSide);
    TipWidget tip;
    // Checked before setMessage, so these are the constructor's own size and rich-text title,
    // which setMessage then replaces.
    QCOMPARE(tip.size(), QSize(300, 150));
    QCOMPARE(tip.titleLabel()->text(), QStringLiteral("<b>Tip</b>"));
    tip.setMessage(QStringLiteral("hello"), kind);
    QCOMPARE(tip.titleLabel()->text(), title);
    // The style sheet must name the picture and the picture must exist among the compiled
    // resources, so a misspelled image name fails here rather than drawing an empty icon.
    QVERIFY(tip.iconArea()->styleSheet().contains(QStringLiteral(":/images/%1.png").arg(icon)));
    QVERIFY(QFile::exists(QStringLiteral(":/images/%1.png").arg(icon)));
    // isHidden is used because the dialog is never shown, so isVisible would be false for every
    // button.
    QCOMPARE(!tip.confirmButton()->isHidden(), confirmShown);
    QCOMPARE(!tip.cancelButton()->isHidden(), cancelShown);
    QCOMPARE(!tip.closeButton()->isHidden(), closeShown);
    QCOMPARE(tip.confirmButton()->text(), confirmText);
    QCOMPARE(tip.cancelButton()->text(), cancelText);
    QCOMPARE(tip.confirmButton()->iconSize(), QSize(iconSide, iconSide));
    QCOMPARE(tip.messageLabel()->text(), QStringLiteral("hello"));
}

// A kind outside the table changes only the message: the title and icon set by the earlier Warning
// stay.
void TstFormDialogs::kindOutsideTableKeepsLook()
{
    TipWidget tip;
    tip.setMessage(QStringLiteral("first"), Warning);
    tip.setMessage(QStringLiteral("second"), 42);
    QCOMPARE(tip.titleLabel()->text(), QStringLiteral("Warning"));
    QVERIFY(tip.iconArea()->styleSheet().contains(QStringLiteral("msg_error")));
    QCOMPARE(tip.messageLabel()->text(), QStringLiteral("second"));
}

void TstFormDialogs::execResults_data()
{
    // confirm maps to 1 (accepted), while cancel and the close button both map to 0, so only
    // isConfirmed tells a confirm apart.
    QTest::addColumn<QString>("press"); // "confirm", "cancel" or "close"
    QTest::addColumn<int>("result");
    QTest::newRow("confirm") << "confirm" << 1;
    QTest::newRow("cancel") << "cancel" << 0;
    QTest::newRow("close") << "close" << 0;
}

void TstFormDialogs::execResults()
{
    QFETCH(QString, press);
    QFETCH(int, result);
    TipWidget tip;
    tip.setMessage(QStringLiteral("Some paramter not be saved\nDo you want to save ?"), Question);
    // The callback runs once the dialog is up inside exec(), and the click ends exec() with that
    // button's result.
    ModalAnswerer answerer([&](QWidget *) {
        QPushButton *button = press == QLatin1String("confirm")  ? tip.confirmButton()
                              : press == QLatin1String("cancel") ? tip.cancelButton()
                                                                 : tip.closeButton();
        button->click();
    });
    QCOMPARE(tip.exec(), result);
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(tip.isConfirmed(), result == 1);
    // The answerer records the text it saw, so this proves the message reached the modal dialog.
    QVERIFY(answerer.texts().value(0).contains(QStringLiteral("Do you want to save ?")));
}

// Enter, pressed as the message comes up, answers with the harmless button: after a save it
// keeps the operator setting instead of restarting the printer; a reset needs a deliberate
// Confirm. The same dialog shown again with another kind takes that kind's default.
void TstFormDialogs::enterGivesTheHarmlessAnswer_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("result");
    QTest::newRow("after a save: continue setting") << int(RestartChoice) << 0;
    QTest::newRow("before a reset: cancel") << int(RestoreChoice) << 0;
    QTest::newRow("a question: confirm") << int(Question) << 1;
    QTest::newRow("unsaved edits: save") << int(SaveChoice) << 1;
    QTest::newRow("an error: confirm") << int(Error) << 1;
}

void TstFormDialogs::enterGivesTheHarmlessAnswer()
{
    QFETCH(int, kind);
    QFETCH(int, result);
    TipWidget tip;
    // The first kind always differs from the row's kind, so a passing row proves the second
    // setMessage resets the default button instead of keeping the previous one.
    tip.setMessage(QStringLiteral("first"), kind == RestartChoice ? Question : RestartChoice);
    tip.setMessage(QStringLiteral("hello"), kind);
    ModalAnswerer answerer([&](QWidget *) {
        QWidget *focus = QApplication::focusWidget();
        // Enter goes to whatever holds focus, falling back to the dialog itself when nothing does.
        QTest::keyClick(focus != nullptr ? focus : &tip, Qt::Key_Return);
        if (tip.isVisible()) // Enter did nothing: an answer no button gives
            tip.done(-1);
    });
    QCOMPARE(tip.exec(), result);
    QCOMPARE(answerer.answered(), 1);
}

void TstFormDialogs::busyAnimationIsValid()
{
    // A fresh busy dialog is modal, 75 x 75, a splash-screen window, and its animation is already
    // running with more than one frame.
    WaittingDlg busy;
    QVERIFY(busy.isModal());
    QCOMPARE(busy.size(), QSize(75, 75));
    QVERIFY(busy.windowFlags().testFlag(Qt::SplashScreen));
    QVERIFY(busy.movie()->isValid());
    QVERIFY(busy.movie()->frameCount() > 1);
    QCOMPARE(busy.movie()->state(), QMovie::Running);
}

void TstFormDialogs::busyClosesOnFinish()
{
    WaittingDlg busy;
    // A delay of 0 removes the minimum display time, so finish() can close the dialog at once.
    busy.setDelay(0);
    QThread worker;
    connect(&worker, &QThread::finished, &busy, &WaittingDlg::finish);
    // Starting from the event loop means the thread begins only after exec() is running, so its
    // finished signal is handled by that loop.
    QTimer::singleShot(0, &worker, [&worker] { worker.start(); });
    // Direct connection: quit runs in the new thread as soon as it starts, so the thread ends
    // immediately and finished reaches busy.finish().
    connect(&worker, &QThread::started, &worker, &QThread::quit, Qt::DirectConnection);
    // The single-shot guard closes the dialog after 5000 ms, so a finish() that never closes it
    // cannot hang the test.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &busy, &QDialog::close);
    guard.start(5000);
    busy.exec();
    QVERIFY(guard.isActive()); // closed by the thread's end, not by the guard
    QCOMPARE(busy.movie()->state(), QMovie::NotRunning);
    // Joins the thread before the QThread object is destroyed at the end of the scope.
    worker.wait(1000);
}

void TstFormDialogs::busyWaitsForDelay()
{
    WaittingDlg busy;
    // With a nonzero delay, finish() alone does not close the dialog; the check after exec() shows
    // that the delay reads 0 once the dialog has closed.
    busy.setDelay(30);
    bool upAfterFinish = false;
    QTimer::singleShot(0, &busy, [&] {
        busy.finish();
        upAfterFinish = busy.isVisible(); // the minimum display time keeps it up
    });
    busy.exec();
    QVERIFY(upAfterFinish);
    QCOMPARE(busy.delay(), 0);
}

// Writes PNG pictures into the test binary directory and prints each path; each dialog is shown
// and grabbed offscreen.
void TstFormDialogs::pictures()
{
    // Offscreen pictures of the dialogs, to look at.
    const QString dir = testBinaryDir();
    const struct
    {
        int kind;
        const char *text;
        const char *name;
    } shots[] = {
        {Error, "communicate Error: Open Port Error", "form-tip-error.png"},
        {Question, "Some paramter not be saved\nDo you want to save ?", "form-tip-question.png"},
        {RestartChoice, "Parameter setting succeeded!", "form-tip-restart.png"}};
    for (const auto &shot : shots) {
        TipWidget tip;
        tip.setMessage(QString::fromUtf8(shot.text), shot.kind);
        tip.show();
        const QImage image = tip.grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(dir + QLatin1Char('/') + QLatin1String(shot.name)));
        qInfo().noquote() << "picture:" << dir + QLatin1Char('/') + QLatin1String(shot.name);
    }
    WaittingDlg busy;
    busy.show();
    // Jumping to a set frame keeps the spinner picture independent of how long the animation has
    // run.
    busy.movie()->jumpToFrame(3);
    const QImage spinner = busy.grab().toImage();
    QVERIFY(!spinner.isNull());
    QVERIFY(spinner.save(dir + QStringLiteral("/form-busy.png")));
}

QTEST_MAIN(TstFormDialogs)
#include "tst_formdialogs.moc"
