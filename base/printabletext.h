#pragma once

#include <QString>

// Text from outside (a printer's value, a line of a file) made safe for a terminal and a label
// alike: control characters and line or paragraph separators become \xNN escapes.
QString printableText(const QString &text);
