#!/usr/bin/env bash
# Builds the benchmarks (optimised) and runs them; each prints its ratio against a reference
# measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh 6 build/bench -DRRV_TESTS=OFF -DRRV_BENCH=ON
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="default.*=false"
echo "=== link: frame round trip"
build/bench/bench/link/bench_frame
for script in bench/*/run.sh; do
    [ -x "$script" ] || continue
    echo "=== $(dirname "$script")"
    "$script" build/bench
done
