#!/usr/bin/env bash
# Pictures of Rureruvud at work, under Xvfb, against the simulated printer:
#   scripts/screenshots.sh [OUTDIR]      (default: screens/)
# 1. the real program started with "autoConnectNetwork 127.0.0.1" against rureruvud-printer-sim
#    on 127.0.0.1:9100, photographed from the X server once it has connected;
# 2. ui_screenshots, which drives the window through the home page, the connection panel, the
#    printer information, several settings pages, a firmware transfer and every message kind.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-screens}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
scripts/install-deps.sh
scripts/build.sh 6 build/qt6 -DRRV_BENCH=OFF
BIN=build/qt6

DISPLAY_NUM=":${RRV_XVFB_DISPLAY:-97}"
Xvfb "$DISPLAY_NUM" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
SIM=""
APP=""
cleanup() {
    [ -n "$APP" ] && kill "$APP" 2>/dev/null || true
    [ -n "$SIM" ] && kill "$SIM" 2>/dev/null || true
    kill "$XVFB" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$DISPLAY_NUM"
sleep 1

"$BIN"/tools/printer-sim/rureruvud-printer-sim --tcp 127.0.0.1:9100 >/dev/null 2>&1 &
SIM=$!
sleep 0.5
"$BIN"/rureruvud autoConnectNetwork 127.0.0.1 >/dev/null 2>&1 &
APP=$!
# Connect: the start delay, the protocol's waits (about 5 s over TCP) and the closing busy time.
sleep 11
import -window root "$OUT/00-program-connected.png"
kill "$APP" 2>/dev/null || true
APP=""
echo "$OUT/00-program-connected.png"

QT_LOGGING_RULES="default.*=false" "$BIN"/tests/ui/ui_screenshots "$OUT"
