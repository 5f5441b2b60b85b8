// The source of one class includes the other's header, whose source includes this one's: a
// cycle the include check must refuse although no header includes a header.
#include "first.h"

#include "second.h"
