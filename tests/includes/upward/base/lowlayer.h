#pragma once

// A base header that reaches up into the window: the include check must refuse it.
#include "highlayer.h"
