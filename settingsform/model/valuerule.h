#pragma once

#include "controltype.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// Whether a value text is acceptable for one item of the printer's menu template, and which
// text is written for it. Built from the template item alone, so the settings form, the
// command line, settings files and the simulated printer all judge a value the same way.
//
// The rule judges the value only. Whether an item may be written at all (read-only items,
// items without a value control) is a separate question: isWritable().
class ValueRule
{
    Q_DECLARE_TR_FUNCTIONS(ValueRule)

public:
    enum class Kind { None, Select, Text, Number, Ipv4, Hex };

    // Digits a number may carry in all: what a double holds exactly, so that every accepted
    // number survives the form's number control unchanged. It also keeps a value with
    // thousands of digits from ever reaching a printer.
    static constexpr int MaxSignificantDigits = 15;
    // Decimals of a number item whose template gives no step: the value decides how many are
    // shown, up to this many can be entered.
    static constexpr int FreeNumberDecimals = 6;
    // Longest text of an item whose template sets no maximum length. No printer setting holds
    // more, and the write frame of the protocol has a size limit of its own.
    static constexpr int MaxTextLength = 1024;

    // The values and captions of the other items, by key: what a bound that follows another
    // item ("refRange") is read from.
    struct Related
    {
        QHash<QString, QString> values;
        QHash<QString, QString> labels;
    };

    // Numeric bounds in force for a number item, its own and those that follow other items.
    struct Bounds
    {
        bool hasMin = false;
        double min = 0;
        QString minText;   // the bound as the template or the related value spells it
        QString minSource; // key of the item the minimum follows; empty for the item's own
        bool hasMax = false;
        double max = 0;
        QString maxText;
        QString maxSource;
    };

    ValueRule() = default;
    // `offered` replaces the template's choices of a select when the printer offers its own
    // (the values reply's "showOption"); empty keeps the template's.
    static ValueRule forItem(const ControlType &item, const QStringList &offered = {});

    Kind kind() const { return m_kind; }
    QString key() const { return m_key; }
    QString label() const { return m_label; }
    bool isReadOnly() const { return m_readOnly; }
    // An item the printer lets the operator change: it has a value control and is not
    // read-only.
    bool isWritable() const { return m_kind != Kind::None && !m_readOnly; }

    // Select items: the choices (without the custom entry) and whether free entry is allowed.
    QStringList choices() const { return m_choices; }
    bool allowsCustom() const { return m_custom; }
    // Number items: the decimals a value may have. Select items with free entry: the decimals
    // of a numeric free entry, or -1 when the free entry is any text.
    int decimals() const { return m_decimals; }
    // Number items without a step show a value with its own decimals, not padded with zeros.
    bool showsOwnDecimals() const { return m_kind == Kind::Number && m_step.isEmpty(); }
    QString step() const { return m_step; }
    // The regular expression a value must match in full ("ipv4", "hex", numeric free entry);
    // empty when the kind has none. The form builds its input validators from it.
    QString pattern() const;
    QString refMinName() const { return m_refMin; }
    QString refMaxName() const { return m_refMax; }

    Bounds bounds(const Related &related = {}) const;

    // Empty when `text` is an acceptable value; otherwise why not, in the operator's words
    // (without the value itself, which may be a secret).
    QString problem(const QString &text, const Related &related = {}) const;
    bool accepts(const QString &text, const Related &related = {}) const
    {
        return problem(text, related).isEmpty();
    }

    // The text written for an acceptable value: a number in one plain form (no exponent, no
    // redundant zeros; ".0" when the step has decimals, as the printer expects), anything else
    // unchanged.
    QString writtenText(const QString &text) const;
    // The text written for a number the form holds.
    QString numberText(double value) const;
    // Value text of a number: the value with at most `decimals` decimals and no trailing zeros,
    // never in exponent form; ".0" is appended when the step has a decimal point and the text
    // none.
    static QString formatNumber(double value, int decimals, const QString &step);
    // The extra free-entry choice of a select item whose "custom" is 1.
    static QString customEntry();
    // Reads a number text the rule would accept (plain decimal notation). False otherwise.
    static bool readNumber(const QString &text, double *value);
    // Decimals that a decimal text really uses ("2.50" 1, "0.001" 3, "1e-05" 5, "250" 0).
    static int significantDecimals(const QString &text);

    // The text of a value from a settings file or a printer reply: a string as it is, a number
    // as its plain decimal text, a boolean as "true"/"false". Null, arrays and objects have no
    // text: false.
    static bool textOf(const QJsonValue &value, QString *out);

private:
    QString lengthProblem(const QString &text) const;
    QString numberProblem(const QString &text, const Related &related) const;
    QString customProblem(const QString &text) const;

    Kind m_kind = Kind::None;
    QString m_key;
    QString m_label;
    bool m_readOnly = false;
    QStringList m_choices;
    bool m_custom = false;
    QString m_step;
    int m_decimals = -1;
    bool m_hasMin = false;
    double m_min = 0;
    QString m_minText;
    bool m_hasMax = false;
    double m_max = 0;
    QString m_maxText;
    QString m_refMin;
    QString m_refMax;
    int m_minLength = -1;
    int m_maxLength = -1;
};
