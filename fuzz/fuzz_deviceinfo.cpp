// The device information is outside input read by the printer information panel and the
// window's extra buttons: any text must give facts, buttons and lookups without a crash.

#include "deviceinfo.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    const DeviceInfo info = DeviceInfo::fromJson(text);
    if (!info.isValid() && (!info.members().isEmpty() || !info.extraButtons().isEmpty()))
        std::abort();
    QString previous;
    for (const auto &member : info.members()) {
        // Ascending order of names, and every lookup answers without reading past its text.
        if (!previous.isNull() && member.first < previous)
            std::abort();
        previous = member.first;
        if (info.value(member.first).size() > member.second.size())
            std::abort();
    }
    info.firmwareVersion();
    return 0;
}
