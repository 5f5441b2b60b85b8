#include "settingsformresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initSettingsFormQrc()
{
    Q_INIT_RESOURCE(settingsform);
}

void initSettingsFormResources()
{
    static const bool done = (initSettingsFormQrc(), true);
    Q_UNUSED(done);
}
