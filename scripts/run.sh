#!/usr/bin/env bash
# The README's run command: installs what is missing, builds, and shows the tools.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh 6 build/qt6 -DRRV_TESTS=OFF -DRRV_BENCH=OFF
for tool in build/qt6/tools/*/rureruvud-*; do
    [ -x "$tool" ] || continue
    echo "=== $(basename "$tool") --help"
    "$tool" --help || true
done
