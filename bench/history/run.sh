#!/bin/sh
# Runs the history journal's benchmark and prints each figure against its goal:
#   bench/history/run.sh [build-dir]   (default build/bench; configured with -DRRV_BENCH=ON)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build/bench}
if [ ! -x "$dir/bench/history/bench_history" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRRV_BENCH=ON -DRRV_TESTS=OFF >/dev/null
    ninja -C "$dir" -j2 bench_history
fi
export QT_LOGGING_RULES="default.debug=false;default.warning=false"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$dir/bench/history/bench_history" --benchmark_format=csv 2>/dev/null | tee "$out" >/dev/null
# name,iterations,real_time,cpu_time,time_unit,...: the real time (ms) of each.
ms() { grep "^\"$1\"" "$out" | cut -d, -f3; }
printf 'journaling of a write (begin + finish, 2000 values): %.2f ms (goal at most 5 ms)\n' "$(ms BM_JournalWrite)"
printf 'History page opening (100 printers x 100 versions): %.1f ms (goal under 200 ms)\n' "$(ms BM_HistoryPageOpens)"
printf 'diff of two 2000-item versions: %.2f ms (goal under 20 ms)\n' "$(ms BM_DiffOfTwoVersions)"
