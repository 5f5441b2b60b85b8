/*
 * Builds a ValueRule from a template item and the printer's offered choices, then checks and
 * formats value texts against it. forItem picks the kind from the item's control and reads its
 * step, bounds, lengths and choices. problem is the entry point for checks: it hands on to
 * numberProblem, customProblem or lengthProblem and returns empty text when a value is accepted.
 * bounds narrows a number's own range with the values of related items. readNumber,
 * significantDecimals and formatNumber hold the number rules that checking and written text share.
 */
#include "valuerule.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// An exponent beyond this has no business in a settings value; it also keeps the decimal
// count of a hostile text from overflowing.
constexpr int MaxExponent = 400;
// Choices named in a refusal; a long list is cut short.
constexpr int MaxChoicesNamed = 8;

// Four dot-separated parts from 0 to 255, anchored at both ends. NumberPattern allows an optional
// minus sign and fraction digits after a dot, but no plus sign, exponent, spaces or leading dot.
const char *const Ipv4Pattern =
    "^((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)$";
const char *const HexPattern = "^[0-9A-Fa-f]{2}$";
const char *const NumberPattern = "^-?[0-9]+(\\.[0-9]+)?$";

// Empty, whitespace-only or unreadable text means no bound, not 0.
bool readBound(const QString &text, double *out)
{
    if (text.trimmed().isEmpty())
        return false;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

// A length bound of "strLen": a whole number of characters, or none.
int readLength(const QString &text)
{
    // -1 stands for no bound, which also covers a negative or non-integer text.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

// Other_Control is the Unicode Cc category, which takes in tab, newline and the other C0 and C1
// codes.
bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// Digits of a plain decimal text once leading zeros and zeros after the last decimal are gone.
int significantDigits(const QString &text)
{
    // For example, "-007.500" has whole part "007" and fraction "5", so the digits are "0075", of
    // which 2 are significant.
    QString digits;
    const int dot = text.indexOf(QLatin1Char('.'));
    QString whole = dot >= 0 ? text.left(dot) : text;
    QString fraction = dot >= 0 ? text.mid(dot + 1) : QString();
    whole.remove(QLatin1Char('-'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    digits = whole + fraction;
    int start = 0;
    while (start < digits.size() && digits.at(start) == QLatin1Char('0'))
        ++start;
    return int(digits.size()) - start;
}

// For example, ten choices name the first eight followed by an ellipsis.
QString namedChoices(const QStringList &choices)
{
    if (choices.size() <= MaxChoicesNamed)
        return choices.join(QStringLiteral(", "));
    return choices.mid(0, MaxChoicesNamed).join(QStringLiteral(", ")) + QStringLiteral(", …");
}

// English wording needs no translation file: one text for one, another for more. The texts are
// marked where they are written (QT_TRANSLATE_NOOP) so that the translations carry them.
QString counted(int n, const char *one, const char *more)
{
    return (n == 1 ? ValueRule::tr(one) : ValueRule::tr(more)).arg(n);
}

QString decimalsRule(int decimals)
{
    return decimals == 0
               ? ValueRule::tr("must be a whole number")
               : counted(decimals, QT_TRANSLATE_NOOP("ValueRule", "must have at most %1 decimal"),
                         QT_TRANSLATE_NOOP("ValueRule", "must have at most %1 decimals"));
}

QString digitsRule()
{
    return counted(ValueRule::MaxSignificantDigits,
                   QT_TRANSLATE_NOOP("ValueRule", "must have at most %1 digit"),
                   QT_TRANSLATE_NOOP("ValueRule", "must have at most %1 digits"));
}

} // namespace

ValueRule ValueRule::forItem(const ControlType &item, const QStringList &offered)
{
    ValueRule rule;
    const QString ctrl = item.getctrl();
    // An unknown control leaves the kind None, whose rule refuses every value.
    if (ctrl == QLatin1String("select"))
        rule.m_kind = Kind::Select;
    else if (ctrl == QLatin1String("text"))
        rule.m_kind = Kind::Text;
    else if (ctrl == QLatin1String("number"))
        rule.m_kind = Kind::Number;
    else if (ctrl == QLatin1String("ipv4"))
        rule.m_kind = Kind::Ipv4;
    else if (ctrl == QLatin1String("hex"))
        rule.m_kind = Kind::Hex;
    rule.m_key = item.getkey();
    rule.m_label = item.getlabel();
    rule.m_readOnly = item.isReadOnly();

    const _Range range = item.getRange();
    double step = 0;
    // A step that is missing, unreadable, zero or negative counts as none.
    const bool hasStep = readBound(range.step, &step) && step > 0;
    // The step's own decimals: "0.5" 1, "0.25" 2, "0.001" 3, "1" and "10" none.
    const int stepDecimals =
        hasStep ? qMin(significantDecimals(range.step), MaxSignificantDigits - 1) : -1;

    switch (rule.m_kind) {
    case Kind::Select:
        // The printer's offered choices replace the template's options when it gives any.
        rule.m_choices = offered.isEmpty() ? item.getOptionValue() : offered;
        rule.m_custom = item.getCustom() == 1;
        // A step on a select describes its free entry: a number with the step's decimals.
        rule.m_decimals = rule.m_custom ? stepDecimals : -1;
        if (hasStep)
            rule.m_step = range.step;
        break;
    case Kind::Number:
        if (hasStep)
            rule.m_step = range.step;
        rule.m_decimals = hasStep ? stepDecimals : FreeNumberDecimals;
        rule.m_hasMin = readBound(range.min, &rule.m_min);
        rule.m_hasMax = readBound(range.max, &rule.m_max);
        // Bound texts are kept as written, so messages quote "0.5" as the template has it rather
        // than a reformatted double.
        rule.m_minText = range.min.trimmed();
        rule.m_maxText = range.max.trimmed();
        rule.m_refMin = item.getRefRange().min.trimmed();
        rule.m_refMax = item.getRefRange().max.trimmed();
        break;
    default:
        break;
    }
    // Lengths apply to text and select items only. For a select they are checked on free entry
    // that is not a number.
    if (rule.m_kind == Kind::Text || rule.m_kind == Kind::Select) {
        rule.m_minLength = readLength(item.getDataLen().min);
        rule.m_maxLength = readLength(item.getDataLen().max);
    }
    return rule;
}

// Only IPv4, hex and a custom select with a step have a pattern. For example, at 1 decimal the
// free entry accepts "0", "12" and "12.5" and refuses "012", "-1" and "12.55".
QString ValueRule::pattern() const
{
    switch (m_kind) {
    case Kind::Ipv4:
        return QString::fromLatin1(Ipv4Pattern);
    case Kind::Hex:
        return QString::fromLatin1(HexPattern);
    case Kind::Select:
        if (m_custom && m_decimals >= 0) {
            // A non-negative number without leading zeros, as the free entry of a select takes.
            const QString whole = QStringLiteral("(([1-9][0-9]*)|0)");
            return m_decimals == 0
                       ? QStringLiteral("^%1$").arg(whole)
                       : QStringLiteral("^%1(\\.[0-9]{1,%2})?$").arg(whole).arg(m_decimals);
        }
        return QString();
    default:
        return QString();
    }
}

// For example, an own min of 0 and a related value "5" give min 5, with the related key as its
// source. A related "-3" does not loosen the bound, and "abc" or a missing key leaves it at 0.
ValueRule::Bounds ValueRule::bounds(const Related &related) const
{
    Bounds b;
    b.hasMin = m_hasMin;
    b.min = m_min;
    b.minText = m_minText;
    b.hasMax = m_hasMax;
    b.max = m_max;
    b.maxText = m_maxText;
    // A bound that follows another item narrows the item's own; a related value that is not a
    // number (or missing) leaves the own bound alone.
    double v = 0;
    const auto minValue = related.values.constFind(m_refMin);
    if (!m_refMin.isEmpty() && minValue != related.values.constEnd() &&
        readNumber(minValue.value(), &v) && (!b.hasMin || v > b.min)) {
        b.hasMin = true;
        b.min = v;
        b.minText = minValue.value();
        b.minSource = m_refMin;
    }
    const auto maxValue = related.values.constFind(m_refMax);
    if (!m_refMax.isEmpty() && maxValue != related.values.constEnd() &&
        readNumber(maxValue.value(), &v) && (!b.hasMax || v < b.max)) {
        b.hasMax = true;
        b.max = v;
        b.maxText = maxValue.value();
        b.maxSource = m_refMax;
    }
    return b;
}

QString ValueRule::lengthProblem(const QString &text) const
{
    // Characters, not UTF-16 units: four Chinese characters are four.
    const int length = int(text.toUcs4().size());
    if (m_minLength >= 0 && length < m_minLength)
        return counted(m_minLength,
                       QT_TRANSLATE_NOOP("ValueRule", "must be at least %1 character long"),
                       QT_TRANSLATE_NOOP("ValueRule", "must be at least %1 characters long"));
    // Without a maximum of its own, MaxTextLength still caps the text.
    const int max = m_maxLength >= 0 ? m_maxLength : MaxTextLength;
    if (length > max)
        return counted(max, QT_TRANSLATE_NOOP("ValueRule", "must be at most %1 character long"),
                       QT_TRANSLATE_NOOP("ValueRule", "must be at most %1 characters long"));
    return QString();
}

// Checks run in order: shape, digit count, conversion, decimals, then bounds, and the first
// failure gives the message. For example, at 1 decimal "2.25" fails on decimals, while "1.50"
// passes because trailing zeros do not count.
QString ValueRule::numberProblem(const QString &text, const Related &related) const
{
    static const QRegularExpression number(QString::fromLatin1(NumberPattern));
    if (!number.match(text).hasMatch())
        return tr("must be a number");
    // Counted before reading: a text of thousands of digits is no number a double holds.
    if (significantDigits(text) > MaxSignificantDigits)
        return digitsRule();
    double v = 0;
    if (!readNumber(text, &v))
        return tr("must be a number");
    if (significantDecimals(text) > m_decimals)
        return decimalsRule(m_decimals);
    const Bounds b = bounds(related);
    // Messages name a related item by its caption, falling back to its key.
    const auto source = [&related](const QString &key) {
        const QString label = related.labels.value(key);
        return label.isEmpty() ? key : label;
    };
    if (b.hasMin && v < b.min) {
        return b.minSource.isEmpty() ? tr("must be at least %1").arg(b.minText)
                                     : tr("must be at least %1, the value of \"%2\"")
                                           .arg(b.minText, source(b.minSource));
    }
    if (b.hasMax && v > b.max) {
        return b.maxSource.isEmpty() ? tr("must be at most %1").arg(b.maxText)
                                     : tr("must be at most %1, the value of \"%2\"")
                                           .arg(b.maxText, source(b.maxSource));
    }
    return QString();
}

// Reached only for a text that is not one of the choices.
QString ValueRule::customProblem(const QString &text) const
{
    const QString choices = namedChoices(m_choices);
    // The custom entry's own text is not a value of its own.
    if (text.isEmpty() || text == customEntry())
        return tr("must be one of: %1, or a value of your own").arg(choices);
    if (m_decimals >= 0) {
        const QRegularExpression number(pattern());
        // The inner arg puts "%1" back in place of the first marker, so the outer arg fills in the
        // choices. For example, 2 decimals give "must be one of: A, B, or a number with at most 2
        // decimals".
        if (!number.match(text).hasMatch())
            return (m_decimals == 0 ? tr("must be one of: %1, or a whole number")
                                    : tr("must be one of: %1, or a number with at most %2 decimals")
                                          .arg(QStringLiteral("%1"), QString::number(m_decimals)))
                .arg(choices);
        if (significantDigits(text) > MaxSignificantDigits)
            return digitsRule();
        return QString();
    }
    return lengthProblem(text);
}

// Empty text means accepted. Control characters are refused first, for every kind including None.
QString ValueRule::problem(const QString &text, const Related &related) const
{
    if (hasControlCharacter(text))
        return tr("must not contain control characters");
    switch (m_kind) {
    case Kind::None:
        return tr("has no value that can be set");
    case Kind::Select:
        // The custom entry text never counts as a value, even when it is listed among the choices.
        if (m_choices.contains(text) && text != customEntry())
            return QString();
        if (m_custom)
            return customProblem(text);
        return tr("must be one of: %1").arg(namedChoices(m_choices));
    case Kind::Text:
        return lengthProblem(text);
    case Kind::Number:
        return numberProblem(text, related);
    case Kind::Ipv4: {
        static const QRegularExpression address(QString::fromLatin1(Ipv4Pattern));
        return address.match(text).hasMatch()
                   ? QString()
                   : tr("must be a complete IPv4 address: four numbers from 0 to 255 separated "
                        "by dots");
    }
    case Kind::Hex: {
        static const QRegularExpression hex(QString::fromLatin1(HexPattern));
        return hex.match(text).hasMatch() ? QString()
                                          : tr("must be two hexadecimal digits (00 to FF)");
    }
    }
    return QString();
}

// Only numbers are rewritten, at the rule's decimals; other texts go out as given. For example,
// step "0.25" turns "1.50" into "1.5".
QString ValueRule::writtenText(const QString &text) const
{
    double v = 0;
    if (m_kind == Kind::Number && readNumber(text, &v))
        return numberText(v);
    return text;
}

QString ValueRule::numberText(double value) const
{
    // A rule with no decimals (-1) formats with none.
    return formatNumber(value, qMax(0, m_decimals), m_step);
}

// For example, 2 at 1 decimal with step "0.5" gives "2.0", which loses its zero and dot to become
// "2", and the step's dot brings back "2.0". -0.001 at 2 decimals gives "-0.00", cut to "-0", then
// "0". Decimals are held to 0..15.
QString ValueRule::formatNumber(double value, int decimals, const QString &step)
{
    QString text = QString::number(value, 'f', qBound(0, decimals, 15));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    if (step.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

QString ValueRule::customEntry()
{
    // Every select uses this same text, and problem and customProblem compare against it.
    return QStringLiteral("自定义");
}

bool ValueRule::readNumber(const QString &text, double *value)
{
    static const QRegularExpression number(QString::fromLatin1(NumberPattern));
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Counts the decimals a text needs, with the exponent taken in. For example, "1.5e-2" gives 3,
// "1.25e1" gives 1 and "10" gives 0. A non-numeric exponent gives 0, and the exponent is held to
// ±400 so the subtraction cannot overflow.
int ValueRule::significantDecimals(const QString &text)
{
    QString t = text.trimmed();
    int exponent = 0;
    const int e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = qBound(-MaxExponent, t.mid(e + 1).toInt(&ok), MaxExponent);
        if (!ok)
            return 0;
        t = t.left(e);
    }
    const int dot = t.indexOf(QLatin1Char('.'));
    QString fraction = dot >= 0 ? t.mid(dot + 1) : QString();
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return qMax(0, int(fraction.size()) - exponent);
}

// On false, `out` is left as it was. For example, 250.0 gives "250", 2.5 gives "2.5", and 1e20,
// past 1e15, gives "1e+20".
bool ValueRule::textOf(const QJsonValue &value, QString *out)
{
    switch (value.type()) {
    case QJsonValue::String:
        *out = value.toString();
        return true;
    case QJsonValue::Double: {
        const double v = value.toDouble();
        // Whole numbers in plain digits (250, not 2.5e+02); others in their shortest exact form.
        if (std::fabs(v) < 1e15 && v == std::floor(v))
            *out = QString::number(qint64(v));
        else
            *out = QString::number(v, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    case QJsonValue::Bool:
        *out = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return true;
    default:
        return false;
    }
}
