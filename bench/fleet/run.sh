#!/bin/sh
# Fleet benchmark: one settings file applied to N simulated printers (default 20), each a
# rureruvud-printer-sim process of its own on a free loopback port, by one printer alone and by
# fleet runs with --parallel 1 and --parallel 10. Prints wall times and their ratios against one
# printer's time and against N times it (the floor of doing them one after another).
#
# Usage: bench/fleet/run.sh [BUILD_DIR] [PRINTERS] [REPEATS]
#   PACED=1 also measures the default pacing (one printer and --parallel 10 only; --parallel 1
#   at the real pacing takes minutes: PACED=all measures it too).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/qt6}
printers=${2:-20}
repeats=${3:-3}
paced=${PACED:-0}

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$build" -j2 rureruvud-cli rureruvud-printer-sim rureruvud-cfg >/dev/null
cli="$build/tools/cli/rureruvud-cli"
sim="$build/tools/printer-sim/rureruvud-printer-sim"
cfg="$build/tools/cfg/rureruvud-cfg"

work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    for pid in $pids; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# One simulator per port: each picks a free port (port 0) and prints "tcp: 127.0.0.1:PORT".
i=0
while [ "$i" -lt "$printers" ]; do
    "$sim" --tcp 127.0.0.1:0 >"$work/sim$i.out" 2>&1 &
    pids="$pids $!"
    i=$((i + 1))
done
i=0
: >"$work/hosts.txt"
while [ "$i" -lt "$printers" ]; do
    tries=0
    until grep -q '^tcp: ' "$work/sim$i.out"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "simulator $i did not start:" >&2
            cat "$work/sim$i.out" >&2
            exit 1
        fi
        sleep 0.1
    done
    sed -n 's/^tcp: //p' "$work/sim$i.out" >>"$work/hosts.txt"
    i=$((i + 1))
done
first=$(head -n 1 "$work/hosts.txt")

# Two files that differ in what they write: every run changes the printers' values, so every
# run writes.
printf '{"darkness": "20", "gapLength": "4.5"}\n' >"$work/a.json"
printf '{"darkness": "21", "gapLength": "3.5"}\n' >"$work/b.json"
"$cfg" encode "$work/a.json" "$work/a.cfg" >/dev/null
"$cfg" encode "$work/b.json" "$work/b.cfg" >/dev/null
echo a >"$work/turn"

now() { date +%s.%N; }
# Runs one apply; prints its wall time in seconds. The file alternates from run to run (the
# turn is kept in a file: each measurement runs in a subshell).
timed() {
    turn=$(cat "$work/turn")
    if [ "$turn" = a ]; then echo b >"$work/turn"; else echo a >"$work/turn"; fi
    start=$(now)
    "$cli" "$@" apply "$work/$turn.cfg" >"$work/out.json" 2>"$work/err.txt" || {
        echo "run failed: $*" >&2
        cat "$work/err.txt" >&2
        exit 1
    }
    end=$(now)
    # Every printer must have been written to, or the run measured nothing.
    expected=1
    case "$*" in *--hosts*) expected=$printers ;; esac
    if [ "$(grep -c '"darkness"' "$work/out.json")" -ne "$expected" ]; then
        echo "run wrote to fewer than $expected printers: $*" >&2
        cat "$work/out.json" >&2
        exit 1
    fi
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}
# The best of REPEATS runs.
best() {
    b=""
    r=0
    while [ "$r" -lt "$repeats" ]; do
        t=$(timed "$@") || exit 1
        if [ -z "$b" ]; then
            b=$t
        else
            b=$(awk -v b="$b" -v t="$t" 'BEGIN { print (t < b) ? t : b }')
        fi
        r=$((r + 1))
    done
    echo "$b"
}

report() { # label one p1 p10
    awk -v label="$1" -v one="$2" -v p1="$3" -v p10="$4" -v n="$printers" 'BEGIN {
        printf "%s (%d printers, best of %s)\n", label, n, "'"$repeats"'"
        printf "  one printer alone        %8.3f s\n", one
        if (p1 != "") printf "  --parallel 1             %8.3f s  = %5.2f x one printer, %5.2f x %d x one\n", p1, p1 / one, p1 / (n * one), n
        printf "  --parallel 10            %8.3f s  = %5.2f x one printer, %5.2f x %d x one  (goal: at most 2.5 x one printer)\n", p10, p10 / one, p10 / (n * one), n
        if (p1 != "") printf "  speed-up 10 against 1    %8.2f\n", p1 / p10
    }'
}

one=$(best --fast --tcp "$first") || exit 1
p1=$(best --fast --hosts "$work/hosts.txt" --parallel 1)
p10=$(best --fast --hosts "$work/hosts.txt" --parallel 10)
report "Fast link (--fast)" "$one" "$p1" "$p10"

if [ "$paced" != 0 ]; then
    repeats=1
    one=$(best --tcp "$first")
    p1=""
    if [ "$paced" = all ]; then p1=$(best --hosts "$work/hosts.txt" --parallel 1); fi
    p10=$(best --hosts "$work/hosts.txt" --parallel 10)
    report "Default pacing" "$one" "$p1" "$p10"
fi
