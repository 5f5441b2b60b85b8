#pragma once

#include "templatemodel.h"
#include "valuerule.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace TemplateModel {

// One value a write or a settings file may not carry, and why.
struct RefusedValue
{
    QString key;
    QString reason;
};

// A set of values from outside (a settings file, the command line) judged against a printer's
// form before anything is written.
struct ValueCheck
{
    QJsonObject accepted;        // key -> the text to write
    QList<RefusedValue> refused; // nothing may be written while there is one
    QStringList skipped;         // keys left out (the printer has no such setting, or it is
                                 // read-only); only when skipping is asked for
    QStringList unchanged;       // values the printer holds already: nothing to write
    bool ok() const { return refused.isEmpty(); }
    // One line per refused value, "key: reason".
    QStringList refusedLines() const;
};

// How keys that cannot be written are treated: a command that names them is refused; a
// settings file may carry them (a full export holds read-only rows, a file from another model
// keys this printer lacks), so they are left out.
enum class UnwritableKeys { Refuse, Skip };

} // namespace TemplateModel

// The settings form as data: the printer's values and defaults, the rows of its menu template in
// form order, the operator's edits, which rows are shown, bounds that follow other settings, the
// problems of the values and which settings belong to one printer. Qt Core only: the window's
// form is a view of it, and the command line, import, the Printers page's apply, diff, the
// readable export and the simulated printer ask it the same questions, so that one set of values
// gets one verdict everywhere.
//
// Values are held per key, as they are written (a flat object of texts): a template that shows
// one key in two rows shows one value in both, judged by the rule of its first row.
//
// The model is a value: copying it is cheap (the parsed template and the row plan are shared)
// and a copy answers "what if" questions (check(), an import plan) without touching the form.
// A view follows it through an Observer rather than Qt signals, which a copy could not carry and
// which would cost a connection per control.
class FormModel
{
    Q_DECLARE_TR_FUNCTIONS(FormModel)

public:
    // Where a problem of a value comes from, and whether it stops a save.
    enum class Origin {
        None,
        // The printer reported it so: shown, never acted on, not written unless changed.
        Printer,
        // The operator's own edit: stops the save.
        Edit,
        // Another edit made it a problem: a parent's choice shows a row whose value is
        // refused, or a bound that follows an edited setting no longer holds. Stops the save.
        Consequence,
    };
    struct Problem
    {
        QString key;
        QString label;
        int page = -1;
        QString pageTitle;
        QString reason; // the rule's words (without the value, which may be a secret)
        Origin origin = Origin::None;
        bool stopsSave() const { return origin == Origin::Edit || origin == Origin::Consequence; }
        // "[page] label: reason", as the window names it.
        QString line() const;
    };

    // Which edits a save writes. The window writes what it shows: a row hidden by its parent's
    // choice keeps its edit but neither writes nor judges it. A settings file or the command line
    // writes every setting the printer offers, shown or not (a backup holds hidden values too).
    enum class Scope { Shown, Offered };

    struct WritePlan
    {
        QJsonObject values;     // key -> the text to write (only what was changed)
        QList<Problem> refused; // what stops the save, in form order
        bool ok() const { return refused.isEmpty(); }
    };

    // One row of the form, in form order.
    struct Row
    {
        int page = 0;
        int depth = 0;
        int parent = -1; // the row this one depends on, or -1
        QString key;
        QString belongsTo; // the parent's value under which the row is shown
        QString tip;
        QString unit;
        ValueRule rule;
        bool hasChildren = false;
    };

    // Told what changed, after the change is complete.
    class Observer
    {
    public:
        virtual ~Observer() = default;
        // The key's value, its changed mark or (for a select with free entry) the entry shown.
        virtual void valueChanged(const QString &key) = 0;
        virtual void visibilityChanged(int row, bool visible) = 0;
        virtual void problemChanged(const QString &key) = 0;
    };

    FormModel();
    // A copy answers questions on its own: it has no observer.
    FormModel(const FormModel &other);
    FormModel &operator=(const FormModel &other);

    // Reading the printer. Invalid JSON returns false and changes nothing. Each read plans the
    // form again and forgets every edit.
    bool readValues(const QString &json);
    bool readTemplate(const QString &json);
    bool load(const QString &valuesJson, const QString &templateJson);
    // The same from tables parsed elsewhere.
    void setTables(const TemplateModel::SectionTable &sections,
                   const TemplateModel::ItemTable &items, const TemplateModel::ValueTable &current,
                   const TemplateModel::ValueTable &defaults,
                   const TemplateModel::OptionTable &offered, const QSet<QString> &unreadable);
    void clear();

    const TemplateModel::SectionTable &sectionNames() const { return m_plan->sections; }
    // Template pages that hold items, titled or not (an untitled one is never shown).
    QList<int> itemPages() const { return m_plan->itemPages; }
    // The printer's values as it reported them, or as the last accepted write left them.
    const TemplateModel::ValueTable &printerValues() const { return m_current; }
    const TemplateModel::ValueTable &defaultValues() const { return m_plan->defaults; }
    const TemplateModel::OptionTable &offeredChoices() const { return m_plan->offered; }
    // Keys whose value the printer reported without text (null, a list, an object).
    const QSet<QString> &unreadable() const { return m_unreadable; }

    // The plan.
    QList<int> pages() const { return m_plan->pages; } // titled pages with rows, in order
    QString pageTitle(int page) const { return m_plan->sections.value(page); }
    int rowCount() const { return int(m_plan->rows.size()); }
    const Row &row(int index) const { return m_plan->rows.at(index); }
    // Rows of a key, in form order (empty when the form has none).
    QVector<int> rowsOf(const QString &key) const;
    bool hasRow(const QString &key) const { return m_plan->keyIndex.contains(key); }
    // The rule that judges a key (its first row's), or null.
    const ValueRule *rule(const QString &key) const;
    // The page, its title, the caption and the place in form order of any item of the template.
    TemplateModel::ItemPlace place(const QString &key) const;
    // The key of the item in row `row` of its page's template table (the first page that has
    // such a row), as a bound that follows another item was once named; empty for none.
    QString templateRowKey(int row) const { return m_plan->rowKeys.value(row); }
    // Keys of the items a key depends on, nearest first (its parent, the parent's parent...).
    QStringList ancestors(const QString &key) const;
    // Those keys and, before each, the choice of it the key is shown under: what says a secret
    // is one of the wireless settings.
    QStringList context(const QString &key) const;
    // A setting of one printer (its address, name, serial number, wireless network or secret).
    bool isDeviceUnique(const QString &key) const;
    // The bounds in force for a number, its own and those that follow other settings' present
    // values.
    ValueRule::Bounds bounds(const QString &key) const;
    // Keys whose bounds follow `key`; and every key whose bounds follow another.
    QStringList followers(const QString &key) const;
    QStringList followingKeys() const;

    // Values.
    QString printerValue(const QString &key) const { return m_current.value(key); }
    // The value the form holds: the operator's edit, or the printer's value.
    QString value(const QString &key) const;
    bool isChanged(const QString &key) const;
    // Selects with free entry: whether the free entry is chosen, and its text (kept while a
    // choice is shown).
    bool isCustomChosen(const QString &key) const;
    QString freeText(const QString &key) const;
    bool isVisible(int row) const { return m_visible.value(row); }
    // Some row of the key is shown.
    bool isShown(const QString &key) const;
    // Keys the operator changed, key -> value, in key order (written in `scope`).
    QMap<QString, QString> changes(Scope scope = Scope::Shown) const;

    // Edits. setValue answers with the rule's verdict on the new value (empty: acceptable),
    // which is kept as typed either way. A key the form has no writable row for is ignored (and
    // answered with why). For a select that takes a value of its own, a text that is none of the
    // choices chooses the free entry.
    QString setValue(const QString &key, const QString &text);
    void setFreeText(const QString &key, const QString &text);
    void chooseFreeEntry(const QString &key);
    void revert(const QString &key);
    void revertAll();

    // Judging. The problem of a key's value as the form shows it.
    Problem problem(const QString &key) const;
    // Everything that stops a save in `scope`, in form order.
    QList<Problem> problems(Scope scope = Scope::Shown) const;
    // What a save would write: the operator's acceptable changes; nothing while `refused`.
    WritePlan writePlan(Scope scope = Scope::Shown) const;
    // The printer took these values: they are its values now.
    void acceptWritten(const QJsonObject &written);

    // Values from outside, applied to a copy of this form in their order and judged as one set
    // in Scope::Offered: a key given twice, a key the printer lacks or cannot take (refused or
    // skipped as asked), a value that is no text, one the rule refuses, and what the new values
    // make refused elsewhere (a child shown by a new choice, a bound that follows a new value).
    // A value the printer holds already (the same text, or the same number) is neither written
    // nor judged: a file exported from a printer that reports a value its own template does not
    // allow still applies back to it.
    struct Edit
    {
        QString key;
        QJsonValue value;
    };
    TemplateModel::ValueCheck check(const QList<Edit> &edits,
                                    TemplateModel::UnwritableKeys unwritable) const;
    TemplateModel::ValueCheck check(const QJsonObject &values,
                                    TemplateModel::UnwritableKeys unwritable) const;

    // An export: every value the printer reported, hidden rows and keys the form does not show
    // included, with the operator's acceptable changes in place. A value the printer reported
    // without text is left out (exportLeftOut()) rather than written as an empty text that an
    // import would later write. A printer whose template gives the form no row exports nothing.
    QJsonObject exportValues() const;
    QStringList exportLeftOut() const;

    // Defaults. A writable key with a default (hasDefault) whose value is another.
    bool differsFromDefault(const QString &key) const;
    bool canRestoreDefault(const QString &key) const;
    // Puts the default in as an operator edit; false when there is none to restore.
    bool restoreDefault(const QString &key);
    // What restoring the printer's defaults changes: every writable item whose value on the
    // printer differs from its default, in form order, hidden ones included (the printer
    // resets them all). The operator's edits play no part: a reset does not send them.
    struct DefaultChange
    {
        QString key;
        TemplateModel::ItemPlace place;
        QString printerValue;
        QString defaultValue;
        bool secret = false; // a password or passphrase: shown masked
    };
    QList<DefaultChange> resetChanges() const;
    // Page -> shown writable keys whose value differs from their default.
    QHash<int, int> defaultDifferenceCounts() const;
    int defaultDifferenceCount(int page) const;

    void setObserver(Observer *observer) { m_observer = observer; }

private:
    struct Key
    {
        QString key;
        int firstRow = -1;
        QVector<int> rows;
        QString refMin; // the key the minimum follows (resolved), or empty
        QString refMax;
        QVector<int> followers; // keys whose bounds follow this one
    };
    struct Plan
    {
        TemplateModel::SectionTable sections;
        // The parsed template itself is not kept: a form of thousands of items would hold every
        // item twice, with its children once more. What is asked of it later is kept instead.
        QList<int> itemPages;
        QHash<int, QString> rowKeys;
        TemplateModel::ValueTable defaults;
        TemplateModel::OptionTable offered;
        QList<int> pages;
        QVector<Row> rows;
        QVector<Key> keys;
        QHash<QString, int> keyIndex;
        QHash<QString, TemplateModel::ItemPlace> places;
    };
    // What changes per key.
    struct State
    {
        QString text;
        QString freeText;
        bool custom = false;
        bool changed = false;
        // The key was shown with the printer's values (a row shown later was shown by an edit).
        bool shownBefore = false;
        QString reason;
        Origin origin = Origin::None;
    };

    void plan(TemplateModel::SectionTable sections, TemplateModel::ItemTable items,
              TemplateModel::ValueTable defaults, TemplateModel::OptionTable offered);
    void resetState();
    bool computeChanged(int k) const;
    static bool sameEntry(const ValueRule &rule, const QString &a, const QString &b);
    QString displayed(int k) const;
    // Recomputes which rows are shown; the keys whose shown state changed go to `touched`.
    void updateVisibility(QSet<int> *touched);
    Problem computeProblem(int k) const;
    bool isShownIndex(int k) const;
    bool stopsSave(int k, Scope scope) const;
    // After an edit of key k: visibility, problems of k, of its followers and of rows shown or
    // hidden, then the observer.
    void edited(int k, bool valueChanged, bool reverted = false);
    void refreshProblems(const QSet<int> &keys);
    int keyOf(const QString &key) const { return m_plan->keyIndex.value(key, -1); }
    ValueRule::Related relatedFor(int k) const;

    std::shared_ptr<const Plan> m_plan;
    // Implicitly shared: a copy of the model copies them only when it writes.
    TemplateModel::ValueTable m_current;
    QSet<QString> m_unreadable;
    QVector<State> m_state;
    QVector<bool> m_visible;
    Observer *m_observer = nullptr;
};
