#!/usr/bin/env bash
# The one test command: installs what is missing, builds from scratch with Qt 6 and with Qt 5,
# runs every test of both builds, then fuzzes every parser of outside input for a bounded time.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

FUZZ_SECONDS="${RRV_FUZZ_SECONDS:-30}"
status=0
summary=()

run_flavour() {
    local qt=$1 dir=build/ci-qt$1
    rm -rf "$dir"
    echo "=== Qt $qt: build"
    if ! scripts/build.sh "$qt" "$dir"; then
        summary+=("Qt $qt: build FAILED"); status=1; return
    fi
    echo "=== Qt $qt: tests"
    if (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600); then
        summary+=("Qt $qt: tests passed")
    else
        summary+=("Qt $qt: tests FAILED"); status=1
    fi
}

run_flavour 6
run_flavour 5

echo "=== fuzzing (${FUZZ_SECONDS}s per target)"
if scripts/fuzz.sh "$FUZZ_SECONDS"; then
    summary+=("fuzzing: clean")
else
    summary+=("fuzzing: FAILED"); status=1
fi

echo "=== summary"
printf '%s\n' "${summary[@]}"
exit $status
