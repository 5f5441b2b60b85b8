#pragma once

#include "journal.h"

#include <QAbstractItemModel>
#include <QList>

// What the History page shows of a journal: the printers it knows, each with its versions on a
// time line (newest first) under it. Qt Core only; the page's views display it.
class HistoryModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { TimeColumn, OperationColumn, OutcomeColumn, AddressColumn, OperatorColumn };
    static constexpr int ColumnCount = OperatorColumn + 1;

    enum Role {
        VersionIdRole = Qt::UserRole + 1, // a version's id; 0 on a printer's row
        PrinterIdRole,                    // the printer's id, on its row and its versions'
        TimeRole,                         // milliseconds since 1970 (UTC), for sorting
    };

    explicit HistoryModel(QObject *parent = nullptr);

    // Reads the journal again (only the printers `printer` names, as Journal::entries()).
    // False with the journal's error; the model is then empty.
    bool reload(Journal &journal, const QString &printer = QString());
    // Shows printers and entries read elsewhere (the History page reads them on a worker, with
    // a journal of that thread's own); entries oldest first, as Journal::entries() gives them.
    void show(const QList<Journal::Printer> &printers, const QList<Journal::Entry> &entries);

    qint64 versionId(const QModelIndex &index) const;
    // The entry of a version's row; null for a printer's row.
    const Journal::Entry *entry(const QModelIndex &index) const;

    // The operator's words for what the journal stores.
    static QString operationText(const QString &operation);
    static QString outcomeText(const QString &outcome);

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct PrinterRow
    {
        Journal::Printer printer;
        QList<Journal::Entry> versions; // newest first
    };
    QVariant printerData(const PrinterRow &row, int column, int role) const;
    QVariant versionData(const PrinterRow &row, const Journal::Entry &entry, int column,
                         int role) const;

    QList<PrinterRow> m_printers;
};
