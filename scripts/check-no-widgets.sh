#!/bin/sh
# The command-line tools load no Qt Gui or Widgets library (nor what those pull in: GL, xcb):
#   scripts/check-no-widgets.sh PROGRAM...
# Fails, naming the program and the library, when one of them does.
status=0
for program in "$@"; do
    if ! libraries=$(ldd "$program" 2>&1); then
        echo "$program: ldd failed: $libraries"
        status=1
        continue
    fi
    found=$(printf '%s\n' "$libraries" | grep -E 'libQt[0-9]*(Gui|Widgets|OpenGL|XcbQpa)|libGL|libxcb' |
            awk '{print $1}' | tr '\n' ' ')
    if [ -n "$found" ]; then
        echo "$program loads $found"
        status=1
    else
        echo "$program: no display library"
    fi
done
exit $status
