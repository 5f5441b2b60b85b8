/*
 * Accepts a trimmed host name of dot-separated labels made of ASCII letters, digits and hyphens,
 * with no label empty or starting or ending with a hyphen. A name of digits and dots only must
 * instead be four parts, each of at most three digits and at most 255.
 */
#include "hostname.h"

#include <QStringList>

namespace HostName {

// "192.168.1." or "192..0.1" is a typing slip, not a host.
bool isValid(const QString &text)
{
    constexpr int MaxNameLength = 253;
    constexpr int MaxLabelLength = 63;
    const QString address = text.trimmed();
    if (address.isEmpty() || address.size() > MaxNameLength)
        return false;
    const QStringList labels = address.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    bool numeric = true;
    for (const QString &label : labels) {
        if (label.isEmpty() || label.size() > MaxLabelLength ||
            label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label) {
            const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                               c == QLatin1Char('-');
            if (!plain)
                return false;
            if (!c.isDigit())
                numeric = false;
        }
    }
    if (!numeric)
        return true;
    if (labels.size() != 4)
        return false;
    for (const QString &label : labels) {
        bool ok = false;
        if (label.size() > 3 || label.toInt(&ok) > 255 || !ok)
            return false;
    }
    return true;
}

} // namespace HostName
