#!/usr/bin/env bash
# Start-up as the operator waits for it: bench/startup/run.sh [BUILD_DIR] [RUNS].
#  1. From starting the real rureruvud program (its whole main: libraries, settings, log,
#     translation, single-instance check, window) to its first window mapped on an X display
#     (Xvfb), against a bare Qt Widgets window program (bench_startup minimal) started and timed
#     the same way; mapwatch times each from its fork to the server's MapNotify. The two are
#     timed in turns, so that both meet the same state of the machine (its speed drifts between
#     runs); the ratio is the median of the pairs' ratios. Goal: at most 1.3.
#  2. What the window itself costs: the real window and the bare one built in one process each
#     (offscreen), again in pairs, with their peak memory.
set -euo pipefail
BUILD="${1:-build/bench}"
RUNS="${2:-15}"
WATCH="$BUILD/bench/startup/mapwatch"
BENCH="$BUILD/bench/startup/bench_startup"
APP="$BUILD/rureruvud"
for program in "$WATCH" "$BENCH" "$APP"; do
    [ -x "$program" ] || { echo "startup: $program is missing (build it first)" >&2; exit 1; }
done
# Keep the operator's real log and settings out of the measurement.
export XDG_DATA_HOME="$(mktemp -d)" XDG_CONFIG_HOME="$(mktemp -d)"
export QT_LOGGING_RULES="default.*=false"

# A display of its own: the first number from 94 on that no X server holds.
number=${RRV_XVFB_DISPLAY:-94}
while [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ]; do
    number=$((number + 1))
done
DISPLAY_NUM=":$number"
Xvfb "$DISPLAY_NUM" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    DISPLAY="$DISPLAY_NUM" xwininfo -root >/dev/null 2>&1 && break
    sleep 0.05
done

python3 - "$WATCH" "$BENCH" "$APP" "$RUNS" "$DISPLAY_NUM" <<'PY'
import os, statistics, subprocess, sys, time
watch, bench, app, runs, display = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]

def mapped(program):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    out = subprocess.run([watch] + program, capture_output=True, text=True, check=True, env=env)
    return int(out.stdout.split()[-1]) / 1000.0

def built(kind):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.perf_counter()
    out = subprocess.run([bench, kind], capture_output=True, text=True, check=True, env=env).stdout
    return time.perf_counter() - start, int(out.split()[-1])

def pairs(first, second):
    a, b, ratios = [], [], []
    for _ in range(runs):
        x, y = first(), second()
        a.append(x)
        b.append(y)
        ratios.append(x / y)
    return statistics.median(a), statistics.median(b), ratios

real = lambda: mapped([app])
bare = lambda: mapped([bench, "minimal", "stay"])
real(); bare()  # warm the file cache
real_t, bare_t, ratios = pairs(real, bare)
print(f"program start to its first mapped window: rureruvud {real_t*1000:.0f} ms, "
      f"bare Qt window {bare_t*1000:.0f} ms")
print(f"ratio: {statistics.median(ratios):.2f} (goal <= 1.3; pairs from {min(ratios):.2f} "
      f"to {max(ratios):.2f})")

rss = {}
def window(kind):
    t, kib = built(kind)
    rss[kind] = max(rss.get(kind, 0), kib)
    return t
full_t, min_t, ratios = pairs(lambda: window("rureruvud"), lambda: window("minimal"))
print(f"the window alone, built in one process: rureruvud {full_t*1000:.0f} ms, bare Qt window "
      f"{min_t*1000:.0f} ms, ratio {statistics.median(ratios):.2f}")
print(f"peak memory: rureruvud {rss['rureruvud']/1024:.1f} MiB, bare Qt window "
      f"{rss['minimal']/1024:.1f} MiB")
PY
