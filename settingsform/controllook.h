#pragma once

// Which of the three looks a settings control shows (None before the first one is given).
enum class ControlLook { None, Normal, Changed, ReadOnly };
