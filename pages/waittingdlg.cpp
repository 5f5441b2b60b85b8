#include "waittingdlg.h"

#include "dialogresources.h"

#include <QLabel>
#include <QMovie>
#include <QTimerEvent>

WaittingDlg::WaittingDlg() : QDialog(nullptr)
{
    initDialogResources();
    // Only the animation: no title bar of the window manager's either.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(DialogSide, DialogSide);
    setModal(true);
    m_label = new QLabel(this);
    m_label->setGeometry(0, 0, DialogSide, DialogSide);
    m_label->setAlignment(Qt::AlignCenter);
    m_movie = new QMovie(QStringLiteral(":/images/waitting_01.gif"), QByteArray(), this);
    m_label->setMovie(m_movie);
    m_movie->start();
}

void WaittingDlg::finish()
{
    if (m_delayMs == 0) {
        stopAndClose();
        return;
    }
    if (m_timerId != 0) {
        killTimer(m_timerId);
    }
    m_timerId = startTimer(m_delayMs, Qt::CoarseTimer);
}

void WaittingDlg::showEvent(QShowEvent *event)
{
    m_movie->start();
    QDialog::showEvent(event);
}

void WaittingDlg::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QDialog::timerEvent(event);
        return;
    }
    killTimer(m_timerId);
    m_timerId = 0;
    stopAndClose();
    m_delayMs = 0;
}

void WaittingDlg::stopAndClose()
{
    m_movie->stop();
    close();
}
