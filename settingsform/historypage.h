#pragma once

#include "historymodel.h"
#include "journal.h"
#include "settingsdiff.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeView;

// The History page: the printers the history journal knows with their versions on a time line
// (newest first), the difference of two versions chosen (page, setting, older, newer, in the
// import preview's table, secrets masked), and a chosen version restored to the connected
// printer or opened without it.
//
// The journal is read on a worker (a journal of the worker's own, as a Qt SQL connection
// belongs to one thread): another program's write may hold it for the journal's busy time-out,
// and a large one takes a moment to read; the window never waits for either. A journal that
// cannot be read is named in one line and leaves the rest of the window as it is.
class HistoryPage : public QWidget
{
    Q_OBJECT

public:
    enum DiffColumn { DiffPage, DiffSetting, DiffOlder, DiffNewer, DiffColumnCount };

    explicit HistoryPage(QWidget *parent = nullptr);
    ~HistoryPage() override;

    // The journal shown (Journal::defaultPath() unless set); reload() reads it.
    void setJournalPath(const QString &path);
    QString journalPath() const { return m_path; }

    // The printer connected now (restore writes to it), or none.
    void setConnectedPrinter(bool connected,
                             const Journal::PrinterIdentity &printer = Journal::PrinterIdentity());
    // Whether two identities are one printer, by the journal's rule: model and serial number,
    // or for a printer that reports no serial number, model, port kind and address.
    static bool samePrinter(const Journal::PrinterIdentity &a, const Journal::PrinterIdentity &b);

    // Reads the journal again on a worker; loaded() follows.
    void reload();
    // The versions chosen on the time line, oldest first.
    QList<qint64> chosenVersions() const;
    // Chooses these versions on the time line (as the operator's clicks would).
    void chooseVersions(const QList<qint64> &ids);

    HistoryModel *model() const { return m_model; }
    QTreeView *versionView() const { return m_view; }
    QTableWidget *diffTable() const { return m_diff; }
    QLabel *messageLabel() const { return m_message; }
    QLabel *diffLabel() const { return m_diffLabel; }
    QLabel *restoreReason() const { return m_restoreReason; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *restoreButton() const { return m_restore; }
    QPushButton *openButton() const { return m_open; }

signals:
    // The journal was read (ok) or could not be (the message line says why).
    void loaded(bool ok);
    // The difference of the chosen versions is shown (ok), or why not.
    void compared(bool ok);
    // The operator asked to write this version back to the connected printer.
    void restoreRequested(const Journal::Version &version);
    // The operator asked to see this version as a form, without the printer.
    void openRequested(const Journal::Version &version);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Lifeline;
    struct Listing;
    struct Comparison;
    struct Fetched;
    // Runs `job` on a worker and hands its result to `done` on this page's thread, unless the
    // page is gone by then.
    template <typename Result>
    void runOffThread(std::function<Result()> job, std::function<void(const Result &)> done);

    void onListed(const Listing &listing);
    void onChosen();
    void onCompared(const Comparison &comparison);
    void showDiff(const QList<VersionDiff::Row> &rows);
    void fetchChosen(bool restore);
    void updateButtons();
    void setMessage(const QString &text);

    QString m_path;
    HistoryModel *m_model = nullptr;
    QTreeView *m_view = nullptr;
    QTableWidget *m_diff = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_diffLabel = nullptr;
    QLabel *m_restoreReason = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_restore = nullptr;
    QPushButton *m_open = nullptr;
    bool m_connected = false;
    Journal::PrinterIdentity m_printer;
    bool m_loadedOnce = false;
    // Each read and comparison counts up: a late answer to an earlier question is dropped.
    int m_listing = 0;
    int m_comparison = 0;
    std::shared_ptr<Lifeline> m_lifeline;
};
