/*
 * Builds the read-only tables that set settings side by side: make gives an empty table with one
 * column per header, no row numbers, no editing and whole-row selection, and cell makes each
 * entry.
 */
#include "settingstable.h"

#include <QHeaderView>
#include <QTableWidget>

namespace SettingsTable {

QColor deviceUniqueTint()
{
    return QColor(255, 243, 205);
}

QColor apartTint()
{
    return QColor(240, 240, 240);
}

QString maskedText()
{
    return QStringLiteral("••••••");
}

QTableWidget *make(const QStringList &headers, QWidget *parent)
{
    auto *table = new QTableWidget(0, int(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Selectable but not editable; the tool tip repeats the text so that a value clipped by its
    // column can still be read whole.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(text);
    return item;
}

} // namespace SettingsTable
