#!/bin/sh
# Runs the history journal's benchmark and prints each figure against its goal:
#   bench/history/run.sh [build-dir]   (default build/bench; configured with -DRRV_BENCH=ON)
# Real time is what the operator waits for; the processor time beside it shows how much of it
# other programs on a loaded machine took.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build/bench}
if [ ! -x "$dir/bench/history/bench_history" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRRV_BENCH=ON -DRRV_TESTS=OFF >/dev/null
    ninja -C "$dir" -j2 bench_history
fi
[ -x "$dir/bench/history/bench_historypage" ] || ninja -C "$dir" -j2 bench_historypage
export QT_LOGGING_RULES="default.debug=false;default.warning=false"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$dir/bench/history/bench_history" --benchmark_format=csv >"$out" 2>/dev/null
"$dir/bench/history/bench_historypage" --benchmark_format=csv 2>/dev/null | grep '^"' >>"$out"
# name,iterations,real_time,cpu_time,time_unit,...: milliseconds, real then processor time.
figure() { grep "^\"$1[/\"]" "$out" | cut -d, -f"$2"; }
line() {
    printf '%s: %.2f ms (processor %.2f ms; goal %s)\n' "$2" "$(figure "$1" 3)" "$(figure "$1" 4)" "$3"
}
line BM_JournalWrite "journaling of a write (begin + finish, 2000 values)" "at most 5 ms"
line BM_JournalWriteNewTemplate "the same, the first with a template new to the journal" "once per template"
line BM_HistoryPageOpens "History page opening (100 printers x 100 versions)" "under 200 ms"
line BM_HistoryPageShown "the page itself, reload to list shown (read on its worker)" "under 200 ms"
line BM_DiffOfTwoVersions "diff of two 2000-item versions" "under 20 ms"
line BM_FirstDiffOnATemplate "the same, the first on its template (read as well)" "under 20 ms"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
