#!/usr/bin/env bash
# Configures and builds one Qt flavour: scripts/build.sh [6|5] [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
QT="${1:-6}"
DIR="${2:-build/qt$QT}"
shift $(( $# > 2 ? 2 : $# ))
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRRV_QT_VERSION="$QT" -DRRV_WERROR=ON "$@" >/dev/null
cmake --build "$DIR" -j"$(nproc)"
