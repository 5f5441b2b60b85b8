#!/usr/bin/env bash
# Configures and builds one Qt flavour: scripts/build.sh [6|5] [build-dir] [extra cmake args...]
# RRV_BUILD_TARGETS="a b" builds only those targets (and what they need) instead of everything.
set -euo pipefail
cd "$(dirname "$0")/.."
QT="${1:-6}"
DIR="${2:-build/qt$QT}"
shift $(( $# > 2 ? 2 : $# ))
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRRV_QT_VERSION="$QT" -DRRV_WERROR=ON "$@" >/dev/null
TARGETS=()
for target in ${RRV_BUILD_TARGETS:-}; do
    TARGETS+=(--target "$target")
done
cmake --build "$DIR" -j"$(nproc)" "${TARGETS[@]}"
