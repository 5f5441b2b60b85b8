/*
 * Finds a cell's host: its parent widget cast to ControlHost, or null.
 */
#include "controlhost.h"

#include <QWidget>

ControlHost *ControlHost::of(const QWidget *cell)
{
    return cell != nullptr ? dynamic_cast<ControlHost *>(cell->parentWidget()) : nullptr;
}
