#!/usr/bin/env bash
# Takes a screenshot of the running program under Xvfb: tools/screenshot.sh OUT.png [xdotool steps...]
# Each step is a quoted xdotool command line run after the board is up, e.g. "mousemove 300 200 click 1".
# $TIRNELA_ARGS are passed to the program; $SCREENSHOT_SIZE is the screen's (800x700).
set -euo pipefail
out=$1; shift
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
display=:${SCREENSHOT_DISPLAY:-97}
Xvfb "$display" -screen 0 "${SCREENSHOT_SIZE:-800x700}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 0.5
export DISPLAY=$display SDL_AUDIODRIVER=dummy
# shellcheck disable=SC2086
(cd "$build" && exec ./tirnela ${TIRNELA_ARGS:-}) &
app=$!
xdotool search --sync --onlyvisible --class tirnela >/dev/null
sleep 0.7
for step in "$@"; do
    # shellcheck disable=SC2086
    xdotool $step
    sleep 0.7
done
import -window root "$out"
