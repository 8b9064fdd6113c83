#!/usr/bin/env bash
# Takes a screenshot of the running program under Xvfb: tools/screenshot.sh OUT.png [xdotool steps...]
# Each step is a quoted xdotool command line run after the board is up, e.g. "mousemove 300 200 click 1".
# $TIRNELA_ARGS are passed to the program; $SCREENSHOT_SIZE is the screen's (800x700);
# $SCREENSHOT_PAUSE the seconds after each step (0.7), shorter for what changes soon after.
# The screen is on a display Xvfb finds free, so that shots beside another server do not meet it.
set -euo pipefail
out=$1; shift
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
named=$(mktemp)
app=
Xvfb -displayfd 3 -screen 0 "${SCREENSHOT_SIZE:-800x700}x24" -nolisten tcp 3>"$named" \
    >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true; rm -f "$named"' EXIT
for _ in $(seq 50); do
    grep -q '^[0-9]' "$named" && break
    sleep 0.1
done
grep -q '^[0-9]' "$named" || { echo "screenshot: Xvfb did not start" >&2; exit 1; }
display=:$(head -1 "$named")
export DISPLAY=$display SDL_AUDIODRIVER=dummy
# shellcheck disable=SC2086
(cd "$build" && exec ./tirnela ${TIRNELA_ARGS:-}) &
app=$!
xdotool search --sync --onlyvisible --class tirnela >/dev/null
sleep 0.7
for step in "$@"; do
    # shellcheck disable=SC2086
    xdotool $step
    sleep "${SCREENSHOT_PAUSE:-0.7}"
done
import -window root "$out"
