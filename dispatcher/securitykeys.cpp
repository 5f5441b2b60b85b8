/*
 * Reads optional key entries from the configuration's Security section and passes each one to its
 * KeyStore setter, with one call to applyOne per entry.
 */
#include "securitykeys.h"

#include "configfile.h"
#include "keystore.h"
#include "logcategory.h"

#include <functional>

namespace SecurityKeys {

namespace {

void applyOne(const ConfigFile &config, const char *name,
              const std::function<bool(const QByteArray &)> &setKey)
{
    const QString text =
        config.getValue(QStringLiteral("Security/") + QLatin1String(name)).trimmed();
    // A missing or blank entry is skipped without a warning.
    if (text.isEmpty())
        return;
    const QByteArray key = KeyStore::keyFromHex(text);
    // An empty parse result and a setter that returns false are handled the same way: only a
    // warning is logged.
    if (key.isEmpty() || !setKey(key)) {
        qCWarning(lcDefault,
                  "config.ini [Security] %s is not 32 hexadecimal digits: the built-in "
                  "key is used",
                  name);
    }
}

} // namespace

void apply(const ConfigFile &config)
{
    applyOne(config, "key1", &KeyStore::setKey1);
    applyOne(config, "filekey", &KeyStore::setFileKey);
}

} // namespace SecurityKeys
