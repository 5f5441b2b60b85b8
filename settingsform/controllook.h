#pragma once

// Which look a settings control shows (None before the first one is given). Attention marks a
// value its item's rule does not accept that the operator has not changed: a value the printer
// reported that way, or one made invalid by an edit of the item its bound follows.
enum class ControlLook { None, Normal, Changed, ReadOnly, Attention };
