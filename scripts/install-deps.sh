#!/usr/bin/env bash
# Installs everything Rureruvud needs on a fresh Debian 12 machine. Idempotent: packages that
# are already present are left alone, and apt is only called when something is missing.
set -euo pipefail

PACKAGES=(
    # build tools
    build-essential cmake ninja-build pkg-config git clang-format
    # Qt 6 (default) and Qt 5.15 side by side
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev qttools5-dev-tools
    libgl-dev
    # payload compression and cipher
    liblzo2-dev libssl-dev
    # benchmarks and fuzzing (clang with libFuzzer and the sanitizer runtimes)
    libbenchmark-dev clang libclang-rt-14-dev
    # GUI checks and screenshots without a display
    xvfb xauth x11-apps imagemagick fonts-dejavu-core
    # end-to-end helpers
    python3 python3-lzo openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
