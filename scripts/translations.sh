#!/usr/bin/env bash
# The interface translations (translations/*.ts), kept in step with the sources by lupdate:
#   scripts/translations.sh update   refresh the .ts files from the sources (then translate the
#                                    new entries with Qt Linguist)
#   scripts/translations.sh check    run lupdate on a temporary copy and fail when an entry of
#                                    either file is unfinished (new, changed or untranslated) or
#                                    vanished (its text is gone from the sources)
# LUPDATE names the lupdate to use; without it the one on PATH or Qt 6's. Exit code 77 when no
# lupdate is found (the check is then skipped).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
MODE="${1:-check}"

# Every folder and file whose texts the window shows: tr() and translate() calls.
SOURCES=(app pages connection settingsform history component dispatcher/errortexts.cpp
         dispatcher/errortexts.h dispatcher/printersession.cpp base/discoverybrowser.cpp
         base/discoverybrowser.h base/portsettings.cpp link/hostsfile.cpp)
TS_FILES=(rureruvud_en.ts rureruvud_zh_CN.ts)

LUPDATE="${LUPDATE:-}"
if [ -z "$LUPDATE" ]; then
    for candidate in lupdate /usr/lib/qt6/bin/lupdate /usr/lib/qt5/bin/lupdate; do
        if command -v "$candidate" >/dev/null 2>&1; then
            LUPDATE="$(command -v "$candidate")"
            break
        fi
    done
fi
if [ -z "$LUPDATE" ] || [ ! -x "$LUPDATE" ]; then
    echo "translations: no lupdate found (install qt6-l10n-tools); skipped"
    exit 77
fi

# Locations are left out of the files: they would change with every edit of a source.
run_lupdate() {
    local root=$1 ts=$2
    (cd "$root" && "$LUPDATE" -silent -locations none "${SOURCES[@]}" -ts "$ts")
}

case "$MODE" in
update)
    for ts in "${TS_FILES[@]}"; do
        run_lupdate "$ROOT" "translations/$ts"
    done
    ;;
check)
    WORK="$(mktemp -d)"
    trap 'rm -rf "$WORK"' EXIT
    for path in "${SOURCES[@]}" translations; do
        mkdir -p "$WORK/$(dirname "$path")"
        cp -r "$ROOT/$path" "$WORK/$path"
    done
    failed=0
    for ts in "${TS_FILES[@]}"; do
        run_lupdate "$WORK" "translations/$ts"
        unfinished=$(grep -c 'type="unfinished"' "$WORK/translations/$ts" || true)
        vanished=$(grep -c -E 'type="(vanished|obsolete)"' "$WORK/translations/$ts" || true)
        if [ "$unfinished" -ne 0 ] || [ "$vanished" -ne 0 ]; then
            echo "translations: $ts has $unfinished unfinished and $vanished vanished entries:"
            grep -B3 -E 'type="(unfinished|vanished|obsolete)"' "$WORK/translations/$ts" |
                grep '<source>' | head -20
            failed=1
        else
            echo "translations: $ts complete"
        fi
    done
    exit $failed
    ;;
*)
    echo "usage: $0 update|check" >&2
    exit 2
    ;;
esac
