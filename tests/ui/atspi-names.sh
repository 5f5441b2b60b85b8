#!/usr/bin/env bash
# What a screen reader is told of the window, over AT-SPI from outside the program: the window
# and the simulated printer on an X server (Xvfb) of their own, in a private session bus with its
# own accessibility bus, walked by atspi_names.py.
#   atspi-names.sh RURERUVUD PRINTER_SIM [KEY_DIR]
# KEY_DIR keeps the window's single-instance key from run to run (see atspi_names.py); without
# it, a folder of this user's in /tmp.
# Exit code 77 (skipped) when the tools or the accessibility bus are missing; under CI=true that
# is a failure instead, as for every test that cannot run (tests/common/ciskip.h).
set -uo pipefail
APP=$1
SIM=$2
KEY_DIR=${3:-/tmp/rrv-atspi-names-$(id -u)}
HERE="$(cd "$(dirname "$0")" && pwd)"

skip() {
    case "$(echo "${CI:-}" | tr -d '[:space:]' | tr '[:upper:]' '[:lower:]')" in
    true | 1 | yes)
        echo "atspi-names: cannot run here, and under CI=true a skip is a failure: $1" >&2
        exit 1
        ;;
    esac
    echo "atspi-names: skipped: $1"
    exit 77
}

# Debian's Python, which has the AT-SPI bindings (another python3 may come first on PATH).
PYTHON=""
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import pyatspi, gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
        PYTHON=$candidate
        break
    fi
done
[ -n "$PYTHON" ] || skip "no Python with pyatspi (install python3-pyatspi)"
command -v Xvfb >/dev/null || skip "no Xvfb (install xvfb)"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (install dbus-daemon)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no at-spi-bus-launcher (install at-spi2-core)"

# Nothing of the desktop this may run on is touched: no display, no accessibility bus and no
# session bus of the user's reach the run (the bus launcher would mark its bus on the display).
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS

# The walk takes about 20 s; the bound only stops a hung run. The bus daemon's notes on the
# services it starts are left out.
timeout -k 10 150 dbus-run-session -- "$PYTHON" "$HERE/atspi_names.py" "$APP" "$SIM" "$KEY_DIR" \
    2> >(grep -v -e '^dbus-daemon\[' -e '^SpiRegistry daemon' >&2)
rc=$?
[ "$rc" -eq 77 ] && skip "the accessibility bus could not be started"
exit "$rc"
