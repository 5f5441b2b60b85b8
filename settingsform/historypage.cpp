/*
 * Shows the history journal as a tree of printers and their versions, the difference between the
 * chosen versions, and buttons that open or restore one version. Every journal read (the listing,
 * a comparison, fetching one version) runs on the global thread pool through runOffThread. Each
 * job opens its own Journal, and its result is posted back only while the shared Lifeline says the
 * page exists. Listings and comparisons carry a generation number, and a result from an older
 * generation is dropped. The selection drives onChosen and updateButtons, and reload restores the
 * chosen versions after a refresh.
 */
#include "historypage.h"

#include "settingstable.h"
#include "versiondiff.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QThreadPool>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The time line takes the upper part of the page, the difference the rest.
constexpr int TimelineStretch = 3;
constexpr int DiffStretch = 2;
constexpr int TimeColumnWidth = 260;
// Printers are opened on the time line while their versions together stay within this many
// rows; the rest stay closed (a click opens one). Opening every version of a large journal
// (100 printers with 100 versions) took most of the page's opening time, and a list of ten
// thousand lines helps no one.
constexpr int OpenedVersionsLimit = 300;

// One line of a failure's text: the message line holds one.
QString oneLine(const QString &text)
{
    // simplified trims the ends and folds every run of whitespace, newlines included, into one
    // space. For example, "bad\n  header" becomes "bad header".
    return text.simplified();
}

} // namespace

// Whether the page still exists: a worker that finishes after it is gone hands over nothing.
struct HistoryPage::Lifeline
{
    // Guards alive, which the page's destructor writes on the GUI thread and the workers read on
    // pool threads.
    QMutex mutex;
    bool alive = true;
};

struct HistoryPage::Listing
{
    // The value of m_listing when the read started. onListed ignores a listing whose generation is
    // no longer the latest.
    int generation = 0;
    bool exists = true;
    Journal::Error error;
    QList<Journal::Printer> printers;
    QList<Journal::Entry> entries;
};

struct HistoryPage::Comparison
{
    // The value of m_comparison when the comparison started. It is checked against the latest in
    // onCompared.
    int generation = 0;
    bool ok = false;
    Journal::Error error;
    QList<VersionDiff::Row> rows;
};

struct HistoryPage::Fetched
{
    // A fetch carries no generation: every fetched result is acted on.
    bool ok = false;
    Journal::Error error;
    Journal::Version version;
};

HistoryPage::HistoryPage(QWidget *parent)
    : QWidget(parent), m_path(Journal::defaultPath()), m_lifeline(std::make_shared<Lifeline>())
{
    setObjectName(QStringLiteral("historyPage"));
    setAccessibleName(tr("History"));
    m_model = new HistoryModel(this);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(tr("History of the printers' settings"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_message);

    m_view = new QTreeView(this);
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAllColumnsShowFocus(true);
    m_view->setUniformRowHeights(true);
    m_view->setAccessibleName(tr("Printers and their versions"));
    m_view->header()->setStretchLastSection(true);
    m_view->setColumnWidth(HistoryModel::TimeColumn, TimeColumnWidth);
    // Connected after setModel, because setting a model gives the view a new selection model.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryPage::onChosen);

    auto *buttons = new QHBoxLayout;
    m_refresh = new QPushButton(tr("Refresh"), this);
    m_refresh->setAccessibleName(tr("Refresh the history"));
    m_open = new QPushButton(tr("Open without printer"), this);
    m_open->setAccessibleName(tr("Open the chosen version without printer"));
    m_open->setToolTip(tr("Shows the chosen version's settings as a form that cannot be "
                          "changed, and exports them as a settings file."));
    m_restore = new QPushButton(tr("Restore to printer"), this);
    m_restore->setAccessibleName(tr("Restore the chosen version to the connected printer"));
    m_restoreReason = new QLabel(this);
    m_restoreReason->setWordWrap(true);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_restoreReason, 1);
    buttons->addWidget(m_open);
    buttons->addWidget(m_restore);
    connect(m_refresh, &QPushButton::clicked, this, &HistoryPage::reload);
    // Open and restore share fetchChosen. The flag only decides which signal the fetched version
    // is sent with.
    connect(m_open, &QPushButton::clicked, this, [this] { fetchChosen(false); });
    connect(m_restore, &QPushButton::clicked, this, [this] { fetchChosen(true); });

    auto *diffBox = new QWidget(this);
    auto *diffLayout = new QVBoxLayout(diffBox);
    diffLayout->setContentsMargins(0, 0, 0, 0);
    m_diffLabel = new QLabel(diffBox);
    m_diffLabel->setWordWrap(true);
    diffLayout->addWidget(m_diffLabel);
    m_diff = SettingsTable::make({tr("Page"), tr("Setting"), tr("Older value"), tr("Newer value")},
                                 diffBox);
    m_diff->setAccessibleName(tr("Difference of the chosen versions"));
    m_diffLabel->setBuddy(m_diff);
    diffLayout->addWidget(m_diff, 1);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_view);
    split->addWidget(diffBox);
    split->setStretchFactor(0, TimelineStretch);
    split->setStretchFactor(1, DiffStretch);
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    m_diffLabel->setText(tr("Choose two versions of a printer to see what differs between "
                            "them, or one to compare it with the version before it."));
    // Called once here so that, before anything is chosen, Open and Restore start disabled and the
    // reason is shown.
    updateButtons();
}

HistoryPage::~HistoryPage()
{
    // Clearing the flag under the lock means a worker that already holds the lock finishes its
    // post first. Any worker after this one sees the page as gone.
    QMutexLocker lock(&m_lifeline->mutex);
    m_lifeline->alive = false;
}

template <typename Result>
void HistoryPage::runOffThread(std::function<Result()> job,
                               std::function<void(const Result &)> done)
{
    // The job captures its own copy of the shared pointer, and this copy keeps the lifeline valid
    // after the page is destroyed.
    const std::shared_ptr<Lifeline> life = m_lifeline;
    QThreadPool::globalInstance()->start([this, life, job, done] {
        // The job runs outside the lock, so a slow journal read never holds up the page's
        // destructor.
        const Result result = job();
        // Posted under the lock: the page cannot go between the check and the post, and a
        // posted call to a page deleted later is dropped with it.
        QMutexLocker lock(&life->mutex);
        if (life->alive)
            QMetaObject::invokeMethod(
                this, [done, result] { done(result); }, Qt::QueuedConnection);
    });
}

void HistoryPage::setJournalPath(const QString &path)
{
    // Only the path changes here. The journal is read again at the next Refresh or showing of the
    // page, which then shows the reading message again.
    m_path = path;
    m_loadedOnce = false;
}

void HistoryPage::setConnectedPrinter(bool connected, const Journal::PrinterIdentity &printer)
{
    m_connected = connected;
    m_printer = printer;
    updateButtons();
}

// The model must match. A serial number decides whenever either side has one, so a printer with a
// serial never matches one without. Only when both serials are empty do port kind and address
// decide.
bool HistoryPage::samePrinter(const Journal::PrinterIdentity &a, const Journal::PrinterIdentity &b)
{
    if (a.model != b.model)
        return false;
    if (!a.serialNumber.isEmpty() || !b.serialNumber.isEmpty())
        return a.serialNumber == b.serialNumber;
    return a.portKind == b.portKind && a.address == b.address;
}

void HistoryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every visit shows the journal as it is now: writes since the last one are on it.
    reload();
}

void HistoryPage::reload()
{
    // Raising the generation makes every listing still running stale. Refresh stays disabled until
    // the latest listing arrives, because stale results return before re-enabling it.
    const int generation = ++m_listing;
    const QString path = m_path;
    m_refresh->setEnabled(false);
    // The reading message appears only before the first load, so a later visit keeps showing the
    // old tree while it refreshes.
    if (!m_loadedOnce)
        setMessage(tr("Reading the history journal..."));
    runOffThread<Listing>(
        [generation, path] {
            Listing listing;
            listing.generation = generation;
            Journal journal;
            // A missing journal is an empty history: reading makes no file.
            if (!journal.open(path, Journal::OpenMode::ExistingOnly)) {
                listing.error = journal.lastError();
                return listing;
            }
            listing.exists = journal.exists();
            listing.printers = journal.printers();
            // Entries are read only if the printers were read without error. The error taken
            // afterwards therefore covers whichever read failed.
            if (journal.lastError().kind == Journal::ErrorKind::None)
                listing.entries = journal.entries();
            listing.error = journal.lastError();
            return listing;
        },
        [this](const Listing &listing) { onListed(listing); });
}

void HistoryPage::onListed(const Listing &listing)
{
    if (listing.generation != m_listing)
        return;
    m_refresh->setEnabled(true);
    m_loadedOnce = true;
    // Taken before show rebuilds the tree, so that the same versions, by id, can be chosen again
    // afterwards.
    const QList<qint64> chosen = chosenVersions();
    const bool ok = listing.error.kind == Journal::ErrorKind::None;
    m_model->show(ok ? listing.printers : QList<Journal::Printer>(),
                  ok ? listing.entries : QList<Journal::Entry>());
    int opened = 0;
    // Printers are opened in order while the running count of versions stays within the limit, and
    // the first printer is always opened. With 200, 80 and 50 versions, the first two open and the
    // count of 330 stops the third. With 400 versions, the first still opens and the second stops
    // the loop.
    for (int p = 0; p < m_model->rowCount(); ++p) {
        const QModelIndex printer = m_model->index(p, 0);
        opened += m_model->rowCount(printer);
        if (opened > OpenedVersionsLimit && p > 0)
            break;
        m_view->setExpanded(printer, true);
    }
    // The short columns as wide as their texts (an address with its port, a user at a host).
    for (int column = HistoryModel::OperationColumn; column < HistoryModel::ColumnCount; ++column)
        m_view->resizeColumnToContents(column);
    if (!ok) {
        setMessage(tr("The history journal cannot be read: %1").arg(oneLine(listing.error.text)));
    } else if (m_model->rowCount() == 0) {
        setMessage(tr("No versions yet. Every save, import, reset and restore on a printer "
                      "keeps the settings it replaces here, so that they can be compared and "
                      "restored later."));
    } else {
        setMessage(QString());
    }
    // Restoring the selection emits selectionChanged when it differs, which starts a new
    // comparison through onChosen. Ids no longer in the journal are simply not selected.
    chooseVersions(chosen);
    updateButtons();
    emit loaded(ok);
}

QList<qint64> HistoryPage::chosenVersions() const
{
    QList<qint64> ids;
    // With whole-row selection, selectedRows gives one index per chosen row, printer rows
    // included.
    const QModelIndexList rows = m_view->selectionModel()->selectedRows(HistoryModel::TimeColumn);
    for (const QModelIndex &row : rows) {
        const qint64 id = m_model->versionId(row);
        if (id != 0)
            ids.append(id);
    }
    // Sorted so that the result does not depend on the order in which the rows were clicked.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void HistoryPage::chooseVersions(const QList<qint64> &ids)
{
    QItemSelection selection;
    for (int p = 0; p < m_model->rowCount(); ++p) {
        const QModelIndex printer = m_model->index(p, 0);
        for (int v = 0; v < m_model->rowCount(printer); ++v) {
            // ids.contains is a linear search, so the cost is the number of versions times the
            // number of chosen ids.
            const QModelIndex version = m_model->index(v, 0, printer);
            if (ids.contains(m_model->versionId(version)))
                selection.select(version,
                                 m_model->index(v, HistoryModel::ColumnCount - 1, printer));
        }
    }
    // ClearAndSelect replaces the whole previous selection, so an empty list clears it.
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void HistoryPage::onChosen()
{
    // Runs first so that the buttons follow the selection even when a branch below returns early.
    updateButtons();
    // The versions chosen; a printer's own row chosen with them counts for nothing.
    const QModelIndexList rows = m_view->selectionModel()->selectedRows(HistoryModel::TimeColumn);
    QModelIndexList versions;
    for (const QModelIndex &row : rows) {
        if (m_model->entry(row) != nullptr)
            versions.append(row);
    }
    // The generation is raised before any early return. A comparison still running for the
    // previous selection is then discarded even when no new one starts.
    ++m_comparison;
    m_diff->setRowCount(0);
    qint64 older = 0;
    qint64 newer = 0;
    if (versions.size() == 2) {
        const qint64 a = m_model->versionId(versions.at(0));
        const qint64 b = m_model->versionId(versions.at(1));
        // The smaller id is taken as the older version, whichever row was clicked first.
        older = std::min(a, b);
        newer = std::max(a, b);
    } else if (versions.size() == 1) {
        // One version is compared with the one before it on its printer's time line, the
        // row below it.
        const QModelIndex row = versions.first();
        // sibling with row plus 1 stays under the same printer, so the last version of a printer
        // has no valid row below it.
        const QModelIndex below = row.sibling(row.row() + 1, 0);
        if (!below.isValid()) {
            m_diffLabel->setText(tr("This is the printer's oldest version: there is nothing "
                                    "before it to compare with."));
            return;
        }
        older = m_model->versionId(below);
        newer = m_model->versionId(row);
    } else {
        m_diffLabel->setText(
            versions.isEmpty()
                ? tr("Choose two versions of a printer to see what differs between them, or "
                     "one to compare it with the version before it.")
                : tr("Choose at most two versions to compare."));
        return;
    }
    m_diffLabel->setText(tr("Comparing..."));
    const int generation = m_comparison;
    const QString path = m_path;
    // The job copies everything it needs (generation, path and both ids) and reads nothing from
    // the page.
    runOffThread<Comparison>(
        [generation, path, older, newer] {
            Comparison comparison;
            comparison.generation = generation;
            Journal journal;
            if (!journal.open(path, Journal::OpenMode::ExistingOnly)) {
                comparison.error = journal.lastError();
                return comparison;
            }
            QList<VersionDiff::Row> rows;
            // The rows are masked even when between fails, so the result holds no secret in either
            // case.
            comparison.ok = VersionDiff::between(journal, older, newer, &rows, &comparison.error);
            // Secrets leave the journal's side masked: the page never holds them.
            comparison.rows = VersionDiff::masked(rows);
            return comparison;
        },
        [this](const Comparison &comparison) { onCompared(comparison); });
}

void HistoryPage::onCompared(const Comparison &comparison)
{
    if (comparison.generation != m_comparison)
        return;
    if (!comparison.ok) {
        m_diffLabel->setText(
            tr("These versions cannot be compared: %1").arg(oneLine(comparison.error.text)));
        emit compared(false);
        return;
    }
    showDiff(comparison.rows);
    emit compared(true);
}

void HistoryPage::showDiff(const QList<VersionDiff::Row> &rows)
{
    // %n picks the singular or plural form from the count of rows.
    m_diffLabel->setText(rows.isEmpty()
                             ? tr("The two versions hold the same settings.")
                             : tr("%n setting(s) differ between the older and the newer version.",
                                  nullptr, int(rows.size())));
    // A missing value shows as "(none)". A non-empty secret shows as the mask. An empty secret
    // stays empty, so that it still reads as empty rather than hidden.
    const auto shown = [](const VersionDiff::Row &row, const QJsonValue &value) {
        if (value.isNull() || value.isUndefined())
            return tr("(none)");
        const QString text = value.toString();
        return row.secret && !text.isEmpty() ? SettingsTable::maskedText() : text;
    };
    m_diff->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const VersionDiff::Row &row = rows.at(r);
        const QString label = row.label.isEmpty() ? row.key : row.label;
        m_diff->setItem(r, DiffPage, SettingsTable::cell(row.pageTitle));
        m_diff->setItem(r, DiffSetting,
                        SettingsTable::cell(
                            row.deviceUnique ? tr("%1 (this printer only)").arg(label) : label));
        m_diff->setItem(r, DiffOlder, SettingsTable::cell(shown(row, row.older)));
        m_diff->setItem(r, DiffNewer, SettingsTable::cell(shown(row, row.newer)));
        // The key is kept under UserRole on the setting cell, even when the cell shows a label
        // instead.
        m_diff->item(r, DiffSetting)->setData(Qt::UserRole, row.key);
        if (row.deviceUnique) {
            // A device-unique row is tinted across every column, from DiffPage up to
            // DiffColumnCount.
            for (int c = DiffPage; c < DiffColumnCount; ++c)
                m_diff->item(r, c)->setBackground(SettingsTable::deviceUniqueTint());
        }
    }
    m_diff->resizeColumnsToContents();
}

void HistoryPage::fetchChosen(bool restore)
{
    const QList<qint64> ids = chosenVersions();
    // Open and restore act on exactly one chosen version. Any other count does nothing.
    if (ids.size() != 1)
        return;
    const qint64 id = ids.first();
    const QString path = m_path;
    runOffThread<Fetched>(
        [path, id] {
            Fetched fetched;
            Journal journal;
            // Thanks to the short-circuit, the version is read only after the journal opened.
            // Either failure leaves its reason in lastError.
            if (journal.open(path, Journal::OpenMode::ExistingOnly) &&
                journal.version(id, &fetched.version)) {
                fetched.ok = true;
            } else {
                fetched.error = journal.lastError();
            }
            return fetched;
        },
        [this, restore](const Fetched &fetched) {
            if (!fetched.ok) {
                // A failure is shown in the page's message line, not the difference label, because
                // no comparison is involved.
                setMessage(tr("The version cannot be read: %1").arg(oneLine(fetched.error.text)));
                return;
            }
            // No generation check: a fetch that finishes after the selection changed still sends
            // the version chosen at the click.
            if (restore)
                emit restoreRequested(fetched.version);
            else
                emit openRequested(fetched.version);
        });
}

void HistoryPage::updateButtons()
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows(HistoryModel::TimeColumn);
    // An entry exists only when exactly one row is chosen and that row is a version. A printer row
    // gives null.
    const Journal::Entry *entry = rows.size() == 1 ? m_model->entry(rows.first()) : nullptr;
    const bool withValues = entry != nullptr && entry->hasValues;
    m_open->setEnabled(withValues);
    QString reason;
    // The reasons are tried in order: connection, then selection, then values. Not connected with
    // one valid version chosen therefore shows the connection reason, while Open stays enabled,
    // since it needs no printer.
    if (!m_connected)
        reason = tr("Restore needs the printer: connect to it first.");
    else if (entry == nullptr)
        reason = tr("Choose one version to restore.");
    else if (!withValues)
        reason = tr("This entry holds no settings (a firmware update).");
    // Restore is enabled exactly when no reason was found. Its tooltip and the label then become
    // empty.
    m_restore->setEnabled(reason.isEmpty());
    m_restore->setToolTip(reason);
    m_restoreReason->setText(reason);
}

void HistoryPage::setMessage(const QString &text)
{
    m_message->setText(text);
    // Hidden when empty, so that the message line takes no space.
    m_message->setVisible(!text.isEmpty());
}
