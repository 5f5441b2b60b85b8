#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Where a dialog or message goes: centred on the window it belongs to, and kept on that
// window's screen when the window hangs partly off it.
class Placement
{
public:
    // The top-left corner of a window of `size` centred on `anchor`'s frame.
    static QPoint centredOn(const QSize &size, const QWidget *anchor);
    // Moves `window` there (its frame, when it has one); nothing without an anchor.
    static void centreOn(QWidget *window, const QWidget *anchor);
};
