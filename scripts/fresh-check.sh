#!/usr/bin/env bash
# Tries the README on a fresh Debian 12: builds a minimal root file system with debootstrap
# (git is the one package added), clones this repository's committed HEAD into it and runs the
# README's two commands there, as a new user would.
#   scripts/fresh-check.sh [--run-only] [--keep] [DIR]
#     DIR         where the root file system goes (default /var/tmp/rureruvud-fresh; made anew)
#     --run-only  only scripts/run.sh (the demo), not scripts/test.sh (which takes long)
#     --keep      leave DIR in place afterwards
# Needs root (debootstrap, chroot, mounts) and the network (the Debian archive). The demo counts
# as working once the window has been up for DEMO_SECONDS (default 15) under Xvfb; it is then
# stopped. Exits non-zero when a step fails; the log of each step is kept in DIR.log/.
set -euo pipefail
cd "$(dirname "$0")/.."

RUN_ONLY=0
KEEP=0
ROOT=/var/tmp/rureruvud-fresh
while [ $# -gt 0 ]; do
    case "$1" in
        --run-only) RUN_ONLY=1 ;;
        --keep) KEEP=1 ;;
        -h | --help) sed -n '2,12p' "$0"; exit 0 ;;
        *) ROOT=$1 ;;
    esac
    shift
done
MIRROR="${RRV_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
DEMO_SECONDS="${DEMO_SECONDS:-15}"
# The first build of the demo and the dependencies take a while; a hang does not last for ever.
BUILD_LIMIT=$((90 * 60))
TEST_LIMIT=$((180 * 60))

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-check: needs root (debootstrap, chroot and mounts)" >&2
    exit 1
fi
for tool in debootstrap chroot mount git; do
    if ! command -v "$tool" >/dev/null; then
        echo "fresh-check: $tool is missing (apt-get install debootstrap)" >&2
        exit 1
    fi
done

LOGS="$ROOT.log"
rm -rf "$LOGS"
mkdir -p "$LOGS"
mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -R "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
    done
    if [ "$KEEP" -eq 0 ] && [ -d "$ROOT" ]; then
        # Only once nothing is mounted below it any more.
        if ! grep -q " $ROOT/" /proc/mounts; then
            rm -rf "$ROOT"
        fi
    fi
}
trap cleanup EXIT
step() { echo "=== fresh-check: $* ($(date -u +%H:%M:%S))"; }

step "debootstrap bookworm (minbase + git) into $ROOT"
rm -rf "$ROOT"
start=$SECONDS
debootstrap --variant=minbase --include=git bookworm "$ROOT" "$MIRROR" >"$LOGS/debootstrap.log" 2>&1 ||
    { tail -20 "$LOGS/debootstrap.log"; exit 1; }
echo "fresh-check: root file system in $((SECONDS - start)) s"

for fs in proc sys dev; do
    mkdir -p "$ROOT/$fs"
done
mount -t proc proc "$ROOT/proc" && mounted+=("$ROOT/proc")
mount --rbind /sys "$ROOT/sys" && mount --make-rslave "$ROOT/sys" && mounted+=("$ROOT/sys")
# /dev with its pseudo-terminals and shared memory: the tests and the single-instance guard use
# them.
mount --rbind /dev "$ROOT/dev" && mount --make-rslave "$ROOT/dev" && mounted+=("$ROOT/dev")
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"

step "clone the committed HEAD with the new system's git"
git bundle create "$ROOT/root/rureruvud.bundle" HEAD >/dev/null 2>&1
in_root() { chroot "$ROOT" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb "$@"; }
in_root git -c advice.detachedHead=false clone -q /root/rureruvud.bundle /root/rureruvud

step "scripts/run.sh (installs what is missing, builds the demo, opens the window)"
# In a session of its own, so that the demo's processes can be found and stopped together.
setsid chroot "$ROOT" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb bash -c 'cd /root/rureruvud && exec scripts/run.sh' \
    >"$LOGS/run.log" 2>&1 &
demo=$!
start=$SECONDS
up=-1
status=0
while kill -0 "$demo" 2>/dev/null; do
    if pgrep -s "$demo" -x rureruvud >/dev/null; then
        [ "$up" -lt 0 ] && up=$SECONDS && echo "fresh-check: window up after $((up - start)) s"
        if [ $((SECONDS - up)) -ge "$DEMO_SECONDS" ]; then
            break
        fi
    fi
    if [ $((SECONDS - start)) -ge "$BUILD_LIMIT" ]; then
        echo "fresh-check: no window after $BUILD_LIMIT s" >&2
        break
    fi
    sleep 2
done
if [ "$up" -ge 0 ] && kill -0 "$demo" 2>/dev/null; then
    echo "fresh-check: demo ran for ${DEMO_SECONDS} s: OK"
else
    echo "fresh-check: demo FAILED; the end of its log:" >&2
    tail -30 "$LOGS/run.log" >&2
    status=1
fi
# Stop the demo's session: the window, the simulated printer, Xvfb.
kill -TERM -- "-$demo" 2>/dev/null || true
sleep 2
kill -KILL -- "-$demo" 2>/dev/null || true
# Whatever made a process group of its own (Xvfb) is still in the demo's session.
pkill -KILL -s "$demo" 2>/dev/null || true
wait "$demo" 2>/dev/null || true

if [ "$RUN_ONLY" -eq 0 ]; then
    step "scripts/test.sh (both Qt builds, every test, fuzzing)"
    if timeout "$TEST_LIMIT" chroot "$ROOT" /usr/bin/env -i HOME=/root \
        PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb \
        bash -c 'cd /root/rureruvud && scripts/test.sh' >"$LOGS/test.log" 2>&1; then
        echo "fresh-check: scripts/test.sh passed"
    else
        echo "fresh-check: scripts/test.sh FAILED; its summary:" >&2
        sed -n '/=== summary/,$p' "$LOGS/test.log" >&2
        status=1
    fi
fi
step "done (logs in $LOGS)"
exit $status
