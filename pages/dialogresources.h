#pragma once

// The dialogs' images live in a static library, whose resource initialiser the linker drops
// unless something refers to it. The dialogs call this themselves; callers that only need the
// images (":/images/close.png" and the like) call it once before using them.
void initDialogResources();
