#pragma once

#include "controltype.h"
#include "templatemodel.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

class AdminSettingsOption;
class AdminSettingsWidget;
class QGridLayout;
class QWidget;

// What startEngine does.
enum ENGINE_MODE {
    ENGINE_NONE = 0,
    GENERATE_OPTIONS = 1, // build the form from the tables
    IMPORT_DATA = 4,      // load the current values into the form
};

// Turns the printer's template and values into the settings form and reads the form back.
//
// Threads: the engine lives on the GUI thread, because every widget it makes must be created
// there; it is never moved to a worker. The main window keeps its usual pattern: the engine
// thread's started() is connected to startEngine() (the connection is queued to the GUI thread
// on its own, since the engine lives there), workCompleted() to the thread's quit(), the
// thread's finished() to the busy dialog's finish(); then setEngineMode(), start the thread and
// run the busy dialog. The work itself runs inside the busy dialog's event loop. Calling
// startEngine() directly on the GUI thread works as well; a call from another thread is passed
// to the GUI thread.
//
// Saving: getCurrentOptions(object, false) collects the changed rows and leaves their changed
// marks; once the printer has acknowledged the write the main window calls acceptSavedValues(),
// which makes the written values the new reference and clears the marks. A failed write leaves
// the marks, so the edits are neither lost nor reported as saved. Collecting for an export
// (all = true) changes nothing in the form.
class WidgetEngine : public QObject
{
    Q_OBJECT

public:
    // Default bounds of a number control whose template gives none: beyond any number of the
    // digits the value rule takes, so that no reported value is clipped by the control.
    static constexpr double UnboundedNumber = 1e15;
    // The form's columns. Captions and defaults start at their preferred width, give way down
    // to their minimum on a narrow window (the form then still fits beside the section list
    // and the annotations of a 1024-pixel window) and grow up to their maximum on a wide one;
    // the value and free-entry columns keep their width.
    static constexpr int LabelWidth = 280;
    static constexpr int MinLabelWidth = 170;
    static constexpr int MaxLabelWidth = 420;
    static constexpr int ValueWidth = 180;
    static constexpr int CustomWidth = 80;
    static constexpr int DefaultWidth = 280;
    static constexpr int MinDefaultWidth = 120;
    static constexpr int MaxDefaultWidth = 280;
    static constexpr int LabelStretch = 3;
    static constexpr int DefaultStretch = 2;
    static constexpr int RowHeight = 25;
    static constexpr int PageMargin = 16;
    // Deepest chain of dependent selects followed when showing or hiding children.
    static constexpr int MaxChildDepth = 64;

    explicit WidgetEngine(QObject *parent = nullptr);

    // Tables from the printer.
    void analysisSettingsAndDefault(const QString &json);
    void analysisReadMenu(const QString &json);
    void analysisOneElement(const QString &unused, const QVariantMap &item, ControlType &out);

    // Also hands the settings pages this engine (their counts, filter and search).
    void SetadminSetWidget(AdminSettingsWidget *widget);
    void setImportState(bool state) { importState = state; }
    void setEngineMode(ENGINE_MODE mode) { engineMode = mode; }
    void setEngineMode(int mode) { engineMode = static_cast<ENGINE_MODE>(mode); }

    // Forgets the previous form: page titles, page widgets and every generated row, so that
    // rows of an earlier form are never collected or checked against a new one. The widgets
    // are not deleted here; the settings pages own them.
    void clearOptions();
    void generateOptions();
    void appendPageOption(int page);
    // Adds one row of the form as the template model planned it: its control, set up by the
    // item's value rule, showing the printer's value as it is.
    void appendOneOption(const TemplateModel::FormRow &planned);
    void onChangeComboxValue(int page, const QString &parentKey, const QString &value,
                             bool hideAll);
    QWidget *findControlPoint(const QString &row);
    // The value control of the generated row with this key, or null.
    QWidget *findControlByKey(const QString &key) const;

    // Collects the form. all = false: the rows the operator changed, as the rule writes them.
    // all = true (an export): every visible row; a row nobody changed holds the printer's value
    // exactly as reported, and one whose reported value has no text is left out (see
    // exportLeftOut()).
    void getCurrentOptions(QJsonObject &out, bool all);
    void getCurrentOptionsForExport(QJsonObject &out);
    // The write of the last getCurrentOptions(out, false) was acknowledged: the values sent
    // become the reference, their marks are cleared and the normal look restored.
    void acceptSavedValues();
    // Visible rows that differ from what the printer reported, key -> value text (for the
    // "unsaved changes" question).
    QMap<QString, QString> unsavedChanges() const;
    // Keys of the visible rows an export leaves out: the printer reported no text for them.
    QStringList exportLeftOut() const;
    // Judges every value a save would write, and every value whose bound follows one of them,
    // by its item's rule. On refusal tells the operator (page, caption and rule of each) and
    // returns false; nothing may be written then.
    bool CheckOptions();
    // The refusals CheckOptions would show, one line each ("[page] caption: rule"); empty when
    // the save may go ahead.
    QStringList checkProblems();
    void UpdateSettings(const QString &json);
    bool ImportData();

    // Comparing with the defaults. An item differs from its default when it is writable, has
    // a default and its control holds another value (numbers compared at the item's
    // decimals).
    bool differsFromDefault(const ControlType &item) const;
    // Shows only the rows that differ from their default. A view filter: rows it hides are
    // still collected, checked and saved. A row edited back to its default stays in view until
    // the filter is applied again.
    void setOnlyChangedFromDefault(bool on);
    bool onlyChangedFromDefault() const { return m_onlyChangedFromDefault; }
    // Page index -> rows differing from their default, counted from the printer's values (not
    // from the widgets), as the form was built.
    QHash<int, int> defaultDifferenceCounts() const;
    // The same for one page, as its controls stand now.
    int defaultDifferenceCount(int page) const;
    // The generated row at (page, grid row), or null.
    const ControlType *generatedItem(int page, int row) const;
    bool canRestoreDefault(const ControlType &item) const;
    // Puts the row's default into its control as an operator edit: marked as changed, written
    // only by a save. False when the row has no default to restore.
    bool restoreDefault(int page, int row);

    // Every generated row, in page and row order: what the settings search looks through.
    struct FoundItem
    {
        QString key;
        QString label;
        QString pageTitle;
        int page = 0;
        int row = 0;
    };
    QList<FoundItem> searchableItems() const;

    // The page widget of a page index, or null.
    AdminSettingsOption *pageWidget(int page) const;

    QStringList pageTitleList;
    QList<AdminSettingsOption *> pageWidgetList;
    TemplateModel::SectionTable sectionNames;
    TemplateModel::ItemTable pageItems;
    QHash<int, QHash<int, ControlType>> pageControls;
    TemplateModel::ValueTable currentValues;
    TemplateModel::ValueTable defaultValues;
    TemplateModel::OptionTable showOptions;
    // Keys whose value the printer reported without text (null, a list, an object).
    QSet<QString> unreadableValues;

public slots:
    void startEngine();

signals:
    void workCompleted();
    void communicateError(int code);

private:
    struct RowValue
    {
        QString text;
        bool changed = false;
    };
    struct PendingSave
    {
        int page = 0;
        int row = 0;
        QString text;
    };

    RowValue readRow(const ControlType &item) const;
    QGridLayout *gridOf(int page) const;
    void connectRefRanges();
    // The present value of every item (the form's where it has a row, the printer's
    // otherwise) and every caption: what bounds that follow other items are read from.
    ValueRule::Related relatedValues() const;
    // Applies the bounds a number row follows: the control's range, never narrower than its
    // value (a value is never rewritten), and the attention mark when the value left them.
    void applyRelatedBounds(int page, int row);
    QString resolvedKey(const QString &refName) const;
    void setRowVisible(const ControlType &item, bool visible);
    void showRow(const ControlType &item, bool visible);
    bool isRowOff(const ControlType &item) const;
    QList<int> sortedPages() const;

    AdminSettingsWidget *adminSetWidget = nullptr;
    ENGINE_MODE engineMode = ENGINE_NONE;
    bool importState = false;

    // Page index -> page widget and its grid, looked up per row without searching children.
    QHash<int, QPointer<AdminSettingsOption>> m_pages;
    QHash<int, QPointer<QGridLayout>> m_grids;
    // Page -> parent key -> grid rows of its children, so that showing and hiding a select's
    // children visits only them.
    QHash<int, QHash<QString, QVector<int>>> m_childRows;
    QList<PendingSave> m_pendingSave;
    // The plan of every generated row (rule, printer value), by page and grid row.
    // Rows in a map: a page holds some fifty, and a Qt 6 hash of records this size sets aside
    // room for many more than it holds.
    QHash<int, QMap<int, TemplateModel::FormRow>> m_plans;
    // A refRange that names a row number instead of a key: the name -> the key of that row.
    QHash<QString, QString> m_refAliases;
    // Depth of nested onChangeComboxValue calls. Children are found by their parent's key, so
    // a template that reuses a parent's key below it would otherwise recurse without end.
    int m_changeDepth = 0;
    // Rows the form hides itself (children of a choice not shown), by their caption widget.
    QSet<const QWidget *> m_offRows;
    bool m_onlyChangedFromDefault = false;
};
