#pragma once

#include <QString>

class QWidget;

// What a cell of the form tells the page it sits on: the operator edited a value control, or
// clicked a cell whose tip is to be shown. The page passes it on once for all its cells, so that
// thousands of cells need no connection each. A cell finds its host among its parents; a cell
// without one (on its own, in a test) tells nobody.
class ControlHost
{
public:
    virtual ~ControlHost() = default;
    virtual void controlEdited(QWidget *control) = 0;
    virtual void announce(const QString &annotation) = 0;

    // The host of a cell: its parent widget, when that is one.
    static ControlHost *of(const QWidget *cell);
};
