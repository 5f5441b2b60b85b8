#include "translationresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerTranslationResources()
{
    Q_INIT_RESOURCE(rureruvud_i18n);
}

void initTranslationResources()
{
    static const bool registered = (registerTranslationResources(), true);
    Q_UNUSED(registered);
}
