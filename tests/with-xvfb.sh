#!/usr/bin/env bash
# Runs a command on an X server of its own: with-xvfb.sh COMMAND [ARGS...]
# Xvfb picks a free display itself (-displayfd), which two runs started together cannot both
# take (xvfb-run -a can hand them the same one). The server ends with the command. Exit code 77
# (a skip) when there is no Xvfb or it does not start; under CI=true that fails instead (a run
# that passes over its cases proves nothing).
set -euo pipefail
skip() {
    echo "with-xvfb: $1" >&2
    [ "${CI:-}" = "true" ] && exit 1
    exit 77
}
if ! command -v Xvfb >/dev/null; then
    skip "no Xvfb here"
fi
dir=$(mktemp -d)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
done
if [ ! -s "$dir/display" ]; then
    skip "Xvfb did not start"
fi
export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
"$@"
