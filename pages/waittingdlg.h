#pragma once

#include <QDialog>

class QLabel;
class QMovie;

// The busy dialog: a small frameless animation that runs modally while a worker thread does a
// printer operation, and closes when that thread has finished (finish()). A long operation says
// its phase under the animation (setText()); the dialog then grows to hold the words.
class WaittingDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DialogSide = 75;
    static constexpr int MaximumTextWidth = 360;

    WaittingDlg();

    // Minimum time the dialog stays up after finish(), in milliseconds; 0 closes at once.
    void setDelay(int ms) { m_delayMs = ms; }
    int delay() const { return m_delayMs; }

    QMovie *movie() const { return m_movie; }

    // The phase of the work, under the animation; empty shows the animation alone.
    void setText(const QString &text);
    QString text() const;

public slots:
    void finish();

protected:
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void stopAndClose();

    int m_delayMs = 0;
    QLabel *m_label = nullptr;
    QLabel *m_text = nullptr;
    QMovie *m_movie = nullptr;
    int m_timerId = 0;
};
