#include "placement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

QPoint Placement::centredOn(const QSize &size, const QWidget *anchor)
{
    if (anchor == nullptr)
        return QPoint();
    const QWidget *window = anchor->window();
    QRect placed(QPoint(), size);
    placed.moveCenter(window->frameGeometry().center());
    // A window dragged half off the screen still gets its message where it can be read.
    if (const QScreen *screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        if (placed.right() > area.right())
            placed.moveRight(area.right());
        if (placed.bottom() > area.bottom())
            placed.moveBottom(area.bottom());
        if (placed.left() < area.left())
            placed.moveLeft(area.left());
        if (placed.top() < area.top())
            placed.moveTop(area.top());
    }
    return placed.topLeft();
}

void Placement::centreOn(QWidget *window, const QWidget *anchor)
{
    if (window == nullptr || anchor == nullptr)
        return;
    // A window not shown yet has no frame of its own (and Qt 5 reports one pixel short for it).
    const QSize outer = window->isVisible() ? window->frameGeometry().size() : window->size();
    window->move(centredOn(outer, anchor));
}
