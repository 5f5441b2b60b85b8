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
    # the interface translations: lupdate/lrelease and their CMake packages (Qt6LinguistTools
    # comes with qt6-tools-dev, Qt5LinguistTools with qttools5-dev); Qt's own texts of its
    # standard dialogs; a font with the Chinese characters (small, sans-serif)
    qttools5-dev qt6-translations-l10n qttranslations5-l10n fonts-wqy-microhei
    libgl-dev
    # the history journal: Qt SQL's SQLite driver, a plugin no link names
    libqt6sql6-sqlite libqt5sql5-sqlite
    # payload compression and cipher
    liblzo2-dev libssl-dev
    # benchmarks and fuzzing (clang with libFuzzer and the sanitizer runtimes)
    libbenchmark-dev clang libclang-rt-14-dev
    # GUI checks and screenshots without a display
    xvfb xauth x11-apps imagemagick fonts-dejavu-core
    # the window read as a screen reader reads it: the accessibility bus (at-spi2-core) and
    # Debian's Python bindings to it, in a private session bus (dbus-run-session)
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi dbus-daemon
    # end-to-end helpers
    python3 python3-lzo openssl
    # network printer discovery: Avahi's client library to build against; the daemon, its
    # publish tool, D-Bus and ip(8) for the test that runs its own daemon in a network namespace
    libavahi-client-dev avahi-daemon avahi-utils dbus iproute2
    # the Ansible role's test (deploy/ansible) runs ansible-playbook
    ansible-core
    # checks of the Debian package: its desktop entry, its AppStream metadata, the package
    desktop-file-utils appstream lintian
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

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    # sudo without a password, or one that may ask on this terminal; anything else (no sudo,
    # not allowed, no terminal to ask on) gets the command to run as root instead of a failure
    # half-way through.
    if command -v sudo >/dev/null &&
        { sudo -n true 2>/dev/null || { [ -t 0 ] && sudo -v; }; }; then
        SUDO="sudo"
    else
        echo "install-deps: missing packages: ${missing[*]}" >&2
        echo "install-deps: this user cannot install them; run as root:" >&2
        echo >&2
        echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        echo >&2
        echo "install-deps: (or run scripts/install-deps.sh as root, which also keeps the" >&2
        echo "install-deps: Avahi daemon from being started or enabled), then run this again." >&2
        exit 1
    fi
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive

# The discovery test runs a daemon of its own; installing avahi-daemon must neither start the
# machine's daemon nor enable it at boot. While apt runs, a policy-rc.d that refuses every start
# (exit code 101) keeps the package scripts from starting services; a policy file that was there
# already is put back afterwards. The units the package enables are disabled again.
POLICY=/usr/sbin/policy-rc.d
POLICY_SAVED="$POLICY.rureruvud-saved"
guard_daemon=false
for p in "${missing[@]}"; do
    if [ "$p" = avahi-daemon ]; then
        guard_daemon=true
    fi
done
restore_policy() {
    if [ -e "$POLICY_SAVED" ]; then
        $SUDO mv -f "$POLICY_SAVED" "$POLICY"
    else
        $SUDO rm -f "$POLICY"
    fi
}
if $guard_daemon; then
    if [ -e "$POLICY" ]; then
        $SUDO cp -a "$POLICY" "$POLICY_SAVED"
    fi
    printf '#!/bin/sh\n# Left by scripts/install-deps.sh while it installs; removed after.\nexit 101\n' |
        $SUDO tee "$POLICY" >/dev/null
    $SUDO chmod 755 "$POLICY"
    trap restore_policy EXIT
fi

$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

# Debian 12's avahi-daemon has systemd units only; systemctl disables them with or without a
# running systemd (it edits the links in /etc).
if $guard_daemon && command -v systemctl >/dev/null; then
    $SUDO systemctl disable avahi-daemon.service avahi-daemon.socket >/dev/null 2>&1 || true
fi
