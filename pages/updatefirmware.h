#pragma once

#include "firmwarelog.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTextEdit;
class QTimer;

// The firmware upgrade page: the operator picks an image and a target and starts the upgrade.
// "Start" checks the file first (no file chosen, or one that cannot be an image, is refused with
// startRefused(reason) and nothing asked), asks for confirmation, records the start in the
// firmware log and emits updateFirmwareStarted(target). The firmware flow then reads the image
// (firmwarePath()), shows the size (showFileSize()), starts the transfer and shows the progress
// dialog (startProgress(size)); finishProgress() closes it, and progressClosed() follows.
class UpdateFirmware : public QWidget
{
    Q_OBJECT

public:
    // Targets, the index of the target combo.
    enum Target { PrinterFirmware = 0, WifiFirmware = 1, EtherFirmware = 2, RfidFirmware = 3 };

    static constexpr int ButtonWidth = 70;
    static constexpr int ButtonHeight = 25;
    static constexpr int NoticeWidth = 480;
    static constexpr int NoticeHeight = 200;
    static constexpr int ProgressWidth = 320;
    // The bar with a line above it that says what the load is doing.
    static constexpr int ProgressHeight = 64;
    // Room for the phase line on either side inside the dialog, and between the dialog and the
    // page's edges.
    static constexpr int ProgressTextMargin = 24;
    static constexpr int ProgressSideMargin = 10;
    // The longest countdown the dialog's width is made for (two digits).
    static constexpr int PreparingWidestSeconds = 99;
    // The progress dialog sits this far below the notice, never over it.
    static constexpr int ProgressBelowNotice = 10;
    // The phases of a load, as the dispatcher's firmwarePhase() reports them.
    enum Phase { Entering = 0, Preparing = 1, Sending = 2 };
    // The progress dialog stays up this long after the transfer has ended, so that the
    // operator sees it reach its end.
    static constexpr int FinishDelayMs = 5000;

    // Asks the operator a yes/no question; true means go on.
    using Confirmer = std::function<bool(const QString &question)>;
    // Lets the operator choose an image file; an empty path means cancelled.
    using FileChooser = std::function<QString()>;

    // logFolder is where "log.txt" is kept (FirmwareLog::defaultFolder() in the product).
    explicit UpdateFirmware(QWidget *parent = nullptr,
                            const QString &logFolder = FirmwareLog::defaultFolder());
    ~UpdateFirmware() override;

    // The chosen image path (empty until a file has been chosen).
    QString firmwarePath() const { return m_firmwarePath; }
    int target() const;

    // "1.5 KiB" for 1536 bytes, "2.00 MiB" for 2 MiB (binary units, the locale's digits).
    static QString sizeText(qint64 bytes);
    // What the progress dialog says about a phase; for Preparing, `secondsLeft` counts down.
    static QString phaseText(int phase, int secondsLeft = 0);
    // Shows "File size: " and the size; hideFileSize() hides both again.
    void showFileSize(qint64 bytes);
    void hideFileSize();
    bool isFileSizeShown() const;

    // Shows the modal progress dialog over 0..size and returns; progressClosed() follows once
    // finishProgress() has closed it.
    void startProgress(qint64 size);
    // The last value the progress dialog showed.
    int lastProgress() const { return m_lastProgress; }
    bool isProgressRunning() const { return !m_progress.isNull(); }

    // Seams: the question before a download and the file chooser (tests answer them).
    void setConfirmer(Confirmer confirmer) { m_confirmer = std::move(confirmer); }
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    void setFinishDelay(int ms) { m_finishDelayMs = ms; }

    FirmwareLog &firmwareLog() { return *m_log; }
    QPushButton *browseButton() const { return m_browseButton; }
    QPushButton *startButton() const { return m_startButton; }
    QComboBox *targetCombo() const { return m_targetCombo; }
    QLineEdit *pathEdit() const { return m_pathEdit; }
    QLabel *sizeLabel() const { return m_sizeLabel; }

signals:
    void updateFirmwareStarted(int target);
    // "Start" with a file that cannot be loaded: why, in one line. Nothing was asked or started.
    void startRefused(const QString &reason);
    // The progress dialog has closed.
    void progressClosed();

public slots:
    void onBrowse();
    void onStart();
    // Sets the progress dialog's value; does nothing without a dialog.
    void setProgress(int count);
    // The transfer has ended: the dialog closes FinishDelayMs later.
    void finishProgress();
    // The load entered a phase: the dialog says so; a preparation of known length counts down.
    void showPhase(int phase, int ms);

public:
    // What the progress dialog says now (empty before the first phase).
    QString phaseLine() const { return m_phaseLine; }

private:
    QString chooseFile();
    bool confirm(const QString &question);

    QString m_firmwarePath;
    QLabel *m_titleLabel = nullptr;
    QComboBox *m_targetCombo = nullptr;
    QLineEdit *m_pathEdit = nullptr;
    QPushButton *m_browseButton = nullptr;
    QPushButton *m_startButton = nullptr;
    QTextEdit *m_notice = nullptr;
    QLabel *m_sizeTitleLabel = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QPointer<QProgressDialog> m_progress;
    int m_lastProgress = 0;
    QString m_phaseLine;
    QTimer *m_countdown = nullptr;
    int m_secondsLeft = 0;
    int m_finishDelayMs = FinishDelayMs;
    std::unique_ptr<FirmwareLog> m_log;
    Confirmer m_confirmer;
    FileChooser m_fileChooser;
};
