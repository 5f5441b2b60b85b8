#!/bin/sh
# Builds and runs the dispatcher pacing benchmark (real time: about a minute per repeat).
# Usage: bench/dispatcher/run.sh [BUILD_DIR] [REPEATS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/bench}
repeats=${2:-1}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DRRV_BENCH=ON >/dev/null
fi
ninja -C "$build" -j2 bench_dispatcher >/dev/null
exec "$build/bench/dispatcher/bench_dispatcher" "$repeats"
