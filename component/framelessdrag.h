#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a frameless window (or dialog) when the operator drags it with the left button. A drag
// starts with a press within `pressBand` pixels of the window's top (0: anywhere) and follows
// the pointer while it stays within `moveBand` pixels of the top (0: anywhere). Installed as an
// event filter on the window, so it sees only presses that no child took.
class FramelessDrag : public QObject
{
public:
    FramelessDrag(QWidget *window, int pressBand = 0, int moveBand = 0);

    bool isDragging() const { return m_dragging; }

    // The event's positions, the same in Qt 5 and Qt 6.
    static QPoint globalPoint(const QMouseEvent *event);
    static QPoint localPoint(const QMouseEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window = nullptr;
    int m_pressBand = 0;
    int m_moveBand = 0;
    QPoint m_pressOffset;
    bool m_dragging = false;
};
