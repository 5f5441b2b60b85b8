/*
 * Keeps an item's child groups keyed by the parent value that shows them; appending a held value
 * replaces its group, and getOneChildren leaves `out` untouched when none matches.
 */
#include "controltype.h"

#include "logcategory.h"

void ControlType::AppendOneChildren(const QString &value, const ChildGroup &group)
{
    children.insert(value, group);
}

void ControlType::RemoveOneChildren(const QString &value)
{
    children.remove(value);
}

void ControlType::getOneChildren(const QString &value, ChildGroup &out) const
{
    qCDebug(lcDefault) << "children groups:" << children.size();
    const auto it = children.constFind(value);
    if (it != children.constEnd()) {
        out = it.value();
    }
}
