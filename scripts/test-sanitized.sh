#!/usr/bin/env bash
# Builds one Qt flavour with clang under AddressSanitizer (LeakSanitizer on) and
# UndefinedBehaviorSanitizer, and runs its whole test suite:
#   scripts/test-sanitized.sh [6|5] [build-dir] [ctest args...]     (default: 5 build/qt5-sanitized)
# Any address fault, leak or undefined behaviour stops the program that met it, so the test
# fails. The programs the tests start as children (rureruvud-cli, rureruvud-cfg, the simulated
# printer...) are sanitized too and inherit the options below.
set -euo pipefail
cd "$(dirname "$0")/.."
QT="${1:-5}"
DIR="${2:-build/qt$QT-sanitized}"
shift $(( $# > 2 ? 2 : $# ))

CC=clang CXX=clang++ scripts/build.sh "$QT" "$DIR" -DRRV_SANITIZE=ON

# Leaks are reported when a program ends (detect_leaks); the suppressions name only leaks whose
# stacks lie wholly inside Qt, each with its reason (tests/lsan-suppressions.txt).
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 900 "$@"
