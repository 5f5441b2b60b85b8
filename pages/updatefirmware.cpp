/*
 * Runs the firmware upgrade page. The operator picks an image file and a target, and Start checks
 * the file, asks for confirmation, logs the path and emits the chosen target. The firmware flow
 * then drives a modal progress dialog in order: startProgress() opens it, setProgress() moves the
 * bar, showPhase() rewrites its text line, and finishProgress() closes it after a delay.
 * m_progress, m_phaseLine, m_countdown and m_secondsLeft carry state between these slots. A phase
 * line set before the dialog opens becomes the dialog's first text.
 */
#include "updatefirmware.h"

#include "firmwareimage.h"
#include "stylesheet.h"
#include "tipwidget.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {
const QString TextColour = QStringLiteral("#34495E");
constexpr int ContentWidth = 480;
} // namespace

// The log is built from logFolder in the initialiser list, so m_log is never null for the page's
// lifetime.
UpdateFirmware::UpdateFirmware(QWidget *parent, const QString &logFolder)
    : QWidget(parent), m_log(std::make_unique<FirmwareLog>(logFolder))
{
    setObjectName(QStringLiteral("UpdateFirmware"));
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground, so without it
    // the white #UpdateFirmware rule would not show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#UpdateFirmware{background-color: #ffffff;}"
                                 "QLabel{color: %1; font-size: 13px;}"
                                 "QComboBox, QLineEdit{font-size: 12px;}")
                      .arg(TextColour));

    m_titleLabel = new QLabel(tr("Firmware Update"), this);
    m_titleLabel->setStyleSheet(StyleSheet::label(22, QStringLiteral("bold"), TextColour));
    m_titleLabel->setAlignment(Qt::AlignCenter);

    m_targetCombo = new QComboBox(this);
    // The item order must match the Target enum: target() and updateFirmwareStarted() pass the
    // combo index, so reordering these items changes which target is emitted.
    m_targetCombo->addItems({tr("Printer firmware upgrade"), tr("WIFI firmware upgrade"),
                             tr("Ether firmware upgrade"), tr("RFID firmware upgrade")});
    m_pathEdit = new QLineEdit(this);
    // Read-only, so the path only changes through onBrowse(), keeping the shown text and
    // m_firmwarePath the same.
    m_pathEdit->setReadOnly(true);
    m_pathEdit->setPlaceholderText(tr("Select Firmware File."));

    const QString buttonStyle = StyleSheet::pushButton(
        QStringLiteral("#5c97bf"), QStringLiteral("#67809F"), QStringLiteral("#34495E"));
    m_browseButton = new QPushButton(tr("Browse"), this);
    m_startButton = new QPushButton(tr("Start"), this);
    for (QPushButton *button : {m_browseButton, m_startButton}) {
        button->setFixedSize(ButtonWidth, ButtonHeight);
        button->setStyleSheet(buttonStyle);
    }

    m_notice = new QTextEdit(this);
    m_notice->setReadOnly(true);
    m_notice->setFixedSize(NoticeWidth, NoticeHeight);
    m_notice->setStyleSheet(
        QStringLiteral("QTextEdit{background-color: #fdf6e3; color: #5b4a1f; "
                       "border: 1px solid #e5d7a8; font-size: 12px; padding: 6px;}"));
    m_notice->setPlainText(
        tr("Notification:\n Printer is about to enter the firmware download mode. \n Please "
           "ensure power is not disrupted.\n Make sure the interface cable is correctly connected "
           "between the computer and the printer.\n During the update, do not power off the "
           "printer.\n During the update, please stop all the printing tasks.\n During the "
           "update, please wait patiently, until the download progress reaches 100%.\n Note: Do "
           "not close page during download!"));

    m_sizeTitleLabel = new QLabel(tr("File size: "), this);
    m_sizeLabel = new QLabel(this);
    // Both size labels stay hidden until showFileSize() gets a size from the firmware flow.
    m_sizeTitleLabel->hide();
    m_sizeLabel->hide();

    auto *pathRow = new QHBoxLayout;
    // Stretch 1 lets the path edit take whatever the fixed 70-pixel buttons leave of the 480-pixel
    // column.
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(m_browseButton);
    pathRow->addWidget(m_startButton);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_sizeTitleLabel);
    sizeRow->addWidget(m_sizeLabel);
    sizeRow->addStretch(1);

    auto *content = new QWidget(this);
    // The column is as wide as the notice (480), so the title, combo and path row line up with it.
    content->setFixedWidth(ContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_titleLabel);
    column->addWidget(m_targetCombo);
    column->addLayout(pathRow);
    column->addWidget(m_notice);
    column->addLayout(sizeRow);

    auto *outer = new QVBoxLayout(this);
    // Stretches of 1 above and 2 below put a third of the free height above the column and two
    // thirds below, so the content sits high on the page.
    outer->addStretch(1);
    outer->addWidget(content, 0, Qt::AlignHCenter);
    outer->addStretch(2);

    connect(m_browseButton, &QPushButton::clicked, this, &UpdateFirmware::onBrowse);
    connect(m_startButton, &QPushButton::clicked, this, &UpdateFirmware::onStart);
}

UpdateFirmware::~UpdateFirmware() = default;

int UpdateFirmware::target() const
{
    return m_targetCombo->currentIndex();
}

QString UpdateFirmware::chooseFile()
{
    // The injected chooser replaces the system dialog, for example in tests.
    if (m_fileChooser)
        return m_fileChooser();
    return QFileDialog::getOpenFileName(
        this, tr("Select Firmware File."),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        QStringLiteral("Firmware(*.mot *.ds *.bin *.sim);;All Files(*.*)"));
}

bool UpdateFirmware::confirm(const QString &question)
{
    if (m_confirmer)
        return m_confirmer(question);
    return TipWidget::ask(this, question);
}

void UpdateFirmware::onBrowse()
{
    const QString path = chooseFile();
    if (!path.isEmpty()) {
        m_firmwarePath = path;
        m_pathEdit->setText(path);
        m_startButton->setEnabled(true);
        return;
    }
    // Cancelled: without an earlier choice there is nothing to start.
    if (m_firmwarePath.isEmpty())
        m_startButton->setEnabled(false);
}

void UpdateFirmware::onStart()
{
    // A file that cannot be loaded is refused before anything is asked: no question about an
    // image of "0 bytes", and the printer is not touched.
    qint64 size = 0;
    QString error;
    // check() fills size and error. On failure only startRefused is emitted: nothing is logged and
    // no start signal goes out.
    if (!FirmwareImage::check(m_firmwarePath, &size, &error)) {
        emit startRefused(error);
        return;
    }
    // The question names what is about to happen: the file, its size and the target, so a
    // wrong file or target is caught before the printer enters its download mode.
    const QFileInfo file(m_firmwarePath);
    // For a 1536-byte "fw.bin" aimed at the printer, this gives three lines: the question, "fw.bin
    // (1.5 KiB)", and "Printer firmware upgrade".
    const QString question = tr("Do you want to update firmware ?") + QLatin1Char('\n') +
                             QStringLiteral("%1 (%2)").arg(file.fileName(), sizeText(size)) +
                             QLatin1Char('\n') + m_targetCombo->currentText();
    if (!confirm(question))
        return;
    // The log entry is written only after Confirm, and before the signal that starts the flow.
    m_log->record(m_firmwarePath);
    emit updateFirmwareStarted(m_targetCombo->currentIndex());
}

QString UpdateFirmware::sizeText(qint64 bytes)
{
    // Binary units as the file manager shows them: KiB with one decimal, MiB with two.
    constexpr qint64 Mebi = 1024 * 1024;
    // 1536 bytes is under 1 MiB, so it gets one decimal: "1.5 KiB". 2097152 bytes gets two: "2.00
    // MiB".
    return QLocale().formattedDataSize(bytes, bytes < Mebi ? 1 : 2, QLocale::DataSizeIecFormat);
}

QString UpdateFirmware::phaseText(int phase, int secondsLeft)
{
    switch (phase) {
    case Entering:
        return tr("Putting the printer into its download mode…");
    case Preparing:
        // %n chooses the translation's plural form for secondsLeft.
        return tr("The printer is preparing for the download: %n s left", nullptr, secondsLeft);
    case Sending:
        return tr("Sending the firmware…");
    default:
        // Any value outside Phase yields an empty line.
        return QString();
    }
}

void UpdateFirmware::showPhase(int phase, int ms)
{
    // The timer is created on first use and reused for every later preparation phase.
    if (m_countdown == nullptr) {
        m_countdown = new QTimer(this);
        m_countdown->setInterval(1000);
        connect(m_countdown, &QTimer::timeout, this, [this] {
            // Each tick takes one second off. The timer stops at zero, and the line then stays at
            // "0 s".
            m_secondsLeft = qMax(0, m_secondsLeft - 1);
            if (m_secondsLeft == 0)
                m_countdown->stop();
            m_phaseLine = phaseText(Preparing, m_secondsLeft);
            if (m_progress)
                m_progress->setLabelText(m_phaseLine);
        });
    }
    // Any running countdown is stopped first, so a tick from an earlier phase cannot overwrite the
    // new phase's line.
    m_countdown->stop();
    // A preparation under a second is not worth a countdown (the network modules').
    const bool countDown = phase == Preparing && ms >= 1000;
    // The duration is rounded up to whole seconds: 2500 ms gives (2500+999)/1000 = 3 s and 1000 ms
    // gives 1 s. A 999 ms preparation gets the plain sentence with no number.
    m_secondsLeft = countDown ? (ms + 999) / 1000 : 0;
    m_phaseLine = phase == Preparing && !countDown
                      ? tr("The printer is preparing for the download.")
                      : phaseText(phase, m_secondsLeft);
    if (countDown)
        m_countdown->start();
    // Without a dialog the line is only stored; startProgress() shows it later.
    if (m_progress)
        m_progress->setLabelText(m_phaseLine);
}

void UpdateFirmware::showFileSize(qint64 bytes)
{
    m_sizeLabel->setText(sizeText(bytes));
    m_sizeTitleLabel->show();
    m_sizeLabel->show();
}

void UpdateFirmware::hideFileSize()
{
    m_sizeTitleLabel->hide();
    m_sizeLabel->hide();
}

bool UpdateFirmware::isFileSizeShown() const
{
    return !m_sizeLabel->isHidden();
}

void UpdateFirmware::startProgress(qint64 size)
{
    // A second call leaves the open dialog, its range and its position as they are.
    if (m_progress)
        return; // one transfer at a time
    // The dialog's range is an int, so a negative size becomes 0 and a size above INT_MAX becomes
    // INT_MAX.
    const int maximum = static_cast<int>(qBound<qint64>(qint64(0), size, qint64(INT_MAX)));
    auto *dialog = new QProgressDialog(this, Qt::FramelessWindowHint | Qt::Dialog);
    m_progress = dialog;
    dialog->setLabelText(m_phaseLine);
    // There is no cancel button, and with auto-close and auto-reset off, reaching the maximum
    // neither hides nor resets the dialog; only done() closes it.
    dialog->setCancelButton(nullptr);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // A minimum duration of 0 shows the dialog at once instead of after QProgressDialog's usual
    // delay.
    dialog->setMinimumDuration(0);
    dialog->setRange(0, maximum);
    dialog->setValue(0);
    dialog->setStyleSheet(QStringLiteral("QProgressDialog{background-color:#ffffff;border:none};"));
    // The phase line is never cut: the dialog is as wide as its longest phase needs (the same
    // width through every phase, so it does not jump), within the page, and a line that still
    // does not fit wraps.
    auto *label = new QLabel(dialog);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // The wrapping label replaces the default one, which empties the text, so the text is set
    // again on the next line.
    dialog->setLabel(label);
    dialog->setLabelText(m_phaseLine);
    const QFontMetrics metrics(label->font());
    int widest = 0;
    // Every phase text is measured, including a two-digit countdown, so the width fits all phases.
    for (const QString &line :
         {phaseText(Entering), phaseText(Preparing, PreparingWidestSeconds), phaseText(Sending),
          tr("The printer is preparing for the download.")})
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const int room = qMax(ProgressWidth, width() - 2 * ProgressSideMargin);
    // For example, a 400-pixel widest line on a 600-pixel page gives 448, within room max(320,
    // 580) = 580. On a 200-pixel page, room is 320 and the dialog is 320 wide.
    const int dialogWidth = qBound(ProgressWidth, widest + 2 * ProgressTextMargin, room);
    const int labelHeight = label->heightForWidth(dialogWidth - 2 * ProgressTextMargin);
    // Each wrapped line past the first adds its height to the base 64: a label two lines high adds
    // one line's height.
    const int dialogHeight = ProgressHeight + qMax(0, labelHeight - metrics.height());
    dialog->setFixedSize(dialogWidth, dialogHeight);
    // Below the notice and the size, never over them; on a page too small for that, at its
    // bottom.
    const QWidget *content = m_notice->parentWidget();
    // The bottom of the column holding the notice and size row, mapped into page coordinates, plus
    // 10 pixels.
    const int below = content->mapTo(this, QPoint(0, content->height())).y() + ProgressBelowNotice;
    const int top = qMax(0, qMin(below, height() - dialogHeight));
    // A top-level dialog is moved in global coordinates, so the page point is mapped to global
    // first.
    dialog->move(mapToGlobal(QPoint((width() - dialogWidth) / 2, top)));
    m_lastProgress = 0;
    // Shown modally, without a loop of its own: the transfer's end closes it (finishProgress()).
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        m_progress.clear();
        dialog->deleteLater();
        // The next load starts from its own first phase.
        if (m_countdown != nullptr)
            m_countdown->stop();
        m_phaseLine.clear();
        emit progressClosed();
    });
    // Application modal with show() rather than exec(), so this method returns while the dialog
    // blocks input to the other windows.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void UpdateFirmware::setProgress(int count)
{
    if (!m_progress)
        return;
    // A count above the maximum is clamped. m_lastProgress is read back from the dialog instead of
    // being taken from count.
    m_progress->setValue(qMin(count, m_progress->maximum()));
    m_lastProgress = m_progress->value();
}

void UpdateFirmware::finishProgress()
{
    if (!m_progress)
        return;
    QPointer<QProgressDialog> dialog = m_progress;
    // With the page as context, the delayed close is dropped if the page is destroyed first. The
    // QPointer copy covers a dialog that has already gone.
    QTimer::singleShot(m_finishDelayMs, this, [this, dialog] {
        if (!dialog)
            return;
        // The value is read before done(0), because the finished handler clears m_progress and
        // deletes the dialog.
        m_lastProgress = dialog->value();
        dialog->done(0);
    });
}
