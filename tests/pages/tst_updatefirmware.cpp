/*
 * Checks the firmware page and the log it writes on each download. FirmwareLog is tested for
 * rotation when opened and every CheckInterval records, for its backup's name and for the line it
 * writes; UpdateFirmware for Browse through an injected file chooser, Start through an injected
 * confirmer or the real message dialog, the size text, the progress dialog's timing and its phase
 * line. Every test makes its own temporary folder, so no log or image carries over from one test
 * to the next.
 */
#include "firmwarelog.h"
#include "modalanswerer.h"
#include "updatefirmware.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// resize pads the file with zero bytes, so a log of several megabytes is made without writing its
// contents; an existing file is truncated first.
void writeBytes(const QString &path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(size));
}

// A missing or unreadable file reads as empty, so contains checks on it simply fail.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestUpdateFirmware : public QObject
{
    Q_OBJECT

private slots:
    // Sizes are shown in the locale's digits: the tests read them in English.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void rotationOnOpen_data();
    void rotationOnOpen();
    void rotationReplacesOldBackup();
    void checkEvery200Records();
    void recordLine();
    void backupName_data();
    void backupName();
    void browse();
    void start_data();
    void start();
    void startRefusesWhatCannotBeLoaded_data();
    void startRefusesWhatCannotBeLoaded();
    void startAsksThroughMessageBox_data();
    void startAsksThroughMessageBox();
    void sizeText_data();
    void sizeText();
    void sizeLabels();
    void phasesAreShown();
    void progress();
    void progressWithoutDialog();
    void phaseLineIsNeverCut_data();
    void phaseLineIsNeverCut();
};

void TestUpdateFirmware::rotationOnOpen_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("rotated");
    // 4194304 is 4 x 1024 x 1024; a log exactly that size stays in place when opened, and only one
    // byte more makes it rotate.
    QTest::newRow("at the limit") << qint64(4194304) << false;
    QTest::newRow("one byte over") << qint64(4194305) << true;
    QTest::newRow("small") << qint64(10) << false;
}

void TestUpdateFirmware::rotationOnOpen()
{
    QFETCH(qint64, size);
    QFETCH(bool, rotated);
    QTemporaryDir dir;
    writeBytes(dir.filePath("log.txt"), size);
    FirmwareLog log(dir.path());
    QCOMPARE(log.filePath(), dir.filePath("log.txt"));
    // Rotation moves the whole log to the backup and leaves an empty log.txt at the same path.
    QCOMPARE(QFile::exists(dir.filePath("log_backup.txt")), rotated);
    QCOMPARE(QFileInfo(dir.filePath("log.txt")).size(), rotated ? 0 : size);
    if (rotated)
        QCOMPARE(QFileInfo(dir.filePath("log_backup.txt")).size(), size);
}

void TestUpdateFirmware::rotationReplacesOldBackup()
{
    QTemporaryDir dir;
    // A stale 7-byte backup is overwritten: afterwards it has the rotated log's size.
    writeBytes(dir.filePath("log_backup.txt"), 7);
    writeBytes(dir.filePath("log.txt"), FirmwareLog::SizeLimit + 1);
    FirmwareLog log(dir.path());
    QCOMPARE(QFileInfo(dir.filePath("log_backup.txt")).size(), FirmwareLog::SizeLimit + 1);
    log.record("/fw/a.bin");
    // The first record after rotation goes into the new, empty log.
    QVERIFY(readAll(dir.filePath("log.txt")).contains("startDownloadFw: /fw/a.bin"));
}

void TestUpdateFirmware::checkEvery200Records()
{
    QTemporaryDir dir;
    FirmwareLog log(dir.path());
    // The file grows past the limit between checks: only the 200th record looks at it.
    {
        QFile grow(dir.filePath("log.txt"));
        QVERIFY(grow.open(QIODevice::WriteOnly | QIODevice::Append));
        // Written after the log was opened, so the check made at open has already passed; these
        // SizeLimit bytes plus the records put the file over the limit.
        QVERIFY(grow.write(QByteArray(int(FirmwareLog::SizeLimit), 'x')) > 0);
    }
    // Records 1 to 199 each only count; none of them looks at the file size.
    for (int i = 1; i < FirmwareLog::CheckInterval; ++i)
        log.record(QStringLiteral("/fw/%1.bin").arg(i));
    QCOMPARE(log.recordCount(), 199);
    QVERIFY(!QFile::exists(dir.filePath("log_backup.txt")));

    // The 200th record checks first, rotates and resets the count, then writes itself: the new log
    // holds just this line, the backup ends with record 199.
    log.record("/fw/200.bin");
    QCOMPARE(log.recordCount(), 0);
    QVERIFY(QFile::exists(dir.filePath("log_backup.txt")));
    const QByteArray fresh = readAll(dir.filePath("log.txt"));
    QCOMPARE(fresh.count('\n'), 1);
    QVERIFY(fresh.contains("/fw/200.bin"));
    QVERIFY(readAll(dir.filePath("log_backup.txt")).contains("/fw/199.bin"));
}

void TestUpdateFirmware::recordLine()
{
    QTemporaryDir dir;
    {
        // A folder that does not exist is created; the block closes the log before the file is
        // read back.
        FirmwareLog log(dir.path() + "/nested/folder");
        log.record(QStringLiteral("/home/op/Prüfung/fw.bin"));
    }
    const QString text = QString::fromUtf8(readAll(dir.filePath("nested/folder/log.txt")));
    // One line: the [Usr] tag, date and time to the second, the record and a single newline; the
    // non-ASCII folder name must survive as UTF-8.
    const QRegularExpression line(
        R"(^\[Usr\] \d{4}-\d\d-\d\d \d\d:\d\d:\d\d startDownloadFw: /home/op/Prüfung/fw\.bin\n$)");
    QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
}

void TestUpdateFirmware::backupName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("backup");
    // _backup goes before the last dot of the file name; a name without a dot gets it at the end.
    QTest::newRow("log.txt") << "/tmp/x/log.txt"
                             << "/tmp/x/log_backup.txt";
    QTest::newRow("no dot") << "/tmp/x/log"
                            << "/tmp/x/log_backup";
    QTest::newRow("two dots") << "/tmp/x/a.b.txt"
                              << "/tmp/x/a.b_backup.txt";
    // A dot in a folder name is not an extension, so the suffix still goes at the end.
    QTest::newRow("dot in folder") << "/tmp/x.y/log"
                                   << "/tmp/x.y/log_backup";
}

void TestUpdateFirmware::backupName()
{
    QFETCH(QString, path);
    QFETCH(QString, backup);
    QCOMPARE(FirmwareLog::backupName(path), backup);
}

void TestUpdateFirmware::browse()
{
    QTemporaryDir dir;
    UpdateFirmware page(nullptr, dir.path());
    QString answer;
    page.setFileChooser([&answer] { return answer; });
    // Start is enabled before any file is chosen.
    QVERIFY(page.startButton()->isEnabled());

    // An empty string from the chooser counts as a cancel; with nothing chosen before, Start is
    // disabled.
    page.browseButton()->click(); // cancelled, nothing chosen before
    QVERIFY(!page.startButton()->isEnabled());
    QVERIFY(page.firmwarePath().isEmpty());

    answer = "/fw/printer.bin";
    page.browseButton()->click();
    QVERIFY(page.startButton()->isEnabled());
    QCOMPARE(page.firmwarePath(), answer);
    QCOMPARE(page.pathEdit()->text(), answer);

    answer.clear();
    // A cancel after a choice keeps that choice and leaves Start enabled.
    page.browseButton()->click(); // cancelled, the earlier choice stays
    QVERIFY(page.startButton()->isEnabled());
    QCOMPARE(page.firmwarePath(), QStringLiteral("/fw/printer.bin"));
}

void TestUpdateFirmware::start_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("target");
    QTest::newRow("confirmed wifi") << true << 1;
    QTest::newRow("confirmed rfid") << true << 3;
    QTest::newRow("declined") << false << 0;
}

void TestUpdateFirmware::start()
{
    QFETCH(bool, confirmed);
    QFETCH(int, target);
    QTemporaryDir dir;
    UpdateFirmware page(nullptr, dir.path());
    QStringList asked;
    // The confirmer replaces the question dialog, records what it is asked and answers as the row
    // says.
    page.setConfirmer([&](const QString &question) {
        asked << question;
        return confirmed;
    });
    const QString image = dir.filePath(QStringLiteral("module.bin"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 1536 bytes, which the question must show as 1.5 KiB.
    file.write(QByteArray(1536, 'm'));
    file.close();
    page.setFileChooser([image] { return image; });
    page.browseButton()->click();
    page.targetCombo()->setCurrentIndex(target);
    // The spy is made before the click, since the signal is sent during it.
    QSignalSpy started(&page, &UpdateFirmware::updateFirmwareStarted);
    page.startButton()->click();

    // The question names the file, its size and the target.
    QCOMPARE(asked.size(), 1);
    // The question is three lines: the fixed question, the file name with its size, and the chosen
    // target's caption.
    const QStringList lines = asked.first().split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("Do you want to update firmware ?"));
    QCOMPARE(lines.value(1), QStringLiteral("module.bin (1.5 KiB)"));
    QCOMPARE(lines.value(2), page.targetCombo()->itemText(target));
    QCOMPARE(started.count(), confirmed ? 1 : 0);
    if (confirmed)
        QCOMPARE(started.at(0).at(0).toInt(), target);
    // The download is logged with its full path only when it was confirmed.
    QCOMPARE(readAll(dir.filePath("log.txt")).contains("startDownloadFw: " + image.toUtf8()),
             confirmed);
}

// "Start" without a file, or with one that cannot be an image, says why and asks nothing: no
// question about an image of "0 bytes", nothing started.
void TestUpdateFirmware::startRefusesWhatCannotBeLoaded_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no file chosen") << QString() << "no firmware file is chosen";
    QTest::newRow("empty file") << "empty"
                                << "the file is empty";
    // This file is chosen but never created; an empty reason means any non-empty reason passes.
    QTest::newRow("gone") << "gone"
                          << "";
}

void TestUpdateFirmware::startRefusesWhatCannotBeLoaded()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    UpdateFirmware page(nullptr, dir.path());
    bool asked = false;
    // The assignment yields true, so the confirmer would confirm if it were ever asked.
    page.setConfirmer([&asked](const QString &) { return asked = true; });
    if (!file.isEmpty()) {
        const QString path = dir.filePath(file);
        // The "empty" case creates a zero-byte file; "gone" is chosen but never written.
        if (file == "empty") {
            QFile empty(path);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        page.setFileChooser([path] { return path; });
        page.browseButton()->click();
    }
    QSignalSpy refused(&page, &UpdateFirmware::startRefused);
    QSignalSpy started(&page, &UpdateFirmware::updateFirmwareStarted);
    // Called directly rather than through the button, so only onStart's own checks decide.
    page.onStart();
    QVERIFY(!asked);
    QCOMPARE(started.count(), 0);
    QCOMPARE(refused.count(), 1);
    if (!reason.isEmpty())
        QCOMPARE(refused.at(0).at(0).toString(), reason);
    // Whatever the case, a refusal always gives a reason.
    QVERIFY(!refused.at(0).at(0).toString().isEmpty());
}

void TestUpdateFirmware::startAsksThroughMessageBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("started");
    // These are the plain question's captions in the shared message dialog; an empty name means
    // the dialog is closed instead.
    QTest::newRow("Confirm") << "Confirm(0)" << 1;
    QTest::newRow("Cancel") << "Cancel(C)" << 0;
    QTest::newRow("closed") << QString() << 0;
}

void TestUpdateFirmware::startAsksThroughMessageBox()
{
    QFETCH(QString, button);
    QFETCH(int, started);
    QTemporaryDir dir;
    UpdateFirmware page(nullptr, dir.path());
    const QString image = dir.filePath(QStringLiteral("printer.bin"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100, 'p'));
    file.close();
    page.setFileChooser([image] { return image; });
    page.browseButton()->click();
    page.show();
    QSignalSpy spy(&page, &UpdateFirmware::updateFirmwareStarted);
    // Set up before the click, which blocks in the modal question until it is answered.
    ModalAnswerer answerer(button.isEmpty() ? ModalAnswerer::closeDialog()
                                            : ModalAnswerer::pressButton(button));
    page.startButton()->click();
    QCOMPARE(answerer.answered(), 1);
    // The question must come from the shared message dialog, not a standard message box.
    QCOMPARE(answerer.classNames().value(0), QStringLiteral("TipWidget"));
    QVERIFY(answerer.texts().value(0).contains("Do you want to update firmware ?"));
    QCOMPARE(spy.count(), started);
}

void TestUpdateFirmware::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Sizes of 1024 bytes and up are shown in KiB with one decimal: 1536 / 1024 = 1.5.
    QTest::newRow("1536") << qint64(1536) << "1.5 KiB";
    // Under 1024 bytes the size is whole bytes with a group separator, which is why the locale is
    // fixed.
    QTest::newRow("1023") << qint64(1023) << "1,023 bytes";
    // From 1048576 bytes up the size is in MiB with two decimals.
    QTest::newRow("1 MiB") << qint64(1048576) << "1.00 MiB";
    QTest::newRow("32 MiB") << qint64(32) * 1024 * 1024 << "32.00 MiB";
}

void TestUpdateFirmware::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(UpdateFirmware::sizeText(bytes), text);
}

void TestUpdateFirmware::sizeLabels()
{
    QTemporaryDir dir;
    UpdateFirmware page(nullptr, dir.path());
    // The size label is hidden until a size is shown.
    QVERIFY(!page.isFileSizeShown());
    page.showFileSize(1536);
    QVERIFY(page.isFileSizeShown());
    QCOMPARE(page.sizeLabel()->text(), QStringLiteral("1.5 KiB"));
    page.hideFileSize();
    QVERIFY(!page.isFileSizeShown());
}

void TestUpdateFirmware::progress()
{
    QTemporaryDir dir;
    UpdateFirmware page(nullptr, dir.path());
    page.resize(800, 600);
    page.show();
    // A 20 ms delay keeps the wait for the close short.
    page.setFinishDelay(20);
    QSignalSpy closed(&page, &UpdateFirmware::progressClosed);
    // startProgress does not block, so the calls below reach the running dialog.
    page.startProgress(4096); // shows the dialog and returns
    QVERIFY(page.isProgressRunning());
    page.setProgress(300);
    page.setProgress(5000); // never past the end
    page.finishProgress();
    QVERIFY(page.isProgressRunning()); // still up until the delay has passed
    // progressClosed is sent once, after the delay; up to 5 s is allowed.
    QVERIFY(closed.wait(5000));
    QCOMPARE(closed.count(), 1);
    QVERIFY(!page.isProgressRunning());
    // After finishing, lastProgress is the 4096 total, not the 5000 that was set.
    QCOMPARE(page.lastProgress(), 4096);
}

void TestUpdateFirmware::progressWithoutDialog()
{
    QTemporaryDir dir;
    UpdateFirmware page(nullptr, dir.path());
    // Without startProgress these calls change nothing: the progress stays 0 and no dialog runs.
    page.setProgress(10);
    page.finishProgress();
    QCOMPARE(page.lastProgress(), 0);
    QVERIFY(!page.isProgressRunning());
}

// The progress dialog says what the load is doing; the printer's preparation counts down.
void TestUpdateFirmware::phasesAreShown()
{
    QTemporaryDir dir;
    UpdateFirmware page(nullptr, dir.path());
    page.showPhase(UpdateFirmware::Entering, 0);
    QCOMPARE(page.phaseLine(), UpdateFirmware::phaseText(UpdateFirmware::Entering));
    // 15000 ms shows as 15 s; the countdown then falls once a second, so 14 s must appear within 3
    // s.
    page.showPhase(UpdateFirmware::Preparing, 15000);
    QCOMPARE(page.phaseLine(),
             QStringLiteral("The printer is preparing for the download: 15 s left"));
    QTRY_COMPARE_WITH_TIMEOUT(
        page.phaseLine(), QStringLiteral("The printer is preparing for the download: 14 s left"),
        3000);
    // A module that is ready within a second gets no countdown.
    page.showPhase(UpdateFirmware::Preparing, 200);
    // Under a second the line has no countdown and ends with a full stop.
    QCOMPARE(page.phaseLine(), QStringLiteral("The printer is preparing for the download."));
    page.showPhase(UpdateFirmware::Sending, 0);
    QCOMPARE(page.phaseLine(), QStringLiteral("Sending the firmware…"));
}

// The phase line is never cut, whichever phase it shows ("e printer is preparing for the
// download: 13 s l" was all a dialog as wide as its bar showed).
void TestUpdateFirmware::phaseLineIsNeverCut_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("ms");
    QTest::newRow("entering") << int(UpdateFirmware::Entering) << 0;
    QTest::newRow("preparing, counting down") << int(UpdateFirmware::Preparing) << 13000;
    QTest::newRow("preparing") << int(UpdateFirmware::Preparing) << 200;
    QTest::newRow("sending") << int(UpdateFirmware::Sending) << 0;
}
void TestUpdateFirmware::phaseLineIsNeverCut()
{
    QFETCH(int, phase);
    QFETCH(int, ms);
    QTemporaryDir dir;
    UpdateFirmware page(nullptr, dir.path());
    page.resize(1000, 600);
    page.show();
    // The phase is set before startProgress, so the dialog opens with this line.
    page.showPhase(phase, ms);
    page.startProgress(4096);
    // The progress dialog is a child of the page, so it is found there.
    auto *dialog = page.findChild<QProgressDialog *>();
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY(dialog->isVisible());
    QLabel *label = nullptr;
    // The label is found by its text; if several match, the last one is used.
    for (QLabel *candidate : dialog->findChildren<QLabel *>()) {
        if (candidate->text() == page.phaseLine())
            label = candidate;
    }
    QVERIFY2(label != nullptr, qPrintable(page.phaseLine()));
    const QFontMetrics metrics(label->font());
    // On one line within the label, or wrapped with every line in view.
    QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width() ||
                 (label->wordWrap() && label->heightForWidth(label->width()) <= label->height()),
             qPrintable(QStringLiteral("%1 px of text in a label of %2 x %3")
                            .arg(metrics.horizontalAdvance(label->text()))
                            .arg(label->width())
                            .arg(label->height())));
    // The dialog's right edge, in global coordinates, must not pass the page's right edge.
    QVERIFY(dialog->geometry().right() <= page.mapToGlobal(QPoint(page.width(), 0)).x());
    page.finishProgress();
    // Waits for the delayed close before the page goes out of scope.
    QTRY_VERIFY_WITH_TIMEOUT(!page.isProgressRunning(), 5000);
}

QTEST_MAIN(TestUpdateFirmware)
#include "tst_updatefirmware.moc"
