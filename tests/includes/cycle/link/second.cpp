#include "second.h"

#include "first.h"
