#!/usr/bin/env bash
# Makes the README's pictures under Xvfb: the board, a presented letter, the settings dialog and
# the parent's recording window.
# Needs a build in build/ (or $BUILD), xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
shot=tools/screenshot.sh
# The window sits centred on the 800 x 700 screen: 601 x 615 at (99, 52), menu bar included.
crop=(-crop 603x617+99+51 +repage)

$shot /tmp/tirnela-board.png
convert /tmp/tirnela-board.png "${crop[@]}" docs/board.png

$shot /tmp/tirnela-letter.png "mousemove 600 300 click 1"
convert /tmp/tirnela-letter.png "${crop[@]}" docs/letter.png

$shot /tmp/tirnela-settings.png "mousemove 140 61 click 1" "mousemove 365 290 click 1" \
    "mousemove 320 290 click 1"
convert /tmp/tirnela-settings.png "${crop[@]}" docs/settings.png

# The recording window, 720 x 500, centred by Qt on the same screen.
TIRNELA_ARGS=--nagraj $shot /tmp/tirnela-nagraj.png
convert /tmp/tirnela-nagraj.png -trim +repage docs/nagraj.png
