/*
 * Keeps a printer's settings form: the values the printer reports, a plan built from its menu
 * template, and the edit state of each setting, and judges each value against its rule and the
 * settings that bound it. The plan lists rows, one for each place an item takes in the walked
 * form, and keys, one for each distinct setting, with its rows, its bound sources and the keys
 * that follow it. plan() builds a new plan, and copies share it through a shared pointer; state is
 * indexed by key and visibility by row, and resetState() rebuilds both from the printer's values.
 * readValues must come before readTemplate, because the template is planned with the values,
 * defaults and options that readValues kept. Edits go through setValue, setFreeText or revert into
 * edited(), which recomputes the changed flag, then visibility, then problems; writePlan, changes
 * and check turn that state into values to write, and acceptWritten takes written values as the
 * printer's own.
 */
#include "formmodel.h"

#include "deviceunique.h"
#include "protocoltrace.h"
#include "valuecompare.h"

#include <algorithm>

using namespace TemplateModel;

// Formats each refused value as "key: reason", in the order refused holds them.
QStringList TemplateModel::ValueCheck::refusedLines() const
{
    QStringList lines;
    for (const RefusedValue &r : refused)
        lines.append(QStringLiteral("%1: %2").arg(r.key, r.reason));
    return lines;
}

QString FormModel::Problem::line() const
{
    // Gives "[page title] label: reason", with the key in place of an empty label.
    return QStringLiteral("[%1] %2: %3").arg(pageTitle, label.isEmpty() ? key : label, reason);
}

FormModel::FormModel() : m_plan(std::make_shared<Plan>()) {}

// The plan pointer is shared and not copied, while values, state and visibility are copied; the
// observer is not copied.
FormModel::FormModel(const FormModel &other)
    : m_plan(other.m_plan), m_current(other.m_current), m_unreadable(other.m_unreadable),
      m_state(other.m_state), m_visible(other.m_visible)
{
}

FormModel &FormModel::operator=(const FormModel &other)
{
    if (this != &other) {
        m_plan = other.m_plan;
        m_current = other.m_current;
        m_unreadable = other.m_unreadable;
        m_state = other.m_state;
        m_visible = other.m_visible;
        // This model's observer stays: it watches this model, whatever it holds.
    }
    return *this;
}

// Parses the printer's values, defaults, offered options and the keys reported without text into
// locals, so a parse failure leaves the model as it was.
bool FormModel::readValues(const QString &json)
{
    ValueTable current;
    ValueTable defaults;
    OptionTable offered;
    QSet<QString> unreadable;
    if (!readSettingsAndDefault(json, current, defaults, offered, &unreadable))
        return false;
    // A template is read for the values it was filtered by: new values wait for their template.
    setTables({}, {}, current, defaults, offered, unreadable);
    return true;
}

// Plans with the defaults and options that the last readValues stored in the plan; if parsing
// fails, the model keeps the empty plan that readValues left.
bool FormModel::readTemplate(const QString &json)
{
    SectionTable sections;
    ItemTable items;
    if (!readMenu(json, sections, items, m_current))
        return false;
    plan(sections, items, m_plan->defaults, m_plan->offered);
    return true;
}

bool FormModel::load(const QString &valuesJson, const QString &templateJson)
{
    // The && stops at a values document that fails, so its template is never read.
    return readValues(valuesJson) && readTemplate(templateJson);
}

void FormModel::setTables(const SectionTable &sections, const ItemTable &items,
                          const ValueTable &current, const ValueTable &defaults,
                          const OptionTable &offered, const QSet<QString> &unreadable)
{
    // Values and the unreadable set are stored before planning, because plan() walks the form with
    // m_current and resetState() takes each key's text from it.
    m_current = current;
    m_unreadable = unreadable;
    plan(sections, items, defaults, offered);
}

void FormModel::clear()
{
    // Leaves a plan with no rows or keys, so exportValues() then gives an empty object.
    setTables({}, {}, {}, {}, {}, {});
}

void FormModel::plan(SectionTable sections, ItemTable items, ValueTable defaults,
                     OptionTable offered)
{
    // The new plan is filled completely and only then replaces m_plan, so a copy still holding the
    // old plan is not changed under it.
    auto p = std::make_shared<Plan>();
    p->sections = std::move(sections);
    p->defaults = std::move(defaults);
    p->offered = std::move(offered);
    p->pages = p->sections.keys();
    std::sort(p->pages.begin(), p->pages.end());

    // Each step of the walk becomes one row, appended in walk order; an item met twice gives two
    // rows but only one Key, and every lookup takes that key's rule from its first row.
    walkForm(p->sections, items, m_current, p->offered, [&p](const FormStep &step) {
        Row row;
        row.page = step.page;
        row.depth = step.depth;
        row.parent = step.parent;
        row.key = step.item->getkey();
        row.belongsTo = step.item->getBelongParentValue();
        row.tip = step.item->gettip();
        row.unit = step.item->getUnit();
        // The rule is built from the item and the options offered for its key, which may be none.
        row.rule = ValueRule::forItem(*step.item, p->offered.value(row.key));
        // Only a select with children can show or hide rows; edited() reads this flag to decide
        // whether visibility must be recomputed.
        row.hasChildren = step.select != nullptr && step.item->getChildrenSize() > 0;
        const int index = int(p->rows.size());
        p->rows.append(row);
        // A key seen for the first time gets the next key index; keys a, b, a give rows 0, 1, 2
        // and keys a {0, 2} and b {1}.
        auto k = p->keyIndex.constFind(row.key);
        if (k == p->keyIndex.constEnd()) {
            k = p->keyIndex.insert(row.key, int(p->keys.size()));
            Key key;
            key.key = row.key;
            key.firstRow = index;
            p->keys.append(key);
        }
        p->keys[k.value()].rows.append(index);
    });
    // A bound that follows another setting names it by its key. A plain number is still read
    // as the row of an item in its page's template table (the first page that has that row),
    // as older templates name it; anything else, or the item itself, names no bound.
    p->rows.squeeze();
    p->keys.squeeze();
    p->itemPages = items.keys();
    std::sort(p->itemPages.begin(), p->itemPages.end());
    // Pages are visited in ascending order and an entry that already exists is kept, so a row
    // number used on pages 2 and 7 maps to page 2's key.
    for (int page : qAsConst(p->itemPages)) {
        const QHash<int, ControlType> &rows = items[page];
        for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
            if (!p->rowKeys.contains(it.key()))
                p->rowKeys.insert(it.key(), it.value().getkey());
        }
    }
    // A name that is itself a key wins over a row number: with a key "3" present, "3" names that
    // key and not row 3; a name that resolves to the item's own key gives no bound.
    const auto resolve = [&p](const QString &name, const QString &own) -> QString {
        if (name.isEmpty())
            return QString();
        if (p->keyIndex.contains(name))
            return name == own ? QString() : name;
        bool ok = false;
        const int row = name.toInt(&ok, 10);
        if (!ok || !p->rowKeys.contains(row))
            return QString();
        const QString key = p->rowKeys.value(row);
        return key != own && p->keyIndex.contains(key) ? key : QString();
    };
    // Bound sources are resolved from each key's first-row rule, and the key is added once to each
    // source's followers, even when both bounds name the same source.
    for (int k = 0; k < p->keys.size(); ++k) {
        Key &key = p->keys[k];
        const ValueRule &rule = p->rows.at(key.firstRow).rule;
        key.refMin = resolve(rule.refMinName(), key.key);
        key.refMax = resolve(rule.refMaxName(), key.key);
        for (const QString &source : {key.refMin, key.refMax}) {
            if (!source.isEmpty()) {
                QVector<int> &followers = p->keys[p->keyIndex.value(source)].followers;
                if (!followers.contains(k))
                    followers.append(k);
            }
        }
    }
    p->places = placesByKey(p->sections, items);
    // The plan is installed before resetState(), which sizes the state and visibility vectors from
    // it.
    m_plan = p;
    resetState();
}

// Replaces all edit state with the printer's values; for a select with a free entry, choices {"A",
// "B"} and a printer value "C" give custom true with free text "C".
void FormModel::resetState()
{
    const int keys = int(m_plan->keys.size());
    m_state = QVector<State>(keys);
    for (int k = 0; k < keys; ++k) {
        State &s = m_state[k];
        const QString &key = m_plan->keys.at(k).key;
        const ValueRule &rule = m_plan->rows.at(m_plan->keys.at(k).firstRow).rule;
        s.text = m_current.value(key);
        s.freeText = s.text;
        // A select that takes a value of its own shows the free entry for a value that is none
        // of its choices, as the form is built.
        s.custom = rule.kind() == ValueRule::Kind::Select && rule.allowsCustom() &&
                   (!rule.choices().contains(s.text) || s.text == ValueRule::customEntry());
    }
    // Every row starts hidden and visibility is recomputed without reporting to the observer; this
    // has to come before shownBefore and problems, because both read isShownIndex().
    m_visible = QVector<bool>(m_plan->rows.size(), false);
    updateVisibility(nullptr);
    // shownBefore records what the printer's own values show, so that computeProblem can tell
    // which rows an edit revealed.
    for (int k = 0; k < keys; ++k)
        m_state[k].shownBefore = isShownIndex(k);
    for (int k = 0; k < keys; ++k) {
        const Problem p = computeProblem(k);
        m_state[k].reason = p.reason;
        m_state[k].origin = p.origin;
    }
}

QVector<int> FormModel::rowsOf(const QString &key) const
{
    const int k = keyOf(key);
    return k < 0 ? QVector<int>() : m_plan->keys.at(k).rows;
}

// Points into the current plan, so the pointer must not be kept across readValues, readTemplate,
// setTables or clear, which replace the plan.
const ValueRule *FormModel::rule(const QString &key) const
{
    const int k = keyOf(key);
    return k < 0 ? nullptr : &m_plan->rows.at(m_plan->keys.at(k).firstRow).rule;
}

ItemPlace FormModel::place(const QString &key) const
{
    return m_plan->places.value(key);
}

// Follows parent links from the key's first row only, nearest parent first; a top-level key gives
// an empty list.
QStringList FormModel::ancestors(const QString &key) const
{
    QStringList keys;
    const int k = keyOf(key);
    if (k < 0)
        return keys;
    for (int r = m_plan->rows.at(m_plan->keys.at(k).firstRow).parent; r >= 0;
         r = m_plan->rows.at(r).parent)
        keys.append(m_plan->rows.at(r).key);
    return keys;
}

// For each step up from the first row, appends the choice the row is shown under and then the
// parent's key: key1 under mode = "WPA2-PSK" gives "WPA2-PSK", "mode", and so on up the tree.
QStringList FormModel::context(const QString &key) const
{
    QStringList words;
    const int k = keyOf(key);
    if (k < 0)
        return words;
    for (int r = m_plan->keys.at(k).firstRow; m_plan->rows.at(r).parent >= 0;
         r = m_plan->rows.at(r).parent) {
        words.append(m_plan->rows.at(r).belongsTo);
        words.append(m_plan->rows.at(m_plan->rows.at(r).parent).key);
    }
    return words;
}

bool FormModel::isDeviceUnique(const QString &key) const
{
    return TemplateModel::isDeviceUnique(key, context(key));
}

// Bounds are resolved from the current texts of the source settings through relatedFor(); an
// unknown key gets a default Bounds.
ValueRule::Bounds FormModel::bounds(const QString &key) const
{
    const int k = keyOf(key);
    if (k < 0)
        return ValueRule::Bounds();
    return m_plan->rows.at(m_plan->keys.at(k).firstRow).rule.bounds(relatedFor(k));
}

// Lists the keys whose bounds name this setting, that is, those whose problems may change when it
// changes.
QStringList FormModel::followers(const QString &key) const
{
    QStringList keys;
    const int k = keyOf(key);
    if (k >= 0) {
        for (int follower : m_plan->keys.at(k).followers)
            keys.append(m_plan->keys.at(follower).key);
    }
    return keys;
}

// Counts only bounds that resolved to a setting in the form; a bound on a setting the printer only
// reports leaves refMin and refMax empty.
QStringList FormModel::followingKeys() const
{
    QStringList keys;
    for (const Key &key : m_plan->keys) {
        if (!key.refMin.isEmpty() || !key.refMax.isEmpty())
            keys.append(key.key);
    }
    return keys;
}

QString FormModel::value(const QString &key) const
{
    const int k = keyOf(key);
    // A key outside the form gives the printer's reported text, or an empty string when it was not
    // reported.
    return k < 0 ? m_current.value(key) : m_state.at(k).text;
}

bool FormModel::isChanged(const QString &key) const
{
    const int k = keyOf(key);
    return k >= 0 && m_state.at(k).changed;
}

bool FormModel::isCustomChosen(const QString &key) const
{
    const int k = keyOf(key);
    return k >= 0 && m_state.at(k).custom;
}

QString FormModel::freeText(const QString &key) const
{
    const int k = keyOf(key);
    return k < 0 ? QString() : m_state.at(k).freeText;
}

// A key counts as shown when any of its rows is visible.
bool FormModel::isShownIndex(int k) const
{
    for (int r : m_plan->keys.at(k).rows) {
        if (m_visible.at(r))
            return true;
    }
    return false;
}

bool FormModel::isShown(const QString &key) const
{
    const int k = keyOf(key);
    return k >= 0 && isShownIndex(k);
}

QString FormModel::displayed(int k) const
{
    // The choice shown decides which rows depend on it: the free entry is a choice of its own,
    // whatever text it holds.
    const State &s = m_state.at(k);
    return s.custom ? ValueRule::customEntry() : s.text;
}

// For a Number rule, "3" and "3.0" are the same entry; for any other kind they differ, and text
// that readNumber cannot read never matches another spelling.
bool FormModel::sameEntry(const ValueRule &rule, const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // A number is the same value in another spelling ("3", "3.0"), not one that only rounds to
    // it ("3.001" for a step of 0.01 is an entry of its own, and refused).
    double x = 0;
    double y = 0;
    return rule.kind() == ValueRule::Kind::Number && ValueRule::readNumber(a, &x) &&
           ValueRule::readNumber(b, &y) && x == y;
}

// An edit that goes back to the printer's value, for example "3.0" for a printed "3" in a number,
// does not count as changed.
bool FormModel::computeChanged(int k) const
{
    const State &s = m_state.at(k);
    const QString &key = m_plan->keys.at(k).key;
    const QString printer = m_current.value(key);
    const ValueRule &rule = m_plan->rows.at(m_plan->keys.at(k).firstRow).rule;
    if (m_unreadable.contains(key))
        return true; // any value entered for one the printer gave without text
    return !sameEntry(rule, s.text, printer);
}

// A row is visible when its parent row is visible and the parent's displayed choice equals the
// choice the row belongs to; top-level rows are always visible. Only rows whose flag flips are
// recorded, and with a null set, as from resetState(), nothing is reported to the observer.
void FormModel::updateVisibility(QSet<int> *touched)
{
    const QVector<Row> &rows = m_plan->rows;
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        bool visible = true;
        if (row.parent >= 0) {
            const int parentKey = keyOf(rows.at(row.parent).key);
            visible = m_visible.at(row.parent) && displayed(parentKey) == row.belongsTo;
        }
        if (visible == m_visible.at(i))
            continue;
        m_visible[i] = visible;
        if (touched != nullptr) {
            touched->insert(keyOf(row.key));
            if (m_observer != nullptr)
                m_observer->visibilityChanged(i, visible);
        }
    }
}

// Fills values and labels under the names the rule uses: a rule bounded by row "3" gets
// values["3"] set to the text of the key that row resolved to, labelled with that setting's label.
ValueRule::Related FormModel::relatedFor(int k) const
{
    ValueRule::Related related;
    const Key &key = m_plan->keys.at(k);
    const ValueRule &rule = m_plan->rows.at(key.firstRow).rule;
    const QString names[] = {rule.refMinName(), rule.refMaxName()};
    const QString sources[] = {key.refMin, key.refMax};
    for (int i = 0; i < 2; ++i) {
        if (names[i].isEmpty())
            continue;
        if (sources[i].isEmpty()) {
            // A bound by a setting the printer reports but its menu does not offer: nobody can
            // change it here, and the printer's own value of it still holds.
            const auto reported = m_current.constFind(names[i]);
            // When the printer did not report the named setting, that bound is left out.
            if (reported != m_current.constEnd()) {
                related.values.insert(names[i], reported.value());
                related.labels.insert(names[i], names[i]);
            }
            continue;
        }
        const int source = keyOf(sources[i]);
        // A value its own rule refuses bounds nothing: that refusal is the one to name.
        const ValueRule &sourceRule = m_plan->rows.at(m_plan->keys.at(source).firstRow).rule;
        if (!sourceRule.accepts(m_state.at(source).text))
            continue;
        related.values.insert(names[i], m_state.at(source).text);
        const QString label = m_plan->rows.at(m_plan->keys.at(source).firstRow).rule.label();
        // The source's key stands in for a missing label.
        related.labels.insert(names[i], label.isEmpty() ? sources[i] : label);
    }
    return related;
}

// Recomputes the reason and origin from the current state. The origin is Edit for the user's own
// value, Consequence for a value made wrong by another edit, and Printer for a value that was
// already wrong on the printer.
FormModel::Problem FormModel::computeProblem(int k) const
{
    const Key &key = m_plan->keys.at(k);
    const Row &first = m_plan->rows.at(key.firstRow);
    const State &s = m_state.at(k);
    Problem p;
    p.key = key.key;
    p.label = first.rule.label();
    p.page = first.page;
    p.pageTitle = m_plan->sections.value(first.page);
    // A read-only value is the printer's own business, and an item without a value control
    // has no value to judge.
    if (!first.rule.isWritable())
        return p;
    const bool shown = isShownIndex(k);
    // Revealed means shown now but hidden with the printer's values, so an edited choice made it
    // appear.
    const bool revealed = shown && !s.shownBefore;
    const auto boundEdited = [this](const QString &source) {
        return !source.isEmpty() && m_state.at(keyOf(source)).changed;
    };
    const bool consequence = revealed || boundEdited(key.refMin) || boundEdited(key.refMax);
    // An unreadable value that nobody edited and nothing made relevant gets the explanatory note
    // instead of the rule's judgement of an empty text.
    if (!s.changed && m_unreadable.contains(key.key) && !consequence) {
        p.reason = QCoreApplication::translate(
            "WidgetEngine", "the printer reports this value without text, so it is shown empty "
                            "and left out of an export");
        p.origin = Origin::Printer;
        return p;
    }
    p.reason = first.rule.problem(s.text, relatedFor(k));
    if (p.reason.isEmpty())
        return p;
    p.origin = s.changed ? Origin::Edit : consequence ? Origin::Consequence : Origin::Printer;
    if (p.origin == Origin::Consequence && revealed) {
        // Name the choice that showed it: the nearest changed setting it depends on.
        for (int r = key.firstRow; r >= 0; r = m_plan->rows.at(r).parent) {
            const int parent = m_plan->rows.at(r).parent;
            if (parent < 0)
                break;
            const int pk = keyOf(m_plan->rows.at(parent).key);
            if (m_state.at(pk).changed) {
                const QString label = m_plan->rows.at(parent).rule.label();
                p.reason =
                    tr("%1 (shown by the new value of \"%2\")")
                        .arg(p.reason, label.isEmpty() ? m_plan->rows.at(parent).key : label);
                break;
            }
        }
    }
    return p;
}

FormModel::Problem FormModel::problem(const QString &key) const
{
    const int k = keyOf(key);
    if (k < 0)
        return Problem{key, QString(), -1, QString(), QString(), Origin::None};
    Problem p = computeProblem(k);
    return p;
}

// Uses the origin cached in state: a wrong value the printer already holds never stops a save.
// Offered scope judges every setting of the menu, and Shown scope judges only visible ones.
bool FormModel::stopsSave(int k, Scope scope) const
{
    const State &s = m_state.at(k);
    if (s.origin != Origin::Edit && s.origin != Origin::Consequence)
        return false;
    return scope == Scope::Offered || isShownIndex(k);
}

QList<FormModel::Problem> FormModel::problems(Scope scope) const
{
    QList<Problem> list;
    for (int k = 0; k < m_plan->keys.size(); ++k) {
        if (stopsSave(k, scope))
            list.append(computeProblem(k));
    }
    return list;
}

// Returns typed texts, not writtenText, and includes changed values whose problems would stop a
// save, unlike writePlan().
QMap<QString, QString> FormModel::changes(Scope scope) const
{
    QMap<QString, QString> out;
    for (int k = 0; k < m_plan->keys.size(); ++k) {
        const State &s = m_state.at(k);
        const ValueRule &rule = m_plan->rows.at(m_plan->keys.at(k).firstRow).rule;
        if (s.changed && rule.isWritable() && (scope == Scope::Offered || isShownIndex(k)))
            out.insert(m_plan->keys.at(k).key, s.text);
    }
    return out;
}

// Splits changed writable values into those to write, passed through writtenText, and the problems
// that stop the save; in Shown scope a hidden changed key is neither written nor refused.
FormModel::WritePlan FormModel::writePlan(Scope scope) const
{
    WritePlan plan;
    plan.refused = problems(scope);
    for (int k = 0; k < m_plan->keys.size(); ++k) {
        const State &s = m_state.at(k);
        const ValueRule &rule = m_plan->rows.at(m_plan->keys.at(k).firstRow).rule;
        if (!s.changed || !rule.isWritable() || stopsSave(k, scope))
            continue;
        if (scope == Scope::Shown && !isShownIndex(k))
            continue;
        plan.values.insert(m_plan->keys.at(k).key, rule.writtenText(s.text));
    }
    return plan;
}

// The observer hears only of keys whose reason or origin differs from the cached one.
void FormModel::refreshProblems(const QSet<int> &keys)
{
    for (int k : keys) {
        const Problem p = computeProblem(k);
        State &s = m_state[k];
        if (p.reason == s.reason && p.origin == s.origin)
            continue;
        s.reason = p.reason;
        s.origin = p.origin;
        if (m_observer != nullptr)
            m_observer->problemChanged(p.key);
    }
}

// A revert forces changed false, even for an unreadable key, which computeChanged would count as
// changed. The key's own problem and those of its followers are always rechecked, because their
// bounds read its value.
void FormModel::edited(int k, bool valueChanged, bool reverted)
{
    State &s = m_state[k];
    s.changed = !reverted && computeChanged(k);
    QSet<int> touched{k};
    for (int follower : m_plan->keys.at(k).followers)
        touched.insert(follower);
    bool parent = false;
    // Visibility is recomputed only when one of the key's rows has children that its choice can
    // show.
    for (int r : m_plan->keys.at(k).rows)
        parent = parent || m_plan->rows.at(r).hasChildren;
    // Rows shown or hidden first, so that an observer told of the value sees the form as it is
    // now; problems last, as they depend on both.
    if (parent) {
        QSet<int> shown;
        updateVisibility(&shown);
        // A row shown or hidden changes its own problem and those of the bounds following it.
        for (int key : qAsConst(shown)) {
            touched.insert(key);
            for (int follower : m_plan->keys.at(key).followers)
                touched.insert(follower);
        }
    }
    // The value notice is skipped when nothing moved, although the changed flag and problems are
    // still recomputed.
    if (valueChanged && m_observer != nullptr)
        m_observer->valueChanged(m_plan->keys.at(k).key);
    refreshProblems(touched);
}

// Returns the rule's problem for the new value, empty when it is accepted; the text is stored even
// when refused. With choices {"Auto", "Off"} and a free entry, "Off" clears custom, "42" sets
// custom with free text "42", and the free entry itself sets custom and keeps the earlier free
// text as the value.
QString FormModel::setValue(const QString &key, const QString &text)
{
    const int k = keyOf(key);
    if (k < 0)
        return ValueRule::tr("is not a setting of this printer");
    const ValueRule &rule = m_plan->rows.at(m_plan->keys.at(k).firstRow).rule;
    if (!rule.isWritable())
        return rule.isReadOnly() ? ValueRule::tr("is read-only")
                                 : ValueRule::tr("has no value that can be set");
    State &s = m_state[k];
    const State before = s;
    if (rule.kind() == ValueRule::Kind::Select && rule.allowsCustom()) {
        if (text == ValueRule::customEntry()) {
            s.custom = true; // the free entry chosen, with the text it holds
        } else if (rule.choices().contains(text)) {
            s.custom = false;
        } else {
            s.custom = true;
            s.freeText = text;
        }
        s.text = s.custom ? s.freeText : text;
    } else {
        s.text = text; // kept as typed, whatever the rule says of it
    }
    edited(k, s.text != before.text || s.custom != before.custom || s.freeText != before.freeText);
    // Judged after edited(), so the bounds already hold the new texts.
    return rule.problem(m_state.at(k).text, relatedFor(k));
}

// The free text is kept while a listed choice is chosen and becomes the value only while the free
// entry is chosen.
void FormModel::setFreeText(const QString &key, const QString &text)
{
    const int k = keyOf(key);
    if (k < 0)
        return;
    const ValueRule &rule = m_plan->rows.at(m_plan->keys.at(k).firstRow).rule;
    if (!rule.isWritable() || !rule.allowsCustom())
        return;
    State &s = m_state[k];
    const bool same = s.freeText == text;
    s.freeText = text;
    if (s.custom)
        s.text = text;
    edited(k, !same);
}

void FormModel::chooseFreeEntry(const QString &key)
{
    setValue(key, ValueRule::customEntry());
}

// Restores the printer's text and recomputes custom as resetState() does; valueChanged is passed
// as true, so the observer always hears of the value.
void FormModel::revert(const QString &key)
{
    const int k = keyOf(key);
    if (k < 0)
        return;
    const ValueRule &rule = m_plan->rows.at(m_plan->keys.at(k).firstRow).rule;
    State &s = m_state[k];
    s.text = m_current.value(key);
    s.freeText = s.text;
    s.custom = rule.kind() == ValueRule::Kind::Select && rule.allowsCustom() &&
               (!rule.choices().contains(s.text) || s.text == ValueRule::customEntry());
    edited(k, true, true);
}

void FormModel::revertAll()
{
    // The old visibility is kept, because resetState() reports nothing; only rows that flipped are
    // reported, and then every key's value and problem.
    const QVector<bool> visible = m_visible;
    resetState();
    if (m_observer == nullptr)
        return;
    for (int r = 0; r < m_visible.size(); ++r) {
        if (m_visible.at(r) != visible.value(r))
            m_observer->visibilityChanged(r, m_visible.at(r));
    }
    for (const Key &key : m_plan->keys) {
        m_observer->valueChanged(key.key);
        m_observer->problemChanged(key.key);
    }
}

// Written values become the printer's values, including keys outside the form; a value that is not
// text, a number or true/false is skipped.
void FormModel::acceptWritten(const QJsonObject &written)
{
    QSet<int> all;
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        QString text;
        if (!ValueRule::textOf(it.value(), &text))
            continue;
        m_current.insert(it.key(), text);
        m_unreadable.remove(it.key());
        const int k = keyOf(it.key());
        if (k < 0)
            continue;
        State &s = m_state[k];
        s.text = text;
        if (s.custom)
            s.freeText = text;
        // Usually false now, because the state text equals the printer's new value.
        s.changed = computeChanged(k);
        if (m_observer != nullptr)
            m_observer->valueChanged(it.key());
    }
    // What is shown now is what the printer holds: a row shown by the write is no longer one
    // an edit revealed.
    for (int k = 0; k < m_plan->keys.size(); ++k) {
        m_state[k].shownBefore = isShownIndex(k);
        all.insert(k);
    }
    refreshProblems(all);
}

// Checks a set of edits on a copy with its state reset, so the form's own edits neither help nor
// hinder and this model is left untouched.
ValueCheck FormModel::check(const QList<Edit> &edits, UnwritableKeys unwritable) const
{
    ValueCheck result;
    // Judged against the printer's values: edits the form may hold are no part of it.
    FormModel scratch(*this);
    scratch.resetState();

    // Only the Edit list can repeat a key, since a JSON object holds each key once; a repeated key
    // is refused only once.
    QHash<QString, int> count;
    for (const Edit &edit : edits)
        ++count[edit.key];
    QSet<QString> done;
    for (const Edit &edit : edits) {
        const QString &key = edit.key;
        if (done.contains(key))
            continue;
        done.insert(key);
        if (count.value(key) > 1) {
            // Which one was meant? Neither is written.
            result.refused.append({key, tr("is given more than once")});
            continue;
        }
        const int k = keyOf(key);
        const ValueRule *r = k < 0 ? nullptr : &m_plan->rows.at(m_plan->keys.at(k).firstRow).rule;
        if (r == nullptr || !r->isWritable()) {
            if (unwritable == UnwritableKeys::Skip) {
                result.skipped.append(key);
            } else {
                result.refused.append(
                    {key, r == nullptr      ? ValueRule::tr("is not a setting of this printer")
                          : r->isReadOnly() ? ValueRule::tr("is read-only")
                                            : ValueRule::tr("has no value that can be set")});
            }
            continue;
        }
        QString text;
        if (!ValueRule::textOf(edit.value, &text)) {
            result.refused.append(
                {key, ValueRule::tr("must be text, a number or true/false, not %1")
                          .arg(edit.value.isNull()    ? QStringLiteral("null")
                               : edit.value.isArray() ? QStringLiteral("a list")
                                                      : QStringLiteral("an object"))});
            continue;
        }
        const QString printer = m_current.value(key);
        double a = 0;
        double b = 0;
        // A value equal to the printer's, as text or as a number of any rule, is unchanged without
        // being set; an unreadable key never takes this path.
        if (!m_unreadable.contains(key) &&
            (text == printer ||
             (ValueRule::readNumber(text, &a) && ValueRule::readNumber(printer, &b) && a == b))) {
            result.unchanged.append(key);
            continue;
        }
        // All edits are set before any problem is gathered, so the order of the edits does not
        // change how a bound judges them.
        scratch.setValue(key, text);
        if (!scratch.isChanged(key))
            result.unchanged.append(key);
    }
    // Offered scope accepts hidden settings as well, and a value whose problem stops the save is
    // not accepted.
    const WritePlan plan = scratch.writePlan(Scope::Offered);
    result.accepted = plan.values;
    QSet<QString> refusedByPlan;
    for (const Problem &p : plan.refused) {
        result.refused.append({p.key, p.reason});
        refusedByPlan.insert(p.key);
    }
    // A value the printer holds already is still refused when another value of the set makes it
    // wrong (a choice that shows it, a bound that moves): it is named once, as refused.
    result.unchanged.erase(std::remove_if(result.unchanged.begin(), result.unchanged.end(),
                                          [&refusedByPlan](const QString &key) {
                                              return refusedByPlan.contains(key);
                                          }),
                           result.unchanged.end());
    // Sorted by key, so the same input always gives the same report.
    std::sort(result.refused.begin(), result.refused.end(),
              [](const RefusedValue &a, const RefusedValue &b) { return a.key < b.key; });
    std::sort(result.unchanged.begin(), result.unchanged.end());
    return result;
}

ValueCheck FormModel::check(const QJsonObject &values, UnwritableKeys unwritable) const
{
    QList<Edit> edits;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        edits.append({it.key(), it.value()});
    return check(edits, unwritable);
}

// Starts from the printer's readable values and then lays changed values over them, skipping those
// whose own rule refuses them (origin Edit), which keep the printer's value.
QJsonObject FormModel::exportValues() const
{
    QJsonObject out;
    // A printer whose menu offers no settings gives no form, and no file to import later.
    if (m_plan->rows.isEmpty())
        return out;
    for (auto it = m_current.constBegin(); it != m_current.constEnd(); ++it) {
        if (!m_unreadable.contains(it.key()))
            out.insert(it.key(), it.value());
    }
    for (int k = 0; k < m_plan->keys.size(); ++k) {
        const State &s = m_state.at(k);
        if (!s.changed || s.origin == Origin::Edit)
            continue;
        const ValueRule &rule = m_plan->rows.at(m_plan->keys.at(k).firstRow).rule;
        if (rule.isWritable())
            out.insert(m_plan->keys.at(k).key, rule.writtenText(s.text));
    }
    return out;
}

// Unreadable keys that no edit has given a value, sorted.
QStringList FormModel::exportLeftOut() const
{
    QStringList keys;
    for (const QString &key : m_unreadable) {
        if (!isChanged(key))
            keys.append(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Compares the value the form shows now, edits included, with the template's default.
bool FormModel::differsFromDefault(const QString &key) const
{
    const ValueRule *r = rule(key);
    // Read-only items (counters, readings) have no default that means anything.
    if (r == nullptr || !r->isWritable())
        return false;
    const auto dflt = m_plan->defaults.constFind(key);
    if (dflt == m_plan->defaults.constEnd() || !hasDefault(*r, dflt.value()))
        return false;
    return !sameValue(r, value(key), dflt.value());
}

bool FormModel::canRestoreDefault(const QString &key) const
{
    return differsFromDefault(key);
}

// Returns true only when the value now equals the default; a default that its bounds refuse is
// still stored, and the problem stays on the setting.
bool FormModel::restoreDefault(const QString &key)
{
    if (!canRestoreDefault(key))
        return false;
    setValue(key, m_plan->defaults.value(key));
    return !differsFromDefault(key);
}

// Compares each writable key's printerValue() with its default, ignoring edits; secrets are marked
// by key name alone. The sort is stable, so keys with the same place order keep their key order.
QList<FormModel::DefaultChange> FormModel::resetChanges() const
{
    QList<DefaultChange> changes;
    for (const Key &entry : m_plan->keys) {
        const ValueRule *r = rule(entry.key);
        if (r == nullptr || !r->isWritable())
            continue;
        const auto dflt = m_plan->defaults.constFind(entry.key);
        if (dflt == m_plan->defaults.constEnd() || !hasDefault(*r, dflt.value()))
            continue;
        const QString now = printerValue(entry.key);
        if (sameValue(r, now, dflt.value()))
            continue;
        DefaultChange change;
        change.key = entry.key;
        change.place = place(entry.key);
        change.printerValue = now;
        change.defaultValue = dflt.value();
        change.secret = ProtocolTrace::isSecretName(entry.key);
        changes.append(change);
    }
    std::stable_sort(changes.begin(), changes.end(),
                     [](const DefaultChange &a, const DefaultChange &b) {
                         return a.place.order < b.place.order;
                     });
    return changes;
}

// Counts only shown keys and files each under the page of its first row.
QHash<int, int> FormModel::defaultDifferenceCounts() const
{
    QHash<int, int> counts;
    for (int k = 0; k < m_plan->keys.size(); ++k) {
        if (isShownIndex(k) && differsFromDefault(m_plan->keys.at(k).key))
            ++counts[m_plan->rows.at(m_plan->keys.at(k).firstRow).page];
    }
    return counts;
}

int FormModel::defaultDifferenceCount(int page) const
{
    // Recounts every page on each call; a page with no differences gives 0.
    return defaultDifferenceCounts().value(page);
}
