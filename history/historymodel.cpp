/*
 * Builds a two-level Qt item model from a journal: each top-level row is a printer, and its
 * children are that printer's versions, newest first. reload reads printers and entries from a
 * Journal and hands them to show, which resets the model, groups the entries by printer id and
 * drops printers left without versions. An index records its level in its internal id: 0 marks a
 * printer's row, and a version's row holds its printer's row plus one, so parent() and entry()
 * find the printer without a stored pointer. data passes each index to printerData or versionData
 * by that id, and operationText and outcomeText turn the names the journal stores into translated
 * words.
 */
#include "historymodel.h"

#include <QHash>

#include <algorithm>

namespace {

// A version's row carries its printer's row (plus one) as its internal id; a printer's row 0.
constexpr quintptr TopLevel = 0;

} // namespace

HistoryModel::HistoryModel(QObject *parent) : QAbstractItemModel(parent) {}

bool HistoryModel::reload(Journal &journal, const QString &printer)
{
    const QList<Journal::Printer> printers = journal.printers();
    // printers() and entries() each clear the journal's error when they start, so the first read's
    // error has to be saved here or the second call would wipe it out.
    const Journal::Error afterPrinters = journal.lastError();
    const QList<Journal::Entry> entries = journal.entries(printer);
    const bool ok = journal.lastError().kind == Journal::ErrorKind::None &&
                    afterPrinters.kind == Journal::ErrorKind::None;
    // Both reads must succeed. A failed read empties the model rather than showing printers
    // without their versions, or versions of a partial list.
    if (ok)
        show(printers, entries);
    else
        show({}, {});
    return ok;
}

void HistoryModel::show(const QList<Journal::Printer> &printers,
                        const QList<Journal::Entry> &entries)
{
    // The reset brackets the whole rebuild, so views drop every index into the old rows before
    // m_printers changes under them.
    beginResetModel();
    m_printers.clear();
    // Maps a printer's journal id to its row in m_printers as the list stands before the removal
    // below. It is used only before erase moves the rows.
    QHash<qint64, int> rowOf;
    for (const Journal::Printer &known : printers) {
        rowOf.insert(known.id, int(m_printers.size()));
        m_printers.append(PrinterRow{known, {}});
    }
    // Entries come oldest first; the time line shows the newest on top.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        // An entry whose printer is not in the list is left out. The lists come from separate
        // reads, so they need not match.
        const auto row = rowOf.constFind(it->printerId);
        if (row != rowOf.constEnd())
            m_printers[row.value()].versions.append(*it);
    }
    // A filter leaves out the printers it does not name.
    m_printers.erase(std::remove_if(m_printers.begin(), m_printers.end(),
                                    [](const PrinterRow &row) { return row.versions.isEmpty(); }),
                     m_printers.end());
    endResetModel();
}

// A printer's row and an invalid index both give 0, the same value VersionIdRole gives on a
// printer's row.
qint64 HistoryModel::versionId(const QModelIndex &index) const
{
    const Journal::Entry *found = entry(index);
    return found ? found->id : 0;
}

const Journal::Entry *HistoryModel::entry(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == TopLevel)
        return nullptr;
    // This undoes index(): a version under printer row 2 carries internal id 3, so it gives
    // printer 2 here.
    const int printer = int(index.internalId() - 1);
    // An index kept from before show() may point past the rows that now exist. It then yields null
    // instead of reading out of range.
    if (printer >= m_printers.size() || index.row() >= m_printers.at(printer).versions.size())
        return nullptr;
    return &m_printers.at(printer).versions.at(index.row());
}

QString HistoryModel::operationText(const QString &operation)
{
    // Built once, keyed by the names the journal stores. QT_TR_NOOP only marks the texts for
    // translation, and tr() translates them when they are looked up.
    static const QHash<QString, const char *> texts{
        {Journal::operationName(Journal::Operation::Save), QT_TR_NOOP("Save")},
        {Journal::operationName(Journal::Operation::Import), QT_TR_NOOP("Import")},
        {Journal::operationName(Journal::Operation::Apply), QT_TR_NOOP("Apply")},
        {Journal::operationName(Journal::Operation::Set), QT_TR_NOOP("Set")},
        {Journal::operationName(Journal::Operation::Reset), QT_TR_NOOP("Reset")},
        {Journal::operationName(Journal::Operation::RestoreDefault),
         QT_TR_NOOP("Restore defaults")},
        {Journal::operationName(Journal::Operation::Restore), QT_TR_NOOP("Restore")},
        {Journal::operationName(Journal::Operation::Backup), QT_TR_NOOP("Backup")},
        {Journal::operationName(Journal::Operation::Firmware), QT_TR_NOOP("Firmware")},
    };
    const auto text = texts.constFind(operation);
    // A journal of a later program may name operations this one does not know.
    return text == texts.constEnd() ? operation : tr(text.value());
}

QString HistoryModel::outcomeText(const QString &outcome)
{
    if (outcome == Journal::outcomeName(Journal::Outcome::Succeeded))
        return tr("Done");
    if (outcome == Journal::outcomeName(Journal::Outcome::Failed))
        return tr("Failed");
    if (outcome == Journal::outcomeName(Journal::Outcome::Pending))
        return tr("Not finished");
    // An outcome this build does not name is shown as stored, the same way operationText treats
    // unknown operations.
    return outcome;
}

QModelIndex HistoryModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return QModelIndex();
    // A printer's row always carries TopLevel, so any nonzero internal id marks a version row.
    if (!parent.isValid())
        return row < m_printers.size() ? createIndex(row, column, TopLevel) : QModelIndex();
    // Only printer rows have children. A version row, or a parent row past the end, yields an
    // invalid index.
    if (parent.internalId() != TopLevel || parent.row() >= m_printers.size() ||
        row >= m_printers.at(parent.row()).versions.size())
        return QModelIndex();
    // The parent's row plus one keeps 0 free for TopLevel. The versions of printer row 0 carry id
    // 1, and those of row 4 carry id 5.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex HistoryModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == TopLevel)
        return QModelIndex();
    // The parent is always given in column 0, the only column whose printer row reports children
    // in rowCount.
    return createIndex(int(child.internalId() - 1), 0, TopLevel);
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_printers.size());
    // Versions are leaves. Of a printer's row only column 0 has children, matching the column
    // parent() hands back.
    if (parent.internalId() != TopLevel || parent.column() != 0 ||
        parent.row() >= m_printers.size())
        return 0;
    return int(m_printers.at(parent.row()).versions.size());
}

int HistoryModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (index.internalId() == TopLevel) {
        if (index.row() >= m_printers.size())
            return QVariant();
        return printerData(m_printers.at(index.row()), index.column(), role);
    }
    const Journal::Entry *found = entry(index);
    if (!found)
        return QVariant();
    // entry() has already checked that internal id minus one is a valid printer row, so at() here
    // stays in range.
    return versionData(m_printers.at(int(index.internalId() - 1)), *found, index.column(), role);
}

QVariant HistoryModel::printerData(const PrinterRow &row, int column, int role) const
{
    const Journal::PrinterIdentity &identity = row.printer.identity;
    switch (role) {
    case Qt::DisplayRole:
        if (column == TimeColumn) {
            // A printer that reports no serial number is known by where it was reached.
            const QString which =
                identity.serialNumber.isEmpty() ? identity.address : identity.serialNumber;
            return identity.model.isEmpty() ? which : identity.model + QLatin1Char(' ') + which;
        }
        if (column == AddressColumn)
            return identity.address;
        return QVariant();
    case PrinterIdRole:
        return row.printer.id;
    case VersionIdRole:
        // Zero on a printer's row lets a caller tell it apart from a version, whose ids the
        // journal gives as positive.
        return qint64(0);
    case TimeRole:
        // versions is newest first, so a printer sorts by the time of its latest version. An empty
        // list gives no value, though show() removes such printers.
        return row.versions.isEmpty() ? QVariant()
                                      : QVariant(row.versions.first().time.toMSecsSinceEpoch());
    default:
        return QVariant();
    }
}

QVariant HistoryModel::versionData(const PrinterRow &row, const Journal::Entry &entry, int column,
                                   int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case TimeColumn:
            // Times are kept in UTC and shown in local time, to the second.
            return entry.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case OperationColumn:
            return operationText(entry.operation);
        case OutcomeColumn:
            return outcomeText(entry.outcome);
        case AddressColumn:
            return entry.printer.address;
        case OperatorColumn:
            // The operator reads "user@host", or just the user when no host was recorded.
            return entry.host.isEmpty() ? entry.user : entry.user + QLatin1Char('@') + entry.host;
        default:
            return QVariant();
        }
    case Qt::ToolTipRole:
        // The failure reason appears only as the tooltip of the outcome cell, and only when one
        // was recorded.
        if (column == OutcomeColumn && !entry.reason.isEmpty())
            return entry.reason;
        return QVariant();
    case VersionIdRole:
        return entry.id;
    case PrinterIdRole:
        return row.printer.id;
    case TimeRole:
        return entry.time.toMSecsSinceEpoch();
    default:
        return QVariant();
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case TimeColumn:
        // The first column holds the printer's label on top-level rows and the time on version
        // rows, so its header names both.
        return tr("Printer / time");
    case OperationColumn:
        return tr("Operation");
    case OutcomeColumn:
        return tr("Outcome");
    case AddressColumn:
        return tr("Address");
    case OperatorColumn:
        return tr("Operator");
    default:
        return QVariant();
    }
}
