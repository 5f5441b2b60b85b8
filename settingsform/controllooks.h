#pragma once

#include <QString>

// The looks (normal, changed, read-only, attention) of the settings controls, one style sheet each.
// A look replaces the control's whole style sheet. The window's style-sheet builders hand these
// out as well.
namespace ControlLooks {

QString comboNormal();
QString comboChanged();
QString comboReadOnly();
QString comboAttention();

QString editNormal();
QString editChanged();
QString editReadOnly();
QString editAttention();

QString spinNormal();
QString spinChanged();
QString spinReadOnly();
QString spinAttention();

} // namespace ControlLooks
