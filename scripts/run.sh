#!/usr/bin/env bash
# The README's run command. Installs what is missing, builds with Qt 6 only what the demo needs
# (the window and the simulated printer, no tests), starts the simulated printer on
# 127.0.0.1:9100 and opens Rureruvud already connected to it. Closing the window (or Ctrl+C
# here) stops both.
#   scripts/run.sh               demo against the simulated printer
#   scripts/run.sh --printer     open Rureruvud for a real printer (no simulated printer)
#   scripts/run.sh -- ARGS...    pass ARGS to Rureruvud (e.g. autoConnectNetwork 10.0.0.5)
set -euo pipefail
cd "$(dirname "$0")/.."

REAL_PRINTER=0
APP_ARGS=()
while [ $# -gt 0 ]; do
    case "$1" in
        --printer) REAL_PRINTER=1 ;;
        --) shift; APP_ARGS+=("$@"); break ;;
        -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
        *) APP_ARGS+=("$1") ;;
    esac
    shift
done

scripts/install-deps.sh
RRV_BUILD_TARGETS="rureruvud rureruvud-printer-sim" scripts/build.sh 6 build/qt6 -DRRV_BENCH=OFF
BIN=build/qt6

RUN=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display found; starting under Xvfb (see scripts/screenshots.sh for pictures)"
    RUN=(xvfb-run -a)
fi

SIM=""
cleanup() { [ -n "$SIM" ] && kill "$SIM" 2>/dev/null || true; }
trap cleanup EXIT

if [ "$REAL_PRINTER" -eq 0 ]; then
    "$BIN"/tools/printer-sim/rureruvud-printer-sim --tcp 127.0.0.1:9100 --trace &
    SIM=$!
    sleep 0.5
    if ! kill -0 "$SIM" 2>/dev/null; then
        echo "run: the simulated printer could not start (is port 9100 taken?)" >&2
        exit 1
    fi
    [ ${#APP_ARGS[@]} -eq 0 ] && APP_ARGS=(autoConnectNetwork 127.0.0.1)
fi

"${RUN[@]}" "$BIN"/rureruvud "${APP_ARGS[@]}"
