#!/usr/bin/env bash
# The one test command: installs what is missing, builds from scratch with Qt 6 and with Qt 5,
# runs every test of both builds, then fuzzes every parser of outside input for a bounded time.
# The Qt 6 build is the one packaged (Debian's hardening flags); the Qt 5 build is made with
# clang under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, so that the whole
# suite also runs sanitized. Exits non-zero on any failure.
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

# The sanitized flavour: built here as scripts/test-sanitized.sh builds it, so that a build
# failure is told from a test failure; the script then finds the tree up to date and runs the
# suite with the sanitizers' options.
run_sanitized() {
    local qt=$1 dir=build/ci-qt$1
    rm -rf "$dir"
    echo "=== Qt $qt (clang, AddressSanitizer + UndefinedBehaviorSanitizer): build"
    if ! CC=clang CXX=clang++ scripts/build.sh "$qt" "$dir" -DRRV_SANITIZE=ON; then
        summary+=("Qt $qt sanitized: build FAILED"); status=1; return
    fi
    echo "=== Qt $qt (clang, AddressSanitizer + UndefinedBehaviorSanitizer): tests"
    if scripts/test-sanitized.sh "$qt" "$dir"; then
        summary+=("Qt $qt sanitized: tests passed")
    else
        summary+=("Qt $qt sanitized: tests FAILED"); status=1
    fi
}

run_flavour 6
run_sanitized 5

echo "=== fuzzing (${FUZZ_SECONDS}s per target)"
if scripts/fuzz.sh "$FUZZ_SECONDS"; then
    summary+=("fuzzing: clean")
else
    summary+=("fuzzing: FAILED"); status=1
fi

echo "=== summary"
printf '%s\n' "${summary[@]}"
exit $status
