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
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("busyPhase"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->hide();
}

void WaittingDlg::setText(const QString &text)
{
    // The dialog grows or shrinks about its centre: it stays where it was placed (on the
    // window's centre).
    const QPoint centre = geometry().center();
    const auto keepCentre = [this, centre] { move(pos() + centre - geometry().center()); };
    m_text->setText(text);
    if (text.isEmpty()) {
        m_text->hide();
        m_label->setGeometry(0, 0, DialogSide, DialogSide);
        setFixedSize(DialogSide, DialogSide);
        keepCentre();
        return;
    }
    // As wide as the words need (within a bound, then wrapped), the animation centred above.
    const int margin = 12;
    // A few pixels beyond the advance: the label's own rounding must not wrap the last glyph.
    constexpr int Slack = 8;
    const int textWidth =
        qBound(DialogSide, m_text->fontMetrics().horizontalAdvance(text) + Slack, MaximumTextWidth);
    const int width = textWidth + 2 * margin;
    const int textHeight = m_text->heightForWidth(textWidth);
    m_label->setGeometry((width - DialogSide) / 2, 0, DialogSide, DialogSide);
    m_text->setGeometry(margin, DialogSide, textWidth, textHeight);
    m_text->show();
    setFixedSize(width, DialogSide + textHeight + margin);
    keepCentre();
    // Shown at once, even when the GUI thread goes straight on to work of its own.
    if (isVisible())
        repaint();
}

QString WaittingDlg::text() const
{
    return m_text->text();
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
