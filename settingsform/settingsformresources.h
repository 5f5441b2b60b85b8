#pragma once

// The form's images (":/images/add_top.png", ":/images/add_bottom.png", ":/images/white.png")
// live in a static library, whose resource initialiser the linker drops unless something
// refers to it. The engine, the pages and the controls call this themselves; it is cheap to
// call again.
void initSettingsFormResources();
