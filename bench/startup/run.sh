#!/usr/bin/env bash
# Start-up to the first shown window, Rureruvud against a bare Qt Widgets window started the same
# way in the same run: bench/startup/run.sh [BUILD_DIR] [RUNS]. Prints the median times, their
# ratio (goal: at most 1.5) and the peak memory of each.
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
def measure(kind):
    times, rss = [], []
    for _ in range(runs):
        start = time.perf_counter()
        out = subprocess.run([binary, kind], capture_output=True, text=True, check=True).stdout
        times.append(time.perf_counter() - start)
        rss.append(int(out.split()[-1]))
    return statistics.median(times), max(rss)
measure("minimal")  # warm the file cache
full_t, full_rss = measure("rureruvud")
bare_t, bare_rss = measure("minimal")
print(f"start-up to first shown window: rureruvud {full_t*1000:.0f} ms, bare Qt window {bare_t*1000:.0f} ms")
print(f"ratio: {full_t/bare_t:.2f} (goal <= 1.5)")
print(f"peak memory: rureruvud {full_rss/1024:.1f} MiB, bare Qt window {bare_rss/1024:.1f} MiB")
PY
