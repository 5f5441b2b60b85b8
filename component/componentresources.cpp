#include "componentresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerComponentResources()
{
    Q_INIT_RESOURCE(component);
}

void initComponentResources()
{
    static const bool registered = (registerComponentResources(), true);
    Q_UNUSED(registered);
}
