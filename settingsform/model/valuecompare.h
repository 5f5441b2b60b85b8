#pragma once

#include "templatemodel.h"
#include "valuerule.h"

#include <QHash>
#include <QList>
#include <QString>

// Comparing values of the same settings item: a settings file against the printer, the form
// against the item's default. One notion of "the same value" everywhere, so that the window's
// import preview, its "changed from default" filter and the command line's diff agree.
namespace TemplateModel {

// Two value texts are the same value when they are equal, or both numbers and equal as numbers;
// for a number item the numbers are compared at the item's decimals, as the form shows and
// writes them ("1.50" and "1.5" are the same). `rule` may be null (no template knows the item).
bool sameValue(const ValueRule *rule, const QString &a, const QString &b);

// Whether `dflt` is a default to compare with and restore. The values reply gives every key a
// default, an absent one as empty text: an empty default counts only where an empty value is
// acceptable (a text item), never for a number or a choice.
bool hasDefault(const ValueRule &rule, const QString &dflt);

} // namespace TemplateModel
