#!/usr/bin/env bash
# Start-up to the first shown window, Rureruvud against a bare Qt Widgets window started the same
# way in the same run: bench/startup/run.sh [BUILD_DIR] [RUNS]. Prints the median times, the
# median ratio of runs taken in pairs (goal: at most 1.5) and the peak memory of each.
set -euo pipefail
BUILD="${1:-build/bench}"
RUNS="${2:-15}"
BIN="$BUILD/bench/startup/bench_startup"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="default.*=false"
# Keep the operator's real log and settings out of the measurement.
export XDG_DATA_HOME="$(mktemp -d)" XDG_CONFIG_HOME="$(mktemp -d)"
python3 - "$BIN" "$RUNS" <<'PY'
import statistics, subprocess, sys, time
binary, runs = sys.argv[1], int(sys.argv[2])
def once(kind):
    start = time.perf_counter()
    out = subprocess.run([binary, kind], capture_output=True, text=True, check=True).stdout
    return time.perf_counter() - start, int(out.split()[-1])
once("minimal")  # warm the file cache
# The two are measured in turns, so that both meet the same state of the machine (its speed
# drifts between runs); the ratio is the median of the pairs' ratios.
full, bare, ratios, full_rss, bare_rss = [], [], [], 0, 0
for _ in range(runs):
    f, f_rss = once("rureruvud")
    b, b_rss = once("minimal")
    full.append(f)
    bare.append(b)
    ratios.append(f / b)
    full_rss, bare_rss = max(full_rss, f_rss), max(bare_rss, b_rss)
full_t, bare_t = statistics.median(full), statistics.median(bare)
print(f"start-up to first shown window: rureruvud {full_t*1000:.0f} ms, bare Qt window {bare_t*1000:.0f} ms")
print(f"ratio: {statistics.median(ratios):.2f} (goal <= 1.5; pairs from {min(ratios):.2f} to {max(ratios):.2f})")
print(f"peak memory: rureruvud {full_rss/1024:.1f} MiB, bare Qt window {bare_rss/1024:.1f} MiB")
PY
