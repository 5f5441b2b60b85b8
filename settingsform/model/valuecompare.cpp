/*
 * Decides whether two value texts of one item are the same value, and whether a default is usable.
 */
#include "valuecompare.h"

namespace TemplateModel {

bool sameValue(const ValueRule *rule, const QString &a, const QString &b)
{
    if (a == b)
        return true;
    double x = 0;
    double y = 0;
    if (!ValueRule::readNumber(a, &x) || !ValueRule::readNumber(b, &y))
        return false;
    // For example, at 2 decimals, "1.50" and "1.5" both format to "1.5".
    if (rule != nullptr && rule->kind() == ValueRule::Kind::Number)
        return rule->numberText(x) == rule->numberText(y);
    return x == y;
}

bool hasDefault(const ValueRule &rule, const QString &dflt)
{
    return !dflt.isEmpty() || rule.accepts(dflt);
}

} // namespace TemplateModel
