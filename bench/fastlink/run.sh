#!/bin/sh
# Builds and runs the fast-link benchmark (real time: about 15 s per repeat, most of it the
# protocol's own pacing). Usage: bench/fastlink/run.sh [BUILD_DIR] [REPEATS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/bench}
repeats=${2:-3}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DRRV_BENCH=ON >/dev/null
fi
ninja -C "$build" -j2 bench_fastlink >/dev/null
exec "$build/bench/fastlink/bench_fastlink" "$repeats"
