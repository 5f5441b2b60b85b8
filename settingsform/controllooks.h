#pragma once

#include <QString>

// The three looks (normal, changed, read-only) of the settings controls, one style sheet each.
// A look replaces the control's whole style sheet. The window's style-sheet builders hand these
// out as well.
namespace ControlLooks {

QString comboNormal();
QString comboChanged();
QString comboReadOnly();

QString editNormal();
QString editChanged();
QString editReadOnly();

QString spinNormal();
QString spinChanged();
QString spinReadOnly();

} // namespace ControlLooks
