#!/usr/bin/env bash
# Pictures of Rureruvud at work, as an operator sees them: under Xvfb with a window manager
# (openbox), against the simulated printer, in English and in Chinese, at 100 % and 150 %.
#   scripts/screenshots.sh [OUTDIR]      (default: screens/)
# Each language and scale gets OUTDIR/LANG-SCALE/ (en-100, en-150, zh_CN-100, zh_CN-150):
#   ui_screenshots drives the window through the home page, the connection panel, the printer
#   information, several settings pages, a firmware transfer, the about page and every message
#   kind; top-level windows are taken from the X screen with the window manager's frame.
# 100 % runs on a 1366 x 768 screen (a small laptop), 150 % on 1600 x 1000 (QT_SCALE_FACTOR).
# OUTDIR/program-connected.png is the real program started with "autoConnectNetwork 127.0.0.1"
# against rureruvud-printer-sim on 127.0.0.1:9100.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-screens}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
scripts/install-deps.sh
# The window manager and the X tools are only needed for pictures, not for building or testing.
if ! command -v openbox >/dev/null || ! command -v import >/dev/null \
    || ! command -v xdpyinfo >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y -q openbox imagemagick x11-utils >/dev/null
    else
        echo "screenshots.sh: run as root: apt-get install -y openbox imagemagick x11-utils" >&2
        exit 1
    fi
fi
RRV_BUILD_TARGETS="rureruvud rureruvud-printer-sim ui_screenshots" scripts/build.sh 6 build/qt6
BIN=build/qt6

DISPLAY_NUM=":${RRV_XVFB_DISPLAY:-97}"
XVFB=""
WM=""
SIM=""
APP=""
stop_x() {
    [ -n "$APP" ] && kill "$APP" 2>/dev/null || true
    [ -n "$SIM" ] && kill "$SIM" 2>/dev/null || true
    [ -n "$WM" ] && kill "$WM" 2>/dev/null || true
    [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null || true
    wait 2>/dev/null || true
    APP="" SIM="" WM="" XVFB=""
}
trap stop_x EXIT

start_x() { # WIDTHxHEIGHT
    Xvfb "$DISPLAY_NUM" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
    XVFB=$!
    export DISPLAY="$DISPLAY_NUM"
    for _ in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    openbox >/dev/null 2>&1 &
    WM=$!
    sleep 1
}

cut=0
for language in en zh_CN; do
    for scale in 100 150; do
        if [ "$scale" = 100 ]; then start_x 1366x768; else start_x 1600x1000; fi
        mkdir -p "$OUT/$language-$scale"
        # A text cut short (exit 3, listed in cut-texts.txt) fails the run after every picture
        # is taken.
        RRV_SHOT_FRAME=1 QT_SCALE_FACTOR="$(awk "BEGIN{print $scale/100}")" \
            QT_LOGGING_RULES="default.*=false" \
            "$BIN"/tests/ui/ui_screenshots "$OUT/$language-$scale" "$language" || cut=1
        stop_x
    done
done

# The real program, started as an operator would, connecting by itself.
start_x 1366x768
"$BIN"/tools/printer-sim/rureruvud-printer-sim --tcp 127.0.0.1:9100 >/dev/null 2>&1 &
SIM=$!
sleep 0.5
HOME_DIR="$(mktemp -d)"
HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" \
    "$BIN"/rureruvud autoConnectNetwork 127.0.0.1 >/dev/null 2>&1 &
APP=$!
# Connect: the start delay, the protocol's waits (about 5 s over TCP) and the closing busy time.
sleep 11
import -window root "$OUT/program-connected.png"
echo "$OUT/program-connected.png"
stop_x
rm -rf "$HOME_DIR"
if [ "$cut" -ne 0 ]; then
    echo "screenshots.sh: texts cut short, see $OUT/*/cut-texts.txt" >&2
    exit 1
fi
