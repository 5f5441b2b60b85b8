#!/usr/bin/env bash
# No text cut short: the window walked through its pages and every kind of message, in English
# and in Chinese, at 100 % and 150 %, on the offscreen platform. ui_screenshots compares each
# label's and button's room with what its text needs and ends with 3 when one is cut.
#   texts-fit.sh UI_SCREENSHOTS_BINARY
set -uo pipefail
BIN=$1
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
status=0
for language in en zh_CN; do
    for scale in 1 1.5; do
        dir="$OUT/$language-$scale"
        QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale QT_LOGGING_RULES="default.*=false" \
            timeout 300 "$BIN" "$dir" "$language" >/dev/null 2>"$dir.log"
        rc=$?
        if [ "$rc" -ne 0 ]; then
            echo "texts-fit: $language at $scale: exit $rc"
            [ -f "$dir/cut-texts.txt" ] && sed "s/^/  /" "$dir/cut-texts.txt"
            status=1
        fi
    done
done
exit $status
