#!/usr/bin/env bash
# The Debian package as a packager and a parent meet it: lintian finds nothing to say, apt
# installs it into this machine, the installed program started from / plays its sound (SDL's
# disk driver) under a private Xvfb, and apt's removal leaves none of its files behind.
# Usage: package_test.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: installing the package into the machine needs root; run this as root"
    exit 0
fi
if dpkg-query -W -f='${Status}' tirnela 2>/dev/null | grep -q 'install ok installed'; then
    echo "FAIL: a tirnela package is installed already; remove it first" >&2
    exit 1
fi

# lintian's only words for a clean package, as root, are its notice about running as root.
said=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if [ -n "$said" ]; then
    echo "FAIL: lintian:" >&2
    echo "$said" >&2
    exit 1
fi

tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    if dpkg-query -W -f='${Status}' tirnela 2>/dev/null | grep -q 'install ok installed'; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tirnela >/dev/null 2>&1 || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >"$tmp/apt.log" 2>&1 ||
    { cat "$tmp/apt.log" >&2; echo "FAIL: apt-get install" >&2; exit 1; }
files=$(dpkg-query -L tirnela | sort)

# On a display Xvfb finds free itself: a number drawn at random may be another server's.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$tmp/display")
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

cd /
played=$(bash "$here/speaks.sh" tirnela)

DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tirnela >"$tmp/apt.log" 2>&1 ||
    { cat "$tmp/apt.log" >&2; echo "FAIL: apt-get remove" >&2; exit 1; }
left=()
while read -r f; do
    # Folders the package shares with others (/usr, /usr/share, ...) stay, as they should.
    [ -e "$f" ] && [ ! -d "$f" ] && left+=("$f")
done <<<"$files"
if [ ${#left[@]} -gt 0 ]; then
    echo "FAIL: left behind after removal: ${left[*]}" >&2
    exit 1
fi
for d in /usr/share/tirnela /usr/share/doc/tirnela; do
    [ -e "$d" ] && { echo "FAIL: left behind after removal: $d" >&2; exit 1; }
done
echo "package: lintian clean; installed; $played; removed without a trace"
