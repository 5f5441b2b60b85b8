#!/bin/sh
# Runs the form-generation benchmark offscreen: it prints the time ratios against bare widgets,
# then the memory ratio of a 2000-item form against the same items as bare widgets (each
# measured in a process of its own):
#   bench/form/run.sh [build-dir]   (default build/bench; configured with -DRRV_BENCH=ON)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build/bench}
if [ ! -x "$dir/bench/form/bench_form" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRRV_BENCH=ON -DRRV_TESTS=OFF >/dev/null
    ninja -C "$dir" -j2 bench_form
fi
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="default.debug=false;default.warning=false"
bin="$dir/bench/form/bench_form"
"$bin" --benchmark_min_time=0.5
