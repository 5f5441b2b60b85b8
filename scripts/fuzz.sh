#!/usr/bin/env bash
# Builds the libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# each one for a bounded time over its committed seed corpus: scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-30}"
DIR=build/fuzz
rm -rf "$DIR"
CC=clang CXX=clang++ cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRRV_FUZZ=ON >/dev/null
cmake --build "$DIR" -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_LOGGING_RULES="default.debug=false;default.warning=false"
status=0
for target in "$DIR"/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")
    work=$(mktemp -d)
    cp -r "fuzz/corpus/${name#fuzz_}/." "$work/" 2>/dev/null || true
    echo "fuzz: $name for ${SECONDS_PER_TARGET}s"
    if ! "$target" -max_total_time="$SECONDS_PER_TARGET" -max_len=65536 -timeout=10 \
            -print_final_stats=1 -artifact_prefix="$DIR/" "$work" > "$DIR/$name.log" 2>&1; then
        echo "fuzz: $name FAILED"; tail -40 "$DIR/$name.log"; status=1
    else
        grep -E 'stat::number_of_executed_units' "$DIR/$name.log" || true
    fi
    rm -rf "$work"
done
exit $status
