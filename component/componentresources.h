#pragma once

// The chrome's images (":/images/minimize.png", ":/images/logo.png", the window icon
// ":/images/rureruvud.png" and the function bar icons) live in a static library, whose resource
// initialiser the linker drops unless something refers to it. The widgets of this library call
// it themselves; a caller that only needs the images calls it once before using them. Calling
// it again does nothing.
void initComponentResources();
