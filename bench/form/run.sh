#!/bin/sh
# Runs the form-generation benchmark offscreen and prints its ratios:
#   bench/form/run.sh [build-dir]   (default build/bench; configured with -DRRV_BENCH=ON)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build/bench}
if [ ! -x "$dir/bench/form/bench_form" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRRV_BENCH=ON -DRRV_TESTS=OFF >/dev/null
    ninja -C "$dir" -j2 bench_form
fi
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="default.debug=false;default.warning=false" \
    "$dir/bench/form/bench_form" --benchmark_min_time=0.5
