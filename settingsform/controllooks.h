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

// The three normal looks for a page's style sheet, selecting the form's control classes
// (AdOptionCombobox, AdOptionEdit, AdoptionSpinBox) rather than every combo box, line edit or
// spin box, so that a spin box's inner editor keeps its own look.
QString formNormalLooks();

} // namespace ControlLooks
