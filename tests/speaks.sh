#!/usr/bin/env bash
# Starts PROGRAM from the current folder on the X display in $DISPLAY, with SDL's disk driver,
# clicks the "a" tile and checks that the sound played and no error box showed; then ends it.
# Usage: speaks.sh PROGRAM
set -euo pipefail
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT

QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/out.raw" "$1" 2>"$tmp/stderr" &
pid=$!
window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
# A sound that cannot start within a second of its click is dropped: click once the device is
# open, which makes the disk driver's file.
for _ in $(seq 100); do [ -e "$tmp/out.raw" ] && break; sleep 0.1; done
# The first tile's middle, below the menu bar.
xdotool mousemove --window "$window" 100 120 click 1
sleep 1.5
if xdotool search --onlyvisible --name '^Error$' >/dev/null; then
    echo "FAIL: $1 showed its sound error box" >&2
    exit 1
fi
sound=$(tr -d '\000' <"$tmp/out.raw" | wc -c)
if [ "$sound" -lt 10000 ]; then
    echo "FAIL: $1 played nothing ($sound non-zero bytes)" >&2
    cat "$tmp/stderr" >&2
    exit 1
fi
echo "$1 played $sound non-zero bytes from $PWD"
