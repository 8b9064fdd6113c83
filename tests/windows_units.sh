#!/usr/bin/env bash
# The test programs built for Windows, run by ctest under Wine with the offscreen platform, in a
# Wine prefix of their own that is thrown away afterwards.
# Usage: windows_units.sh BUILD_FOLDER   (as made by tools/windows/build.sh)
set -euo pipefail
build=$(realpath "$1")
tmp=$(mktemp -d)
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
# No Mono or Gecko to install.
wineboot -i >/dev/null 2>&1
unset DISPLAY WAYLAND_DISPLAY
ctest --test-dir "$build" --output-on-failure -j "${JOBS:-$(nproc)}"
