#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

// The look of the tables that set settings side by side (the import preview, the History page's
// difference of two versions): one row per setting, read-only cells whose tool tip holds the
// whole text, rows of one printer tinted, secrets masked.
namespace SettingsTable {

// The tint of a row that belongs to one printer, and of values that cannot be applied.
QColor deviceUniqueTint();
QColor apartTint();
// What a secret's value reads.
QString maskedText();

QTableWidget *make(const QStringList &headers, QWidget *parent);
QTableWidgetItem *cell(const QString &text);

} // namespace SettingsTable
