// Settings files come from anywhere: the reader must refuse damaged, foreign or truncated
// files with a reason and never crash or read out of bounds.

#include "settingsfile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QJsonObject values;
    QString error;
    const bool ok = SettingsFile::decode(bytes, values, &error);
    if (!ok && error.isEmpty())
        std::abort(); // a refusal always says why
    if (!ok && !values.isEmpty())
        std::abort(); // and never hands out half-read values
    return 0;
}
