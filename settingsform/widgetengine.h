#pragma once

#include "formmodel.h"
#include "formpagessource.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

class AdminSettingsOption;
class AdminSettingsWidget;
class AdOptionEdit;
class AdoptionLabel;
class FormControlFactory;
class QGridLayout;
class QWidget;

// What startEngine does.
enum ENGINE_MODE {
    ENGINE_NONE = 0,
    GENERATE_OPTIONS = 1, // build the form from the printer's values and template
    IMPORT_DATA = 4,      // load values given by UpdateSettings into the form
};

// The settings form: the printer's form model (FormModel) and the widgets that show it, page by
// page. The model holds every value, edit, problem and which rows are shown; the widgets are a
// view of it. A control passes what the operator does to the model (through its page), and the
// engine shows what the model then holds in every control of the key, so a widget keeps no state
// of its own beyond what it displays.
//
// Threads: the engine lives on the GUI thread, where its widgets are made. startEngine() called
// from another thread is passed to the GUI thread.
//
// Saving: getCurrentOptions(object, false) gives what the model would write (the operator's
// acceptable changes of the rows shown) and remembers it; once the printer has acknowledged the
// write, acceptSavedValues() makes those values the printer's. A failed write keeps the edits,
// so they are neither lost nor reported as saved. Collecting for an export changes nothing.
class WidgetEngine : public QObject, public FormPagesSource, private FormModel::Observer
{
    Q_OBJECT

public:
    // The form's columns. Captions and defaults start at their preferred width, give way down
    // to their minimum on a narrow window (the form then still fits beside the section list
    // and the annotations of a 1024-pixel window) and grow up to their maximum on a wide one;
    // the value and free-entry columns keep their width.
    static constexpr int LabelWidth = 280;
    static constexpr int MinLabelWidth = 140;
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

    // The widgets of one row: caption, value control, free-entry editor and default label.
    struct RowWidgets
    {
        AdoptionLabel *caption = nullptr;
        QWidget *value = nullptr;
        AdOptionEdit *freeEntry = nullptr;
        AdoptionLabel *dflt = nullptr;
        int page = -1;
        int gridRow = -1;
    };

    explicit WidgetEngine(QObject *parent = nullptr);
    ~WidgetEngine() override;

    // The form model the widgets show.
    FormModel &model() { return m_model; }
    const FormModel &model() const { return m_model; }

    // Reading the printer, as the window does: values first, then the template they filter.
    void analysisSettingsAndDefault(const QString &json);
    void analysisReadMenu(const QString &json);

    // The settings pages that show this form (their counts, filter and search ask it), and
    // the parent of its messages.
    void SetadminSetWidget(AdminSettingsWidget *widget);
    void setImportState(bool state) { importState = state; }
    void setEngineMode(ENGINE_MODE mode) { engineMode = mode; }
    void setEngineMode(int mode) { engineMode = static_cast<ENGINE_MODE>(mode); }

    // Forgets the previous form's widgets, so that rows of an earlier form are never collected
    // or checked against a new one. The widgets are not deleted here; the settings pages own
    // them.
    void clearOptions();
    // Builds one page per titled template page and one row per row of the model.
    void generateOptions();

    // The widgets of a key's first row, or null.
    const RowWidgets *rowWidgets(const QString &key) const;
    // The value control of the row with this key, or null.
    QWidget *findControlByKey(const QString &key) const;
    // The value control of the item in row `row` (a decimal number) of its page's template
    // table, as a bound that follows another item was once named; null for anything else.
    QWidget *findControlPoint(const QString &row);

    // Collects the form. all = false: what a save writes (the operator's acceptable changes of
    // the rows shown, as the rule writes them). all = true (an export): every value the printer
    // reported, hidden rows included, with the acceptable changes in place; a value reported
    // without text is left out (see exportLeftOut()).
    void getCurrentOptions(QJsonObject &out, bool all);
    void getCurrentOptionsForExport(QJsonObject &out);
    // The write of the last getCurrentOptions(out, false) was acknowledged: the values sent are
    // now the printer's.
    void acceptSavedValues();
    // Rows shown that differ from what the printer reported, key -> value text (for the
    // "unsaved changes" question).
    QMap<QString, QString> unsavedChanges() const;
    QStringList exportLeftOut() const;
    // Everything that stops a save: a refused edit, and a value another edit made refused (a
    // child a new choice shows, a bound that follows an edited setting). Tells the operator
    // (page, caption and rule of each) and returns false; nothing may be written then.
    bool CheckOptions();
    // The refusals CheckOptions would show, one line each ("[page] caption: rule").
    QStringList checkProblems() const;
    // Values to load into the form (a JSON object of texts); ImportData (mode 4) enters those
    // of the rows shown as operator edits.
    void UpdateSettings(const QString &json);
    bool ImportData();

    // FormPagesSource: what the settings pages ask.
    QHash<int, int> defaultDifferenceCounts() const override;
    int defaultDifferenceCount(int page) const override;
    void setOnlyChangedFromDefault(bool on) override;
    bool onlyChangedFromDefault() const { return m_onlyChangedFromDefault; }
    QList<FoundItem> searchableItems() const override;
    bool hasRow(int page, int row) const override;
    bool canRestoreDefault(int page, int row) const override;
    bool restoreDefault(int page, int row) override;
    QWidget *rowWidget(int page, int row) const override;
    QWidget *parentRowWidget(int page, int row) const override;

    // The page widget of a page index, or null.
    AdminSettingsOption *pageWidget(int page) const;
    // Rows of controls the form holds (none after clearOptions()).
    int rowCount() const { return int(m_rows.size()); }

    QStringList pageTitleList;
    QList<AdminSettingsOption *> pageWidgetList;

public slots:
    void startEngine();

signals:
    void workCompleted();
    void communicateError(int code);

private:
    // FormModel::Observer
    void valueChanged(const QString &key) override;
    void visibilityChanged(int row, bool visible) override;
    void problemChanged(const QString &key) override;

    void appendPageOption(int page);
    // One row: caption, value control (from the factory), free-entry editor, default label.
    void appendOneOption(int row, QGridLayout *grid, QWidget *page, FormControlFactory &make);
    void onControlEdited(QWidget *control);
    // Shows the model's value, state and problem in every control of a key.
    void showKey(const QString &key, bool value);
    void showRow(int row, bool visible);
    bool rowShown(int row) const;
    void updateFollowerBounds(const QString &key);
    // The model row of a page's grid row, or -1.
    int modelRow(int page, int gridRow) const;
    QWidget *dialogParent() const;

    FormModel m_model;
    QPointer<AdminSettingsWidget> adminSetWidget;
    ENGINE_MODE engineMode = ENGINE_NONE;
    bool importState = false;

    // Page index -> page widget and its grid.
    QHash<int, QPointer<AdminSettingsOption>> m_pages;
    QHash<int, QPointer<QGridLayout>> m_grids;
    // Model row -> its widgets; page -> model rows by grid row (grid row 1 first).
    QVector<RowWidgets> m_rows;
    QHash<int, QVector<int>> m_gridRows;
    // The values the last collection for a save gave: what acceptSavedValues() takes.
    QJsonObject m_pendingSave;
    QJsonObject m_imported;
    // The control whose edit the model is taking: it shows what the operator typed already.
    QWidget *m_editing = nullptr;
    // The form is showing the model's state in its controls.
    bool m_showing = false;
    bool m_onlyChangedFromDefault = false;
};
