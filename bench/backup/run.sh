#!/bin/sh
# Backup benchmark: `rureruvud-cli backup` of N simulated printers (default 100) with
# --parallel P (default 50), against one printer's backup, at the protocol's real pacing (no
# --fast). Every printer is one of its own (its own state, port and serial number), all served
# by one rureruvud-printer-sim process (--printers N), which costs the 2-core machine little:
# the printers only answer, the waits are the host's. Prints the wall times and the ratio
# against one printer's time (goal: at most 2), for a first run (every printer backed up) and a
# second (every printer unchanged).
#
# Usage: bench/backup/run.sh [BUILD_DIR] [PRINTERS] [PARALLEL]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/qt6}
printers=${2:-100}
parallel=${3:-50}

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$build" -j2 rureruvud-cli rureruvud-printer-sim >/dev/null
cli="$build/tools/cli/rureruvud-cli"
sim="$build/tools/printer-sim/rureruvud-printer-sim"

work=$(mktemp -d)
simpid=""
cleanup() {
    if [ -n "$simpid" ]; then
        kill "$simpid" 2>/dev/null || true
        wait "$simpid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The journals of the runs stay in the work folder, never in the user's own.
export XDG_DATA_HOME="$work/data"
: >"$work/sim.out"
"$sim" --tcp 127.0.0.1:0 --printers "$printers" >"$work/sim.out" 2>&1 &
simpid=$!
tries=0
until grep -q '^ready' "$work/sim.out"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ] || ! kill -0 "$simpid" 2>/dev/null; then
        echo "the simulated printers did not start:" >&2
        cat "$work/sim.out" >&2
        exit 1
    fi
    sleep 0.1
done
sed -n 's/^tcp: //p' "$work/sim.out" >"$work/hosts.txt"
if [ "$(wc -l <"$work/hosts.txt")" -ne "$printers" ]; then
    echo "expected $printers printers:" >&2
    cat "$work/sim.out" >&2
    exit 1
fi
first=$(head -n 1 "$work/hosts.txt")

now() { date +%s.%N; }
# Runs one backup; prints its wall time in seconds and checks every printer's outcome.
timed() { # journal outcome args...
    journal=$1
    outcome=$2
    shift 2
    start=$(now)
    "$cli" --journal "$journal" "$@" backup >"$work/out.json" 2>"$work/err.txt" || {
        echo "run failed: $*" >&2
        tail -n 20 "$work/err.txt" >&2
        exit 1
    }
    end=$(now)
    expected=1
    case "$*" in *--hosts*) expected=$printers ;; esac
    got=$(grep -c "\"outcome\": \"$outcome\"" "$work/out.json" || true)
    if [ "$got" -ne "$expected" ]; then
        echo "expected $expected printers $outcome, got $got: $*" >&2
        head -c 2000 "$work/out.json" >&2
        exit 1
    fi
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

one=$(timed "$work/one.sqlite" backed-up --tcp "$first")
oneAgain=$(timed "$work/one.sqlite" unchanged --tcp "$first")
fleet=$(timed "$work/fleet.sqlite" backed-up --hosts "$work/hosts.txt" --parallel "$parallel")
fleetAgain=$(timed "$work/fleet.sqlite" unchanged --hosts "$work/hosts.txt" --parallel "$parallel")

awk -v one="$one" -v oneAgain="$oneAgain" -v fleet="$fleet" -v fleetAgain="$fleetAgain" \
    -v n="$printers" -v p="$parallel" 'BEGIN {
    printf "backup at the protocol'"'"'s pacing, %d printers, --parallel %d\n", n, p
    printf "  one printer, backed up            %8.3f s\n", one
    printf "  one printer, unchanged            %8.3f s\n", oneAgain
    printf "  fleet, every printer backed up    %8.3f s  = %5.2f x one printer  (goal: at most 2)\n", fleet, fleet / one
    printf "  fleet, every printer unchanged    %8.3f s  = %5.2f x one printer  (goal: at most 2)\n", fleetAgain, fleetAgain / oneAgain
    printf "  one after another would take     %8.3f s\n", n * one
}'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
