/*
 * Watches only its window's own mouse events: a left press in the allowed band records where on
 * the frame it was taken, and each later move places the frame so that point stays under the
 * pointer, until release.
 */
#include "framelessdrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

FramelessDrag::FramelessDrag(QWidget *window, int pressBand, int moveBand)
    : QObject(window), m_window(window), m_pressBand(pressBand), m_moveBand(moveBand)
{
    window->installEventFilter(this);
}

QPoint FramelessDrag::globalPoint(const QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->globalPosition().toPoint();
#else
    return event->globalPos();
#endif
}

QPoint FramelessDrag::localPoint(const QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->position().toPoint();
#else
    return event->pos();
#endif
}

bool FramelessDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_dragging = mouse->button() == Qt::LeftButton &&
                     (m_pressBand <= 0 || localPoint(mouse).y() < m_pressBand);
        if (!m_dragging)
            return false;
        // Frame at (100, 50), press at (130, 60) gives (30, 10); a move to (200, 90) puts the
        // frame at (170, 80).
        m_pressOffset = globalPoint(mouse) - m_window->frameGeometry().topLeft();
        mouse->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton) ||
            (m_moveBand > 0 && localPoint(mouse).y() >= m_moveBand))
            return false;
        m_window->move(globalPoint(mouse) - m_pressOffset);
        mouse->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        // Passed on, so the window still sees the release.
        return false;
    default:
        return false;
    }
}
