/*
 * Reads the configured first-byte reply time-out; -1 when absent or not a number.
 */
#include "linksettings.h"

#include "configfile.h"

int LinkSettings::firstByteTimeoutMs(const ConfigFile &config)
{
    bool ok = false;
    const int ms = config.getValue(QStringLiteral("Link/firstByteTimeout")).trimmed().toInt(&ok);
    return ok ? ms : -1;
}
