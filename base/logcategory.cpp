/*
 * Defines the shared logging category under the rule name "default".
 */
#include "logcategory.h"

Q_LOGGING_CATEGORY(lcDefault, "default")
