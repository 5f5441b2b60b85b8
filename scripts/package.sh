#!/usr/bin/env bash
# Makes the Debian package from a Qt 6 build that is already there (the one scripts/test.sh or
# scripts/build.sh made): scripts/package.sh [build-dir]   (default build/qt6)
# Only the installed programs and the packaging files are brought up to date; nothing else is
# built. Prints the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
DIR="${1:-build/qt6}"
if [ ! -f "$DIR/CPackConfig.cmake" ]; then
    echo "package: no configured build in $DIR; building one with Qt 6 first" >&2
    scripts/build.sh 6 "$DIR" -DRRV_BENCH=OFF
fi
cmake --build "$DIR" --target rureruvud rureruvud-cli rureruvud-cfg rureruvud-printer-sim \
    rureruvud-pipe-stub rrv_packaging_files >&2
OUT="$DIR/package"
rm -rf "$OUT"
mkdir -p "$OUT"
(cd "$DIR" && cpack -G DEB -B "$PWD/package" >&2)
rm -rf "$OUT/_CPack_Packages"
deb=$(ls "$OUT"/*.deb)
echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
